#pragma once

namespace pixtora {

// Runs Pixtora in the running QApplication: shows the main window and returns
// EXIT_SUCCESS once it is closed. Messages are shown in message boxes meanwhile. When
// the XML library cannot create a document, says so in a box and returns EXIT_FAILURE.
int RunPixtora();

}  // namespace pixtora

#pragma once

#include <string>

namespace pixtora {

// Shows the box of an operation that caught an error it does not describe itself:
// the operation's name followed by "() Exception occurred", under the caption "Error".
void ShowOperationFailure(const std::string& operation);

}  // namespace pixtora

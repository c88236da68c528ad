#include "ui/Program.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "store/Errors.h"
#include "ui/GuiMessageHandler.h"
#include "ui/MainFrame.h"

namespace pixtora {

int RunPixtora() {
    GuiMessageHandler messages;
    std::unique_ptr<MainFrame> frame;
    try {
        frame = std::make_unique<MainFrame>();
    } catch (const ShortError& error) {
        ShowMessage(std::string("Pixtora cannot start: the XML library cannot create a document (") + error.what() +
                        ").",
                    "Pixtora", MessageIcon::Error);
        return EXIT_FAILURE;
    }
    frame->show();
    const int status = QApplication::exec();
    // The window has closed. The worker of a stopped publish may still be ending, and
    // the window waits for it as it goes; nobody would answer a box by now.
    messages.PassMessagesOn();
    frame.reset();
    return status == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace pixtora

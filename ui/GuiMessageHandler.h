#pragma once

#include <QObject>

#include "platform/MessageBox.h"

namespace pixtora {

// Shows the messages of the whole program as modal message boxes with an OK button and
// no owner window. A message from another thread (the publish worker) is shown on the
// GUI thread, and that thread waits until the box is closed. Installed for the life of
// the object; the previous handler comes back when it goes. Make it on the GUI thread.
class GuiMessageHandler : public QObject {
    Q_OBJECT

public:
    GuiMessageHandler();
    ~GuiMessageHandler() override;
    GuiMessageHandler(const GuiMessageHandler&) = delete;
    GuiMessageHandler& operator=(const GuiMessageHandler&) = delete;

    // Shows the message and returns when the user has closed its box.
    void Show(const Message& message);
    // From now on hands each message to the handler this one replaced (standard error
    // by default) instead of showing a box: once the program's window has closed, a box
    // would wait for nobody. GUI thread only.
    void PassMessagesOn() { passMessagesOn_ = true; }

private:
    // Runs the box, or passes the message on; GUI thread only.
    void ShowHere(const Message& message);

    MessageHandler previous_;
    bool passMessagesOn_ = false;
};

}  // namespace pixtora

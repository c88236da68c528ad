#pragma once

#include <functional>
#include <string>

namespace pixtora {

// The symbol a message box shows beside its text.
enum class MessageIcon { None, Information, Warning, Error };

// One message as the core hands it to the user: text, caption and icon.
struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;

    bool operator==(const Message&) const = default;
};

// Shows a message. Receives every message the core raises.
using MessageHandler = std::function<void(const Message&)>;

// Shows a message with an OK button through the installed handler. Blocks until the
// handler returns (the program's handler returns when the user closes the box).
void ShowMessage(const std::string& text, const std::string& caption,
                 MessageIcon icon = MessageIcon::None);

// Installs the process-wide handler and returns the one it replaces. An empty handler
// restores the default, which writes the message to standard error.
MessageHandler SetMessageHandler(MessageHandler handler);

}  // namespace pixtora

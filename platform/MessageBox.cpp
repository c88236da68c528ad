/*
 * Routes every message through one process-wide handler, a function-local static guarded by a
 * mutex; ShowMessage copies the handler under the lock and calls the copy, so SetMessageHandler
 * can swap handlers while a message is still showing.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace pixtora {
namespace {

void WriteToStandardError(const Message& message) {
    std::fprintf(stderr, "[%s] %s\n", message.caption.c_str(), message.text.c_str());
}

std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}

MessageHandler& InstalledHandler() {
    static MessageHandler handler = WriteToStandardError;
    return handler;
}

}  // namespace

void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
    MessageHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = InstalledHandler();
    }
    // Called outside the lock: the handler may block until the user closes the box.
    handler(Message{text, caption, icon});
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    std::lock_guard lock(HandlerMutex());
    // Calling an empty std::function would throw, so the default takes its place.
    if (!handler) handler = WriteToStandardError;
    return std::exchange(InstalledHandler(), std::move(handler));
}

}  // namespace pixtora

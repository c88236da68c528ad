#include "ui/GuiMessageHandler.h"

#include <QMessageBox>
#include <QThread>

namespace pixtora {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

GuiMessageHandler::GuiMessageHandler()
    : previous_(SetMessageHandler([this](const Message& message) { Show(message); })) {}

GuiMessageHandler::~GuiMessageHandler() { SetMessageHandler(std::move(previous_)); }

void GuiMessageHandler::Show(const Message& message) {
    if (QThread::currentThread() == thread()) {
        // A blocking call into the thread that is making it would never return.
        ShowHere(message);
        return;
    }
    QMetaObject::invokeMethod(this, [this, &message] { ShowHere(message); }, Qt::BlockingQueuedConnection);
}

void GuiMessageHandler::ShowHere(const Message& message) {
    QMessageBox box(BoxIcon(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), QMessageBox::Ok);
    box.exec();
}

}  // namespace pixtora

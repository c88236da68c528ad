#include "ui/GuiMessageHandler.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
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

// What a title bar needs besides its caption: the window's icon, its buttons and margins.
constexpr int kTitleBarRoom = 120;

// Makes the box wide enough for its caption to stand whole in a title bar, which draws
// it in a bold font. A box with a short text would otherwise be so narrow that the
// window manager cuts its caption short ("Sto…ror").
void WidenForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    grid->addItem(new QSpacerItem(width, 0), grid->rowCount(), 0, 1, grid->columnCount());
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
    if (passMessagesOn_) {
        previous_(message);
        return;
    }
    QMessageBox box(BoxIcon(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), QMessageBox::Ok);
    WidenForCaption(box);
    box.exec();
}

}  // namespace pixtora

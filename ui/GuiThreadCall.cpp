/*
 * Runs a call on the thread that owns an object: directly, or queued while the caller blocks.
 */
#include "ui/GuiThreadCall.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace pixtora {

void CallOnThreadOf(QObject& owner, const std::function<void()>& call) {
    if (QThread::currentThread() == owner.thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(&owner, call, Qt::BlockingQueuedConnection);
}

}  // namespace pixtora

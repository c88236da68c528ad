#pragma once

#include <functional>

class QObject;

namespace pixtora {

// Runs the call on the thread that owns the object and returns once it has run: at once
// when the caller is that thread (a queued call would wait for itself), otherwise queued
// to that thread's event loop while the caller waits. The owning thread must be
// handling events, in its main loop or a local one, for the call to run.
void CallOnThreadOf(QObject& owner, const std::function<void()>& call);

}  // namespace pixtora

#include "qt_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tembrix {

void QtMessagePump::Poll() {
    // No pump from inside the events below may run Qt again.
    if (running_) return;
    if (++callsSinceClockRead_ < callsPerClockRead_) return;
    callsSinceClockRead_ = 0;
    if (now_() < due_) return;
    running_ = true;
    ++runs_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    running_ = false;
    // Counted from the end, so slow painting still leaves the engine its share.
    lastRun_ = now_();
    due_ = lastRun_ + interval_;
}

} // namespace tembrix

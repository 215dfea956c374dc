#include "qt_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tembrix {

void QtMessagePump::PumpPendingMessage()
{
    if (Clock::now() < due_)
        return;
    // No pump from inside the events below may run Qt again.
    due_ = Clock::time_point::max();
    ++runs_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Counted from the end, so slow painting still leaves the engine its share.
    due_ = Clock::now() + interval_;
}

} // namespace tembrix

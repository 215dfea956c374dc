#include <windows.h>

#include "cli/interrupt_guard.h"

namespace tembrix {

namespace {

BOOL WINAPI RequestAbort(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: RequestInterrupt(SIGINT); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        RequestInterrupt(SIGTERM);
        // The process ends when this returns: waiting lets the conversion
        // discard what it was writing and the process exit on its own first.
        ::Sleep(4000);
        return TRUE;
    default: return FALSE;
    }
}

} // namespace

InterruptGuard::InterruptGuard() {
    ::SetConsoleCtrlHandler(RequestAbort, TRUE);
}

InterruptGuard::~InterruptGuard() {
    ::SetConsoleCtrlHandler(RequestAbort, FALSE);
}

} // namespace tembrix

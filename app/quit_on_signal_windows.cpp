#include "app/quit_on_signal.h"

#include <QMetaObject>
#include <QObject>

#include <windows.h>

namespace vortak {

namespace {

QObject* receiver = nullptr;
std::function<void()> handling;
volatile LONG passedOn = 0;

// Windows runs this on a thread of its own: the event loop does the rest,
// once. A closed console (or the user signing off) ends the program as soon
// as this returns, so for that it never returns, and the program ends by
// itself, port released, within the seconds Windows waits for it. A window
// program has no console, so only a console program hears these.
BOOL WINAPI passOn(DWORD event)
{
    if (::InterlockedExchange(&passedOn, 1) == 0)
        QMetaObject::invokeMethod(receiver, handling, Qt::QueuedConnection);
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        ::Sleep(INFINITE);
    return TRUE;
}

} // namespace

void onTerminationSignal(QObject* owner, std::function<void()> onSignal)
{
    receiver = owner;
    handling = std::move(onSignal);
    ::SetConsoleCtrlHandler(passOn, TRUE);
}

} // namespace vortak

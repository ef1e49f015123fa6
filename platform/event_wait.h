#ifndef PIROLDA_PLATFORM_EVENT_WAIT_H
#define PIROLDA_PLATFORM_EVENT_WAIT_H

#include <functional>

// Waits on the GUI thread while the event loop goes on dispatching (GTK's wxSleep and
// wxThread::Wait dispatch nothing).
void WaitDispatching(long milliseconds);

// Dispatches events until done() holds or timeoutMs has passed (a negative timeout waits
// for ever); returns done().
bool WaitDispatchingUntil(const std::function<bool()>& done, long timeoutMs);

#endif

#include "platform/event_wait.h"

#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace {
// Short enough that a 20 ms animation tick or a 128 ms capture buffer is not held up.
const long PollMilliseconds = 5;

void DispatchPending()
{
    if (wxTheApp != nullptr)
        wxTheApp->Yield(true);
}
}

bool WaitDispatchingUntil(const std::function<bool()>& done, long timeoutMs)
{
    wxStopWatch clock;
    for (;;) {
        DispatchPending();
        if (done())
            return true;
        if (timeoutMs >= 0 && clock.Time() >= timeoutMs)
            return false;
        wxMilliSleep(PollMilliseconds);
    }
}

void WaitDispatching(long milliseconds)
{
    WaitDispatchingUntil([] { return false; }, milliseconds);
}

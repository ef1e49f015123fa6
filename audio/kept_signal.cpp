/*
 * Holds one pending signal as a flag under the mutex; the waits loop on it and clear it when they
 * take it.
 */
#include "audio/kept_signal.h"

#include <wx/stopwatch.h>

KeptSignal::KeptSignal() : condition(mutex), kept(false)
{
}

void KeptSignal::Signal()
{
    wxMutexLocker lock(mutex);
    kept = true;
    condition.Signal();
}

void KeptSignal::Wait()
{
    wxMutexLocker lock(mutex);
    while (!kept)
        condition.Wait();
    kept = false;
}

bool KeptSignal::WaitFor(long milliseconds)
{
    wxMutexLocker lock(mutex);
    wxStopWatch clock;
    while (!kept) {
        // Recomputed on each pass, so early wakeups never stretch the limit.
        long left = milliseconds - clock.Time();
        if (left <= 0)
            return false;
        condition.WaitTimeout(left);
    }
    kept = false;
    return true;
}

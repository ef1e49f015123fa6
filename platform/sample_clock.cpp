/*
 * Estimates a stream's first-sample time from each callback as the callback time less the duration
 * of the frames delivered so far. It keeps the earliest estimate but lets it rise at the creep
 * rate, carrying sub-microsecond remainders in creepUs.
 */
#include "platform/sample_clock.h"

#include <algorithm>
#include <chrono>

long long MonotonicMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SampleClockReset(SampleClock& clock)
{
    clock.firstSampleUs = 0;
    clock.lastNoteUs = 0;
    clock.creepUs = 0.0;
    clock.known = false;
}

void SampleClockNote(SampleClock& clock, long long nowUs, long long frames, int rate)
{
    // For example, 2000 frames at 20000 Hz put the first sample 100000 µs before nowUs.
    const long long estimate = nowUs - frames * 1000000LL / rate;
    if (!clock.known) {
        clock.firstSampleUs = estimate;
        clock.lastNoteUs = nowUs;
        clock.known = true;
        return;
    }
    clock.creepUs += (nowUs - clock.lastNoteUs) * SampleClockCreepPpm / 1e6;
    clock.lastNoteUs = nowUs;
    // Only whole microseconds are applied; the fraction stays in creepUs for later notes.
    const long long rise = static_cast<long long>(clock.creepUs);
    clock.creepUs -= rise;
    clock.firstSampleUs = std::min(clock.firstSampleUs + rise, estimate);
}

long long SampleClockTimeOf(const SampleClock& clock, long long frame, int rate)
{
    return clock.firstSampleUs + frame * 1000000LL / rate;
}

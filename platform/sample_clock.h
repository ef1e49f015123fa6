#ifndef PIROLDA_PLATFORM_SAMPLE_CLOCK_H
#define PIROLDA_PLATFORM_SAMPLE_CLOCK_H

// Microseconds of the monotonic clock; any thread.
long long MonotonicMicroseconds();

// When a device stream's samples are played or captured, on the monotonic clock: the time
// of its first sample, estimated from the times its callbacks run and the samples handed
// over by then. A callback that runs late only ever makes a later estimate, so the
// earliest one holds. It is let rise slowly meanwhile, by SampleClockCreepPpm of the time
// that passes, so that a device whose clock runs slower than the system's is followed; a
// faster one makes earlier estimates, taken at once.
struct SampleClock {
    long long firstSampleUs;  // meaningless until `known`
    long long lastNoteUs;     // when the last callback ran
    double creepUs;           // the rise not yet applied (below a microsecond)
    bool known;
};

void SampleClockReset(SampleClock& clock);

// A callback ran at nowUs, with `frames` samples handed over before this moment's sample,
// at `rate` samples per second.
void SampleClockNote(SampleClock& clock, long long nowUs, long long frames, int rate);

// The monotonic time of a frame of the stream (clock known).
long long SampleClockTimeOf(const SampleClock& clock, long long frame, int rate);

// Measured on a sound server's monitor source, which hands on its sound in blocks of up to
// 65 ms: the earliest estimate is seen again within seconds. 20 ppm lets the estimate rise
// by 0.4 samples a second at 20 kHz, which an echo canceller follows; device clocks are
// within some tens of ppm of the system's.
const double SampleClockCreepPpm = 20.0;

#endif

/*
 * Keeps the mono mix of playback in a ring indexed by stream frame number, with a SampleClock that
 * maps monotonic time to frames. EchoReferenceStart resets the count and the clock before each
 * stream. The output callback then writes, and the capture side turns a time into a frame and
 * reads frames around it. One mutex guards the ring, the clock and the count in every call.
 */
#include "platform/echo_reference.h"

#include "platform/sample_clock.h"

#include <algorithm>
#include <mutex>

namespace {

// The mask works as a modulus only because EchoReferenceSamples is a power of two; frame n lives
// at ring[n & RingMask].
const long long RingMask = EchoReferenceSamples - 1;

std::mutex referenceLock;
short ring[EchoReferenceSamples];
SampleClock playbackClock;
long long written = 0;  // frames of the stream written so far

long long FrameAt(long long us)
{
    const long long sinceFirst = us - playbackClock.firstSampleUs;
    // Times before the first sample round toward minus infinity: 1 µs before it gives -1 - 0 = -1
    // rather than 0, and 51 µs gives -2.
    return sinceFirst >= 0 ? sinceFirst * EchoRate / 1000000 : -1 - (-sinceFirst - 1) * EchoRate / 1000000;
}

}

void EchoReferenceStart()
{
    std::lock_guard<std::mutex> hold(referenceLock);
    SampleClockReset(playbackClock);
    written = 0;
}

void EchoReferenceWrite(const short* samples, int frames, int channels, long long nowUs)
{
    std::lock_guard<std::mutex> hold(referenceLock);
    SampleClockNote(playbackClock, nowUs, written, EchoRate);
    for (int i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += samples[i * channels + c];
        ring[(written + i) & RingMask] = static_cast<short>(sum / channels);
    }
    written += frames;
}

bool EchoReferenceFrameAt(long long atUs, long long& frame)
{
    std::lock_guard<std::mutex> hold(referenceLock);
    if (!playbackClock.known)
        return false;
    frame = FrameAt(atUs);
    return true;
}

bool EchoReferenceRead(long long first, int lookBack, short* out, int count)
{
    std::lock_guard<std::mutex> hold(referenceLock);
    // Only the last EchoReferenceSamples frames remain in the ring; older frames and those not yet
    // written read as silence.
    const long long oldest = std::max(0LL, written - EchoReferenceSamples);
    bool sound = false;
    for (long long n = std::max(first - lookBack, oldest); n < std::min(first, written); ++n)
        sound = sound || ring[n & RingMask] != 0;
    for (int i = 0; i < count; ++i) {
        const long long n = first + i;
        out[i] = n >= oldest && n < written ? ring[n & RingMask] : 0;
        sound = sound || out[i] != 0;
    }
    return sound;
}

#ifndef PIROLDA_PLATFORM_ECHO_REFERENCE_H
#define PIROLDA_PLATFORM_ECHO_REFERENCE_H

// The program's own playback as the echo canceller's reference: the samples handed to the
// output device, mixed to mono, with the times they were handed over. Written by the output
// device's callback, read on the capture side; the lock between them is held only for a copy.

// The rate of the reference and of the capture it is matched with.
const int EchoRate = 20000;

// A ring of 2^16 samples (3.3 s): a capture read may fall ten buffers (1.28 s) behind the
// device, and the canceller looks back over its echo delay and filter beyond that.
const int EchoReferenceSamples = 65536;

// The output device has opened, its callback not yet running: a new stream of samples.
void EchoReferenceStart();

// From the output callback: `frames` frames of 16-bit samples of `channels` channels at
// EchoRate, handed to the device at nowUs (monotonic clock).
void EchoReferenceWrite(const short* samples, int frames, int channels, long long nowUs);

// The frame of the stream handed over at atUs (monotonic clock); false while nothing has
// been handed over.
bool EchoReferenceFrameAt(long long atUs, long long& frame);

// The frames from `first` on, count of them, into out (silence where nothing was played).
// True when any frame from lookBack frames before `first` to the last one copied is not
// silence.
bool EchoReferenceRead(long long first, int lookBack, short* out, int count);

#endif

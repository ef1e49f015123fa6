#ifndef PIROLDA_PLATFORM_ECHO_CANCELLER_H
#define PIROLDA_PLATFORM_ECHO_CANCELLER_H

// Echo cancellation of the capture against the program's own playback (echo_reference.h):
// an adaptive filter with the residual echo suppression of the noise preprocessor after
// it, then a gate that silences what is left where it is well below the echo the filter
// expects. One canceller serves one capture stream and keeps what it has learnt of the
// room for the stream's whole life; it works, and adapts, only while a prompt plays and
// for its echo's tail after it. Everything it needs is allocated when it is created.

struct EchoCanceller;

// A canceller for a capture at EchoRate; null when out of memory.
EchoCanceller* EchoCancellerCreate();
void EchoCancellerDestroy(EchoCanceller* canceller);

// Cleans count 16-bit mono samples at EchoRate in place, the first of them captured at
// startUs (monotonic clock). Samples with no prompt within the canceller's reach are left
// exactly as they are.
void EchoCancelCapture(EchoCanceller* canceller, short* samples, int count, long long startUs);

// A sample played keeps the canceller at work over this many samples after the one whose
// echo it lines up with.
extern const int EchoReachSamples;

// The same on samples whose reference is given, sample for sample (the reference already
// aligned with the echo's bulk delay); active tells whether a prompt is within reach.
void EchoCancelAligned(EchoCanceller* canceller, short* samples, const short* reference, int count,
                       bool active);

#endif

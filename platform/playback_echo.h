#ifndef PIROLDA_PLATFORM_PLAYBACK_ECHO_H
#define PIROLDA_PLATFORM_PLAYBACK_ECHO_H

// When the program's own playback may be in its microphone's signal: the span a clip
// plays over, widened by an echo tail that covers the output's and the input's latency and
// a room's reverberation. Times are microseconds of the monotonic clock; any thread.

long long MonotonicMicroseconds();

// A clip plays from startUs to endUs (it replaces the one before).
void NotePlayback(long long startUs, long long endUs);
// The clip playing stops at atUs.
void NotePlaybackCut(long long atUs);

// True when sound captured from fromUs to toUs may hold the playback or its echo.
bool PlaybackMayBeHeard(long long fromUs, long long toUs);

// Measured on a speakers-to-microphone echo through a sound server (the prompt fed back
// into the microphone 30 to 40 ms late at half amplitude, in real time): a capture buffer
// is tested over the 128 ms before it filled, which already covers that echo (no tail at
// all heard none of it), while a tail of 400 ms cut off the start of an answer said 0.5 s
// after the prompt. 150 ms is left for a room's reverberation and a slower server.
const long long PlaybackEchoTailMicroseconds = 150000;

#endif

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

// Measured on a speakers-to-microphone echo through a sound server (the prompt delayed by
// up to 50 ms, fed into the microphone in real time): the last echo of a prompt reaches the
// capture buffers up to some 250 ms after the clip has left the output; the tail keeps a
// margin over that.
const long long PlaybackEchoTailMicroseconds = 400000;

#endif

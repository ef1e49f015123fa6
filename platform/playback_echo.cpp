/*
 * Keeps one playback span in mutex-guarded globals. NotePlayback replaces it, NotePlaybackCut
 * shortens it, and PlaybackMayBeHeard tests whether a capture interval overlaps it, with the
 * span's end widened by the echo tail.
 */
#include "platform/playback_echo.h"

#include <chrono>
#include <climits>
#include <mutex>

namespace {

std::mutex spanLock;
// No clip yet: an empty span long past.
long long spanStart = LLONG_MIN / 2;
// Halved so that adding the tail cannot overflow.
long long spanEnd = LLONG_MIN / 2;

}

long long MonotonicMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void NotePlayback(long long startUs, long long endUs)
{
    std::lock_guard<std::mutex> hold(spanLock);
    spanStart = startUs;
    spanEnd = endUs;
}

void NotePlaybackCut(long long atUs)
{
    std::lock_guard<std::mutex> hold(spanLock);
    // A cut past the end changes nothing; a cut before the start empties the span.
    if (atUs < spanEnd)
        spanEnd = atUs < spanStart ? spanStart : atUs;
}

bool PlaybackMayBeHeard(long long fromUs, long long toUs)
{
    std::lock_guard<std::mutex> hold(spanLock);
    return toUs >= spanStart && fromUs <= spanEnd + PlaybackEchoTailMicroseconds;
}

/*
 * Finds where an utterance starts and ends in the frame ring and samples it into the fixed-size
 * word vector. EndPointerStep works on an EndPointerState that LoadEndPointer copies out and
 * StoreEndPointer writes back. While the start is -1, it counts consecutive speech frames; once
 * the start is set, it tracks silence runs, which short speech bursts do not interrupt, until it
 * sets the end. BuildWordVector reads the frames between the two marks, wrapping round the ring.
 */
#include "recognizer/end_pointer.h"

namespace {

// Adds RingFrames at most once, so back must not exceed RingFrames; for example, frame 3 and back
// 5 give RingFrames - 2.
int RingFrameBefore(int frame, int back)
{
    const int k = frame - back;
    return k < 0 ? k + RingFrames : k;
}

}  // namespace

void ResetEndPointer(RecognizerInstance& instance)
{
    StoreEndPointer(instance, {-1, -1, 0, 0, 0, 0});
}

EndPointerState LoadEndPointer(const RecognizerInstance& instance)
{
    return {instance.utteranceStart, instance.utteranceEnd, instance.speechRun,
            instance.silenceRun, instance.bridgeRun, instance.overrun};
}

void StoreEndPointer(RecognizerInstance& instance, const EndPointerState& state)
{
    instance.utteranceStart = state.utteranceStart;
    instance.utteranceEnd = state.utteranceEnd;
    instance.speechRun = state.speechRun;
    instance.silenceRun = state.silenceRun;
    instance.bridgeRun = state.bridgeRun;
    instance.overrun = state.overrun;
}

void EndPointerStep(EndPointerState& state, int frame, int speech)
{
    if (state.utteranceStart == -1) {
        state.speechRun = speech ? state.speechRun + 1 : 0;
        if (state.speechRun == StartRunFrames)
            state.utteranceStart = RingFrameBefore(frame, StartRunFrames + DetectorCentreLag - 1);
        return;
    }
    // The frame after this one wraps onto the utterance's first frame, so the ring has come round
    // to it.
    if (state.utteranceStart == (frame + 1) % RingFrames) state.overrun = 1;
    if (!speech) {
        ++state.silenceRun;
        state.bridgeRun = 0;
    } else if (state.silenceRun > 0) {
        ++state.silenceRun;
        if (++state.bridgeRun >= BridgeFrames) {
            state.silenceRun = 0;
            state.bridgeRun = 0;
        }
    }
    // No end is set while a speech burst is being counted. The end is the last frame before a
    // silence run of exactly EndRunFrames, moved back by the lag.
    if (state.utteranceEnd == -1 && state.silenceRun >= EndRunFrames && state.bridgeRun == 0)
        state.utteranceEnd = RingFrameBefore(frame, EndRunFrames + DetectorCentreLag);
}

void BuildWordVector(RecognizerInstance& instance)
{
    const int start = instance.utteranceStart;
    int length = instance.utteranceEnd - start + 1;
    // Across the wrap, a start of RingFrames - 2 and an end of 1 give a length of 1 - (RingFrames
    // - 2) + 1 + RingFrames = 4.
    if (instance.utteranceEnd < start) length += RingFrames;

    float loudest = -0.5f;
    for (int i = 0; i < length; ++i) {
        const float m = instance.frameMax[(start + i) % RingFrames];
        if (m > loudest) loudest = m;
    }
    // The loudest frame maximum is lifted to 0.5. Because loudest starts at -0.5, frames that are
    // all quieter than that get an offset of 1.0.
    const float offset = static_cast<float>(0.5 - loudest);

    float* out = instance.wordVector;
    for (int j = 0; j < WordFrames; ++j) {
        // Integer spacing puts sample j at start + j * length / WordFrames; the first sample is
        // always the start frame.
        int k = start + (j * length) / WordFrames;
        if (k >= RingFrames) k -= RingFrames;
        const float* levels = instance.bandRing + k * LevelsPerFrame + FirstFeatureBand;
        for (int b = 0; b < FeatureBands; ++b) *out++ = static_cast<float>(static_cast<double>(levels[b]) + offset);
    }
}

#ifndef PIROLDA_RECOGNIZER_END_POINTER_H
#define PIROLDA_RECOGNIZER_END_POINTER_H

#include "recognizer/recognizer_instance.h"

// The speech decision of a frame concerns the centre of its detector window, this many
// frames back; both ends of an utterance are set back by it.
constexpr int DetectorCentreLag = (DetectorFrames - 1) / 2;

// The end-pointer fields of an instance, worked on as a copy during a chunk.
struct EndPointerState {
    int utteranceStart;
    int utteranceEnd;
    int speechRun;
    int silenceRun;
    int bridgeRun;
    int overrun;
};

// The state at the start of a recognition: seeking the start.
void ResetEndPointer(RecognizerInstance& instance);

EndPointerState LoadEndPointer(const RecognizerInstance& instance);
void StoreEndPointer(RecognizerInstance& instance, const EndPointerState& state);

// One frame's step: start, overrun, silence and bridge runs, end.
void EndPointerStep(EndPointerState& state, int frame, int speech);

// Samples the complete utterance at WordFrames evenly spaced frames into wordVector,
// normalised so that its loudest band is 0.5 (not clamped).
void BuildWordVector(RecognizerInstance& instance);

#endif

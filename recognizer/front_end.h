#ifndef PIROLDA_RECOGNIZER_FRONT_END_H
#define PIROLDA_RECOGNIZER_FRONT_END_H

#include "recognizer/recognizer_instance.h"

// The chunk and frame steps of the front end, on one instance's rings. The counters are
// the caller's working copies, written back once per chunk.
struct FrameCursor {
    int frameIndex;    // ring frame of the frame being processed
    int maxRingIndex;  // slot of maxRing it writes
    float* ringWrite;  // its 21 entries in bandRing
};

// The chunk's mean sample, truncated toward zero.
int ChunkMean(const int16_t* chunk);

// One frame of the chunk: DC removal in place, its energy, its band levels at the
// cursor's ring frame, their normalisation and the frame's maximum.
void FrontEndFrame(RecognizerInstance& instance, int16_t* frame, int mean, const FrameCursor& at);

// Moves the cursor to the next frame, wrapping the ring and the maximum ring.
void AdvanceFrame(const RecognizerInstance& instance, FrameCursor& at);

// Every ring back to its start values (a level of -70 dB, no energy).
void ResetRings(RecognizerInstance& instance);

#endif

/*
 * Prepares each frame of a chunk for recognition. ChunkMean gives the chunk's DC offset.
 * FrontEndFrame removes that offset from one frame, stores the frame's energy, writes its band
 * levels into the instance's band ring at the cursor and normalises them. AdvanceFrame then steps
 * the cursor, wrapping both rings. ResetRings puts every ring back to its start values before a
 * run.
 */
#include "recognizer/front_end.h"

int ChunkMean(const int16_t* chunk)
{
    int32_t sum = 0;
    for (int i = 0; i < ChunkSamples; ++i) sum += chunk[i];
    // Integer division truncates toward zero: a sum of -5 over a divisor of 4 gives -1, not -2.
    return sum / ChunkSamples;
}

void FrontEndFrame(RecognizerInstance& instance, int16_t* frame, int mean, const FrameCursor& at)
{
    int64_t energy = 0;
    for (int i = 0; i < FrameSamples; ++i) {
        // The difference wraps as a 16-bit value; it does not saturate.
        frame[i] = static_cast<int16_t>(static_cast<uint16_t>(frame[i] - mean));
        energy += static_cast<int32_t>(frame[i]) * frame[i];
    }
    instance.frameEnergy[at.frameIndex] = static_cast<float>(energy);

    const int16_t* samples = frame;
    float* levels = at.ringWrite;
    // Local copies are passed because FrameBandLevels advances both pointers; the cursor itself
    // must not move here.
    FrameBandLevels(&samples, &levels);

    float maximum = -0.5f;
    // Only the feature bands are normalised; the other stored levels stay in dB.
    for (int b = FirstFeatureBand; b < FirstFeatureBand + FeatureBands; ++b) {
        float& v = at.ringWrite[b];
        // Maps dB so that 35 dB lands on 1 and -35 dB on 0; the reset level of -70 dB gives -0.5,
        // the start value of maximum.
        v = static_cast<float>(v / 70.0 + 0.5);
        if (v > maximum) maximum = v;
    }
    instance.frameMax[at.frameIndex] = maximum;
    instance.maxRing[at.maxRingIndex] = maximum;
}

void AdvanceFrame(const RecognizerInstance& instance, FrameCursor& at)
{
    at.ringWrite += LevelsPerFrame;
    // Wrapping the write pointer with the frame index keeps ringWrite equal to bandRing +
    // frameIndex * LevelsPerFrame.
    if (++at.frameIndex == RingFrames) {
        at.frameIndex = 0;
        at.ringWrite = instance.bandRing;
    }
    if (++at.maxRingIndex == MaxRingFrames) at.maxRingIndex = 0;
}

void ResetRings(RecognizerInstance& instance)
{
    for (int i = 0; i < MaxRingFrames; ++i) instance.maxRing[i] = -0.5f;
    for (int k = 0; k < RingFrames; ++k) {
        instance.frameMax[k] = -0.5f;
        instance.frameEnergy[k] = 0.0f;
    }
    for (int i = 0; i < RingFrames * LevelsPerFrame; ++i) instance.bandRing[i] = -0.5f;
    instance.maxRingIndex = 0;
    instance.frameIndex = 0;
    instance.ringWrite = instance.bandRing;
}

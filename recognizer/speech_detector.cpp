/*
 * Builds each frame's detector window and its speech decision.
 */
#include "recognizer/speech_detector.h"

#include "recognizer/networks.h"

float BuildDetectorInput(RecognizerInstance& instance, int frame)
{
    // Starting at -0.5 caps the offset at 1.0. A loudest band of 0.2 gives an offset of 0.3, so a
    // band at -0.1 enters as 0.2.
    float loudest = -0.5f;
    for (int i = 0; i < MaxRingFrames; ++i)
        if (instance.maxRing[i] > loudest) loudest = instance.maxRing[i];
    const float offset = static_cast<float>(0.5 - loudest);

    float* input = instance.detectorInput;
    for (int i = 0; i < DetectorFrames; ++i) {
        int k = frame - (DetectorFrames - 1) + i;
        if (k < 0) k += RingFrames;
        const float* levels = instance.bandRing + k * LevelsPerFrame + FirstFeatureBand;
        for (int b = 0; b < FeatureBands; ++b) {
            double v = static_cast<double>(levels[b]) + offset;
            if (v < -0.5) v = -0.5;
            if (v > 0.5) v = 0.5;
            *input++ = static_cast<float>(v);
        }
    }
    return offset;
}

int IsSpeechFrame(const RecognizerInstance& instance, float offset)
{
    if (NetClassify(SpeechDetectorNetwork, instance.detectorInput) != 1) return 0;
    // With sensitivity 70 the bound is 1.0, which the offset never exceeds; at 35 it is 0.5, so
    // the loudest band must reach 0.
    return offset <= instance.sensitivity.load(std::memory_order_relaxed) / 70.0 ? 1 : 0;
}

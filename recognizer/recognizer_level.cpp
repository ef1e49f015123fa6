/*
 * Reads the input level from the frame energies, and gets and sets each instance's sensitivity.
 */
#include "recognizer/recognizer.h"

#include <cmath>

int RecLevel(int instance)
{
    const RecognizerInstance* rec = OpenInstance(instance);
    if (!rec) return -1;
    if (rec->busy.load() == 0) return 0;
    const int next = rec->frameIndex.load(std::memory_order_acquire);
    float energy = 0.0f;
    // Takes the loudest of the ten frame energies the last chunk wrote, going back from the next
    // frame to be written and wrapping below slot 0.
    for (int back = 1; back <= FramesPerChunk; ++back) {
        int k = next - back;
        if (k < 0) k += RingFrames;
        if (rec->frameEnergy[k] > energy) energy = rec->frameEnergy[k];
    }
    // 87.298 dB is a full-scale sine's mean power per sample, 32767^2 / 2.
    const float lg = static_cast<float>(std::log10((energy + 1e-300) * 0.00390625));
    const float db = static_cast<float>(10.0 * lg - 87.298f);
    // With sensitivity 70, -35 dB gives 50; -70 dB or lower gives 0, and anything above 0 dB is
    // held at 100.
    const double level = std::trunc(db / rec->sensitivity.load() * 100.0 + 100.0);
    if (level < 0.0) return 0;
    if (level > 100.0) return 100;
    return static_cast<int>(level);
}

float RecGetSensitivity(int instance)
{
    const RecognizerInstance* rec = OpenInstance(instance);
    return rec ? rec->sensitivity.load() : -1.0f;
}

int RecSetSensitivity(int instance, float sensitivity)
{
    RecognizerInstance* rec = OpenInstance(instance);
    if (!rec) return -2;
    if (!(sensitivity > 0.0f && sensitivity <= 70.0f)) return -1;
    rec->sensitivity.store(sensitivity);
    return 0;
}

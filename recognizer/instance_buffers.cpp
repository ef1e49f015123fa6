/*
 * Manages the lifetime of recognizer instance slots. AcquireInstance takes a slot whose
 * deviceHandle is 0, resets its fields and the module-wide settings, and has BuildBuffers allocate
 * its arrays. The first instance to open also builds the FFT tables, the activation table and both
 * networks. ReleaseInstance frees the arrays, and frees the shared tables as well once no other
 * slot holds buffers. A slot counts as holding buffers while its chunk pointer is non-null.
 */
#include "recognizer/instance_buffers.h"

#include "recognizer/engine_arrays.h"
#include "recognizer/fft.h"
#include "recognizer/networks.h"
#include "recognizer/recognizer_instance.h"

namespace {

bool OtherInstanceHoldsBuffers(int instance)
{
    // Slot 0 is never taken or counted; instances run from 1.
    for (int i = 1; i < RecInstanceCount; ++i)
        if (i != instance && RecInstances[i].chunk) return true;
    return false;
}

int BuildNetworks()
{
    int rc = ActivationTableInit();
    if (rc == 0) rc = NetLoad(SpeechDetectorNetwork);
    if (rc == 0) rc = NetLoad(WordClassifierNetwork);
    return rc;
}

int BuildBuffers(int instance)
{
    RecognizerInstance& rec = RecInstances[instance];
    const bool firstOpen = !OtherInstanceHoldsBuffers(instance);
    if (!(rec.chunk = AllocateArray<int16_t>(rec.chunkSamples))) return -5;
    if (!(rec.bandRing = AllocateArray<float>(RingFrames * LevelsPerFrame))) return -6;
    // Any FftInit failure is reported as -7, whatever code FftInit gave.
    if (firstOpen && FftInit(FrameSamples, CaptureSampleRate) != 0) return -7;
    if (!(rec.maxRing = AllocateArray<float>(MaxRingFrames))) return -8;
    if (!(rec.frameMax = AllocateArray<float>(RingFrames))) return -9;
    if (!(rec.frameEnergy = AllocateArray<float>(RingFrames))) return -9;
    if (firstOpen) {
        // Passes on -1 from the activation table or -10 to -13 from NetLoad.
        const int rc = BuildNetworks();
        if (rc != 0) return rc;
    }
    if (!(rec.detectorInput = AllocateArray<float>(DetectorInputLength))) return -24;
    // Module-wide, so every open recomputes it from the WordFrames just set.
    WordVectorLength = WordFrames * FeatureBands;
    if (!(rec.wordVector = AllocateArray<float>(WordVectorLength))) return -25;
    rec.ringWrite = rec.bandRing;
    return 0;
}

}  // namespace

int AcquireInstance()
{
    int instance = 1;
    while (instance < RecInstanceCount && RecInstances[instance].deviceHandle != 0) ++instance;
    // -26 when every slot from 1 up has a non-zero deviceHandle.
    if (instance == RecInstanceCount) return -26;

    RecognizerInstance& rec = RecInstances[instance];
    rec.state = RecStopped;
    rec.busy = 0;
    // These settings are module-wide: opening any instance resets them for every open instance.
    WordFrames = 39;
    MaxRingFrames = 39;
    StartRunFrames = 9;
    EndRunFrames = 19;
    BridgeFrames = 1;
    rec.sensitivity = 30.0f;
    rec.chunkSamples = ChunkSamples;
    rec.frameObserver = nullptr;
    rec.frameObserverData = nullptr;
    const int rc = BuildBuffers(instance);
    if (rc != 0) {
        // Frees whatever BuildBuffers managed to allocate, and the shared tables when no other
        // instance holds buffers, so a failed open leaves nothing allocated.
        ReleaseInstance(instance);
        return rc;
    }
    return instance;
}

void ReleaseInstance(int instance)
{
    RecognizerInstance& rec = RecInstances[instance];
    ReleaseArray(rec.wordVector);
    ReleaseArray(rec.detectorInput);
    ReleaseArray(rec.frameEnergy);
    ReleaseArray(rec.frameMax);
    ReleaseArray(rec.maxRing);
    ReleaseArray(rec.bandRing);
    ReleaseArray(rec.chunk);
    rec.ringWrite = nullptr;
    // Checked after this slot's chunk is released, so only other slots count.
    if (!OtherInstanceHoldsBuffers(instance)) {
        NetFreeAll();
        FftFree();
    }
    rec.deviceHandle = 0;
}

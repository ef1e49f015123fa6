#include "recognizer/offline_recognizer.h"

#include "recognizer/end_pointer.h"
#include "recognizer/front_end.h"
#include "recognizer/instance_buffers.h"
#include "recognizer/recognizer.h"

#include <algorithm>
#include <cstring>

namespace {

// The device handle of an instance fed by its caller: open, but outside the device
// layer's handles.
constexpr int OfflineDeviceHandle = -1;

RecognizerInstance* OfflineInstance(int instance)
{
    if (instance < 0 || instance >= RecInstanceCount) return nullptr;
    RecognizerInstance& rec = RecInstances[instance];
    return rec.deviceHandle == OfflineDeviceHandle ? &rec : nullptr;
}

// Follows the frames of a run and turns ring frames into frames from the first sample.
struct RunTracker {
    const RecSinks* sinks;
    long frame;          // frames processed so far
    int lastStart;       // the end-pointer as the previous frame left it
    int lastEnd;
    long firstFrame;     // of the current utterance
    long lastFrame;
};

long FramesBack(int ringFrame, int fromRingFrame)
{
    return (fromRingFrame - ringFrame + RingFrames) % RingFrames;
}

void TrackFrame(void* data, const RecFrameReport& report)
{
    RunTracker& run = *static_cast<RunTracker*>(data);
    if (run.lastStart == -1 && report.utteranceStart != -1)
        run.firstFrame = run.frame - FramesBack(report.utteranceStart, report.frame);
    if (run.lastEnd == -1 && report.utteranceEnd != -1)
        run.lastFrame = run.frame - FramesBack(report.utteranceEnd, report.frame);
    run.lastStart = report.utteranceStart;
    run.lastEnd = report.utteranceEnd;
    if (run.sinks->frame) run.sinks->frame(run.sinks->data, run.frame, report);
    ++run.frame;
}

}  // namespace

int RecOpenOffline()
{
    const int instance = AcquireInstance();
    if (instance > 0) RecInstances[instance].deviceHandle = OfflineDeviceHandle;
    return instance;
}

int RecCloseOffline(int instance)
{
    if (!OfflineInstance(instance)) return -1;
    ReleaseInstance(instance);
    return 0;
}

int RecRunSamples(int instance, int network, const int16_t* samples, std::size_t count, const RecSinks& sinks)
{
    RecognizerInstance* rec = OfflineInstance(instance);
    if (!rec) return -1;
    ResetRings(*rec);
    ResetEndPointer(*rec);
    RunTracker run{&sinks, 0, -1, -1, 0, 0};
    rec->frameObserver = TrackFrame;
    rec->frameObserverData = &run;

    int utterances = 0;
    const std::size_t total = count + TrailingSilenceSamples;
    for (std::size_t at = 0; at < total; at += ChunkSamples) {
        const std::size_t fromSamples = at < count ? std::min<std::size_t>(ChunkSamples, count - at) : 0;
        if (fromSamples) std::memcpy(rec->chunk, samples + at, fromSamples * sizeof(int16_t));
        std::fill(rec->chunk + fromSamples, rec->chunk + ChunkSamples, int16_t(0));
        const int rc = RecClassifyChunk(instance, network);
        if (rc == -1) continue;
        ++utterances;
        if (sinks.utterance)
            sinks.utterance(sinks.data, {run.firstFrame, run.lastFrame, rc, rc >= 0 ? rec->wordVector : nullptr});
        ResetEndPointer(*rec);
        run.lastStart = -1;
        run.lastEnd = -1;
    }
    rec->frameObserver = nullptr;
    rec->frameObserverData = nullptr;
    return utterances;
}

namespace {

void AppendDetectorInput(void* data, long, const RecFrameReport& report)
{
    auto& inputs = *static_cast<std::vector<float>*>(data);
    inputs.insert(inputs.end(), report.detectorInput, report.detectorInput + DetectorInputLength);
}

void AppendWordVector(void* data, const RecUtterance& utterance)
{
    auto& utterances = *static_cast<std::vector<RecWordVector>*>(data);
    RecWordVector copy{utterance.firstFrame, utterance.lastFrame, utterance.result, {}};
    if (utterance.wordVector) copy.values.assign(utterance.wordVector, utterance.wordVector + WordVectorLength);
    utterances.push_back(std::move(copy));
}

}  // namespace

long RecDetectorInputs(int instance, const int16_t* samples, std::size_t count, std::vector<float>& inputs)
{
    const std::size_t before = inputs.size();
    if (RecRunSamples(instance, WordClassifierNetwork, samples, count, {AppendDetectorInput, nullptr, &inputs}) < 0)
        return -1;
    return static_cast<long>((inputs.size() - before) / DetectorInputLength);
}

int RecWordVectors(int instance, int network, const int16_t* samples, std::size_t count,
                   std::vector<RecWordVector>& utterances)
{
    return RecRunSamples(instance, network, samples, count, {nullptr, AppendWordVector, &utterances});
}

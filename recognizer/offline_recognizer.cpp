/*
 * Runs a recognizer instance over samples supplied by the caller; such an instance is marked by
 * deviceHandle -1. A run is RecRunBegin, any number of RecRunFeed calls, then RecRunEnd. Begin
 * resets the rings and the end pointer and installs TrackFrame as the frame observer. Feed fills
 * the chunk and classifies each full one. End pads with silence and removes the observer. The
 * RecRun holds the frame count and utterance bounds between calls, so it must stay in place from
 * Begin to End.
 */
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

long FramesBack(int ringFrame, int fromRingFrame)
{
    // Adding RingFrames keeps the difference non-negative once the ring has wrapped.
    return (fromRingFrame - ringFrame + RingFrames) % RingFrames;
}

// Follows the frames of a run and turns ring frames into frames from the first sample.
void TrackFrame(void* data, const RecFrameReport& report)
{
    RecRun& run = *static_cast<RecRun*>(data);
    // On the frame where the start first appears, the run counts back from its own frame number:
    // frame 120 with a start 3 ring frames back gives firstFrame 117.
    if (run.lastStart == -1 && report.utteranceStart != -1)
        run.firstFrame = run.frame - FramesBack(report.utteranceStart, report.frame);
    if (run.lastEnd == -1 && report.utteranceEnd != -1)
        run.lastFrame = run.frame - FramesBack(report.utteranceEnd, report.frame);
    run.lastStart = report.utteranceStart;
    run.lastEnd = report.utteranceEnd;
    if (run.sinks.frame) run.sinks.frame(run.sinks.data, run.frame, report);
    ++run.frame;
}

// Classifies the instance's full chunk; a new recognition begins after an utterance.
void RunChunk(RecRun& run, RecognizerInstance& rec)
{
    run.filled = 0;
    const int rc = RecClassifyChunk(run.instance, run.network);
    // -1 means no utterance was completed in this chunk.
    if (rc == -1) return;
    ++run.utterances;
    if (run.sinks.utterance)
        run.sinks.utterance(run.sinks.data, {run.firstFrame, run.lastFrame, rc, rc >= 0 ? rec.wordVector : nullptr});
    // Clears the end pointer and the -1 markers so that the next utterance's start and end are
    // detected again.
    ResetEndPointer(rec);
    run.lastStart = -1;
    run.lastEnd = -1;
}

}  // namespace

int RecOpenOffline()
{
    const int instance = AcquireInstance();
    // Only a positive result is an instance; the handle makes OfflineInstance accept it.
    if (instance > 0) RecInstances[instance].deviceHandle = OfflineDeviceHandle;
    return instance;
}

int RecCloseOffline(int instance)
{
    if (!OfflineInstance(instance)) return -1;
    ReleaseInstance(instance);
    return 0;
}

int RecRunBegin(RecRun& run, int instance, int network, const RecSinks& sinks)
{
    RecognizerInstance* rec = OfflineInstance(instance);
    if (!rec) return -1;
    run = RecRun{instance, network, sinks, 0, 0, 0, -1, -1, 0, 0};
    ResetRings(*rec);
    ResetEndPointer(*rec);
    rec->frameObserver = TrackFrame;
    // The observer keeps the run's address, so the run must outlive RecRunEnd.
    rec->frameObserverData = &run;
    return 0;
}

void RecRunFeed(RecRun& run, const int16_t* samples, std::size_t count)
{
    RecognizerInstance& rec = RecInstances[run.instance];
    while (count > 0) {
        // Copies at most what the chunk still lacks; a leftover partial chunk stays counted in
        // filled for the next call.
        const std::size_t n = std::min<std::size_t>(ChunkSamples - run.filled, count);
        std::memcpy(rec.chunk + run.filled, samples, n * sizeof(int16_t));
        run.filled += n;
        samples += n;
        count -= n;
        if (run.filled == ChunkSamples) RunChunk(run, rec);
    }
}

int RecRunEnd(RecRun& run)
{
    RecognizerInstance& rec = RecInstances[run.instance];
    // Pads any partial chunk and then at least TrailingSilenceSamples with zeros, one whole chunk
    // at a time. The last chunk may hold more zeros than remained to be added. With filled and
    // left both 0, no chunk runs.
    for (std::size_t left = TrailingSilenceSamples; left > 0 || run.filled > 0;) {
        const std::size_t n = std::min<std::size_t>(ChunkSamples - run.filled, left);
        std::fill(rec.chunk + run.filled, rec.chunk + ChunkSamples, int16_t(0));
        left -= n;
        RunChunk(run, rec);
    }
    rec.frameObserver = nullptr;
    rec.frameObserverData = nullptr;
    // The count of chunks that ended an utterance.
    return run.utterances;
}

int RecRunSamples(int instance, int network, const int16_t* samples, std::size_t count, const RecSinks& sinks)
{
    RecRun run;
    // Fails only when the instance is not an open offline one.
    if (RecRunBegin(run, instance, network, sinks) != 0) return -1;
    RecRunFeed(run, samples, count);
    return RecRunEnd(run);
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
    // A negative result has no word vector, so its values stay empty.
    if (utterance.wordVector) copy.values.assign(utterance.wordVector, utterance.wordVector + WordVectorLength);
    utterances.push_back(std::move(copy));
}

}  // namespace

long RecDetectorInputs(int instance, const int16_t* samples, std::size_t count, std::vector<float>& inputs)
{
    const std::size_t before = inputs.size();
    // The frame sink appends DetectorInputLength values for every frame.
    if (RecRunSamples(instance, WordClassifierNetwork, samples, count, {AppendDetectorInput, nullptr, &inputs}) < 0)
        return -1;
    // Converts the values added into a frame count.
    return static_cast<long>((inputs.size() - before) / DetectorInputLength);
}

int RecWordVectors(int instance, int network, const int16_t* samples, std::size_t count,
                   std::vector<RecWordVector>& utterances)
{
    return RecRunSamples(instance, network, samples, count, {nullptr, AppendWordVector, &utterances});
}

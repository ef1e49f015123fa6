/*
 * Runs one chunk as ten 256-sample frames through the front end, detector window, speech decision
 * and end-pointer, then builds a word vector only if an utterance ended. The frame cursor and
 * end-pointer are worked on as local copies and written back to the instance after all ten frames.
 */
#include "recognizer/end_pointer.h"
#include "recognizer/front_end.h"
#include "recognizer/recognizer.h"
#include "recognizer/speech_detector.h"

int RecProcessChunk(int instance, int16_t* samples)
{
    RecognizerInstance* open = OpenInstance(instance);
    if (!open) return -5;
    RecognizerInstance& rec = *open;
    // One mean for the whole chunk is passed to the front end of every frame.
    const int mean = ChunkMean(samples);
    FrameCursor at{rec.frameIndex.load(std::memory_order_relaxed), rec.maxRingIndex, rec.ringWrite};
    EndPointerState endPointer = LoadEndPointer(rec);

    for (int i = 0; i < FramesPerChunk; ++i) {
        FrontEndFrame(rec, samples + i * FrameSamples, mean, at);
        const float offset = BuildDetectorInput(rec, at.frameIndex);
        const int speech = IsSpeechFrame(rec, offset);
        EndPointerStep(endPointer, at.frameIndex, speech);
        if (rec.frameObserver)
            rec.frameObserver(rec.frameObserverData, {at.frameIndex, rec.detectorInput, speech,
                                                      endPointer.utteranceStart, endPointer.utteranceEnd});
        AdvanceFrame(rec, at);
    }

    StoreEndPointer(rec, endPointer);
    rec.maxRingIndex = at.maxRingIndex;
    rec.ringWrite = at.ringWrite;
    // Published last: the level meter reads the ten energies before it.
    rec.frameIndex.store(at.frameIndex, std::memory_order_release);

    // Only a finished utterance goes on. -1 asks the caller for another chunk, and an overrun
    // gives -2 without a word vector.
    if (endPointer.utteranceEnd == -1) return -1;
    if (endPointer.overrun) return -2;
    BuildWordVector(rec);
    return 0;
}

int RecClassifyChunk(int instance, int network)
{
    const RecognizerInstance* rec = OpenInstance(instance);
    if (!rec) return -5;
    const int rc = RecProcessChunk(instance, rec->chunk);
    if (rc != 0) return rc;
    return NetClassify(network, rec->wordVector);
}

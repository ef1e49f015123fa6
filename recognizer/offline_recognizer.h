#ifndef PIROLDA_RECOGNIZER_OFFLINE_RECOGNIZER_H
#define PIROLDA_RECOGNIZER_OFFLINE_RECOGNIZER_H

// The engine over audio that its caller supplies instead of a capture device: for the
// command-line recogniser, training and evaluation. Everything runs through the engine's
// own chunk step (RecClassifyChunk), as a live recognition does. Samples are signed 16-bit
// mono at 20 000 Hz.
//
//     int instance = RecOpenOffline();             // builds the tables and loads both networks
//     RecWordVectors(instance, 1, samples, count, utterances);
//     RecCloseOffline(instance);
//
// A trainer may replace a network with a candidate (NetLoadModel) between the calls.

#include "recognizer/recognizer_instance.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Two seconds of silence follow the samples, so that a word at the very end still ends.
constexpr int TrailingSilenceSamples = 2 * CaptureSampleRate;

// Opens an instance without a device (instance 1 to 3, or RecOpen's errors but those of
// DevOpen). The sensitivity operations apply to it; the device operations (RecStart,
// RecStop, RecRecognize, RecControl, RecClose) treat it as not open.
int RecOpenOffline();

// Releases it: 0, or -1 when the instance is not an offline one.
int RecCloseOffline(int instance);

// An utterance the end-pointer found. Frames are counted from the first sample, 256
// samples (12.8 ms) each.
struct RecUtterance {
    long firstFrame;
    long lastFrame;
    int result;               // the network's class, or -2 when the utterance filled the ring
    const float* wordVector;  // WordVectorLength values; null for -2; valid during the call only
};

// Called for every frame: its number from the first sample and what the detector saw.
// The detector's decision concerns the window's centre frame, frame - 10.
typedef void (*RecFrameSink)(void* data, long frame, const RecFrameReport& report);
typedef void (*RecUtteranceSink)(void* data, const RecUtterance& utterance);

struct RecSinks {
    RecFrameSink frame;          // may be null
    RecUtteranceSink utterance;  // may be null
    void* data;
};

// Runs a recording through the instance: the rings reset as a start resets them, then
// 2560-sample chunks of the samples followed by TrailingSilenceSamples zeros (the last
// chunk padded with zeros), each through RecClassifyChunk with the given network; a new
// recognition begins after every utterance. The number of utterances, or -1 when the
// instance is not an offline one.
int RecRunSamples(int instance, int network, const int16_t* samples, std::size_t count, const RecSinks& sinks);

// The same run fed in pieces of any length, so that a long recording never has to be
// held whole: RecRunBegin, RecRunFeed for each piece, RecRunEnd. The chunks, and so the
// results, are those of RecRunSamples over the pieces joined. The run keeps its own
// state; the instance serves no other run until RecRunEnd.
struct RecRun {
    int instance;
    int network;
    RecSinks sinks;
    std::size_t filled;  // samples already in the instance's chunk
    int utterances;
    long frame;          // frames processed so far
    int lastStart;       // the end-pointer as the previous frame left it
    int lastEnd;
    long firstFrame;     // of the current utterance
    long lastFrame;
};

// 0, or -1 when the instance is not an offline one.
int RecRunBegin(RecRun& run, int instance, int network, const RecSinks& sinks);
void RecRunFeed(RecRun& run, const int16_t* samples, std::size_t count);
// Feeds the trailing silence and ends the run: the number of utterances.
int RecRunEnd(RecRun& run);

// Every frame's DetectorInputLength detector inputs, frame 0 first, appended to inputs;
// the frame count, or -1.
long RecDetectorInputs(int instance, const int16_t* samples, std::size_t count, std::vector<float>& inputs);

// Every utterance with a copy of its word vector (empty for -2), appended to utterances;
// the number found, or -1.
struct RecWordVector {
    long firstFrame;
    long lastFrame;
    int result;
    std::vector<float> values;
};
int RecWordVectors(int instance, int network, const int16_t* samples, std::size_t count,
                   std::vector<RecWordVector>& utterances);

#endif

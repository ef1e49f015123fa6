#ifndef PIROLDA_RECOGNIZER_RECOGNIZER_INSTANCE_H
#define PIROLDA_RECOGNIZER_RECOGNIZER_INSTANCE_H

#include "recognizer/fft.h"

#include <atomic>
#include <cstdint>

constexpr int ChunkSamples = 2560;                          // one device read: 5120 bytes, 128 ms
constexpr int FramesPerChunk = ChunkSamples / FrameSamples; // 10
constexpr int RingFrames = 400;                             // 5.12 s of frames held by the rings
constexpr int FirstFeatureBand = 2;                         // bands below 234 Hz are not used
constexpr int FeatureBands = 15;                            // bands 2 to 16 (234 to 3750 Hz)
constexpr int DetectorFrames = 21;                          // the detector window: a frame and the 20 before it
constexpr int DetectorInputLength = DetectorFrames * FeatureBands;  // 315 inputs of the speech detector
constexpr int RecInstanceCount = 4;                         // entry 0 is never opened: instances 1 to 3

// Settings that every open sets (module-wide).
extern int WordFrames;        // frames sampled from an utterance: 39
extern int MaxRingFrames;     // frame maxima the detector input is normalised over: 39
extern int StartRunFrames;    // speech frames in a row that start an utterance: 9
extern int EndRunFrames;      // silence frames that end an utterance: 19
extern int BridgeFrames;      // speech frames in a row that cancel a silence run: 1
extern int WordVectorLength;  // WordFrames x FeatureBands: 585

enum RecState { RecListening = 1, RecStopped = 2 };

// What the frame observer of an instance sees after each frame's speech decision.
struct RecFrameReport {
    int frame;                   // ring frame 0 to 399
    const float* detectorInput;  // the DetectorInputLength inputs of the speech detector
    int speech;                  // 1 for a speech frame, else 0
    int utteranceStart;          // the end-pointer after this frame (-1 while not found)
    int utteranceEnd;
};
typedef void (*RecFrameObserver)(void* data, const RecFrameReport& report);

// One open recogniser. state, busy, frameIndex and sensitivity are shared with the GUI
// thread without a lock, each read and written whole.
struct RecognizerInstance {
    int deviceHandle;           // capture device handle; 0 while the instance is free
    std::atomic<int> state;     // RecListening or RecStopped
    int16_t* chunk;             // chunkSamples samples of one device read
    int chunkSamples;
    int byteBudget;             // bytes RecRecognize may still read; 0 means no limit
    std::atomic<int> busy;      // 1 while RecRecognize is working
    int utteranceStart;         // ring frame of the utterance's first frame, -1 while none
    int utteranceEnd;           // ring frame of its last frame, -1 while none
    int speechRun;
    int silenceRun;
    int bridgeRun;
    int maxRingIndex;           // slot of maxRing the next frame writes
    std::atomic<int> frameIndex;  // ring frame the next frame is written to
    int overrun;                // the utterance has filled the ring
    float* detectorInput;       // DetectorInputLength floats
    float* wordVector;          // WordVectorLength floats
    float* bandRing;            // RingFrames x LevelsPerFrame floats, frame-major
    float* ringWrite;           // where the next frame's levels go
    float* frameMax;            // RingFrames floats
    float* frameEnergy;         // RingFrames floats
    float* maxRing;             // MaxRingFrames floats
    std::atomic<float> sensitivity;  // dB, above 0 and at most 70
    RecFrameObserver frameObserver;  // null but for instances fed by their caller
    void* frameObserverData;
};

extern RecognizerInstance RecInstances[RecInstanceCount];

// The instance when it is open (on a capture device or fed by its caller), else null.
RecognizerInstance* OpenInstance(int instance);

#endif

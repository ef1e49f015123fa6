#ifndef PIROLDA_RECOGNIZER_RECOGNIZER_H
#define PIROLDA_RECOGNIZER_RECOGNIZER_H

// The recogniser engine: instances 1 to 3, each with its capture device, rings and
// end-pointer, over the module-wide FFT tables and networks. Results are 0 or more for
// success (instance numbers, word classes) and negative for errors.

#include "recognizer/fft.h"
#include "recognizer/networks.h"
#include "recognizer/recognizer_instance.h"

#include <cstdint>

constexpr int RecBytesPerSecond = 40000;  // two bytes per sample at 20 000 Hz

// Opens an instance on a capture device of the given driver type: the instance number
// 1 to 3, -26 when all are open, -5 to -9, -24, -25 without memory, -7 when the FFT
// tables cannot be built, the network loader's -1 or -10 to -13, or DevOpen's error.
int RecOpen(int driverType, const char* deviceName);

// Starts listening, with a limit on the bytes read (0 seconds: none). 0; -2 not open;
// -3 already listening; DevStart's error (the instance stays stopped).
int RecStart(int instance, int maxSeconds);

// Stops listening: DevStop's result; -1 not open; -2 already stopped.
int RecStop(int instance);

// Closes a stopped instance: DevClose's result; -1 not open; -2 still listening.
int RecClose(int instance);

// Reads until an utterance has ended and classifies it with the given network: the class;
// -5 not open; -7 stopped (at the call or during a read); -6 the read failed; -4 a short
// read or the byte budget used up; -2 the utterance filled the ring.
int RecRecognize(int instance, int network);

// The input level of the last chunk, 0 to 100 over the sensitivity's range below full
// scale; 0 while no recognition is working; -1 when not open.
int RecLevel(int instance);

// The sensitivity in dB; -1.0 when not open.
float RecGetSensitivity(int instance);

// 0; -2 not open; -1 unless 0 < sensitivity <= 70 (the value is kept).
int RecSetSensitivity(int instance, float sensitivity);

// DevControl's result; -1 when not open.
int RecControl(int instance, int request);

// Processes the instance's chunk as ten frames: -1 more audio needed; -2 an utterance
// ended that filled the ring; 0 an utterance ended and wordVector holds it; -5 not open.
int RecProcessChunk(int instance, int16_t* samples);

// The chunk-to-result step of a recognition: RecProcessChunk over the instance's chunk,
// then the word class of a complete utterance from the given network. -1 more audio
// needed, -2 too long, -5 not open, or the class.
int RecClassifyChunk(int instance, int network);

#endif

#ifndef PIROLDA_RECOGNIZER_SPEECH_DETECTOR_H
#define PIROLDA_RECOGNIZER_SPEECH_DETECTOR_H

#include "recognizer/recognizer_instance.h"

// The detector window of ring frame `frame`: the frame and the 20 before it, normalised so
// that the loudest band of the last MaxRingFrames frames is 0.5, clamped to -0.5 .. 0.5.
// Returns the offset added to the levels (0.5 minus that loudest band).
float BuildDetectorInput(RecognizerInstance& instance, int frame);

// The speech decision: the detector network says speech and the recent input is loud
// enough for the sensitivity (offset at most sensitivity / 70). 1 or 0.
int IsSpeechFrame(const RecognizerInstance& instance, float offset);

#endif

// Mixes clips into one labelled audio stream: items at set levels with gaps
// between them, over a background noise at a set level, with a DC offset.
#pragma once

#include <cstdint>
#include <vector>

#include "noise.h"

constexpr int LabelFrameSamples = 256;  // the recogniser's frame: labels are per frame
constexpr double ActiveFloorDb = -35.0;  // frames this far below a clip's loudest count as active

struct StreamItem {
  std::vector<float> sound;  // the item at any scale; it is rescaled to levelDb
  int wordClass = 0;
  int tag = -1;              // the caller's own number (a clip index)
  bool speech = true;        // its active frames are labelled speech
  float levelDb = -20.0f;    // RMS of the active frames, dB below full scale
  float gapSeconds = 1.0f;   // background before the item
  float onsetCut = -1.0f;    // 0 to 1: the sound starts at that point of its first active frame, cut hard; <0: whole
  float zerosInside = 0.0f;  // seconds of exact zeros in the stream at the middle of the item's active frames
  // The sound before a room was added to it, when it was: the item's active frames
  // are this sound's, so that a room's tail is neither speech nor the word.
  std::vector<float> drySound;
};

constexpr float NoFloorDb = -200.0f;  // a floor at or below this is none: exact digital silence

// A gate after the converter sets samples to exact zero while it is closed:
// Level opens while the signal's short-time RMS is above gateDb (and for
// gateHoldSeconds after), as a noise gate does; Items opens only around the
// items, gatePadSeconds before and after their active frames.
enum class GateKind { None, Level, Items };

struct StreamSpec {
  NoiseKind noise = NoiseKind::None;
  float noiseDb = -100.0f;   // RMS of the background noise, dB below full scale
  float floorDb = -75.0f;    // white floor under everything, as a microphone has
  float dcOffset = 0.0f;     // in sample units, added before the gate
  float tailSeconds = 1.5f;  // background after the last item
  GateKind gate = GateKind::None;
  float gateDb = -60.0f;
  float gateHoldSeconds = 0.2f;
  float gatePadSeconds = 0.1f;
  uint32_t seed = 1;
};

struct PlacedItem {
  size_t start = 0, end = 0;   // samples of the stream
  int wordClass = 0, tag = -1;
  bool speech = true;
  int firstActive = -1, lastActive = -1;  // active frames of the stream, -1 when none
};

struct MixedStream {
  std::vector<int16_t> samples;
  std::vector<uint8_t> speechFrame;  // per frame: 1 where a speech item is active
  std::vector<PlacedItem> items;
};

// Frames of a sound whose energy lies within ActiveFloorDb of its loudest frame.
std::vector<uint8_t> ActiveFrames(const float* sound, size_t n);

// The sound as floats in sample units.
std::vector<float> ToFloat(const std::vector<int16_t>& clip);

void MixStream(const StreamSpec& spec, const std::vector<StreamItem>& items,
               const NoiseSources& sources, MixedStream& out);

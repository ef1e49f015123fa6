// Plans of mixed streams: which clips go into which stream, at which level,
// over which noise. Training plans draw conditions at random from a seed;
// the held-out plan is one stream per test condition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"
#include "noise.h"
#include "stream_mix.h"

// Held-out voices, validation voices (a share of the training voices, kept
// aside to choose between epochs) and the training voices.
enum class ClipSet { Training, Validation, HeldOut };

constexpr int NonSpeechClass = 6;  // word class of sounds that are not speech

struct PlanItem {
  int clip = -1;                         // manifest row, -1 for a non-speech event
  NoiseKind event = NoiseKind::None;     // the event's kind when clip is -1
  uint32_t eventSeed = 0;
  float levelDb = -20.0f;
  float gapSeconds = 1.0f;
  float onsetCut = -1.0f;    // as StreamItem's: a hard onset, or none when below 0
  float zerosInside = 0.0f;  // as StreamItem's: exact zeros inside the word
};

struct PlannedStream {
  std::string name;       // also the file name of a held-out stream, without .wav
  std::string condition;  // what the report groups it under
  bool heldOut = false;   // music noise is cut from held-out or training tracks
  StreamSpec spec;
  std::vector<PlanItem> items;
};

// The voice variant or speaker of a clip (its voice field up to the first space).
std::string ClipVoice(const CorpusClip& clip);

// Streams of the training or validation clips: every clip once (command words
// `commandRepeats` times, under different conditions), with non-speech events
// among them, over random noises at random SNRs and levels, floors from none
// (exact zeros) up, DC offsets and gates, words cut hard at their onset or with
// exact zeros inside them; every tenth stream is sound alone.
std::vector<PlannedStream> PlanTrainingStreams(const std::vector<CorpusClip>& clips, ClipSet set,
                                               int commandRepeats, uint32_t seed);

// One stream per held-out test condition.
std::vector<PlannedStream> PlanHeldOutStreams(const std::vector<CorpusClip>& clips);

// Short single-item streams for a regression test of the built-in models: held-out
// takes of every command word with a -80 dBFS floor, in exact digital silence, in
// pink noise and in a room; other words, foreign speech and noise alone. A stream's
// condition is the last part of its name.
std::vector<PlannedStream> PlanTestClips(const std::vector<CorpusClip>& clips);

// Loads the clips of a plan from the corpus folder and mixes the stream. Music
// and babble are cut from the music and foreign speech of the plan's own set. 0, or -1 when a clip
// cannot be read.
int RenderStream(const std::string& root, const std::vector<CorpusClip>& clips,
                 const PlannedStream& plan, MixedStream& out);

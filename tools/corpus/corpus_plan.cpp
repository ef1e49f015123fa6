/*
 * Turns a catalogue of corpus clips into stream plans and renders one plan into a mixed stream.
 * PlanTrainingStreams, PlanHeldOutStreams and PlanTestClips each return PlannedStream values whose
 * items point at clips by their row in the same clip vector, so that vector must be passed
 * unchanged to RenderStream. Random choices come from seeds stored in the plan (stream seed, event
 * seed), so a plan can be rendered later without the generator that made it. RenderStream reads
 * the item clips fresh each time, but music and babble sources go through a process-wide cache, so
 * each such file is read once across calls.
 */
#include "corpus_plan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "wave_file.h"

namespace {

// Voices are counted in the sorted order of a std::set, so with 20 voices the 9th and 18th
// (indices 8 and 17) go to validation, whatever the order of the clips.
constexpr int ValidationEvery = 9;        // every ninth training voice is kept for validation
// Cap on items in one training stream, events included; the last stream of a set may hold fewer.
constexpr int ItemsPerStream = 24;
// An event takes no clip row, so a stream with events covers fewer than 24 clips.
constexpr double EventShare = 0.15;       // non-speech events among the training items
constexpr float NominalLevelDb = -20.0f;  // speech level of the held-out streams
constexpr float QuietLevelDb = -30.0f;
constexpr float LoudLevelDb = -6.0f;
constexpr float HeldOutGapSeconds = 1.2f;
// Gives a tail of 600 seconds for each held-out noise-only stream.
constexpr int NoiseMinutes = 10;          // length of each noise-only held-out stream

// Training words: a share starts hard at an exact sample, a share holds a short
// run of exact zeros (a dropout or a gate closing inside the word).
constexpr float HardOnsetShare = 0.2f;
constexpr float ZerosInsideShare = 0.1f;
// A chosen word gets a zero run drawn uniformly between 0 and 0.06 seconds.
constexpr float MaxZerosInsideSeconds = 0.06f;
// Speech level (RMS) of a training stream: peaks from about -40 dBFS to hard clipping.
constexpr float TrainingLevelLowDb = -50.0f, TrainingLevelHighDb = -3.0f;

// Counts of single-clip test streams; when fewer clips exist the index wraps, so a clip can appear
// twice.
constexpr int TestOtherWords = 40;
constexpr int TestForeign = 8;

// Each kind here yields three held-out streams, at 20, 10 and 5 dB SNR.
const NoiseKind TestNoises[] = {NoiseKind::White, NoiseKind::Pink, NoiseKind::Brown, NoiseKind::Hum,
                                NoiseKind::Music, NoiseKind::Babble};
// Six kinds; the event pick takes rng() % 6, so this list must keep exactly six entries.
const NoiseKind EventKinds[] = {NoiseKind::White, NoiseKind::Pink, NoiseKind::Brown,
                                NoiseKind::Hum, NoiseKind::Clicks, NoiseKind::Music};
// Backgrounds of the training streams, by share: one in five without noise.
const NoiseKind BackgroundKinds[] = {
    NoiseKind::None,  NoiseKind::None,  NoiseKind::None,  NoiseKind::None,   NoiseKind::White,
    NoiseKind::Pink,  NoiseKind::White, NoiseKind::White, NoiseKind::Pink,   NoiseKind::Pink,
    NoiseKind::Brown, NoiseKind::Hum,   NoiseKind::Clicks, NoiseKind::Music, NoiseKind::Music,
    NoiseKind::Music, NoiseKind::Babble, NoiseKind::Babble, NoiseKind::Babble, NoiseKind::Babble};
// How many talker clips one babble background is cut from; picks can repeat a talker.
constexpr int BabbleClips = 48;
// Every tenth training stream is sound alone, of one of these kinds.
constexpr size_t NoiseOnlyEvery = 10;
// Music and babble appear twice among eight entries, so each is drawn a quarter of the time.
const NoiseKind NoiseOnlyKinds[] = {NoiseKind::Music, NoiseKind::Music, NoiseKind::Babble, NoiseKind::Babble,
                                    NoiseKind::Clicks, NoiseKind::White, NoiseKind::Pink, NoiseKind::Hum};  // speech clips that one stream's babble is cut from

// Only non-held-out command and other clips count, so foreign and music voices never land in
// validation.
std::set<std::string> ValidationVoices(const std::vector<CorpusClip>& clips) {
  std::set<std::string> voices;
  for (const CorpusClip& c : clips)
    if (!c.heldOut && (c.kind == "command" || c.kind == "other")) voices.insert(ClipVoice(c));
  std::set<std::string> chosen;
  int i = 0;
  for (const std::string& v : voices)
    if (i++ % ValidationEvery == ValidationEvery - 1) chosen.insert(v);
  return chosen;
}

bool IsMusic(const CorpusClip& c) { return c.kind == "music"; }

// Room augmentations are named with a "room-" prefix, plus the single "far" augmentation.
bool InRoom(const CorpusClip& c) { return c.augmentation.rfind("room-", 0) == 0 || c.augmentation == "far"; }

// The path of the clip that a room augmentation was made from.
std::string DryPath(const CorpusClip& c) {
  // Cuts the path at its last '@', e.g. "cmd/w@room-small.wav" gives "cmd/w.wav".
  return c.path.substr(0, c.path.rfind('@')) + ".wav";
}

// A file-name-safe name of a clip: its file name without folders and extension,
// after its voice.
std::string ClipSlug(const CorpusClip& c) {
  // With no '/' rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  std::string base = c.path.substr(c.path.rfind('/') + 1);
  base = base.substr(0, base.rfind('.'));
  // E.g. voice "anna 2" and path "cmd/take3.wav" give "anna-take3".
  std::string name = ClipVoice(c) + "-" + base;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') ch = '_';
  return name;
}

// Fills only name, condition, noise, its level and seed; every other spec field keeps its default,
// and callers set heldOut.
PlannedStream HeldOutStream(const std::string& name, const std::string& condition, NoiseKind noise,
                            float noiseDb, uint32_t seed) {
  PlannedStream s;
  s.name = name;
  s.condition = condition;
  s.spec.noise = noise;
  s.spec.noiseDb = noiseDb;
  s.spec.seed = seed;
  return s;
}

// Every row becomes one item at the same level with the fixed held-out gap.
void AddClips(PlannedStream& s, const std::vector<int>& rows, float level) {
  for (int r : rows) {
    PlanItem item;
    item.clip = r;
    item.levelDb = level;
    item.gapSeconds = HeldOutGapSeconds;
    s.items.push_back(item);
  }
}

// Entries live in a static std::map, whose elements never move, so the returned references stay
// valid for the program and can be stored in NoiseSources. On a read failure the entry is dropped,
// ok is set to false (never back to true) and a shared empty vector is returned.
const std::vector<int16_t>& CachedClip(const std::string& path, bool& ok) {
  static std::map<std::string, std::vector<int16_t>> cache;
  auto it = cache.find(path);
  if (it == cache.end()) {
    it = cache.emplace(path, std::vector<int16_t>()).first;
    if (ReadWave(path, it->second) != 0) {
      cache.erase(it);
      ok = false;
      static const std::vector<int16_t> none;
      return none;
    }
  }
  return it->second;
}

}  // namespace

// The voice up to its first space, or the whole string when it has none.
std::string ClipVoice(const CorpusClip& clip) { return clip.voice.substr(0, clip.voice.find(' ')); }

std::vector<PlannedStream> PlanTrainingStreams(const std::vector<CorpusClip>& clips, ClipSet set,
                                               int commandRepeats, uint32_t seed) {
  std::set<std::string> validation = ValidationVoices(clips);
  std::vector<int> rows;
  for (int r = 0; r < int(clips.size()); ++r) {
    const CorpusClip& c = clips[r];
    // A clip joins only the set matching its held-out flag; music is a background source, never an
    // item.
    if (c.heldOut != (set == ClipSet::HeldOut) || IsMusic(c)) continue;
    bool isValidation = validation.count(ClipVoice(c)) > 0;
    // Training and validation split by voice; the held-out set keeps every voice.
    if (set != ClipSet::HeldOut && isValidation != (set == ClipSet::Validation)) continue;
    // Commands enter commandRepeats times, so after the shuffle the copies of one take fall in
    // different streams.
    int repeats = c.kind == "command" ? commandRepeats : 1;
    for (int k = 0; k < repeats; ++k) rows.push_back(r);
  }
  std::mt19937 rng(seed);
  std::shuffle(rows.begin(), rows.end(), rng);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<PlannedStream> streams;
  // Index of the next unused row; each row is placed in exactly one item.
  size_t next = 0;
  while (next < rows.size()) {
    PlannedStream s;
    s.name = "train" + std::to_string(streams.size());
    s.heldOut = set == ClipSet::HeldOut;
    s.spec.noise = BackgroundKinds[rng() % (sizeof BackgroundKinds / sizeof BackgroundKinds[0])];
    // RMS speech level drawn uniformly between -50 and -3 dBFS.
    float level = TrainingLevelLowDb + (TrainingLevelHighDb - TrainingLevelLowDb) * u(rng);
    // SNR from -2 to 35 dB; e.g. level -20 with SNR 10 puts the noise at -30 dBFS.
    float snr = -2.0f + 37.0f * u(rng);
    s.spec.noiseDb = level - snr;
    // A third of the streams has no floor at all: exact zeros wherever nothing sounds.
    s.spec.floorDb = u(rng) < 0.35f ? NoFloorDb : std::min(level - 12.0f, -100.0f + 65.0f * u(rng));
    // Three in ten streams get a DC offset within ±1500.
    s.spec.dcOffset = u(rng) < 0.3f ? 3000.0f * (u(rng) - 0.5f) : 0.0f;
    float gate = u(rng);
    // Draws below 0.25 gate around items, 0.25 to 0.45 gate on level, and the rest leave the
    // spec's gate as it is.
    if (gate < 0.25f) {
      s.spec.gate = GateKind::Items;
      s.spec.gatePadSeconds = 0.02f + 0.4f * u(rng);
    } else if (gate < 0.45f) {
      // The loudest background under the gate; with noise -35 and floor -40, low is -32 and, at
      // level -10, high is -30, so gateDb falls between -32 and -30. High is raised to low when
      // speech is too quiet.
      float background = std::max(s.spec.noise == NoiseKind::None ? NoFloorDb : s.spec.noiseDb, s.spec.floorDb);
      float low = std::max(background + 3.0f, -90.0f), high = std::max(low, level - 20.0f);
      s.spec.gate = GateKind::Level;
      s.spec.gateDb = low + (high - low) * u(rng);
      s.spec.gateHoldSeconds = 0.05f + 0.45f * u(rng);
    }
    s.spec.seed = uint32_t(rng());
    s.condition = std::string(NoiseKindName(s.spec.noise));
    // Streams 9, 19, 29 and so on carry no speech and take no rows, so the next stream still takes
    // rows and the loop ends.
    if (streams.size() % NoiseOnlyEvery == NoiseOnlyEvery - 1) {
      // Sound without speech, where every utterance found is a false start.
      s.spec.noise = NoiseOnlyKinds[rng() % (sizeof NoiseOnlyKinds / sizeof NoiseOnlyKinds[0])];
      // Noise from -45 to -10 dBFS for a tail of 15 to 40 seconds, which is then the stream's
      // whole length.
      s.spec.noiseDb = -45.0f + 35.0f * u(rng);
      s.spec.tailSeconds = 15.0f + 25.0f * u(rng);
      // An item gate would have no items to open around, so it is turned off.
      if (s.spec.gate == GateKind::Items) s.spec.gate = GateKind::None;
      s.condition = std::string("only-") + NoiseKindName(s.spec.noise);
      streams.push_back(s);
      continue;
    }
    // Fills until the rows run out or the stream holds 24 items.
    while (next < rows.size() && int(s.items.size()) < ItemsPerStream) {
      PlanItem item;
      item.gapSeconds = 0.5f + 1.3f * u(rng);
      if (u(rng) < EventShare) {
        item.event = EventKinds[rng() % 6];
        item.eventSeed = uint32_t(rng());
        // Events sound from 15 dB below to 10 dB above the stream's speech level.
        item.levelDb = level - 15.0f + 25.0f * u(rng);
      } else {
        item.clip = rows[next++];
        // Each word varies by up to ±4 dB around the stream level.
        item.levelDb = level - 4.0f + 8.0f * u(rng);
        // onsetCut is a fraction in [0, 1) of where the hard start falls.
        if (u(rng) < HardOnsetShare) item.onsetCut = u(rng);
        if (u(rng) < ZerosInsideShare) item.zerosInside = MaxZerosInsideSeconds * u(rng);
      }
      s.items.push_back(item);
    }
    streams.push_back(s);
  }
  return streams;
}

std::vector<PlannedStream> PlanHeldOutStreams(const std::vector<CorpusClip>& clips) {
  std::vector<int> commands, commandSample, others, otherSample, foreign, cheapmic, roomFloor;
  // std::map keeps room names sorted, fixing the order of the room streams below.
  std::map<std::string, std::vector<int>> rooms;  // per room augmentation: its command takes
  for (int r = 0; r < int(clips.size()); ++r) {
    const CorpusClip& c = clips[r];
    if (!c.heldOut) continue;
    if (c.kind == "command" && c.augmentation.empty()) commands.push_back(r);
    if (c.kind == "command" && InRoom(c)) rooms[c.augmentation].push_back(r);
    if (c.kind == "command" && c.augmentation == "cheapmic") cheapmic.push_back(r);
    if (c.kind == "other" && c.augmentation.empty()) others.push_back(r);
    if (c.kind == "foreign") foreign.push_back(r);
  }
  // Noisy conditions take a quarter of the takes: two of eight per word and voice.
  for (size_t i = 0; i < commands.size(); ++i)
    if (i % 4 == 0) commandSample.push_back(commands[i]);
  // One in three other-word takes goes to the noisy other-words stream.
  for (size_t i = 0; i < others.size(); ++i)
    if (i % 3 == 0) otherSample.push_back(others[i]);
  // One in four takes of each room feeds the combined rooms stream at an -80 dB floor.
  for (auto& [name, rows] : rooms)
    for (size_t i = 0; i < rows.size(); ++i)
      if (i % 4 == 0) roomFloor.push_back(rows[i]);
  std::vector<PlannedStream> streams;
  // Quiet backgrounds, one condition each: a -80 dBFS floor, none (exact zeros),
  // or a gate that cuts what is between the words to zero.
  struct QuietCondition {
    const char* name;
    const std::vector<int>* rows;
    float level, floorDb;
    GateKind gate;
    float dcOffset;
  };
  const QuietCondition quiet[] = {
      {"floor-80db", &commands, NominalLevelDb, -80, GateKind::None, 0},
      {"digital-silence", &commands, NominalLevelDb, NoFloorDb, GateKind::None, 0},
      {"gated-floor", &commandSample, NominalLevelDb, -60, GateKind::Items, 0},
      {"gate-chatter", &commandSample, NominalLevelDb, -62, GateKind::Level, 0},
      {"dc-offset", &commandSample, NominalLevelDb, NoFloorDb, GateKind::None, 900},
      {"quiet", &commandSample, QuietLevelDb, NoFloorDb, GateKind::None, 0},
      {"loud", &commandSample, LoudLevelDb, NoFloorDb, GateKind::None, 0},
      {"cheapmic", &cheapmic, NominalLevelDb, -80, GateKind::None, 0},
      {"rooms-floor-80db", &roomFloor, NominalLevelDb, -80, GateKind::None, 0},
      {"other-words", &others, NominalLevelDb, -80, GateKind::None, 0},
      {"other-words-silence", &others, NominalLevelDb, NoFloorDb, GateKind::None, 0},
      {"foreign", &foreign, NominalLevelDb, -80, GateKind::None, 0},
  };
  // Seeds 1, 2, 3 and so on run through the quiet streams and then the room streams.
  unsigned seed = 1;
  for (const QuietCondition& c : quiet) {
    PlannedStream s = HeldOutStream(c.name, c.name, NoiseKind::None, -100, seed++);
    s.spec.floorDb = c.floorDb;
    s.spec.gate = c.gate;
    s.spec.gateDb = -58;
    s.spec.gateHoldSeconds = 0.1f;
    s.spec.gatePadSeconds = 0.15f;
    s.spec.dcOffset = c.dcOffset;
    AddClips(s, *c.rows, c.level);
    streams.push_back(s);
  }
  // Rooms with exact zeros around the words.
  for (auto& [name, rows] : rooms) {
    PlannedStream s = HeldOutStream(name, name, NoiseKind::None, -100, seed++);
    s.spec.floorDb = NoFloorDb;
    AddClips(s, rows, NominalLevelDb);
    streams.push_back(s);
  }
  for (NoiseKind n : TestNoises)
    for (int snr : {20, 10, 5}) {
      std::string name = std::string(NoiseKindName(n)) + "-" + std::to_string(snr) + "db";
      // Noise sits snr dB under the -20 dBFS speech, e.g. -30 dBFS for the 10 dB stream.
      PlannedStream s = HeldOutStream(name, name, n, NominalLevelDb - snr, 100 + snr + 7 * int(n));
      s.spec.floorDb = NoFloorDb;
      AddClips(s, commandSample, NominalLevelDb);
      streams.push_back(s);
    }
  // Gated noise: the background is cut to zero between the words.
  PlannedStream gated = HeldOutStream("gated-pink-10db", "gated-pink-10db", NoiseKind::Pink, NominalLevelDb - 10, 90);
  gated.spec.floorDb = NoFloorDb;
  gated.spec.gate = GateKind::Items;
  gated.spec.gatePadSeconds = 0.1f;
  AddClips(gated, commandSample, NominalLevelDb);
  streams.push_back(gated);
  PlannedStream othersNoisy = HeldOutStream("other-words-pink-10db", "other-words-pink-10db", NoiseKind::Pink,
                                            NominalLevelDb - 10, 91);
  AddClips(othersNoisy, otherSample, NominalLevelDb);
  streams.push_back(othersNoisy);
  // Noise alone: the stream's tail is the whole noise, no items.
  for (NoiseKind n : {NoiseKind::White, NoiseKind::Pink, NoiseKind::Brown, NoiseKind::Hum,
                      NoiseKind::Clicks, NoiseKind::Music, NoiseKind::Babble}) {
    std::string name = std::string("only-") + NoiseKindName(n);
    // No items, so the 600-second tail is the stream.
    PlannedStream s = HeldOutStream(name, name, n, -25.0f, 200 + int(n));
    s.spec.tailSeconds = NoiseMinutes * 60.0f;
    streams.push_back(s);
  }
  // The quiet, noisy and room streams are built by HeldOutStream, which leaves heldOut unset, so
  // it is set here for all.
  for (PlannedStream& s : streams) s.heldOut = true;
  return streams;
}

std::vector<PlannedStream> PlanTestClips(const std::vector<CorpusClip>& clips) {
  std::map<int, std::vector<int>> takes, roomTakes;  // per word class: its held-out takes
  std::vector<int> others, foreign;
  for (int r = 0; r < int(clips.size()); ++r) {
    const CorpusClip& c = clips[r];
    if (!c.heldOut) continue;
    if (c.kind == "command" && c.augmentation.empty()) takes[c.wordClass].push_back(r);
    if (c.kind == "command" && c.augmentation == "room-medium") roomTakes[c.wordClass].push_back(r);
    if (c.kind == "other" && c.augmentation.empty()) others.push_back(r);
    if (c.kind == "foreign" && c.augmentation.empty() && c.text.rfind("digits_", 0) == 0)
      foreign.push_back(r);  // short words
  }
  // Conditions of the clips: name suffix, noise, its level, floor.
  struct TestCondition {
    const char* suffix;
    NoiseKind noise;
    float noiseDb, floorDb;
  };
  const TestCondition floor80 = {"floor80", NoiseKind::None, -100, -80};
  const TestCondition silence = {"silence", NoiseKind::None, -100, NoFloorDb};
  const TestCondition pink10 = {"pink10db", NoiseKind::Pink, NominalLevelDb - 10, NoFloorDb};
  std::vector<PlannedStream> streams;
  // Each stream's seed is 1000 plus the count so far, so no two test streams share a seed. A row
  // of -1 makes a 1.5-second noise-only stream; a clip gets a 0.2-second gap and a 0.1-second
  // tail.
  auto single = [&](const std::string& name, int row, const TestCondition& c) {
    PlannedStream s = HeldOutStream(name + "-" + c.suffix, c.suffix, c.noise, c.noiseDb, uint32_t(1000 + streams.size()));
    s.heldOut = true;
    s.spec.floorDb = c.floorDb;
    s.spec.tailSeconds = row < 0 ? 1.5f : 0.1f;
    if (row >= 0) AddClips(s, {row}, NominalLevelDb);
    if (row >= 0) s.items[0].gapSeconds = 0.2f;
    streams.push_back(s);
  };
  for (auto& [cls, rows] : takes) {
    // Takes are picked at (cls*37 + n*211) % size; for class 2 with 8 takes, n = 0, 1, 2 give 2, 5
    // and 0. Small lists can repeat a take.
    size_t k = size_t(cls) * 37;
    auto pick = [&](const std::vector<int>& r, size_t n) { return r[(k + n * 211) % r.size()]; };
    single(std::to_string(cls) + "-" + ClipSlug(clips[pick(rows, 0)]), pick(rows, 0), floor80);
    single(std::to_string(cls) + "-" + ClipSlug(clips[pick(rows, 1)]), pick(rows, 1), silence);
    single(std::to_string(cls) + "-" + ClipSlug(clips[pick(rows, 2)]), pick(rows, 2), pink10);
    // operator[] inserts an empty list for a class without room takes, which then gets no room
    // clip.
    const std::vector<int>& room = roomTakes[cls];
    if (!room.empty()) {
      TestCondition reverb = silence;
      reverb.suffix = "room";
      single(std::to_string(cls) + "-" + ClipSlug(clips[pick(room, 3)]), pick(room, 3), reverb);
    }
  }
  // Alternates the floor80 and silence conditions, even k taking floor80.
  for (int k = 0; k < TestOtherWords && !others.empty(); ++k) {
    int row = others[(size_t(k) * 389) % others.size()];
    single("0-" + ClipSlug(clips[row]), row, k % 2 ? silence : floor80);
  }
  for (int k = 0; k < TestForeign && !foreign.empty(); ++k) {
    int row = foreign[(size_t(k) * 97 + 5) % foreign.size()];
    single("0-" + ClipSlug(clips[row]), row, k % 2 ? silence : floor80);
  }
  // Noise-only test streams with no clip.
  single("6-white", -1, {"noise", NoiseKind::White, -25, NoFloorDb});
  single("6-music", -1, {"noise", NoiseKind::Music, -20, NoFloorDb});
  single("6-babble", -1, {"noise", NoiseKind::Babble, -25, NoFloorDb});
  return streams;
}

// Returns 0 after mixing into out, or -1 when any clip, dry clip or source file cannot be read.
int RenderStream(const std::string& root, const std::vector<CorpusClip>& clips,
                 const PlannedStream& plan, MixedStream& out) {
  bool ok = true;
  NoiseSources sources;
  std::vector<int> talkers;
  for (int r = 0; r < int(clips.size()); ++r) {
    const CorpusClip& c = clips[r];
    // Sources come only from clips on the plan's side of the held-out split.
    if (c.heldOut != plan.heldOut) continue;
    if (IsMusic(c)) sources.music.push_back(&CachedClip(root + "/" + c.path, ok));
    if (c.kind == "foreign") talkers.push_back(r);
  }
  bool babble = plan.spec.noise == NoiseKind::Babble;
  for (int k = 0; babble && !talkers.empty() && k < BabbleClips; ++k) {
    // A fixed hash of the stream seed and k, so one plan always picks the same talkers.
    size_t pick = (size_t(plan.spec.seed) * 2654435761u + size_t(k) * 40503u) % talkers.size();
    sources.speech.push_back(&CachedClip(root + "/" + clips[talkers[pick]].path, ok));
  }
  std::vector<StreamItem> items;
  for (const PlanItem& p : plan.items) {
    StreamItem item;
    item.levelDb = p.levelDb;
    item.gapSeconds = p.gapSeconds;
    item.onsetCut = p.onsetCut;
    item.zerosInside = p.zerosInside;
    if (p.clip >= 0) {
      std::vector<int16_t> s;
      if (ReadWave(root + "/" + clips[p.clip].path, s) != 0) {
        std::fprintf(stderr, "cannot read %s/%s\n", root.c_str(), clips[p.clip].path.c_str());
        return -1;
      }
      item.sound = ToFloat(s);
      // Room clips also carry the dry take they were made from.
      if (InRoom(clips[p.clip])) {
        if (ReadWave(root + "/" + DryPath(clips[p.clip]), s) != 0) {
          std::fprintf(stderr, "cannot read the dry clip of %s/%s\n", root.c_str(), clips[p.clip].path.c_str());
          return -1;
        }
        item.drySound = ToFloat(s);
      }
      item.wordClass = clips[p.clip].wordClass;
      item.tag = p.clip;
    } else {
      // Seeded from the item's own event seed, so an event renders the same on every call.
      std::mt19937 eventRng(p.eventSeed);
      MakeNonSpeechEvent(p.event, eventRng, sources, item.sound);
      item.wordClass = NonSpeechClass;
      item.speech = false;
    }
    items.push_back(std::move(item));
  }
  // Source read failures surface only through ok, so they are checked here, before mixing.
  if (!ok) return -1;
  MixStream(plan.spec, items, sources, out);
  return 0;
}

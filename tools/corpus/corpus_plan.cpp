#include "corpus_plan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "wave_file.h"

namespace {

constexpr int ValidationEvery = 9;        // every ninth training voice is kept for validation
constexpr int ItemsPerStream = 24;
constexpr double EventShare = 0.15;       // non-speech events among the training items
constexpr float NominalLevelDb = -20.0f;  // speech level of the held-out streams
constexpr float QuietLevelDb = -30.0f;
constexpr float LoudLevelDb = -6.0f;
constexpr float HeldOutGapSeconds = 1.2f;
constexpr int NoiseMinutes = 10;          // length of each noise-only held-out stream

constexpr int TestTakesPerWord = 2;
constexpr int TestOtherWords = 4;
constexpr int TestForeign = 2;

const NoiseKind TestNoises[] = {NoiseKind::White, NoiseKind::Pink, NoiseKind::Brown, NoiseKind::Hum,
                                NoiseKind::Music};
const NoiseKind EventKinds[] = {NoiseKind::White, NoiseKind::Pink, NoiseKind::Brown,
                                NoiseKind::Hum, NoiseKind::Clicks, NoiseKind::Music};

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

// A file-name-safe name of a clip: its file name without folders and extension,
// after its voice.
std::string ClipSlug(const CorpusClip& c) {
  std::string base = c.path.substr(c.path.rfind('/') + 1);
  base = base.substr(0, base.rfind('.'));
  std::string name = ClipVoice(c) + "-" + base;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') ch = '_';
  return name;
}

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

void AddClips(PlannedStream& s, const std::vector<int>& rows, float level) {
  for (int r : rows) {
    PlanItem item;
    item.clip = r;
    item.levelDb = level;
    item.gapSeconds = HeldOutGapSeconds;
    s.items.push_back(item);
  }
}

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

std::string ClipVoice(const CorpusClip& clip) { return clip.voice.substr(0, clip.voice.find(' ')); }

std::vector<PlannedStream> PlanTrainingStreams(const std::vector<CorpusClip>& clips, ClipSet set,
                                               int commandRepeats, uint32_t seed) {
  std::set<std::string> validation = ValidationVoices(clips);
  std::vector<int> rows;
  for (int r = 0; r < int(clips.size()); ++r) {
    const CorpusClip& c = clips[r];
    if (c.heldOut != (set == ClipSet::HeldOut) || IsMusic(c)) continue;
    bool isValidation = validation.count(ClipVoice(c)) > 0;
    if (set != ClipSet::HeldOut && isValidation != (set == ClipSet::Validation)) continue;
    int repeats = c.kind == "command" ? commandRepeats : 1;
    for (int k = 0; k < repeats; ++k) rows.push_back(r);
  }
  std::mt19937 rng(seed);
  std::shuffle(rows.begin(), rows.end(), rng);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<PlannedStream> streams;
  size_t next = 0;
  while (next < rows.size()) {
    PlannedStream s;
    s.name = "train" + std::to_string(streams.size());
    s.heldOut = set == ClipSet::HeldOut;
    int noise = int(rng() % 10);  // three in ten without noise
    s.spec.noise = noise < 3 ? NoiseKind::None : EventKinds[(noise - 3) % 6];
    if (noise == 9) s.spec.noise = NoiseKind::Music;
    float level = -34.0f + 28.0f * u(rng);
    float snr = 40.0f * u(rng);
    s.spec.noiseDb = level - snr;
    s.spec.floorDb = -88.0f + 28.0f * u(rng);
    s.spec.dcOffset = u(rng) < 0.3f ? 3000.0f * (u(rng) - 0.5f) : 0.0f;
    s.spec.seed = uint32_t(rng());
    s.condition = std::string(NoiseKindName(s.spec.noise));
    while (next < rows.size() && int(s.items.size()) < ItemsPerStream) {
      PlanItem item;
      item.gapSeconds = 0.5f + 1.3f * u(rng);
      if (u(rng) < EventShare) {
        item.event = EventKinds[rng() % 6];
        item.eventSeed = uint32_t(rng());
        item.levelDb = level - 15.0f + 25.0f * u(rng);
      } else {
        item.clip = rows[next++];
        item.levelDb = level - 4.0f + 8.0f * u(rng);
      }
      s.items.push_back(item);
    }
    streams.push_back(s);
  }
  return streams;
}

std::vector<PlannedStream> PlanHeldOutStreams(const std::vector<CorpusClip>& clips) {
  std::vector<int> commands, commandSample, others, foreign, reverb, cheapmic;
  for (int r = 0; r < int(clips.size()); ++r) {
    const CorpusClip& c = clips[r];
    if (!c.heldOut) continue;
    if (c.kind == "command" && c.augmentation.empty()) commands.push_back(r);
    if (c.kind == "command" && c.augmentation == "reverb") reverb.push_back(r);
    if (c.kind == "command" && c.augmentation == "cheapmic") cheapmic.push_back(r);
    if (c.kind == "other" && c.augmentation.empty()) others.push_back(r);
    if (c.kind == "foreign") foreign.push_back(r);
  }
  // Noisy conditions take a quarter of the takes: two of eight per word and voice.
  for (size_t i = 0; i < commands.size(); ++i)
    if (i % 4 == 0) commandSample.push_back(commands[i]);
  std::vector<PlannedStream> streams;
  PlannedStream clean = HeldOutStream("clean", "clean", NoiseKind::None, -100, 1);
  AddClips(clean, commands, NominalLevelDb);
  streams.push_back(clean);
  for (NoiseKind n : TestNoises)
    for (int snr : {20, 10, 5}) {
      std::string name = std::string(NoiseKindName(n)) + "-" + std::to_string(snr) + "db";
      PlannedStream s = HeldOutStream(name, name, n, NominalLevelDb - snr, 100 + snr + 7 * int(n));
      AddClips(s, commandSample, NominalLevelDb);
      streams.push_back(s);
    }
  // Clean streams of one condition each: name, condition, clips, level, seed.
  struct CleanCondition {
    const char* name;
    const char* condition;
    const std::vector<int>* rows;
    float level;
    unsigned seed;
  };
  const CleanCondition conditions[] = {
      {"quiet", "quiet", &commandSample, QuietLevelDb, 2},
      {"loud", "loud", &commandSample, LoudLevelDb, 3},
      {"reverb", "reverb", &reverb, NominalLevelDb, 4},
      {"cheapmic", "cheap microphone", &cheapmic, NominalLevelDb, 5},
      {"other-words", "other Hungarian words", &others, NominalLevelDb, 6},
      {"foreign", "foreign speech", &foreign, NominalLevelDb, 7},
  };
  for (const CleanCondition& c : conditions) {
    PlannedStream s = HeldOutStream(c.name, c.condition, NoiseKind::None, -100, c.seed);
    AddClips(s, *c.rows, c.level);
    streams.push_back(s);
  }
  // Noise alone: the stream's tail is the whole noise, no items.
  for (NoiseKind n : {NoiseKind::White, NoiseKind::Pink, NoiseKind::Brown, NoiseKind::Hum,
                      NoiseKind::Clicks, NoiseKind::Music}) {
    std::string name = std::string("only-") + NoiseKindName(n);
    PlannedStream s = HeldOutStream(name, name, n, -25.0f, 200 + int(n));
    s.spec.tailSeconds = NoiseMinutes * 60.0f;
    streams.push_back(s);
  }
  for (PlannedStream& s : streams) s.heldOut = true;
  return streams;
}

std::vector<PlannedStream> PlanTestClips(const std::vector<CorpusClip>& clips) {
  std::map<int, std::vector<int>> takes;  // per word class: its held-out clean takes
  std::vector<int> others, foreign;
  for (int r = 0; r < int(clips.size()); ++r) {
    const CorpusClip& c = clips[r];
    if (!c.heldOut || !c.augmentation.empty()) continue;
    if (c.kind == "command") takes[c.wordClass].push_back(r);
    if (c.kind == "other") others.push_back(r);
    if (c.kind == "foreign" && c.text.rfind("digits_", 0) == 0) foreign.push_back(r);  // short words
  }
  std::vector<PlannedStream> streams;
  auto single = [&](const std::string& name, int row, NoiseKind noise, float noiseDb) {
    PlannedStream s = HeldOutStream(name, name, noise, noiseDb, uint32_t(1000 + streams.size()));
    s.heldOut = true;
    s.spec.tailSeconds = row < 0 ? 1.5f : 0.1f;
    if (row >= 0) AddClips(s, {row}, NominalLevelDb);
    if (row >= 0) s.items[0].gapSeconds = 0.2f;
    streams.push_back(s);
  };
  for (auto& [cls, rows] : takes)
    for (int k = 0; k < TestTakesPerWord; ++k) {
      int row = rows[(size_t(cls) * 37 + size_t(k) * 211) % rows.size()];
      bool noisy = k == TestTakesPerWord - 1;
      std::string name = std::to_string(cls) + "-" + ClipSlug(clips[row]) + (noisy ? "-pink10db" : "");
      single(name, row, noisy ? NoiseKind::Pink : NoiseKind::None, NominalLevelDb - 10);
    }
  for (int k = 0; k < TestOtherWords && !others.empty(); ++k) {
    int row = others[(size_t(k) * 389) % others.size()];
    single("0-" + ClipSlug(clips[row]), row, NoiseKind::None, -100);
  }
  for (int k = 0; k < TestForeign && !foreign.empty(); ++k) {
    int row = foreign[(size_t(k) * 97 + 5) % foreign.size()];
    single("0-" + ClipSlug(clips[row]), row, NoiseKind::None, -100);
  }
  single("6-white", -1, NoiseKind::White, -25);
  single("6-music", -1, NoiseKind::Music, -20);
  return streams;
}

int RenderStream(const std::string& root, const std::vector<CorpusClip>& clips,
                 const PlannedStream& plan, MixedStream& out) {
  bool ok = true;
  MusicTracks music;
  for (const CorpusClip& c : clips)
    if (IsMusic(c) && c.heldOut == plan.heldOut) music.push_back(&CachedClip(root + "/" + c.path, ok));
  std::vector<StreamItem> items;
  for (const PlanItem& p : plan.items) {
    StreamItem item;
    item.levelDb = p.levelDb;
    item.gapSeconds = p.gapSeconds;
    if (p.clip >= 0) {
      std::vector<int16_t> s;
      if (ReadWave(root + "/" + clips[p.clip].path, s) != 0) {
        std::fprintf(stderr, "cannot read %s/%s\n", root.c_str(), clips[p.clip].path.c_str());
        return -1;
      }
      item.sound = ToFloat(s);
      item.wordClass = clips[p.clip].wordClass;
      item.tag = p.clip;
    } else {
      std::mt19937 eventRng(p.eventSeed);
      MakeNonSpeechEvent(p.event, eventRng, music, item.sound);
      item.wordClass = NonSpeechClass;
      item.speech = false;
    }
    items.push_back(std::move(item));
  }
  if (!ok) return -1;
  MixStream(plan.spec, items, music, out);
  return 0;
}

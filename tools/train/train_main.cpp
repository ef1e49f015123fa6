// pirolda-train CORPUS MODELDIR: trains the speech detector (network 0) on the
// detector inputs of mixed corpus streams, then the word classifier (network 1)
// on the word vectors that the end-pointer finds with the trained detector, and
// writes both model blocks into MODELDIR.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "corpus_plan.h"
#include "dataset_file.h"
#include "engine_features.h"
#include "fork_map.h"
#include "mlp.h"
#include "model_block.h"
#include "trainer.h"
#include "utterance_labels.h"

namespace {

constexpr int DetectorHidden = 90, DetectorOutputs = 2;
constexpr int ClassifierHidden = 60, ClassifierOutputs = 14;
// The classifier has far fewer examples than the detector: smaller batches, more steps.
constexpr int ClassifierBatch = 64;
constexpr float ClassifierLearningRate = 2e-3f;
// Weights of other speech and of non-speech against one command word: a word
// taken for a command costs more than a command not understood.
constexpr double DefaultOtherSpeechShare = 3.0, NonSpeechShare = 2.0;
// Weight of non-speech frames against speech frames for the detector: above 1, a
// speech decision on noise costs more than a missed speech frame.
constexpr double DefaultDetectorSilenceShare = 1.0;
constexpr int DetectorAverageEpochs = 4, ClassifierAverageEpochs = 15;

struct Options {
  std::string corpus, models;
  std::string features;  // where gathered examples are kept between runs; empty: nowhere
  int threads = int(std::thread::hardware_concurrency());
  uint32_t seed = 1;
  double detectorMinutes = 90;  // training audio for the detector
  double detectorSilenceShare = DefaultDetectorSilenceShare;
  int detectorEpochs = 12, classifierEpochs = 60, commandRepeats = 3;
  double otherSpeechShare = DefaultOtherSpeechShare;  // weight of other speech against one command word
  double rejectBias = 0;  // added to the trained classifier's "no word" output sum: above 0, fewer words taken
  double hardNegatives = 1;  // weight factor of the other speech that MODELDIR's classifier takes for a command
  double noisyShare = 0;  // extra classifier streams in pink or white noise, as a share of a training plan
  bool keepDetector = false;  // train only the classifier, on the detector block in MODELDIR
};

std::vector<PlannedStream> FirstMinutes(std::vector<PlannedStream> plans, double minutes) {
  std::vector<PlannedStream> out;
  double seconds = 0;
  for (PlannedStream& p : plans) {
    if (seconds >= minutes * 60) break;
    seconds += p.spec.tailSeconds;
    for (const PlanItem& i : p.items) seconds += i.gapSeconds + 1.0;  // a clip lasts about a second
    out.push_back(std::move(p));
  }
  return out;
}

// The first share of the streams of another training plan, each in pink (two in
// three) or white noise 0 to 20 dB below its speech; streams without speech are left out.
std::vector<PlannedStream> NoisyStreams(const std::vector<CorpusClip>& clips, double share, uint32_t seed) {
  std::vector<PlannedStream> plans = PlanTrainingStreams(clips, ClipSet::Training, 1, seed), out;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  size_t keep = size_t(share * plans.size());
  for (size_t i = 0; i < plans.size() && out.size() < keep; ++i) {
    PlannedStream& p = plans[i];
    float level = 0;
    int words = 0;
    for (const PlanItem& item : p.items)
      if (item.clip >= 0) level += item.levelDb, ++words;
    if (words == 0) continue;
    p.spec.noise = rng() % 3 ? NoiseKind::Pink : NoiseKind::White;
    p.spec.noiseDb = level / words - 20.0f * u(rng);
    p.condition = NoiseKindName(p.spec.noise);
    out.push_back(std::move(p));
  }
  return out;
}

// Detector inputs of a stream, each followed by its speech label.
int DetectorExamples(const std::string& root, const std::vector<CorpusClip>& clips, const PlannedStream& plan,
                     std::vector<float>& out) {
  MixedStream mixed;
  if (RenderStream(root, clips, plan, mixed) != 0) return -1;
  std::vector<float> inputs;
  if (CollectDetectorInputs(mixed.samples.data(), mixed.samples.size(), inputs) != 0) return -1;
  size_t frames = inputs.size() / DetectorInputSize;
  // The first window frames still hold the reset rings; the frames after the
  // stream are the engine's trailing silence.
  for (size_t f = 2 * DetectorCentreDelay; f < frames && f - DetectorCentreDelay < mixed.speechFrame.size(); ++f) {
    out.insert(out.end(), inputs.begin() + f * DetectorInputSize, inputs.begin() + (f + 1) * DetectorInputSize);
    out.push_back(mixed.speechFrame[f - DetectorCentreDelay]);
  }
  return 0;
}

// Word vectors of the complete utterances of a stream, each followed by its label.
int ClassifierExamples(const std::string& root, const std::vector<CorpusClip>& clips, const PlannedStream& plan,
                       std::vector<float>& out) {
  MixedStream mixed;
  if (RenderStream(root, clips, plan, mixed) != 0) return -1;
  std::vector<FoundUtterance> found;
  if (CollectUtterances(mixed.samples.data(), mixed.samples.size(), found) != 0) return -1;
  for (const FoundUtterance& u : found) {
    if (u.wordClass < 0) continue;
    out.insert(out.end(), u.wordVector.begin(), u.wordVector.end());
    out.push_back(float(UtteranceLabel(mixed.items, u.firstFrame, u.lastFrame)));
  }
  return 0;
}

int Gather(const Options& o, const std::vector<CorpusClip>& clips, const std::vector<PlannedStream>& plans,
           int inputs, bool detector, const std::string& cacheName, Dataset& data) {
  std::string cachePath = o.features.empty() ? "" : o.features + "/" + cacheName + ".bin";
  if (!cachePath.empty() && LoadDataset(cachePath, data) == 0 && data.inputs == inputs) return 0;
  std::vector<std::vector<float>> parts;
  int rc = ForkMap(o.threads, plans.size(), [&](size_t i, std::vector<float>& out) {
    return detector ? DetectorExamples(o.corpus, clips, plans[i], out)
                    : ClassifierExamples(o.corpus, clips, plans[i], out);
  }, parts);
  if (rc != 0) return rc;
  data.inputs = inputs;
  for (const std::vector<float>& p : parts)
    for (size_t k = 0; k + inputs < p.size(); k += inputs + 1)
      data.Add(p.data() + k, int(p[k + inputs]), 1.0f);
  return cachePath.empty() ? 0 : SaveDataset(cachePath, data);
}

// The mean share of examples that the engine classifies right, per label; for the
// classifier half of it is the command words' and half the other material's.
// Classes 0 and 6 both mean "no command", so either answer is right for them.
double EngineScore(int network, const Dataset& data, int labels) {
  std::vector<double> right(labels, 0.0), all(labels, 0.0);
  for (size_t i = 0; i < data.Count(); ++i) {
    int want = data.label[i], got = EngineClassify(network, data.Example(i));
    bool noCommand = network == 1 && (want == 0 || want == NonSpeechClass);
    right[want] += noCommand ? (got == 0 || got == NonSpeechClass) : got == want;
    all[want] += 1;
  }
  double sum[2] = {0, 0};
  int present[2] = {0, 0};
  for (int l = 0; l < labels; ++l) {
    int group = network == 1 && l != 0 && l != NonSpeechClass;
    if (all[l] > 0) sum[group] += right[l] / all[l], ++present[group];
  }
  if (!present[0] || !present[1]) return (sum[0] + sum[1]) / std::max(1, present[0] + present[1]);
  return 0.5 * (sum[0] / present[0] + sum[1] / present[1]);
}

// Multiplies the weight of each other-speech example that the loaded classifier
// takes for a command by factor; returns how many there were.
size_t WeighHardNegatives(Dataset& data, double factor) {
  size_t hard = 0;
  for (size_t i = 0; i < data.Count(); ++i) {
    int got = data.label[i] == 0 ? EngineClassify(1, data.Example(i)) : 0;
    if (got == 0 || got == NonSpeechClass) continue;
    data.weight[i] *= float(factor);
    ++hard;
  }
  return hard;
}

// Prints the share of other speech that the engine takes for a command and the
// share of command words it hears right.
void PrintAcceptRates(const char* what, const Dataset& data) {
  double taken = 0, other = 0, right = 0, words = 0;
  for (size_t i = 0; i < data.Count(); ++i) {
    int want = data.label[i], got = EngineClassify(1, data.Example(i));
    bool command = got != 0 && got != NonSpeechClass;
    if (want == 0) other += 1, taken += command;
    else if (want != NonSpeechClass) words += 1, right += got == want;
  }
  std::printf("  %s: other speech taken %.2f%%, commands right %.2f%%\n", what, 100 * taken / std::max(1.0, other),
              100 * right / std::max(1.0, words));
}

double Minutes() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
}

void PrintCounts(const char* what, const Dataset& d, int labels) {
  std::vector<int> n(labels, 0);
  for (uint8_t l : d.label) ++n[l];
  std::printf("[%.1f min] %s: %zu examples by label:", Minutes(), what, d.Count());
  for (int l = 0; l < labels; ++l) std::printf(" %d", n[l]);
  std::printf("\n");
  std::fflush(stdout);
}

// Trains the speech detector on the detector inputs of training streams.
int TrainDetector(const Options& o, const std::vector<CorpusClip>& clips, std::vector<float>& block) {
  std::printf("speech detector: gathering detector inputs\n");
  Dataset train0, valid0;
  std::string key = "-n" + std::to_string(clips.size()) + "-s" + std::to_string(o.seed) + "-m" +
                    std::to_string(int(o.detectorMinutes));
  if (Gather(o, clips, FirstMinutes(PlanTrainingStreams(clips, ClipSet::Training, 1, o.seed), o.detectorMinutes),
             DetectorInputSize, true, "detector-train" + key, train0) != 0 ||
      Gather(o, clips, FirstMinutes(PlanTrainingStreams(clips, ClipSet::Validation, 1, o.seed + 1),
                                    o.detectorMinutes / 8), DetectorInputSize, true, "detector-valid" + key,
             valid0) != 0) {
    std::fprintf(stderr, "gathering detector inputs failed\n");
    return -1;
  }
  PrintCounts("detector training", train0, DetectorOutputs);
  PrintCounts("detector validation", valid0, DetectorOutputs);
  BalanceLabels(train0, {o.detectorSilenceShare, 1.0});
  Mlp detector;
  MlpInit(detector, DetectorInputSize, DetectorHidden, DetectorOutputs, o.seed);
  TrainOptions t0;
  t0.epochs = o.detectorEpochs;
  t0.threads = o.threads;
  t0.seed = o.seed;
  t0.averageEpochs = DetectorAverageEpochs;
  TrainMlp(detector, train0, t0, [&](const Mlp& net) {
    return UseModelBlocks(MakeModelBlock(net), {}) == 0 ? EngineScore(0, valid0, DetectorOutputs) : -1.0;
  });
  block = MakeModelBlock(detector);
  return 0;
}

int ParseOptions(int argc, char** argv, Options& o) {
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      return a == name && i + 1 < argc ? argv[++i] : nullptr;
    };
    const char* v;
    if ((v = value("--threads"))) o.threads = std::atoi(v);
    else if ((v = value("--seed"))) o.seed = uint32_t(std::strtoul(v, nullptr, 10));
    else if ((v = value("--detector-minutes"))) o.detectorMinutes = std::atof(v);
    else if ((v = value("--detector-epochs"))) o.detectorEpochs = std::atoi(v);
    else if ((v = value("--classifier-epochs"))) o.classifierEpochs = std::atoi(v);
    else if ((v = value("--command-repeats"))) o.commandRepeats = std::atoi(v);
    else if ((v = value("--features"))) o.features = v;
    else if ((v = value("--other-speech-share"))) o.otherSpeechShare = std::atof(v);
    else if ((v = value("--detector-silence-share"))) o.detectorSilenceShare = std::atof(v);
    else if ((v = value("--reject-bias"))) o.rejectBias = std::atof(v);
    else if ((v = value("--hard-negatives"))) o.hardNegatives = std::atof(v);
    else if ((v = value("--noisy-streams"))) o.noisyShare = std::atof(v);
    else if (a == "--keep-detector") o.keepDetector = true;
    else if (a.rfind("--", 0) == 0) return -1;
    else rest.push_back(a);
  }
  if (rest.size() != 2 || o.threads < 1 || o.otherSpeechShare <= 0 || o.detectorSilenceShare <= 0 ||
      o.hardNegatives <= 0 || o.noisyShare < 0)
    return -1;
  o.corpus = rest[0];
  o.models = rest[1];
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (ParseOptions(argc, argv, o) != 0) {
    std::fprintf(stderr,
                 "usage: %s [--threads N] [--seed N] [--detector-minutes M] [--detector-epochs N]\n"
                 "       [--classifier-epochs N] [--command-repeats N] [--other-speech-share W]\n"
                 "       [--detector-silence-share W] [--reject-bias B] [--hard-negatives F] [--noisy-streams S]\n"
                 "       [--features DIR] [--keep-detector] CORPUS MODELDIR\n", argv[0]);
    return 2;
  }
  std::vector<CorpusClip> clips;
  if (ReadManifest(o.corpus, clips) != 0) {
    std::fprintf(stderr, "%s: no corpus manifest in %s\n", argv[0], o.corpus.c_str());
    return 1;
  }
  Minutes();
  std::string detectorPath = o.models + "/speech_detector.bin";
  std::string classifierPath = o.models + "/word_classifier.bin";

  std::vector<float> detectorBlock;
  if (o.keepDetector ? ReadModelBlock(detectorPath, detectorBlock) : TrainDetector(o, clips, detectorBlock)) {
    std::fprintf(stderr, "%s: no speech detector\n", argv[0]);
    return 1;
  }
  if (UseModelBlocks(detectorBlock, {}) != 0 ||
      (!o.keepDetector && WriteModelBlock(detectorPath, detectorBlock) != 0)) {
    std::fprintf(stderr, "%s: cannot use or write %s\n", argv[0], detectorPath.c_str());
    return 1;
  }

  std::printf("[%.1f min] word classifier: gathering word vectors\n", Minutes());
  Dataset train1, valid1;
  std::string key = "-n" + std::to_string(clips.size()) + "-s" + std::to_string(o.seed) + "-r" +
        std::to_string(o.commandRepeats) + "-" + FloatsDigest(detectorBlock);
  if (Gather(o, clips, PlanTrainingStreams(clips, ClipSet::Training, o.commandRepeats, o.seed + 2),
             WordVectorSize, false, "classifier-train" + key, train1) != 0 ||
      Gather(o, clips, PlanTrainingStreams(clips, ClipSet::Validation, 1, o.seed + 3), WordVectorSize, false,
             "classifier-valid" + key, valid1) != 0) {
    std::fprintf(stderr, "%s: gathering word vectors failed\n", argv[0]);
    return 1;
  }
  if (o.noisyShare > 0) {
    Dataset noisy;
    char share[32];
    std::snprintf(share, sizeof share, "-p%g", o.noisyShare);
    if (Gather(o, clips, NoisyStreams(clips, o.noisyShare, o.seed + 4), WordVectorSize, false,
               "classifier-noisy" + key + share, noisy) != 0) {
      std::fprintf(stderr, "%s: gathering noisy word vectors failed\n", argv[0]);
      return 1;
    }
    PrintCounts("classifier noisy streams", noisy, ClassifierOutputs);
    for (size_t i = 0; i < noisy.Count(); ++i) train1.Add(noisy.Example(i), noisy.label[i], noisy.weight[i]);
  }
  PrintCounts("classifier training", train1, ClassifierOutputs);
  PrintCounts("classifier validation", valid1, ClassifierOutputs);
  std::vector<double> shares(ClassifierOutputs, 1.0);
  shares[0] = o.otherSpeechShare;
  shares[NonSpeechClass] = NonSpeechShare;
  BalanceLabels(train1, shares);
  if (o.hardNegatives != 1) {
    std::vector<float> previous;
    if (ReadModelBlock(classifierPath, previous) != 0 || UseModelBlocks({}, previous) != 0) {
      std::fprintf(stderr, "%s: hard negatives need a classifier in %s\n", argv[0], classifierPath.c_str());
      return 1;
    }
    std::printf("  %zu other-speech examples taken for a command weigh %g times more\n",
                WeighHardNegatives(train1, o.hardNegatives), o.hardNegatives);
  }
  Mlp classifier;
  MlpInit(classifier, WordVectorSize, ClassifierHidden, ClassifierOutputs, o.seed + 1);
  TrainOptions t1;
  t1.epochs = o.classifierEpochs;
  t1.batch = ClassifierBatch;
  t1.learningRate = ClassifierLearningRate;
  t1.threads = o.threads;
  t1.seed = o.seed + 1;
  t1.averageEpochs = ClassifierAverageEpochs;
  TrainMlp(classifier, train1, t1, [&](const Mlp& net) {
    return UseModelBlocks({}, MakeModelBlock(net)) == 0 ? EngineScore(1, valid1, ClassifierOutputs) : -1.0;
  });
  UseModelBlocks({}, MakeModelBlock(classifier));
  PrintAcceptRates("validation as trained", valid1);
  if (o.rejectBias != 0) {
    classifier.params[classifier.Layer2Offset()] += float(o.rejectBias);  // bias of output 0
    UseModelBlocks({}, MakeModelBlock(classifier));
    PrintAcceptRates("validation with the reject bias", valid1);
  }
  if (WriteModelBlock(classifierPath, MakeModelBlock(classifier)) != 0) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], classifierPath.c_str());
    return 1;
  }
  std::printf("[%.1f min] wrote %s and %s\n", Minutes(), detectorPath.c_str(), classifierPath.c_str());
  return 0;
}

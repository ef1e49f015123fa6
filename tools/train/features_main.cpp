// pirolda-features: the training vectors of the recogniser's two networks, cut
// by the engine's own front end and end-pointer from mixed corpus streams, for
// the trainer (tools/train/train_networks.py).
//   pirolda-features [OPTIONS] detector CORPUS OUTDIR
//     detector inputs of every frame, labelled speech or not:
//     OUTDIR/detector-train.bin, OUTDIR/detector-valid.bin, and with --pools
//     detector-pool1.bin ... from further training plans
//   pirolda-features [OPTIONS] classifier CORPUS OUTDIR DETECTOR_BLOCK
//     word vectors of the utterances that the end-pointer finds with that
//     detector, labelled with the item they lie on: classifier-train.bin,
//     classifier-valid.bin, and classifier-pool1.bin ... from further training
//     plans (other conditions, noises and SNRs for the same clips).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "corpus_plan.h"
#include "dataset_file.h"
#include "engine_features.h"
#include "fork_map.h"
#include "model_block.h"
#include "utterance_labels.h"

namespace {

struct Options {
  std::string mode, corpus, out, detector;
  int threads = int(std::thread::hardware_concurrency());
  uint32_t seed = 1;
  double detectorMinutes = 300;  // training audio for the detector
  int commandRepeats = 3;       // renditions of each command clip in one training plan
  int pools = 0;                // further training plans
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

// Gathers the examples of the plans into OUTDIR/name.bin, unless that file is there.
int Gather(const Options& o, const std::vector<CorpusClip>& clips, const std::vector<PlannedStream>& plans,
           int inputs, const std::string& name) {
  std::string path = o.out + "/" + name + ".bin";
  Dataset data;
  if (LoadDataset(path, data) == 0 && data.inputs == inputs) {
    std::printf("%s: kept, %zu examples\n", path.c_str(), data.Count());
    return 0;
  }
  std::vector<std::vector<float>> parts;
  int rc = ForkMap(o.threads, plans.size(), [&](size_t i, std::vector<float>& out) {
    return inputs == DetectorInputSize ? DetectorExamples(o.corpus, clips, plans[i], out)
                                       : ClassifierExamples(o.corpus, clips, plans[i], out);
  }, parts);
  if (rc != 0) return rc;
  data.inputs = inputs;
  for (const std::vector<float>& p : parts)
    for (size_t k = 0; k + inputs < p.size(); k += inputs + 1) data.Add(p.data() + k, int(p[k + inputs]));
  std::printf("%s: %zu examples from %zu streams\n", path.c_str(), data.Count(), plans.size());
  std::fflush(stdout);
  return SaveDataset(path, data);
}

int GatherDetector(const Options& o, const std::vector<CorpusClip>& clips) {
  std::vector<PlannedStream> train = PlanTrainingStreams(clips, ClipSet::Training, 1, o.seed);
  std::vector<PlannedStream> valid = PlanTrainingStreams(clips, ClipSet::Validation, 1, o.seed + 1);
  if (Gather(o, clips, FirstMinutes(train, o.detectorMinutes), DetectorInputSize, "detector-train") != 0 ||
      Gather(o, clips, FirstMinutes(valid, o.detectorMinutes / 8), DetectorInputSize, "detector-valid") != 0)
    return -1;
  for (int k = 1; k <= o.pools; ++k)
    if (Gather(o, clips, FirstMinutes(PlanTrainingStreams(clips, ClipSet::Training, 1, o.seed + 200 + k),
                                      o.detectorMinutes),
               DetectorInputSize, "detector-pool" + std::to_string(k)) != 0)
      return -1;
  return 0;
}

int GatherClassifier(const Options& o, const std::vector<CorpusClip>& clips) {
  std::vector<float> block;
  if (ReadModelBlock(o.detector, block) != 0 || UseModelBlocks(block, {}) != 0) {
    std::fprintf(stderr, "cannot use the detector block %s\n", o.detector.c_str());
    return -1;
  }
  if (Gather(o, clips, PlanTrainingStreams(clips, ClipSet::Training, o.commandRepeats, o.seed + 2),
             WordVectorSize, "classifier-train") != 0 ||
      Gather(o, clips, PlanTrainingStreams(clips, ClipSet::Validation, 1, o.seed + 3), WordVectorSize,
             "classifier-valid") != 0)
    return -1;
  for (int k = 1; k <= o.pools; ++k)
    if (Gather(o, clips, PlanTrainingStreams(clips, ClipSet::Training, o.commandRepeats, o.seed + 100 + k),
               WordVectorSize, "classifier-pool" + std::to_string(k)) != 0)
      return -1;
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
    else if ((v = value("--command-repeats"))) o.commandRepeats = std::atoi(v);
    else if ((v = value("--pools"))) o.pools = std::atoi(v);
    else if (a.rfind("--", 0) == 0) return -1;
    else rest.push_back(a);
  }
  if (rest.size() < 3 || o.threads < 1 || o.commandRepeats < 1 || o.pools < 0) return -1;
  o.mode = rest[0];
  o.corpus = rest[1];
  o.out = rest[2];
  if (o.mode == "detector" && rest.size() == 3) return 0;
  if (o.mode != "classifier" || rest.size() != 4) return -1;
  o.detector = rest[3];
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (ParseOptions(argc, argv, o) != 0) {
    std::fprintf(stderr,
                 "usage: %s [--threads N] [--seed N] [--detector-minutes M] [--pools N] detector CORPUS OUTDIR\n"
                 "       %s [--threads N] [--seed N] [--command-repeats N] [--pools N]\n"
                 "          classifier CORPUS OUTDIR DETECTOR_BLOCK\n", argv[0], argv[0]);
    return 2;
  }
  std::vector<CorpusClip> clips;
  if (ReadManifest(o.corpus, clips) != 0) {
    std::fprintf(stderr, "%s: no corpus manifest in %s\n", argv[0], o.corpus.c_str());
    return 1;
  }
  int rc = o.mode == "detector" ? GatherDetector(o, clips) : GatherClassifier(o, clips);
  return rc == 0 ? 0 : 1;
}

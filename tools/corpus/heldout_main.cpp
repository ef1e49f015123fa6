// pirolda-heldout [--test-clips] CORPUS OUTDIR: writes one WAVE file per held-out
// test condition and truth.tsv, where each spoken item of every file is and what
// it is; with --test-clips, the short clips of the models' regression test.
#include <cstdio>
#include <string>
#include <vector>

#include "corpus_plan.h"
#include "wave_file.h"

int main(int argc, char** argv) {
  // --test-clips is recognised only as the first of exactly three arguments, so in both forms
  // CORPUS and OUTDIR are the last two arguments.
  bool testClips = argc == 4 && std::string(argv[1]) == "--test-clips";
  if (argc != 3 && !testClips) {
    std::fprintf(stderr, "usage: %s [--test-clips] CORPUS OUTDIR\n", argv[0]);
    return 2;
  }
  std::string root = argv[argc - 2], outDir = argv[argc - 1];
  std::vector<CorpusClip> clips;
  if (ReadManifest(root, clips) != 0) {
    std::fprintf(stderr, "%s: no corpus manifest in %s\n", argv[0], root.c_str());
    return 1;
  }
  std::string truthPath = outDir + "/truth.tsv";
  FILE* truth = std::fopen(truthPath.c_str(), "w");
  if (!truth) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], truthPath.c_str());
    return 1;
  }
  std::fprintf(truth, "file\tcondition\tseconds\tstart\tend\tclass\tkind\ttext\tvoice\n");
  int status = 0;
  // The temporary vector of plans lives until the loop ends, so the plan references stay valid.
  for (const PlannedStream& plan : testClips ? PlanTestClips(clips) : PlanHeldOutStreams(clips)) {
    MixedStream mixed;
    std::string file = plan.name + ".wav";
    // A stream that fails to render or write is reported and skipped while the remaining streams
    // are still made; the exit status becomes 1.
    if (RenderStream(root, clips, plan, mixed) != 0 ||
        WriteWave(outDir + "/" + file, mixed.samples.data(), mixed.samples.size()) != 0) {
      std::fprintf(stderr, "%s: cannot make %s\n", argv[0], file.c_str());
      status = 1;
      continue;
    }
    double seconds = double(mixed.samples.size()) / CorpusSampleRate;
    // A stream without items, noise alone, still gets one row: kind "noise" and empty start, end,
    // class, text and voice.
    if (mixed.items.empty())
      std::fprintf(truth, "%s\t%s\t%.3f\t\t\t\tnoise\t\t\n", file.c_str(), plan.condition.c_str(), seconds);
    for (const PlacedItem& item : mixed.items) {
      const CorpusClip& c = clips[item.tag];
      // The span runs from the start of the first active label frame to the end of the last, hence
      // the +1; frames 10 to 12 give 10 and 13 frames' worth of samples over the rate.
      double a = double(item.firstActive * LabelFrameSamples) / CorpusSampleRate;
      double b = double((item.lastActive + 1) * LabelFrameSamples) / CorpusSampleRate;
      std::fprintf(truth, "%s\t%s\t%.3f\t%.3f\t%.3f\t%d\t%s\t%s\t%s\n", file.c_str(), plan.condition.c_str(),
                   seconds, a, b, item.wordClass, c.kind.c_str(), c.text.c_str(), c.voice.c_str());
    }
    std::printf("%s: %.0f s, %zu items\n", file.c_str(), seconds, mixed.items.size());
    std::fflush(stdout);
  }
  // A failed close can lose buffered truth rows, so it also makes the exit status 1.
  return std::fclose(truth) == 0 ? status : 1;
}

// The built-in models on held-out clips made by the corpus tool
// (pirolda-heldout --test-clips, in tests/data/recognizer). A clip's name starts
// with the class it should get: 1 to 13 for a command word (half of them in pink
// noise at 10 dB SNR), 0 for other speech and 6 for noise, which should give no
// command. The floors sit a little below what the built-in models measure on
// these clips, so that a worse model fails; docs/recognizer-accuracy.md has the
// full held-out figures.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine_features.h"
#include "wave_file.h"

namespace {

constexpr double MinCommandsRight = 0.75;     // share of the command clips named right
constexpr double MaxOthersAccepted = 0.15;    // share of the other clips taken for a command

bool IsCommand(int cls) { return cls >= 1 && cls <= 13 && cls != 6; }

std::vector<std::string> ClipNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".wav") == 0) names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(EmbeddedModels, RecogniseHeldOutClips) {
  const char* source = std::getenv("PIROLDA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::string dir = std::string(source) + "/tests/data/recognizer";
  std::vector<std::string> names = ClipNames(dir);
  ASSERT_FALSE(names.empty()) << dir;
  int commands = 0, right = 0, others = 0, accepted = 0;
  for (const std::string& name : names) {
    int want = std::atoi(name.c_str());
    std::vector<int16_t> samples;
    ASSERT_EQ(ReadWave(dir + "/" + name, samples), 0) << name;
    std::vector<FoundUtterance> found;
    ASSERT_EQ(CollectUtterances(samples.data(), samples.size(), found), 0) << name;
    if (IsCommand(want)) {
      ++commands;
      bool named = found.size() == 1 && found[0].wordClass == want;
      right += named;
      if (!named) std::printf("%s: %zu utterances, first class %d\n", name.c_str(), found.size(),
                              found.empty() ? -1 : found[0].wordClass);
    } else {
      ++others;
      bool command = std::any_of(found.begin(), found.end(), [](const FoundUtterance& u) { return IsCommand(u.wordClass); });
      accepted += command;
      if (command) std::printf("%s: taken for a command\n", name.c_str());
    }
  }
  ASSERT_GT(commands, 0);
  ASSERT_GT(others, 0);
  EXPECT_GE(right, MinCommandsRight * commands) << right << " of " << commands << " command clips right";
  EXPECT_LE(accepted, MaxOthersAccepted * others) << accepted << " of " << others << " other clips taken for commands";
}

}  // namespace

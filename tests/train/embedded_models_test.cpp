// The built-in models on held-out clips made by the corpus tool
// (pirolda-heldout --test-clips, in tests/data/recognizer). A clip's name starts
// with the class it should get: 1 to 13 for a command word, 0 for other speech
// and 6 for noise, which should give no command; it ends with its condition (a
// -80 dBFS floor, exact digital silence, pink noise at 10 dB SNR, a room with
// digital silence around it). Every condition's figure is printed; the floors sit
// a little below what the built-in models measure on these clips, so that a worse
// model fails. docs/recognizer-accuracy.md has the full held-out figures.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine_features.h"
#include "wave_file.h"

namespace {

// Per condition: the least share of its command clips named right.
struct ConditionFloor {
  const char* condition;
  double minRight;
};
const ConditionFloor CommandFloors[] = {
    {"floor80", 0.9}, {"silence", 0.85}, {"pink10db", 0.7}, {"room", 0.9}};
// Share of the other clips (48 words and foreign phrases, 3 noises) taken for a command.
constexpr double MaxOthersAccepted = 0.16;

bool IsCommand(int cls) { return cls >= 1 && cls <= 13 && cls != 6; }

std::string Condition(const std::string& name) {
  size_t dash = name.rfind('-');
  return name.substr(dash + 1, name.size() - dash - 5);
}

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
  std::map<std::string, std::pair<int, int>> byCondition;  // command clips: right, all
  int others = 0, accepted = 0;
  for (const std::string& name : names) {
    int want = std::atoi(name.c_str());
    std::vector<int16_t> samples;
    ASSERT_EQ(ReadWave(dir + "/" + name, samples), 0) << name;
    std::vector<FoundUtterance> found;
    ASSERT_EQ(CollectUtterances(samples.data(), samples.size(), found), 0) << name;
    if (IsCommand(want)) {
      bool named = found.size() == 1 && found[0].wordClass == want;
      auto& [right, all] = byCondition[Condition(name)];
      right += named;
      ++all;
      if (!named) std::printf("%s: %zu utterances, first class %d\n", name.c_str(), found.size(),
                              found.empty() ? -1 : found[0].wordClass);
    } else {
      ++others;
      bool command = std::any_of(found.begin(), found.end(), [](const FoundUtterance& u) { return IsCommand(u.wordClass); });
      accepted += command;
      if (command) std::printf("%s: taken for a command\n", name.c_str());
    }
  }
  ASSERT_GT(others, 0);
  for (const ConditionFloor& c : CommandFloors) {
    auto [right, all] = byCondition[c.condition];
    std::printf("condition %s: %d of %d command clips right\n", c.condition, right, all);
    ASSERT_GT(all, 0) << c.condition;
    EXPECT_GE(right, c.minRight * all) << c.condition;
  }
  std::printf("other speech and noise: %d of %d clips taken for a command\n", accepted, others);
  EXPECT_LE(accepted, MaxOthersAccepted * others) << accepted << " of " << others << " other clips taken for commands";
}

}  // namespace

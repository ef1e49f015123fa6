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
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_features.h"
#include "recognizer/networks.h"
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

// "315-90-2": the layer sizes of a loaded network.
std::string LoadedShape(int network) {
  std::string shape;
  for (int l = 0; l < NetLayerCount[network]; ++l) shape += (l ? "-" : "") + std::to_string(NetLayerSizes[network][l]);
  return shape;
}

int NonInputNeurons(int network) {
  int neurons = 0;
  for (int l = 1; l < NetLayerCount[network]; ++l) neurons += NetLayerSizes[network][l];
  return neurons;
}

// The built-in blocks load, with the shapes and sizes that the accuracy report gives them,
// and the activation buffer holds the larger network's outputs.
TEST(EmbeddedModels, ShapesAreThoseOfTheAccuracyReport) {
  const char* source = std::getenv("PIROLDA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream file(std::string(source) + "/docs/recognizer-accuracy.md");
  std::stringstream text;
  text << file.rdbuf();
  std::smatch m;
  const std::string report = text.str();
  ASSERT_TRUE(std::regex_search(report, m, std::regex("The built-in models: detector [0-9a-f]{12} \\(([0-9-]+), ([0-9]+) bytes\\) "
                                                      "and classifier [0-9a-f]{12} \\(([0-9-]+), ([0-9]+) bytes\\)")));
  ASSERT_EQ(ActivationTableInit(), 0);
  ASSERT_EQ(NetLoad(SpeechDetectorNetwork), 0);
  ASSERT_EQ(NetLoad(WordClassifierNetwork), 0);
  EXPECT_EQ(LoadedShape(SpeechDetectorNetwork), m[1].str());
  EXPECT_EQ(std::to_string(4 * SpeechDetectorModel().elementCount), m[2].str());
  EXPECT_EQ(LoadedShape(WordClassifierNetwork), m[3].str());
  EXPECT_EQ(std::to_string(4 * WordClassifierModel().elementCount), m[4].str());
  EXPECT_EQ(NetLayerSizes[SpeechDetectorNetwork][0], 315);
  EXPECT_EQ(NetLayerSizes[WordClassifierNetwork][0], 585);
  EXPECT_EQ(NetLayerSizes[WordClassifierNetwork][NetLayerCount[WordClassifierNetwork] - 1], 14);
  EXPECT_EQ(ActivationBufferLength, std::max(NonInputNeurons(0), NonInputNeurons(1)));
  NetFreeAll();
}

}  // namespace

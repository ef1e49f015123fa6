#include <gtest/gtest.h>

#include <string>

#include "dataset_file.h"
#include "fork_map.h"
#include "utterance_labels.h"

namespace {

TEST(UtteranceLabel, NamesTheItemOnlyForAWholeWord) {
  std::vector<PlacedItem> items(3);
  items[0].firstActive = 100, items[0].lastActive = 139, items[0].wordClass = 1;
  items[1].firstActive = 200, items[1].lastActive = 239, items[1].wordClass = 6, items[1].speech = false;
  items[2].firstActive = 300, items[2].lastActive = 339, items[2].wordClass = 9;
  struct Case { long a, b; int want; } cases[] = {
      {98, 141, 1},   // the word with a little around it
      {100, 115, 0},  // less than half of the word
      {50, 139, 1},   // the word stretched by noise before it
      {20, 139, 0},   // most of the utterance lies off the word
      {200, 239, 6},  // a non-speech sound only
      {400, 440, 6},  // nothing at all
      {130, 310, 0},  // two words run together
      {300, 340, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(UtteranceLabel(items, c.a, c.b), c.want) << c.a << "-" << c.b;
}

TEST(ForkMap, ReturnsEveryOutputInItemOrder) {
  for (int jobs : {1, 3}) {
    std::vector<std::vector<float>> out;
    ASSERT_EQ(ForkMap(jobs, 7, [](size_t i, std::vector<float>& o) {
      o.assign(i, float(i));
      return 0;
    }, out), 0);
    ASSERT_EQ(out.size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(out[i], std::vector<float>(i, float(i)));
  }
  std::vector<std::vector<float>> out;
  EXPECT_EQ(ForkMap(2, 4, [](size_t i, std::vector<float>&) { return i == 2 ? -1 : 0; }, out), -1);
}

TEST(DatasetFile, KeepsVectorsAndLabels) {
  Dataset d;
  d.inputs = 3;
  const float a[3] = {1.5f, -0.25f, 0.0f}, b[3] = {-44.0f, 2.0f, 3.0e-7f};
  d.Add(a, 1);
  d.Add(b, 13);
  std::string path = testing::TempDir() + "/vectors.bin";
  ASSERT_EQ(SaveDataset(path, d), 0);
  Dataset back;
  ASSERT_EQ(LoadDataset(path, back), 0);
  EXPECT_EQ(back.inputs, 3);
  EXPECT_EQ(back.label, d.label);
  EXPECT_EQ(back.x, d.x);
  EXPECT_EQ(LoadDataset(testing::TempDir() + "/no-such-file.bin", back), -1);
  EXPECT_EQ(SaveDataset("/nonexistent-folder/vectors.bin", d), -1);
}

}  // namespace

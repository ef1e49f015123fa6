#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "stream_mix.h"
#include "wave_file.h"

namespace {

std::vector<float> Tone(size_t n, double freq) {
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = float(std::sin(2 * 3.14159265 * freq * i / CorpusSampleRate));
  return s;
}

double RmsDb(const int16_t* s, size_t n) {
  double e = 0;
  for (size_t i = 0; i < n; ++i) e += double(s[i]) * s[i];
  return 10 * std::log10(e / n) - 20 * std::log10(32767.0);
}

TEST(StreamMix, PlacesItemsAtTheirLevelsAndLabelsTheirFrames) {
  StreamItem a;
  a.sound = Tone(5120, 440);
  a.levelDb = -20;
  a.gapSeconds = 0.256f;  // 20 frames
  StreamItem b = a;
  b.levelDb = -30;
  b.speech = false;
  StreamSpec spec;
  spec.floorDb = -120;
  spec.tailSeconds = 0.128f;
  MixedStream m;
  MixStream(spec, {a, b}, {}, m);
  ASSERT_EQ(m.items.size(), 2u);
  EXPECT_EQ(m.items[0].start, 5120u);
  EXPECT_EQ(m.items[0].firstActive, 20);
  EXPECT_EQ(m.items[0].lastActive, 39);
  EXPECT_EQ(m.items[1].start, 5120u * 3);
  EXPECT_NEAR(RmsDb(&m.samples[5120], 5120), -20.0, 0.1);
  EXPECT_NEAR(RmsDb(&m.samples[5120 * 3], 5120), -30.0, 0.1);
  // Only the speech item is labelled speech.
  for (size_t f = 0; f < m.speechFrame.size(); ++f) EXPECT_EQ(m.speechFrame[f], f >= 20 && f < 40) << f;
}

TEST(StreamMix, NoiseLevelAndDcOffsetAreAsAsked) {
  const NoiseKind kinds[] = {NoiseKind::White, NoiseKind::Pink, NoiseKind::Brown, NoiseKind::Hum,
                             NoiseKind::Clicks};
  for (NoiseKind k : kinds) {
    StreamSpec spec;
    spec.noise = k;
    spec.noiseDb = -25;
    spec.floorDb = -120;
    spec.tailSeconds = 4;
    spec.dcOffset = 500;
    MixedStream m;
    MixStream(spec, {}, {}, m);
    double mean = 0;
    for (int16_t s : m.samples) mean += s;
    mean /= m.samples.size();
    EXPECT_NEAR(mean, 500, 40) << NoiseKindName(k);
    std::vector<int16_t> ac(m.samples.size());
    for (size_t i = 0; i < ac.size(); ++i) ac[i] = int16_t(m.samples[i] - 500);
    EXPECT_NEAR(RmsDb(ac.data(), ac.size()), -25.0, 0.6) << NoiseKindName(k);
  }
}

TEST(StreamMix, LoudItemsClipInsteadOfWrapping) {
  StreamItem a;
  a.sound = Tone(2560, 1000);
  a.levelDb = 6;
  a.gapSeconds = 0;
  MixedStream m;
  MixStream(StreamSpec(), {a}, {}, m);
  int16_t lo = 0, hi = 0;
  for (int16_t s : m.samples) lo = std::min(lo, s), hi = std::max(hi, s);
  EXPECT_EQ(hi, 32767);
  EXPECT_EQ(lo, -32768);
}

// A tone after 10 frames of near silence: the hard onset drops the silence and the
// first 0.5 frame of the tone, so that the stream jumps from the floor to the tone.
TEST(StreamMix, HardOnsetStartsAtAnExactSampleOfTheFirstActiveFrame) {
  StreamItem a;
  a.sound.assign(2560, 0.0f);
  std::vector<float> tone = Tone(5120, 440);
  for (float& t : tone) t += 0.5f;  // no sample of the tone is zero
  a.sound.insert(a.sound.end(), tone.begin(), tone.end());
  a.gapSeconds = 0.0128f;  // one frame
  a.onsetCut = 0.5f;
  StreamSpec spec;
  spec.floorDb = NoFloorDb;
  MixedStream m;
  MixStream(spec, {a}, {}, m);
  EXPECT_EQ(m.items[0].end - m.items[0].start, 5120u - 128u);
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ(m.samples[i], 0) << i;
  EXPECT_NE(m.samples[256], 0);
  EXPECT_EQ(m.items[0].firstActive, 1);
}

TEST(StreamMix, ARoomsTailIsNeitherSpeechNorTheWord) {
  // 40 frames of sound from a word of 12.25 frames: the rest is the room's tail.
  StreamItem a;
  a.sound = Tone(10240, 440);
  for (size_t i = 3136; i < a.sound.size(); ++i) a.sound[i] *= float(std::exp(-double(i - 3136) / 4000));
  a.drySound = Tone(3136, 440);
  a.gapSeconds = 0.256f;  // 20 frames
  StreamItem b = a;  // cut hard half way into its first frame
  b.onsetCut = 0.5f;
  StreamSpec spec;
  spec.floorDb = NoFloorDb;
  MixedStream m;
  MixStream(spec, {a, b}, {}, m);
  ASSERT_EQ(m.items.size(), 2u);
  EXPECT_EQ(m.items[0].end - m.items[0].start, 10240u);
  EXPECT_EQ(m.items[0].firstActive, 20);
  EXPECT_EQ(m.items[0].lastActive, 32);
  // The dry sound loses the same 128 samples as the sound: 11.75 frames are left.
  EXPECT_EQ(m.items[1].end - m.items[1].start, 10240u - 128u);
  const size_t second = m.items[0].end / 256 + 20;
  EXPECT_EQ(m.items[1].firstActive, int(second));
  EXPECT_EQ(m.items[1].lastActive, int(second) + 11);
  for (size_t f = 0; f < m.speechFrame.size(); ++f)
    EXPECT_EQ(m.speechFrame[f], (f >= 20 && f < 33) || (f >= second && f < second + 12)) << f;
}

TEST(StreamMix, ZerosInsideAWordAreExactAndAtItsMiddle) {
  StreamItem a;
  a.sound = Tone(5120, 440);
  for (float& t : a.sound) t += 0.5f;
  a.gapSeconds = 0.256f;  // 20 frames: the word's frames are 20 to 39
  a.zerosInside = 0.02f;  // 400 samples
  StreamSpec spec;
  spec.floorDb = -60;
  MixedStream m;
  MixStream(spec, {a}, {}, m);
  size_t middle = 30 * 256;
  for (size_t i = middle - 200; i < middle + 200; ++i) EXPECT_EQ(m.samples[i], 0) << i;
  EXPECT_NE(m.samples[middle - 201], 0);
  EXPECT_NE(m.samples[middle + 200], 0);
  // The labels stay those of the whole word.
  EXPECT_EQ(m.items[0].firstActive, 20);
  EXPECT_EQ(m.items[0].lastActive, 39);
}

TEST(WaveFile, RoundTripsAndRejectsOtherFormats) {
  std::string path = testing::TempDir() + "/clip.wav";
  std::vector<int16_t> s = {0, 1, -1, 32767, -32768, 1234};
  ASSERT_EQ(WriteWave(path, s.data(), s.size()), 0);
  std::vector<int16_t> back;
  ASSERT_EQ(ReadWave(path, back), 0);
  EXPECT_EQ(back, s);
  EXPECT_EQ(ReadWave(testing::TempDir() + "/missing.wav", back), -1);
  FILE* f = std::fopen(path.c_str(), "r+b");
  std::fseek(f, 24, SEEK_SET);
  std::fputc(0x44, f);  // 44 100 Hz is not the corpus rate
  std::fputc(0xAC, f);
  std::fclose(f);
  EXPECT_EQ(ReadWave(path, back), -2);
}

}  // namespace

/*
 * Mixes planned items into one 16-bit stream with per-frame speech labels. MixStream lays the
 * items end to end after their gaps and scales each one so that its active frames reach the item's
 * level below full scale. It marks stream label frames from the clean or dry sound, then adds
 * seeded noise, a white floor and a DC offset. A gate then zeros closed samples, and last, exact
 * zeros are written into the middle of items that ask for them. One mt19937 seeded from the spec
 * draws the noise first and the floor second, so a spec always gives the same stream.
 */
#include "stream_mix.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "wave_file.h"

namespace {

constexpr double FullScale = 32767.0;

constexpr size_t GateBlock = 64;  // samples per gate decision

// 0 dB maps to 32767 and -20 dB to about 3277.
double DbToAmplitude(double db) { return FullScale * std::pow(10.0, db / 20.0); }

// Per sample: 1 while the gate is open.
std::vector<uint8_t> GateOpen(const StreamSpec& spec, const std::vector<double>& v, const MixedStream& m) {
  // With no gate every sample starts open; with a gate every sample starts closed.
  std::vector<uint8_t> open(v.size(), spec.gate == GateKind::None);
  if (spec.gate == GateKind::Items) {
    long pad = long(spec.gatePadSeconds * CorpusSampleRate);
    for (const PlacedItem& item : m.items) {
      if (item.firstActive < 0) continue;
      // The gate opens from pad seconds before an item's first active frame to pad after its last,
      // clipped to the stream.
      long a = std::max(0L, long(item.firstActive) * LabelFrameSamples - pad);
      long b = std::min(long(v.size()), long(item.lastActive + 1) * LabelFrameSamples + pad);
      for (long i = a; i < b; ++i) open[i] = 1;
    }
  }
  if (spec.gate == GateKind::Level) {
    double threshold = DbToAmplitude(spec.gateDb);
    // The threshold is compared with a block's energy, so it is squared and multiplied by the 64
    // samples; a block is loud when its mean square, with the DC offset removed, exceeds the gate
    // level.
    threshold *= threshold * GateBlock;
    size_t hold = size_t(spec.gateHoldSeconds * CorpusSampleRate), lastLoud = 0;
    bool loud = false;
    for (size_t b0 = 0; b0 < v.size(); b0 += GateBlock) {
      size_t b1 = std::min(v.size(), b0 + GateBlock);
      double e = 0;
      for (size_t i = b0; i < b1; ++i) e += (v[i] - spec.dcOffset) * (v[i] - spec.dcOffset);
      if (e > threshold) loud = true, lastLoud = b1;
      // Once loud, the gate stays open until hold samples after the end of the last loud block;
      // blocks before the first loud one stay closed.
      if (loud && b0 < lastLoud + hold)
        for (size_t i = b0; i < b1; ++i) open[i] = 1;
    }
  }
  return open;
}

// The item from a point of its first active frame on: a hard onset at an exact sample.
StreamItem HardOnset(const StreamItem& item) {
  std::vector<uint8_t> active = ActiveFrames(item.sound.data(), item.sound.size());
  // With no active frame, first equals the frame count and start clamps to the sound's size, which
  // leaves an empty item.
  size_t first = std::find(active.begin(), active.end(), 1) - active.begin();
  // onsetCut is counted in label frames and may be fractional: first 3 with cut 0.5 drops 3.5
  // frames.
  size_t start = std::min(item.sound.size(), size_t((first + item.onsetCut) * LabelFrameSamples));
  StreamItem out = item;
  out.sound.erase(out.sound.begin(), out.sound.begin() + start);
  out.drySound.erase(out.drySound.begin(), out.drySound.begin() + std::min(start, out.drySound.size()));
  return out;
}

}  // namespace

std::vector<uint8_t> ActiveFrames(const float* sound, size_t n) {
  // Rounding up makes a partial last frame count.
  size_t frames = (n + LabelFrameSamples - 1) / LabelFrameSamples;
  std::vector<double> energy(frames, 0.0);
  for (size_t i = 0; i < n; ++i) energy[i / LabelFrameSamples] += double(sound[i]) * sound[i];
  double peak = frames ? *std::max_element(energy.begin(), energy.end()) : 0.0;
  // ActiveFloorDb is a power ratio relative to the loudest frame; an all-zero sound has no active
  // frames.
  double floor = peak * std::pow(10.0, ActiveFloorDb / 10.0);
  std::vector<uint8_t> active(frames, 0);
  for (size_t f = 0; f < frames; ++f) active[f] = peak > 0 && energy[f] > floor;
  return active;
}

std::vector<float> ToFloat(const std::vector<int16_t>& clip) {
  return std::vector<float>(clip.begin(), clip.end());
}

void MixStream(const StreamSpec& spec, const std::vector<StreamItem>& items,
               const NoiseSources& sources, MixedStream& out) {
  std::mt19937 rng(spec.seed);
  // Lay the items out one after the other.
  std::vector<float> mix;
  out.items.clear();
  size_t pos = 0;
  std::vector<StreamItem> cut;
  // Items are cut first because placement needs their trimmed lengths.
  for (const StreamItem& item : items) cut.push_back(item.onsetCut < 0 ? item : HardOnset(item));
  for (const StreamItem& item : cut) {
    pos += size_t(item.gapSeconds * CorpusSampleRate);
    PlacedItem placed;
    placed.start = pos;
    placed.end = pos + item.sound.size();
    placed.wordClass = item.wordClass;
    placed.tag = item.tag;
    placed.speech = item.speech;
    out.items.push_back(placed);
    pos = placed.end;
  }
  size_t total = pos + size_t(spec.tailSeconds * CorpusSampleRate);
  mix.assign(total, 0.0f);
  size_t frames = (total + LabelFrameSamples - 1) / LabelFrameSamples;
  out.speechFrame.assign(frames, 0);
  for (size_t k = 0; k < cut.size(); ++k) {
    const std::vector<float>& s = cut[k].sound;
    PlacedItem& placed = out.items[k];
    std::vector<uint8_t> active = ActiveFrames(s.data(), s.size());
    double e = 0;
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i)
      if (active[i / LabelFrameSamples]) e += double(s[i]) * s[i], ++count;
    // The RMS covers only active frames, so silence around a word does not lower its level. An
    // item with no active frames gets gain 0 and adds nothing.
    double rms = count ? std::sqrt(e / count) : 0.0;
    double gain = rms > 0 ? DbToAmplitude(cut[k].levelDb) / rms : 0.0;
    for (size_t i = 0; i < s.size(); ++i) mix[placed.start + i] += float(s[i] * gain);
    // Label by the clean item, or by the word before a room was added to it: a
    // stream frame is active when an active item frame covers any of it.
    const std::vector<float>& dry = cut[k].drySound;
    if (!dry.empty()) active = ActiveFrames(dry.data(), std::min(dry.size(), s.size()));
    for (size_t f = 0; f < active.size(); ++f) {
      if (!active[f]) continue;
      // Items need not start on a frame boundary, so one item frame can cover two stream frames; a
      // and b are the frames holding its first and last samples.
      size_t a = (placed.start + f * LabelFrameSamples) / LabelFrameSamples;
      size_t b = std::min(frames - 1, (placed.start + std::min(s.size(), (f + 1) * LabelFrameSamples) - 1) /
                                          LabelFrameSamples);
      for (size_t g = a; g <= b; ++g) {
        if (cut[k].speech) out.speechFrame[g] = 1;
        // firstActive and lastActive, in stream frames, are set for non-speech items too; only
        // speech items mark speechFrame.
        if (placed.firstActive < 0) placed.firstActive = int(g);
        placed.lastActive = int(g);
      }
    }
  }
  std::vector<float> noise;
  AppendNoise(spec.noise, rng, sources, total, noise);
  std::vector<float> floor;
  AppendNoise(NoiseKind::White, rng, sources, total, floor);
  double noiseGain = spec.noise == NoiseKind::None ? 0.0 : DbToAmplitude(spec.noiseDb);
  // A floorDb at or below NoFloorDb leaves exact zeros instead of a floor.
  double floorGain = spec.floorDb <= NoFloorDb ? 0.0 : DbToAmplitude(spec.floorDb);
  std::vector<double> v(total);
  for (size_t i = 0; i < total; ++i) v[i] = mix[i] + noise[i] * noiseGain + floor[i] * floorGain + spec.dcOffset;
  std::vector<uint8_t> open = GateOpen(spec, v, out);
  out.samples.resize(total);
  for (size_t i = 0; i < total; ++i)
    out.samples[i] = open[i] ? int16_t(std::max(-32768.0, std::min(32767.0, std::round(v[i])))) : 0;
  for (size_t k = 0; k < cut.size(); ++k) {
    const PlacedItem& placed = out.items[k];
    if (cut[k].zerosInside <= 0 || placed.firstActive < 0) continue;
    // The middle of the active span is in samples: frames 10 to 19 give 15 frames. zerosInside is
    // in seconds, split half on each side. Running after the gate, these zeros override it.
    size_t middle = size_t(placed.firstActive + placed.lastActive + 1) * LabelFrameSamples / 2;
    size_t half = size_t(cut[k].zerosInside * CorpusSampleRate / 2);
    for (size_t i = middle > half ? middle - half : 0; i < std::min(total, middle + half); ++i) out.samples[i] = 0;
  }
}

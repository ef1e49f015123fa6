/*
 * Synthesises background noises and short non-speech events into float buffers for the mixer.
 * Generate picks a generator by NoiseKind, and each generator draws from the caller's mt19937, so
 * the same seed and call order give the same samples. Most kinds are then normalised to an RMS of
 * 1. Music is instead scaled by its whole track's RMS, and None and White are returned as drawn.
 * AppendNoise fills a new tail of a vector with a click rate of 2 per second. MakeNonSpeechEvent
 * draws a length, a faster click rate and an envelope, then normalises.
 */
#include "noise.h"

#include <algorithm>
#include <cmath>

#include "wave_file.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

double Rms(const float* x, size_t n) {
  double e = 0;
  for (size_t i = 0; i < n; ++i) e += double(x[i]) * x[i];
  return n ? std::sqrt(e / n) : 0.0;
}

void Normalise(float* x, size_t n) {
  // A silent buffer, such as babble with no speech sources, has RMS 0 and is left as zeros instead
  // of divided by zero.
  double r = Rms(x, n);
  if (r > 0)
    for (size_t i = 0; i < n; ++i) x[i] = float(x[i] / r);
}

double TrackRms(const std::vector<int16_t>& t) {
  double e = 0;
  for (int16_t s : t) e += double(s) * s;
  // The 1e-9 and the 1.0 for an empty track keep the callers' 1/TrackRms finite.
  return t.empty() ? 1.0 : std::sqrt(e / t.size()) + 1e-9;
}

// Pink noise by a sum of first-order filters over white noise.
void Pink(std::mt19937& rng, float* out, size_t n) {
  std::normal_distribution<float> g(0.0f, 1.0f);
  double b[7] = {0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < n; ++i) {
    double w = g(rng);
    b[0] = 0.99886 * b[0] + w * 0.0555179;
    b[1] = 0.99332 * b[1] + w * 0.0750759;
    b[2] = 0.96900 * b[2] + w * 0.1538520;
    b[3] = 0.86650 * b[3] + w * 0.3104856;
    b[4] = 0.55000 * b[4] + w * 0.5329522;
    b[5] = -0.7616 * b[5] - w * 0.0168980;
    out[i] = float(b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362);
    // This is set after out[i], so each output adds the previous sample's weighted white value as
    // a one-sample delayed term.
    b[6] = w * 0.115926;
  }
}

// Brown noise: leaky integral of white noise.
void Brown(std::mt19937& rng, float* out, size_t n) {
  std::normal_distribution<float> g(0.0f, 1.0f);
  double y = 0;
  for (size_t i = 0; i < n; ++i) {
    // The 0.998 leak keeps the running sum from drifting without bound; the level is set later by
    // Normalise.
    y = 0.998 * y + 0.05 * g(rng);
    out[i] = float(y);
  }
}

// Mains hum at 50 or 60 Hz with a random set of harmonics.
void Hum(std::mt19937& rng, float* out, size_t n) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  double base = u(rng) < 0.5 ? 50.0 : 60.0;
  double amp[8], phase[8];
  for (int h = 0; h < 8; ++h) {
    // Each harmonic h+1 gets an amplitude of at most 1/(h+1), skewed toward small by the power
    // 1.5; the fundamental is then forced to 1.
    amp[h] = std::pow(u(rng), 1.5) / (h + 1);
    phase[h] = 2 * Pi * u(rng);
  }
  amp[0] = 1.0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / CorpusSampleRate, v = 0;
    for (int h = 0; h < 8; ++h) v += amp[h] * std::sin(2 * Pi * base * (h + 1) * t + phase[h]);
    out[i] = float(v);
  }
}

// Clicks and taps: short decaying resonances at random intervals.
void Clicks(std::mt19937& rng, float* out, size_t n, double ratePerSecond) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::normal_distribution<float> g(0.0f, 1.0f);
  // A faint white bed at 0.001 sits under the clicks.
  for (size_t i = 0; i < n; ++i) out[i] = 0.001f * g(rng);
  size_t pos = 0;
  while (true) {
    // Gaps are exponential with mean 1/rate seconds: at rate 2 with u = 0.5 the gap is ln 2 / 2,
    // about 0.35 s. The +1 makes pos advance even for a tiny draw, and 1-u lies in (0, 1], so the
    // log stays finite.
    pos += size_t(-std::log(1.0 - u(rng)) / ratePerSecond * CorpusSampleRate) + 1;
    if (pos >= n) break;
    bool tap = u(rng) < 0.5;
    double freq = tap ? 80 + 400 * u(rng) : 1500 + 5000 * u(rng);
    double decay = tap ? 0.004 + 0.02 * u(rng) : 0.0003 + 0.002 * u(rng);
    double amp = 0.2 + u(rng);
    // A burst lasts six decay times, by which point its envelope has fallen to e^-6, about 0.25 %
    // of its peak.
    size_t len = size_t(decay * 6 * CorpusSampleRate);
    for (size_t k = 0; k < len && pos + k < n; ++k) {
      double t = double(k) / CorpusSampleRate;
      double env = amp * std::exp(-t / decay);
      out[pos + k] += float(env * (0.6 * std::sin(2 * Pi * freq * t) + 0.4 * g(rng)));
    }
  }
}

void MusicStretch(std::mt19937& rng, const MusicTracks& music, float* out, size_t n) {
  if (music.empty()) {
    for (size_t i = 0; i < n; ++i) out[i] = 0;
    return;
  }
  const std::vector<int16_t>& t = *music[rng() % music.size()];
  double scale = 1.0 / TrackRms(t);
  // The start is chosen so that a long track holds the whole stretch; a track no longer than n
  // starts at 0 and wraps by the modulo in the next line.
  size_t start = t.size() > n ? rng() % (t.size() - n) : 0;
  for (size_t i = 0; i < n; ++i) out[i] = t.empty() ? 0.0f : float(t[(start + i) % t.size()] * scale);
}

// Three to six talkers, each saying random clips one after the other.
void Babble(std::mt19937& rng, const MusicTracks& speech, float* out, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = 0;
  if (speech.empty()) return;
  int talkers = 3 + int(rng() % 4);
  for (int t = 0; t < talkers; ++t) {
    // Each talker starts within the first half second. After each clip there is a pause of up to a
    // quarter second, and every clip is added at unit RMS before the sum is normalised.
    size_t pos = rng() % (CorpusSampleRate / 2);
    while (pos < n) {
      const std::vector<int16_t>& clip = *speech[rng() % speech.size()];
      double scale = 1.0 / TrackRms(clip);
      for (size_t k = 0; k < clip.size() && pos + k < n; ++k) out[pos + k] += float(clip[k] * scale);
      pos += clip.size() + rng() % (CorpusSampleRate / 4);
    }
  }
}

void Generate(NoiseKind kind, std::mt19937& rng, const NoiseSources& sources, float* out, size_t n,
              double clickRate) {
  std::normal_distribution<float> g(0.0f, 1.0f);
  switch (kind) {
    case NoiseKind::None:
      for (size_t i = 0; i < n; ++i) out[i] = 0;
      return;
    case NoiseKind::White:
      for (size_t i = 0; i < n; ++i) out[i] = g(rng);
      return;
    case NoiseKind::Pink: Pink(rng, out, n); break;
    case NoiseKind::Brown: Brown(rng, out, n); break;
    case NoiseKind::Hum: Hum(rng, out, n); break;
    case NoiseKind::Clicks: Clicks(rng, out, n, clickRate); break;
    // Music returns here and skips Normalise, so it keeps the scale from its own track's RMS.
    case NoiseKind::Music: MusicStretch(rng, sources.music, out, n); return;
    case NoiseKind::Babble: Babble(rng, sources.speech, out, n); break;
  }
  Normalise(out, n);
}

}  // namespace

const char* NoiseKindName(NoiseKind kind) {
  static const char* names[NoiseKindCount] = {"none", "white", "pink", "brown", "hum", "clicks", "music",
                                              "babble"};
  // The names are indexed by the enum's value, so their order must follow NoiseKind's.
  return names[int(kind)];
}

void AppendNoise(NoiseKind kind, std::mt19937& rng, const NoiseSources& sources, size_t n,
                 std::vector<float>& out) {
  size_t at = out.size();
  out.resize(at + n);
  Generate(kind, rng, sources, out.data() + at, n, 2.0);
}

void MakeNonSpeechEvent(NoiseKind kind, std::mt19937& rng, const NoiseSources& sources,
                        std::vector<float>& out) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // Click events last 0.1 to 1.3 s and other events 0.15 to 2.15 s. The event's click rate, 6 to
  // 26 per second, is denser than the background's.
  double seconds = kind == NoiseKind::Clicks ? 0.1 + 1.2 * u(rng) : 0.15 + 2.0 * u(rng);
  size_t n = size_t(seconds * CorpusSampleRate);
  out.assign(n, 0.0f);
  Generate(kind, rng, sources, out.data(), n, 6.0 + 20.0 * u(rng));
  // Attack and release, so the event starts and stops like a sound, not a cut.
  size_t attack = size_t(n * (0.02 + 0.3 * u(rng))), release = size_t(n * (0.05 + 0.4 * u(rng)));
  for (size_t i = 0; i < n; ++i) {
    double e = 1.0;
    if (i < attack) e = double(i) / attack;
    // n-i counts the samples left, so the last sample is scaled by 1/release. On a short event the
    // attack and release can overlap, and min keeps the lower gain.
    if (n - i < release) e = std::min(e, double(n - i) / release);
    out[i] = float(out[i] * e);
  }
  // Normalising after the envelope makes the event's RMS 1 whatever envelope was drawn.
  Normalise(out.data(), n);
}

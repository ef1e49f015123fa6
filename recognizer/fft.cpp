/*
 * Keeps the spectral analysis tables in globals and turns frames of 16-bit samples into band
 * levels. FftInit checks that the frame size is a power of two, frees any earlier tables, then
 * allocates and fills the twiddle factors, a Blackman window, the bit-reversal permutation and
 * each bin's band. FftSize is set last, so an allocation failure leaves it 0, and FrameBandLevels
 * then returns -1. FrameBandLevels windows and reorders one frame, transforms it in place, sums
 * bin powers per band and writes decibel levels, advancing both caller pointers. FftFree releases
 * everything.
 */
#include "recognizer/fft.h"

#include "recognizer/engine_arrays.h"

#include <cmath>

int FftSize = 0;
int FftLog2Size = 0;
float BandReference = 0.0f;
float* FftWindow = nullptr;
float* FftCos = nullptr;
float* FftSin = nullptr;
int* FftBitReverse = nullptr;
int* FftSwapDone = nullptr;
float* FftRe = nullptr;
float* FftIm = nullptr;
int* FftBandOfBin = nullptr;

namespace {

// Allocates every table in its order; the code of the first one that fails.
int AllocateTables(int n)
{
    // Codes -4 and -5 each stand for two tables. Tables allocated before a failure stay allocated
    // until FftFree.
    if (!(FftBitReverse = AllocateArray<int>(n))) return -1;
    if (!(FftSwapDone = AllocateArray<int>(n))) return -2;
    if (!(FftWindow = AllocateArray<float>(n))) return -3;
    if (!(FftRe = AllocateArray<float>(n + 1))) return -4;
    if (!(FftCos = AllocateArray<float>(n))) return -5;
    if (!(FftIm = AllocateArray<float>(n + 1))) return -4;
    if (!(FftSin = AllocateArray<float>(n))) return -5;
    if (!(FftBandOfBin = AllocateArray<int>(n / 2))) return -6;
    return 0;
}

// Doubles the filled prefix once per stage, adding a halving offset. For n = 8 this gives [0,4],
// then [0,4,2,6], then [0,4,2,6,1,5,3,7]. Index 1 is always written, which is why FftInit refuses
// sizes below 2.
void FillBitReverse(int n, int log2Size)
{
    FftBitReverse[0] = 0;
    FftBitReverse[1] = n / 2;
    int half = n / 2;
    int filled = 2;
    for (int stage = 1; stage < log2Size; ++stage) {
        half /= 2;
        for (int i = 0; i < filled; ++i) FftBitReverse[filled + i] = FftBitReverse[i] + half;
        filled *= 2;
    }
}

// The critical-band rate of each bin (Zwicker and Terhardt).
void FillBandOfBin(int n, int sampleRate)
{
    for (int j = 0; j < n / 2; ++j) {
        // f is the bin's frequency in kHz. With a rate of 8000, n = 256 and j = 32, f is 1, and
        // the band is trunc(13 atan 0.76 + 3.5 atan(0.0178)) = trunc(8.51) = 8.
        const float f = static_cast<float>(j * (sampleRate / 1000.0) / n);
        const double ratio = f / 7.5;
        const int band = static_cast<int>(std::trunc(13.0 * std::atan(0.76 * f) + 3.5 * std::atan(ratio * ratio)));
        FftBandOfBin[j] = band < BandAccumulators ? band : BandAccumulators - 1;
    }
}

}  // namespace

int FftInit(int frameSize, int sampleRate)
{
    if (frameSize < 2) return -7;
    // Rounds log2 of the size; the next line refuses any size that is not exactly that power. For
    // example, 1000 rounds to 10, and 1024 differs from 1000, so the result is -7.
    FftLog2Size = static_cast<int>(std::trunc(std::log(frameSize) / std::log(2.0) + 0.5));
    if (frameSize != static_cast<int>(std::trunc(std::pow(2.0, FftLog2Size) + 0.5))) return -7;

    // Earlier tables are released first, and FftSize drops to 0 while the new ones are being
    // built.
    FftFree();
    const int n = frameSize;
    const float step = static_cast<float>(6.28318530717958 / n);
    BandReference = static_cast<float>(static_cast<double>(static_cast<float>(n * (n * 8191.5))) * 32766.0);
    const int rc = AllocateTables(n);
    if (rc != 0) return rc;

    // Only entries 0 to n/2 - 1 are ever read: in Transform, t = k * n / (2 * half) with k < half.
    for (int j = 0; j <= n / 2; ++j) {
        FftCos[j] = static_cast<float>(std::cos(j * static_cast<double>(step)));
        FftSin[j] = static_cast<float>(std::sin(j * static_cast<double>(step)));
    }
    for (int j = 0; j < n; ++j) {
        const float c1 = static_cast<float>(std::cos(j * static_cast<double>(step)));
        const float c2 = static_cast<float>(std::cos(2 * j * static_cast<double>(step)));
        FftWindow[j] = static_cast<float>(static_cast<double>(0.42f) - 0.5 * c1 + static_cast<double>(0.08f) * c2);
    }
    FillBitReverse(n, FftLog2Size);
    FillBandOfBin(n, sampleRate);
    FftSize = n;
    return 0;
}

namespace {

void WindowAndReorder(const int16_t* samples, int n)
{
    // The swap marks are cleared for every frame.
    for (int j = 0; j < n; ++j) {
        FftRe[j] = static_cast<float>(samples[j] * static_cast<double>(FftWindow[j]));
        FftIm[j] = 0.0f;
        FftSwapDone[j] = 0;
    }
    // Each pair is swapped once: marking k makes the loop skip it later, and fixed points swap
    // with themselves.
    for (int j = 0; j < n; ++j) {
        if (FftSwapDone[j]) continue;
        const int k = FftBitReverse[j];
        const float t = FftRe[j];
        FftRe[j] = FftRe[k];
        FftRe[k] = t;
        FftSwapDone[k] = 1;
    }
}

// Decimation-in-time butterflies in place: the unscaled forward transform.
void Transform(int n)
{
    // In each pass, b is multiplied by e^(-i2πt/n) and combined with a, which gives the forward
    // sign convention.
    for (int half = 1; half < n; half *= 2) {
        const int stride = n / (2 * half);
        for (int group = 0; group < stride; ++group) {
            for (int k = 0; k < half; ++k) {
                const int a = group * 2 * half + k;
                const int b = a + half;
                const int t = k * stride;
                const double c = FftCos[t];
                const double s = FftSin[t];
                const float tr = static_cast<float>(FftRe[b] * c + FftIm[b] * s);
                const float ti = static_cast<float>(FftIm[b] * c - FftRe[b] * s);
                const float ar = FftRe[a];
                const float ai = FftIm[a];
                FftRe[a] = static_cast<float>(static_cast<double>(ar) + tr);
                FftIm[a] = static_cast<float>(static_cast<double>(ai) + ti);
                FftRe[b] = static_cast<float>(static_cast<double>(ar) - tr);
                FftIm[b] = static_cast<float>(static_cast<double>(ai) - ti);
            }
        }
    }
}

}  // namespace

int FrameBandLevels(const int16_t** samplePosition, float** levelPosition)
{
    if (FftSize == 0) return -1;
    const int n = FftSize;
    WindowAndReorder(*samplePosition, n);
    *samplePosition += n;
    Transform(n);

    float power[BandAccumulators] = {};
    // Bins from n/2 upward, the mirrored half of a real input, are not summed.
    for (int j = 0; j < n / 2; ++j) {
        const double re = FftRe[j];
        const double im = FftIm[j];
        float& e = power[FftBandOfBin[j]];
        e = static_cast<float>(e + (re * re + im * im));
    }
    float* levels = *levelPosition;
    for (int b = 0; b < LevelsPerFrame; ++b) {
        // Adding 1e-300 keeps the logarithm finite for a band with no power.
        const float lg = static_cast<float>(std::log10((power[b] + 1e-300) / BandReference));
        levels[b] = static_cast<float>(10.0 * lg);
    }
    levels[0] = -100.0f;  // bins 0 to 2, below 200 Hz
    levels[1] = -100.0f;
    *levelPosition += LevelsPerFrame;
    return 0;
}

int FftFree()
{
    // FftSize is cleared first so that FrameBandLevels refuses to run. ReleaseArray nulls each
    // pointer, so a second call frees nothing twice.
    FftSize = 0;
    ReleaseArray(FftBandOfBin);
    ReleaseArray(FftSin);
    ReleaseArray(FftIm);
    ReleaseArray(FftCos);
    ReleaseArray(FftRe);
    ReleaseArray(FftWindow);
    ReleaseArray(FftSwapDone);
    ReleaseArray(FftBitReverse);
    return 0;
}

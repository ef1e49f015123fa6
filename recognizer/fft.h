#ifndef PIROLDA_RECOGNIZER_FFT_H
#define PIROLDA_RECOGNIZER_FFT_H

#include <cstdint>

// The frame transform: a Blackman window, a radix-2 FFT and the critical-band (Bark)
// levels of one frame. The tables are module-wide and shared by every instance.

constexpr int FrameSamples = 256;        // 12.8 ms at 20 000 Hz: one transform per frame
constexpr int CaptureSampleRate = 20000; // the only rate the band table is built for
constexpr int LevelsPerFrame = 21;       // bands 0 to 20 are stored for every frame
constexpr int BandAccumulators = 24;     // bands 0 to 23 span 0 to 10 kHz (the top bin reaches 22)

extern int FftSize;          // samples per frame; 0 while no tables are built
extern int FftLog2Size;      // log2 of FftSize
extern float BandReference;  // the band power that maps to 0 dB
extern float* FftWindow;     // FftSize window values
extern float* FftCos;        // FftSize entries, 0 to FftSize / 2 filled
extern float* FftSin;        // FftSize entries, 0 to FftSize / 2 filled
extern int* FftBitReverse;   // the bit-reversal permutation of FftLog2Size-bit indices
extern int* FftSwapDone;     // scratch flags of the bit-reversal pass
extern float* FftRe;         // FftSize + 1 values: the working arrays of one transform
extern float* FftIm;
extern int* FftBandOfBin;    // the critical band of each bin 0 to FftSize / 2 - 1

// Builds the tables for frames of frameSize samples at sampleRate Hz. 0 on success;
// -7 when frameSize is not a power of two (at least 2); -1 to -6 when an allocation fails
// (FftBitReverse, FftSwapDone, FftWindow, FftRe or FftIm, FftCos or FftSin, FftBandOfBin).
int FftInit(int frameSize, int sampleRate);

// Reads FftSize samples at *samplePosition and appends the LevelsPerFrame band levels in
// dB at *levelPosition, advancing both. -1 (nothing read or written) without tables.
int FrameBandLevels(const int16_t** samplePosition, float** levelPosition);

// Releases every table that exists; a second call does nothing. Returns 0.
int FftFree();

#endif

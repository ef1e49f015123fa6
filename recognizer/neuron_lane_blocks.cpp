#include "recognizer/neuron_lane_blocks.h"

#include "recognizer/neuron_lanes.h"

#ifdef __SSE2__
#include <immintrin.h>
#endif

// Built without contraction into fused multiply-adds; a sum is rounded to single precision
// by converting it to float and back.

namespace {

void SumBlockPortable(const double* block, int inputs, const float* input, double* sums)
{
    float lanes[LaneBlockNeurons];
    for (int lane = 0; lane < LaneBlockNeurons; ++lane) lanes[lane] = static_cast<float>(block[lane]);
    for (int j = 0; j < inputs; ++j) {
        block += LaneBlockNeurons;
        const double x = input[j];
        for (int lane = 0; lane < LaneBlockNeurons; ++lane)
            lanes[lane] = static_cast<float>(lanes[lane] + block[lane] * x);
    }
    for (int lane = 0; lane < LaneBlockNeurons; ++lane) sums[lane] = lanes[lane];
}

#ifdef __SSE2__

// Registers of sums kept at once: enough independent additions to cover the latency of
// the add and the two conversions.
constexpr int Sse2Registers = 8;
constexpr int Sse2Lanes = 2 * Sse2Registers;
constexpr int Avx2Registers = LaneBlockNeurons / 4;

static_assert(LaneBlockNeurons % Sse2Lanes == 0, "a block splits into whole SSE2 groups");
static_assert(Avx2Registers * 4 == LaneBlockNeurons, "a block fills the AVX2 registers");

void SumBlockSse2(const double* block, int inputs, const float* input, double* sums)
{
    for (int group = 0; group < LaneBlockNeurons; group += Sse2Lanes) {
        const double* row = block + group;
        __m128d sum[Sse2Registers];
#pragma GCC unroll 8
        for (int r = 0; r < Sse2Registers; ++r) sum[r] = _mm_load_pd(row + 2 * r);
        for (int j = 0; j < inputs; ++j) {
            row += LaneBlockNeurons;
            const __m128d x = _mm_set1_pd(input[j]);
#pragma GCC unroll 8
            for (int r = 0; r < Sse2Registers; ++r)
                sum[r] = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_add_pd(sum[r], _mm_mul_pd(_mm_load_pd(row + 2 * r), x))));
        }
#pragma GCC unroll 8
        for (int r = 0; r < Sse2Registers; ++r) _mm_store_pd(sums + group + 2 * r, sum[r]);
    }
}

__attribute__((target("avx2"))) void SumBlockAvx2(const double* block, int inputs, const float* input,
                                                  double* sums)
{
    __m256d sum[Avx2Registers];
#pragma GCC unroll 8
    for (int r = 0; r < Avx2Registers; ++r) sum[r] = _mm256_load_pd(block + 4 * r);
    for (int j = 0; j < inputs; ++j) {
        block += LaneBlockNeurons;
        const __m256d x = _mm256_set1_pd(input[j]);
#pragma GCC unroll 8
        for (int r = 0; r < Avx2Registers; ++r)
            sum[r] = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_add_pd(sum[r], _mm256_mul_pd(_mm256_load_pd(block + 4 * r), x))));
    }
#pragma GCC unroll 8
    for (int r = 0; r < Avx2Registers; ++r) _mm256_store_pd(sums + 4 * r, sum[r]);
}

#endif

}  // namespace

bool LaneSetRuns(LaneSet set)
{
    if (set == LaneSetPortable) return true;
#ifdef __SSE2__
    if (set == LaneSetSse2) return true;
    if (set == LaneSetAvx2) return __builtin_cpu_supports("avx2");
#endif
    return false;
}

void SumLaneBlock(LaneSet set, const double* block, int inputs, const float* input, double* sums)
{
#ifdef __SSE2__
    if (set == LaneSetAvx2) return SumBlockAvx2(block, inputs, input, sums);
    if (set == LaneSetSse2) return SumBlockSse2(block, inputs, input, sums);
#endif
    (void)set;
    SumBlockPortable(block, inputs, input, sums);
}

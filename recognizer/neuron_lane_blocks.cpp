#include "recognizer/neuron_lane_blocks.h"

#ifdef __x86_64__
#include <immintrin.h>
#endif

// Built without contraction into fused multiply-adds. Every lane keeps its own sum and
// rounds it to single precision after every input.

namespace {

// Plain code over the lanes, which compilers turn into the processor's baseline vector
// instructions (SSE2 on x86-64).
void SumBlockBaseline(const double* block, int inputs, const float* input, double* sums)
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

#ifdef __x86_64__

// Four lanes a register, the whole block at once: eight independent additions cover the
// latency of the add and of the conversion to float and back.
constexpr int Avx2Registers = LaneBlockNeurons / 4;
static_assert(Avx2Registers * 4 == LaneBlockNeurons, "a block fills the AVX2 registers");

__attribute__((target("avx2"))) void SumBlockAvx2(const double* block, int inputs, const float* input, double* sums)
{
    __m256d sum[Avx2Registers];
#pragma GCC unroll 8
    for (int r = 0; r < Avx2Registers; ++r) sum[r] = _mm256_load_pd(block + 4 * r);
    for (int j = 0; j < inputs; ++j) {
        block += LaneBlockNeurons;
        const __m256d x = _mm256_set1_pd(input[j]);
#pragma GCC unroll 8
        for (int r = 0; r < Avx2Registers; ++r) {
            const __m256d product = _mm256_mul_pd(_mm256_load_pd(block + 4 * r), x);
            sum[r] = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_add_pd(sum[r], product)));
        }
    }
#pragma GCC unroll 8
    for (int r = 0; r < Avx2Registers; ++r) _mm256_store_pd(sums + 4 * r, sum[r]);
}

#endif

}  // namespace

bool LaneSetRuns(LaneSet set)
{
    if (set == LaneSetBaseline) return true;
#ifdef __x86_64__
    if (set == LaneSetAvx2) {
        __builtin_cpu_init();  // may run before the constructors that would do it
        return __builtin_cpu_supports("avx2");
    }
#endif
    return false;
}

void SumLaneBlock(LaneSet set, const double* block, int inputs, const float* input, double* sums)
{
#ifdef __x86_64__
    if (set == LaneSetAvx2) return SumBlockAvx2(block, inputs, input, sums);
#endif
    (void)set;
    SumBlockBaseline(block, inputs, input, sums);
}

#include "board/shuffle_random.h"

#include <random>

namespace {

std::mt19937 Generator;
ShuffleRandomSource Source = nullptr;

// The generator gives 32 bits; the top 15 of them make one draw.
const int DrawShift = 32 - 15;
static_assert((0xFFFFFFFFu >> DrawShift) == ShuffleRandomMax, "a draw holds 15 bits");

}

void SeedShuffleRandom(unsigned seed)
{
    Generator.seed(seed);
}

int ShuffleRandom()
{
    if (Source != nullptr)
        return Source();
    return static_cast<int>(Generator() >> DrawShift);
}

void SetShuffleRandomSource(ShuffleRandomSource source)
{
    Source = source;
}

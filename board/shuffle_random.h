#ifndef PIROLDA_BOARD_SHUFFLE_RANDOM_H
#define PIROLDA_BOARD_SHUFFLE_RANDOM_H

// The shuffle's source of draws: integers spread uniformly over 0 to ShuffleRandomMax
// inclusive, whatever range the C library's rand() has here.
const int ShuffleRandomMax = 32767;

// Seeds the built-in generator; the same seed replays the same draws.
void SeedShuffleRandom(unsigned seed);

// The next draw, 0 to ShuffleRandomMax.
int ShuffleRandom();

// Replaces the built-in generator (null restores it); the source must return draws of
// 0 to ShuffleRandomMax.
typedef int (*ShuffleRandomSource)();
void SetShuffleRandomSource(ShuffleRandomSource source);

#endif

#ifndef PIROLDA_TESTS_RECOGNIZE_HEAP_METER_H
#define PIROLDA_TESTS_RECOGNIZE_HEAP_METER_H

#include <cstddef>

// The heap the process holds, counted in malloc and its kin, which this program replaces.
// Starts watching the most held from now on.
void StartHeapPeak();
// The most heap held at once since StartHeapPeak, above what was held then.
std::size_t HeapPeakSinceStart();

#endif

#ifndef PIROLDA_RECOGNIZER_ENGINE_ARRAYS_H
#define PIROLDA_RECOGNIZER_ENGINE_ARRAYS_H

#include <cstddef>
#include <new>

// The engine's tables and buffers are allocated once, when it opens, and released when
// it closes; an allocation that fails gives a null pointer and an error code, never an
// exception.
template <typename T>
T* AllocateArray(std::size_t count)
{
    return new (std::nothrow) T[count]();
}

// Releases an array (if there is one) and clears the reference to it.
template <typename T>
void ReleaseArray(T*& array)
{
    delete[] array;
    array = nullptr;
}

#endif

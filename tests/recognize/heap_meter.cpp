/*
 * Replaces malloc, calloc, realloc, free and the aligned allocators with wrappers over glibc's
 * __libc_* functions. Each wrapper adds or subtracts the block's malloc_usable_size to a running
 * atomic total, Held, and raises Most whenever Held passes it. StartHeapPeak sets Base and Most to
 * the current total, and HeapPeakSinceStart reports Most minus Base. Sizes are the usable size
 * glibc hands out, not the requested size, so a block counts the same when it is taken and when it
 * is given back.
 */
#include "tests/recognize/heap_meter.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
extern "C" void __libc_free(void*);

namespace {

std::atomic<long> Held{0};
std::atomic<long> Base{0};
std::atomic<long> Most{0};

void* Counted(void* p)
{
    if (p) {
        // The += returns the new total. The compare-exchange loop raises Most only while now is
        // larger; on failure it reloads most, so a concurrent raise by another thread is never
        // overwritten by a smaller value.
        const long now = Held += static_cast<long>(malloc_usable_size(p));
        long most = Most.load();
        while (now > most && !Most.compare_exchange_weak(most, now)) {
        }
    }
    return p;
}

}  // namespace

extern "C" void* malloc(size_t size)
{
    return Counted(__libc_malloc(size));
}

extern "C" void* calloc(size_t count, size_t size)
{
    return Counted(__libc_calloc(count, size));
}

extern "C" void* realloc(void* p, size_t size)
{
    // The old block's size is read before the call, because after a successful realloc p may
    // already be freed.
    const long before = p ? static_cast<long>(malloc_usable_size(p)) : 0;
    void* moved = __libc_realloc(p, size);
    // The old block is subtracted only when realloc returned a block or was asked for zero bytes.
    // A failed nonzero request leaves the old block held and counted; Counted then adds whatever
    // block came back.
    if (moved || size == 0) Held -= before;
    return Counted(moved);
}

extern "C" void* memalign(size_t alignment, size_t size)
{
    return Counted(__libc_memalign(alignment, size));
}

extern "C" void* aligned_alloc(size_t alignment, size_t size)
{
    // Routed through memalign so the block is counted once, by the same wrapper.
    return memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* p = memalign(alignment, size);
    // Failure is reported as ENOMEM and leaves *out untouched.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

extern "C" void free(void* p)
{
    // The size is taken while the block is still valid, before glibc releases it.
    if (p) Held -= static_cast<long>(malloc_usable_size(p));
    __libc_free(p);
}

void StartHeapPeak()
{
    Base = Held.load();
    Most = Base.load();
}

std::size_t HeapPeakSinceStart()
{
    // Reported as bytes above the level at StartHeapPeak, clamped so it never goes below zero.
    return static_cast<std::size_t>(std::max(0L, Most.load() - Base.load()));
}

// Counting the heap bytes a thread holds: through the sanitizer's hooks where it owns malloc,
// else through operator new and delete (malloc itself is counted by the allocation test).
#include "HeapPeak.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

thread_local bool measuring = false;
thread_local long long held = 0;
thread_local long long peak = 0;

void Took(std::size_t bytes)
{
    if (!measuring)
        return;
    held += static_cast<long long>(bytes);
    if (held > peak)
        peak = held;
}

void Gave(std::size_t bytes)
{
    if (measuring)
        held -= static_cast<long long>(bytes);
}

} // namespace

void heap_peak::Start()
{
    held = 0;
    peak = 0;
    measuring = true;
}

std::size_t heap_peak::Stop()
{
    measuring = false;
    return static_cast<std::size_t>(peak);
}

#if defined(__SANITIZE_ADDRESS__)
// Part of the sanitizer run-time's interface; GCC ships no header for it.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
namespace {
void OnMalloc(const volatile void*, std::size_t size)
{
    Took(size);
}
void OnFree(const volatile void* p)
{
    Gave(__sanitizer_get_allocated_size(p));
}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
} // namespace
#else
void* operator new(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    Took(malloc_usable_size(p));
    return p;
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    Gave(malloc_usable_size(p));
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}
#endif

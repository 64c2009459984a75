// Counting what the calling thread takes from the heap: through the sanitizer's hooks where it
// owns malloc (so its own checks of new and delete stay whole), else through operator new and
// delete, which go to malloc as before.
#include "AllocationMeter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

thread_local bool metering = false;
thread_local long long held = 0;
thread_local long long peak = 0;

void Took(std::size_t bytes)
{
    if (!metering)
        return;
    held += static_cast<long long>(bytes);
    if (held > peak)
        peak = held;
}

void Gave(std::size_t bytes)
{
    if (metering)
        held -= static_cast<long long>(bytes);
}

} // namespace

std::size_t PeakAllocation(const std::function<void()>& call)
{
    held = 0;
    peak = 0;
    metering = true;
    call();
    metering = false;
    return static_cast<std::size_t>(peak);
}

#if defined(__SANITIZE_ADDRESS__)
// Part of the sanitizer run-time's interface; GCC ships no header for it.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* block);
}
namespace {
void OnMalloc(const volatile void*, std::size_t size)
{
    Took(size);
}
void OnFree(const volatile void* block)
{
    Gave(__sanitizer_get_allocated_size(block));
}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
} // namespace
#else
namespace {
void* Allocate(std::size_t size) noexcept
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block)
        Took(malloc_usable_size(block));
    return block;
}

void* AllocateOrThrow(std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}

void Release(void* block) noexcept
{
    if (block)
        Gave(malloc_usable_size(block));
    std::free(block);
}
} // namespace

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
#endif

// Counting operator new and delete: every allocation through them goes to malloc as before, and
// while a meter runs its usable size is added to what is held, and taken off when it is freed.
#include "AllocationMeter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<bool> metering{false};
std::atomic<long long> held{0};
std::atomic<long long> peak{0};

void* Allocate(std::size_t size) noexcept
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block && metering.load(std::memory_order_relaxed)) {
        const long long now = held += static_cast<long long>(malloc_usable_size(block));
        long long seen = peak.load(std::memory_order_relaxed);
        while (now > seen && !peak.compare_exchange_weak(seen, now))
            ;
    }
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
    if (block && metering.load(std::memory_order_relaxed))
        held -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

} // namespace

std::size_t PeakAllocation(const std::function<void()>& call)
{
    held = 0;
    peak = 0;
    metering = true;
    call();
    metering = false;
    return static_cast<std::size_t>(peak.load());
}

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

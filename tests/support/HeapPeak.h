// The most heap memory a call holds at once, for tests that bound what a reader takes.
#pragma once

#include <cstddef>

namespace heap_peak {
void Start();
std::size_t Stop();
} // namespace heap_peak

// The peak of heap bytes taken by this thread while `call` runs, above what was taken before it
// (the allocator's usable sizes, so a little above what was asked for).
template <class Call> std::size_t HeapPeakOf(Call call)
{
    heap_peak::Start();
    call();
    return heap_peak::Stop();
}

// The most heap memory a call holds at once, for tests that bound what a decoder takes.
#pragma once

#include <cstddef>
#include <functional>

// The peak, in bytes, of what `call` takes from the heap on this thread and has not given back
// yet (the allocator's usable sizes, so a little above what was asked for).
std::size_t PeakAllocation(const std::function<void()>& call);

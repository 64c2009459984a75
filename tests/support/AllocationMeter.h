// The most heap memory a call holds at once, for tests that bound what a decoder takes. The
// test program's global operator new and delete keep the count; they cost one flag test a call
// while no meter runs.
#pragma once

#include <cstddef>
#include <functional>

// The peak, in bytes, of what `call` allocates with new and has not freed yet (counted in the
// blocks' usable sizes, so a little above what was asked for).
std::size_t PeakAllocation(const std::function<void()>& call);

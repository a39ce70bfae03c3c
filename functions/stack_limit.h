// How much machine stack the calling thread has left, so that recursive
// library code (PCRE's pattern compiler) can stop before it runs off the end.
// Linux and glibc: the thread's bounds come from pthread_getattr_np.
#pragma once

#include <cstddef>

// Returned by StackBytesRemaining when the calling thread's bounds are unknown.
inline constexpr size_t kStackUnknown = static_cast<size_t>(-1);

// Returns the number of bytes between the caller's frame and the low end of
// the calling thread's stack (guard page excluded), or kStackUnknown when the
// bounds cannot be read or the caller runs on a stack outside them (a fiber
// or a signal stack). The bounds are read at the thread's first call and
// kept, known or not.
size_t StackBytesRemaining();

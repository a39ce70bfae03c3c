// Stack bounds of the calling thread, read once per thread: for the main
// thread glibc parses /proc/self/maps, far too slow to repeat on every row.
#include "functions/stack_limit.h"

#include <pthread.h>

#include <cstdint>

namespace {

struct StackBounds {
  uintptr_t low = 0;   // lowest usable address
  uintptr_t high = 0;  // one past the highest
};

thread_local StackBounds tThreadStack;

bool ReadThreadStack(StackBounds* bounds) {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return false;
  void* address = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &address, &size) == 0 && size != 0;
  pthread_attr_destroy(&attributes);
  if (!known) return false;
  bounds->low = reinterpret_cast<uintptr_t>(address);
  bounds->high = bounds->low + size;
  return true;
}

bool Contains(const StackBounds& bounds, uintptr_t position) {
  return bounds.low < position && position < bounds.high;
}

}  // namespace

size_t StackBytesRemaining() {
  // The frame address rather than a local's: under AddressSanitizer a local
  // may live on a fake stack in the heap. Stacks grow downwards.
  const uintptr_t position = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  StackBounds& bounds = tThreadStack;
  if (!Contains(bounds, position)) {
    if (!ReadThreadStack(&bounds) || !Contains(bounds, position)) return kStackUnknown;
  }
  return position - bounds.low;
}

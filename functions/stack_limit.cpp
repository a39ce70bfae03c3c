// Stack bounds of the calling thread, read once per thread: for the main
// thread glibc parses /proc/self/maps, far too slow to repeat on every row.
#include "functions/stack_limit.h"

#include <pthread.h>

#include <cstdint>

namespace {

struct StackBounds {
  bool read = false;   // asked already, whatever the answer
  uintptr_t low = 0;   // lowest usable address; 0 when unknown
  uintptr_t high = 0;  // one past the highest
};

thread_local StackBounds tThreadStack;

void ReadThreadStack(StackBounds* bounds) {
  bounds->read = true;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* address = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &address, &size) == 0 && size != 0;
  pthread_attr_destroy(&attributes);
  if (!known) return;
  bounds->low = reinterpret_cast<uintptr_t>(address);
  bounds->high = bounds->low + size;
}

}  // namespace

size_t StackBytesRemaining() {
  // The frame address rather than a local's: under AddressSanitizer a local
  // may live on a fake stack in the heap. Stacks grow downwards.
  const uintptr_t position = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  StackBounds& bounds = tThreadStack;
  if (!bounds.read) ReadThreadStack(&bounds);
  // A thread's bounds never change: a frame outside them is on a stack of
  // its own (a coroutine's, a signal handler's), whose bounds nobody knows.
  if (!(bounds.low < position && position < bounds.high)) return kStackUnknown;
  return position - bounds.low;
}

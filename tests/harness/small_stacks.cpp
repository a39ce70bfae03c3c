/*
 * Runs a callable to completion on a stack of a chosen size: either as the whole stack of a joined
 * pthread, or as a ucontext coroutine on an mmap'd region. A failed system call ends the program
 * through Abort.
 */
#include "harness/small_stacks.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Without the stack asked for there is nothing to run the body on.
void Abort(const char* what) {
  std::fprintf(stderr, "small stacks: %s failed\n", what);
  std::abort();
}

// makecontext passes only ints: the body reaches the coroutine through this.
thread_local const std::function<void()>* tCoroutineBody = nullptr;

void RunCoroutineBody() { (*tCoroutineBody)(); }

}  // namespace

void RunOnThreadWithStack(size_t stackBytes, const std::function<void()>& body) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, stackBytes) != 0) {
    Abort("pthread_attr_setstacksize");
  }
  pthread_t thread;
  // Capture-free, so it converts to the plain function pointer pthread_create needs; body outlives
  // the thread because of the join.
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  if (pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)) != 0) {
    Abort("pthread_create");
  }
  pthread_attr_destroy(&attributes);
  if (pthread_join(thread, nullptr) != 0) Abort("pthread_join");
}

void RunOnCoroutineStack(size_t stackBytes, const std::function<void()>& body) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* mapping = mmap(nullptr, stackBytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) Abort("mmap");
  // The lowest page of the mapping is the guard, so running off the bottom of the stack faults
  // there.
  if (mprotect(mapping, page, PROT_NONE) != 0) Abort("mprotect");  // stacks grow downwards

  ucontext_t caller;
  ucontext_t coroutine;
  if (getcontext(&coroutine) != 0) Abort("getcontext");
  coroutine.uc_stack.ss_sp = static_cast<char*>(mapping) + page;
  coroutine.uc_stack.ss_size = stackBytes;
  // When RunCoroutineBody returns, control goes back to caller, just after the swapcontext below.
  coroutine.uc_link = &caller;
  makecontext(&coroutine, RunCoroutineBody, 0);
  // This is thread_local, so coroutines started on different threads at once each find their own
  // body.
  tCoroutineBody = &body;
  if (swapcontext(&caller, &coroutine) != 0) Abort("swapcontext");
  tCoroutineBody = nullptr;
  munmap(mapping, stackBytes + page);
}

#include "harness/small_stacks.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <gtest/gtest.h>

void RunOnThreadWithStack(size_t stackBytes, const std::function<void()>& body) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

namespace {

// makecontext passes only ints: the body reaches the coroutine through this.
thread_local const std::function<void()>* tCoroutineBody = nullptr;

void RunCoroutineBody() { (*tCoroutineBody)(); }

}  // namespace

void RunOnCoroutineStack(size_t stackBytes, const std::function<void()>& body) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* mapping = mmap(nullptr, stackBytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  ASSERT_EQ(mprotect(mapping, page, PROT_NONE), 0);  // stacks grow downwards

  ucontext_t caller;
  ucontext_t coroutine;
  ASSERT_EQ(getcontext(&coroutine), 0);
  coroutine.uc_stack.ss_sp = static_cast<char*>(mapping) + page;
  coroutine.uc_stack.ss_size = stackBytes;
  coroutine.uc_link = &caller;
  makecontext(&coroutine, RunCoroutineBody, 0);
  tCoroutineBody = &body;
  ASSERT_EQ(swapcontext(&caller, &coroutine), 0);
  tCoroutineBody = nullptr;
  munmap(mapping, stackBytes + page);
}

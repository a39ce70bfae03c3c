// Linux form: sigpending() gives the thread's and the process's pending
// signals together; only /proc/thread-self/status tells them apart (SigPnd
// for the thread, ShdPnd for the process).
#include "platform/own_sigpipe.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

sigset_t SigpipeOnly() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  return pipe;
}

// The calling thread's own pending signals as the kernel's bit mask (bit
// n-1 for signal n); false when they cannot be read.
bool ReadThreadPendingMask(unsigned long long* mask) {
  const int descriptor = open("/proc/thread-self/status", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  char text[8192];
  size_t length = 0;
  while (length < sizeof text - 1) {
    const ssize_t n = read(descriptor, text + length, sizeof text - 1 - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<size_t>(n);
  }
  close(descriptor);
  text[length] = '\0';
  constexpr char kField[] = "\nSigPnd:";
  const char* line = std::strstr(text, kField);
  if (line == nullptr) return false;
  const char* digits = line + sizeof kField - 1;
  char* end = nullptr;
  *mask = std::strtoull(digits, &end, 16);
  return end != digits;
}

}  // namespace

OwnSigpipe::OwnSigpipe() {
  const sigset_t pipe = SigpipeOnly();
  pthread_sigmask(SIG_BLOCK, &pipe, &previousMask_);
  before_ = ThreadHasSigpipe();
}

OwnSigpipe::~OwnSigpipe() { pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr); }

OwnSigpipe::Pending OwnSigpipe::ThreadHasSigpipe() {
  // Mostly nothing is pending at all, which needs no read of /proc.
  sigset_t any;
  if (sigpending(&any) == 0 && sigismember(&any, SIGPIPE) == 0) return Pending::kNo;
  unsigned long long mask = 0;
  if (!ReadThreadPendingMask(&mask)) return Pending::kUnknown;
  return (mask >> (SIGPIPE - 1)) & 1 ? Pending::kYes : Pending::kNo;
}

void OwnSigpipe::TakeRaised() {
  // A SIGPIPE the thread had before is the host's: the write's merged into
  // it, and taking one would take the host's.
  if (before_ == Pending::kYes) return;
  if (ThreadHasSigpipe() == Pending::kNo) return;
  // The thread's own is taken before the process's, so one pending for the
  // process stays.
  const sigset_t pipe = SigpipeOnly();
  const timespec now = {0, 0};
  while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
  }
}

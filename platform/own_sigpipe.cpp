// Linux form: sigpending() gives the thread's and the process's pending
// signals together; only /proc/thread-self/status tells them apart (SigPnd
// for the thread, ShdPnd for the process).
#include "platform/own_sigpipe.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

sigset_t SigpipeOnly() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  return pipe;
}

// The calling thread's own pending signals as the kernel's bit mask (bit
// n-1 for signal n); false when they cannot be read. The file is matched as
// it streams in pieces, with no copy of it: the Groups line, which comes
// before SigPnd, runs to hundreds of KiB for a thread in many groups.
bool ReadThreadPendingMask(unsigned long long* mask) {
  const int descriptor = open("/proc/thread-self/status", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  constexpr char kField[] = "SigPnd:";
  constexpr size_t kFieldLength = sizeof kField - 1;
  size_t matched = 0;  // of kField at the start of the line; past it once the line is another
  int digits = 0;
  unsigned long long value = 0;
  bool done = false;
  char text[4096];
  while (!done) {
    const ssize_t n = read(descriptor, text, sizeof text);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !done; ++i) {
      const char c = text[i];
      if (matched < kFieldLength) {
        matched = c == kField[matched] ? matched + 1 : kFieldLength + 1;
      } else if (matched == kFieldLength) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit >= 0) {
          value = value << 4 | static_cast<unsigned long long>(digit);
          ++digits;
        } else if (digits > 0 || (c != '\t' && c != ' ')) {
          done = true;
        }
      }
      if (c == '\n' && !done) matched = 0;
    }
  }
  close(descriptor);
  *mask = value;
  return digits > 0;
}

}  // namespace

OwnSigpipe::OwnSigpipe() {
  const sigset_t pipe = SigpipeOnly();
  pthread_sigmask(SIG_BLOCK, &pipe, &previousMask_);
  before_ = PendingSigpipe();
}

OwnSigpipe::~OwnSigpipe() { pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr); }

OwnSigpipe::Pending OwnSigpipe::PendingSigpipe() {
  // Mostly nothing is pending at all, which needs no read of /proc.
  sigset_t any;
  if (sigpending(&any) == 0 && sigismember(&any, SIGPIPE) == 0) return Pending::kNone;
  unsigned long long mask = 0;
  if (!ReadThreadPendingMask(&mask)) return Pending::kUnknown;
  return (mask >> (SIGPIPE - 1)) & 1 ? Pending::kThread : Pending::kProcessOnly;
}

void OwnSigpipe::TakeRaised() {
  // A SIGPIPE the thread had before is the host's: the write's merged into
  // it, and taking one would take the host's. One pending where the thread's
  // own set could not be read may be the thread's.
  if (before_ == Pending::kThread || before_ == Pending::kUnknown) return;
  const Pending now = PendingSigpipe();
  if (now == Pending::kNone || now == Pending::kProcessOnly) return;
  // Unread now, but none pending at all before: the one pending is new. Had
  // the process one, taking one might take the process's, should the write
  // have raised none; the host gets a second one instead.
  if (now == Pending::kUnknown && before_ == Pending::kProcessOnly) return;
  // The thread's own is taken before the process's, so one pending for the
  // process stays.
  const sigset_t pipe = SigpipeOnly();
  const timespec immediately = {0, 0};
  while (sigtimedwait(&pipe, nullptr, &immediately) < 0 && errno == EINTR) {
  }
}

// Keeps the SIGPIPE that a write of the library's own raises from the host:
// a FIFO's reader that leaves during a write would otherwise end a host that
// keeps SIGPIPE's default action. Linux; the process's signal actions are
// never touched. Only a write to a pipe, FIFO or socket raises SIGPIPE, and
// only such a write is made under an OwnSigpipe: a write to any other file
// leaves the thread's mask alone, so that a SIGPIPE the host aims at the
// thread meanwhile reaches it.
#pragma once

#include <signal.h>

// Holds SIGPIPE blocked on the calling thread for the object's life, so
// that a write whose reader has left fails with EPIPE (or ends short)
// instead of ending the process, and notes whether the thread had a SIGPIPE
// of its own pending at the start.
class OwnSigpipe {
 public:
  OwnSigpipe();
  ~OwnSigpipe();  // the thread's mask as it was
  OwnSigpipe(const OwnSigpipe&) = delete;
  OwnSigpipe& operator=(const OwnSigpipe&) = delete;

  // Called after writes to a pipe, FIFO or socket of which one ended short
  // or with EPIPE, the two ways such a write that raised SIGPIPE returns
  // (from any other file, neither is a sign of one). Takes one SIGPIPE if
  // the thread's own (not the process's) became pending since the start;
  // one pending before stays, and the write's merged into it. Where the
  // thread's own set cannot be read, takes one only if no SIGPIPE at all was
  // pending at the start: one pending for the process then gets the write's
  // beside it.
  void TakeRaised();

 private:
  // Who holds a SIGPIPE: nobody, the thread (perhaps the process too), the
  // process only, or someone, where the thread's own set cannot be read.
  enum class Pending { kNone, kThread, kProcessOnly, kUnknown };
  static Pending PendingSigpipe();

  sigset_t previousMask_;
  Pending before_;
};

// The compile guard: PCRE asks it at every level of each recursion of its
// compiler. A non-zero answer makes the compile fail where it nests groups or
// measures a lookbehind, so that "regexp" gives 0, and elsewhere makes it
// compile the pattern more plainly.
#include "functions/pcre_compile_guard.h"

#include <pcre.h>

#include <cstddef>
#include <cstdint>

#include "functions/stack_limit.h"

namespace {

// Below the frame that asks: one more nesting level of the compiler with the
// functions it calls that do not ask (a few hundred bytes), and room for a
// signal handler.
constexpr size_t kReserveBytes = 16 * 1024;
// Where the bounds are unknown: the most the compiler may use, measured from
// the mark, before it is refused. About 20 nesting levels.
constexpr size_t kUnknownStackBudgetBytes = 20 * 1024;

thread_local uintptr_t tCompileStart = 0;

uintptr_t FramePosition() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

int CompileStackGuard() {
  const size_t remaining = StackBytesRemaining();
  if (remaining != kStackUnknown) return remaining < kReserveBytes ? 1 : 0;
  const uintptr_t here = FramePosition();
  return tCompileStart > here && tCompileStart - here > kUnknownStackBudgetBytes ? 1 : 0;
}

}  // namespace

__attribute__((noinline)) void ArmPcreCompileGuard() {
  // A static's thread-safe initialisation: the hook is written once, before
  // any thread's first compile can read it.
  static const bool installed = (pcre_stack_guard = CompileStackGuard, true);
  (void)installed;
  // The thread's first call reads its stack bounds; here, not deep inside a
  // compile, since reading them may itself take a few kilobytes.
  (void)StackBytesRemaining();
  tCompileStart = FramePosition();
}

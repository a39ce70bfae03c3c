// regexp(pattern, subject) gives 1 when the PCRE pattern matches somewhere
// in the subject and 0 otherwise, never an error or NULL. The pattern is
// compiled afresh on every call and released before the call ends.
#include "functions/regexp.h"

#include <pcre.h>

#include "functions/stack_limit.h"

std::atomic<uint32_t> gRegExCompileOptions{0xA00};  // PCRE_UTF8 | PCRE_UNGREEDY
std::atomic<uint32_t> gRegExExecuteOptions{0};

namespace {

constexpr unsigned long kDefaultRecursionLimit = 10000000;
// Left untouched below the matcher's deepest frame, for the functions it
// calls at the leaves and for a signal handler that may run meanwhile.
constexpr size_t kStackReserveBytes = 32 * 1024;
// Assumed when the thread's stack bounds cannot be read.
constexpr size_t kAssumedStackBytes = 128 * 1024;
// Used should PCRE not report its matcher frame size.
constexpr size_t kFallbackFrameBytes = 1024;
constexpr int kOffsetVectorSize = 51;  // the whole match and 16 groups

// The size of one matcher frame, by PCRE's documented probe (it answers minus
// that size); it is fixed for the loaded PCRE, so it is asked once.
size_t MatcherFrameBytes() {
  const int probe = pcre_exec(nullptr, nullptr, nullptr, -999, -999, 0, nullptr, 0);
  return probe < 0 ? static_cast<size_t>(-static_cast<long>(probe)) : kFallbackFrameBytes;
}

// Returns how deep PCRE's matcher may recurse in stackBytes of stack.
// This PCRE keeps one frame per recursion level on the machine stack, with a
// default depth limit far beyond any thread's stack: without this bound a
// pattern such as (a|b)*c over a long subject overflows the stack and takes
// the host process down. Reaching the bound is an error that gives 0.
unsigned long RecursionLimitFor(size_t stackBytes) {
  static const size_t frameBytes = MatcherFrameBytes();
  if (stackBytes <= kStackReserveBytes) return 0;
  const size_t levels = (stackBytes - kStackReserveBytes) / frameBytes;
  return levels < kDefaultRecursionLimit ? static_cast<unsigned long>(levels) : kDefaultRecursionLimit;
}

// The compiler recurses once per nested group, up to 250 deep, which on a
// small thread stack is more than there is: PCRE asks this guard at every
// level and refuses the pattern (so "regexp" gives 0) when it answers
// non-zero. A guard someone installed before us is still asked first.
int (*gPreviousStackGuard)(void) = nullptr;

int CompileStackGuard() {
  if (gPreviousStackGuard != nullptr && gPreviousStackGuard() != 0) return 1;
  const size_t stackBytes = StackBytesRemaining();
  return stackBytes != kStackUnknown && stackBytes <= kStackReserveBytes ? 1 : 0;
}

// The hook is PCRE's, shared by the whole process: set it when the library
// is loaded and give it back before the library's code is unmapped.
__attribute__((constructor)) void InstallCompileStackGuard() {
  gPreviousStackGuard = pcre_stack_guard;
  pcre_stack_guard = CompileStackGuard;
}

__attribute__((destructor)) void RemoveCompileStackGuard() {
  if (pcre_stack_guard == CompileStackGuard) pcre_stack_guard = gPreviousStackGuard;
}

// The option word as handed to PCRE: every bit but PCRE_NO_UTF8_CHECK. The
// host hands over texts that need not be valid UTF-8 (a blob cast to text
// keeps its bytes), and PCRE given such a text unchecked may read past its
// end or loop; checked, it is refused like any other bad pattern or subject.
int PcreOptions(const std::atomic<uint32_t>& word) {
  return static_cast<int>(word.load(std::memory_order_relaxed) & ~static_cast<uint32_t>(PCRE_NO_UTF8_CHECK));
}

}  // namespace

template <class Host>
void RegexpFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const char* pattern = reinterpret_cast<const char*>(Host::value_text(argv[0]));
  const char* subject = reinterpret_cast<const char*>(Host::value_text(argv[1]));
  const int subjectLength = Host::value_bytes(argv[1]);
  // A pattern without text is one that cannot be compiled.
  if (pattern == nullptr) {
    Host::result_int(context, 0);
    return;
  }
  int errorCode = 0;
  const char* errorText = nullptr;
  int errorOffset = 0;
  pcre* compiled = pcre_compile2(pattern, PcreOptions(gRegExCompileOptions), &errorCode, &errorText, &errorOffset,
                                 nullptr);
  if (compiled == nullptr) {
    Host::result_int(context, 0);
    return;
  }
  const size_t stackBytes = StackBytesRemaining();
  pcre_extra limits = {};
  limits.flags = PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  limits.match_limit_recursion = RecursionLimitFor(stackBytes == kStackUnknown ? kAssumedStackBytes : stackBytes);
  int offsets[kOffsetVectorSize];
  const int rc = pcre_exec(compiled, &limits, subject, subjectLength, 0,
                           PcreOptions(gRegExExecuteOptions), offsets, kOffsetVectorSize);
  (*pcre_free)(compiled);
  Host::result_int(context, rc >= 0 ? 1 : 0);
}

template <class Host>
void SetRegExCompileOptionsFunction(typename Host::Context*, int, typename Host::Value** argv) {
  gRegExCompileOptions.store(static_cast<uint32_t>(Host::value_int(argv[0])), std::memory_order_relaxed);
}

template <class Host>
void SetRegExExecuteOptionsFunction(typename Host::Context*, int, typename Host::Value** argv) {
  gRegExExecuteOptions.store(static_cast<uint32_t>(Host::value_int(argv[0])), std::memory_order_relaxed);
}

VYX_INSTANTIATE_SCALAR(RegexpFunction);
VYX_INSTANTIATE_SCALAR(SetRegExCompileOptionsFunction);
VYX_INSTANTIATE_SCALAR(SetRegExExecuteOptionsFunction);

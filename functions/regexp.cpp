// regexp(pattern, subject) gives 1 when the PCRE pattern matches somewhere
// in the subject and 0 otherwise, never an error or NULL. The pattern is
// compiled afresh on every call and released before the call ends. PCRE is
// the library's own copy, whose matcher keeps its backtracking frames on the
// heap: a deep match needs no machine stack, only PCRE's limits bound it.
#include "functions/regexp.h"

#include <pcre.h>

#include "functions/pcre_compile_guard.h"

std::atomic<uint32_t> gRegExCompileOptions{0xA00};  // PCRE_UTF8 | PCRE_UNGREEDY
std::atomic<uint32_t> gRegExExecuteOptions{0};

namespace {

constexpr int kOffsetVectorSize = 51;  // the whole match and 16 groups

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
  ArmPcreCompileGuard();
  int errorCode = 0;
  const char* errorText = nullptr;
  int errorOffset = 0;
  pcre* compiled = pcre_compile2(pattern, PcreOptions(gRegExCompileOptions), &errorCode, &errorText, &errorOffset,
                                 nullptr);
  if (compiled == nullptr) {
    Host::result_int(context, 0);
    return;
  }
  int offsets[kOffsetVectorSize];
  const int rc = pcre_exec(compiled, nullptr, subject, subjectLength, 0,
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

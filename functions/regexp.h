// "regexp" (also SQLite's REGEXP operator) backed by PCRE, and the two SQL
// functions that set the process-wide PCRE option words it compiles and
// matches with.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/hosts.h"

// Options handed to pcre_compile2 and pcre_exec, all but the bit that would
// turn off PCRE's UTF-8 check. Shared by every connection and host; read once
// per call, stored whole by the setters.
// Compile starts at UTF-8 mode with lazy quantifiers (0xA00), match at 0.
extern std::atomic<uint32_t> gRegExCompileOptions;
extern std::atomic<uint32_t> gRegExExecuteOptions;

VYX_DECLARE_SCALAR(RegexpFunction);
VYX_DECLARE_SCALAR(SetRegExCompileOptionsFunction);
VYX_DECLARE_SCALAR(SetRegExExecuteOptionsFunction);

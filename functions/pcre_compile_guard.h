// Keeps PCRE's pattern compiler from running off the end of the machine
// stack. The compiler recurses once per nested group (up to 250 deep, about
// 0.7 KB a level), and its passes over the compiled groups recurse along
// nested groups and subroutine calls, even in this library's PCRE whose
// matcher keeps its frames on the heap; on a small thread or coroutine stack
// that is more than there is. The library's PCRE asks the guard at every one
// of those levels.
#pragma once

// Call just before each compile: installs the guard in the library's own
// PCRE (never in a PCRE the host loaded) the first time, and marks where this
// thread's compile starts, from which the guard measures the compiler's depth
// where the thread's stack bounds cannot be read (a coroutine's stack).
void ArmPcreCompileGuard();

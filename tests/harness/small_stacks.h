// Runs test code on small machine stacks, as hosts do: a thread created with
// a small stack, and a coroutine stack switched to with swapcontext (as
// green-thread runtimes do), which no thread's bounds describe. Free of the
// test framework, so that the benchmark and the fuzzer run on them too; a
// stack that cannot be made ends the program.
#pragma once

#include <cstddef>
#include <functional>

// Runs body on a new thread whose whole stack is stackBytes, and joins it.
void RunOnThreadWithStack(size_t stackBytes, const std::function<void()>& body);

// Runs body on a coroutine stack of stackBytes taken from mmap, with an
// inaccessible guard page below it, and switches back when body returns.
void RunOnCoroutineStack(size_t stackBytes, const std::function<void()>& body);

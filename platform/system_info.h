// What the library asks of the operating system about the machine and the
// account it runs under: the computer's name and the user's name as UTF-16
// text in a caller's buffer.
#pragma once

#include <cstdint>

// Writes the computer's name and a terminating zero unit into buffer, which
// holds *size code units. Returns nonzero on success and 0 on failure: a name
// that does not fit together with its terminator, or that the system cannot
// give as text. *size is not changed. Stands in for GetComputerNameW: the
// host name (gethostname) taken as UTF-8.
int GetComputerNameW(char16_t* buffer, uint32_t* size);

// The same contract for the name of the account of the calling thread's
// effective user id, from its passwd entry (never from the environment,
// which does not say who the account is). No passwd entry is a failure.
int GetUserNameW(char16_t* buffer, uint32_t* size);

// Converts length bytes of strict UTF-8 into out, followed by a zero unit,
// within capacity code units. Returns the number of units before the zero,
// or -1 when the bytes are not valid UTF-8 (overlong forms, surrogates,
// values beyond U+10FFFF, cut sequences) or do not fit with the terminator.
int64_t Utf8ToUtf16(const char* bytes, int64_t length, char16_t* out, int64_t capacity);

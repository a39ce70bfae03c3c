// Naive substring search over NUL-terminated texts of bytes or of UTF-16 code
// units, and the non-overlapping occurrence scan built on it. Free of host
// types: the field, position and Nth-field functions share these routines.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns a pointer to the first unit of the first occurrence of needle in
// haystack, or null when there is none. An empty needle is found at the start
// of any haystack, an empty one included. Neither text is read past its
// terminator; no allocation.
const char* FindSubstring8(const char* haystack, const char* needle);
const char16_t* FindSubstring16(const char16_t* haystack, const char16_t* needle);

// Walks the occurrences of a non-empty separator through a text from left to
// right, never overlapping: each search starts just after the end of the
// previous occurrence, so in "aaa" the separator "aa" occurs once, at the start.
template <class Unit>
struct OccurrenceScan {
  const Unit* rest;  // where the next search starts: after the last occurrence
  const Unit* separator;
  std::size_t separatorLength;
};

// Starts a scan of text; separator must not be empty.
OccurrenceScan<char> StartScan(const char* text, const char* separator);
OccurrenceScan<char16_t> StartScan(const char16_t* text, const char16_t* separator);

// Returns the next occurrence and moves past it, or null when the rest of the
// text holds none (the scan then stays where it was).
const char* NextOccurrence(OccurrenceScan<char>* scan);
const char16_t* NextOccurrence(OccurrenceScan<char16_t>* scan);

// The number of occurrences the scan meets in the whole text.
int64_t CountOccurrences(const char* text, const char* separator);
int64_t CountOccurrences(const char16_t* text, const char16_t* separator);

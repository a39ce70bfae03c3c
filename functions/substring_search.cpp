// Substring search and the occurrence scan, written once over the unit type
// and instantiated for bytes and for UTF-16 code units.
#include "functions/substring_search.h"

namespace {

template <class Unit>
const Unit* FindSubstring(const Unit* haystack, const Unit* needle) {
  if (needle[0] == 0) return haystack;
  for (const Unit* at = haystack; *at != 0; ++at) {
    if (*at != needle[0]) continue;
    std::size_t i = 1;
    // Stops at the needle's end (found), a difference, or the haystack's end;
    // a haystack terminator always differs from a needle unit, so the
    // haystack is never read past its end.
    while (needle[i] != 0 && at[i] == needle[i]) ++i;
    if (needle[i] == 0) return at;
  }
  return nullptr;
}

template <class Unit>
OccurrenceScan<Unit> Start(const Unit* text, const Unit* separator) {
  std::size_t length = 0;
  while (separator[length] != 0) ++length;
  return {text, separator, length};
}

template <class Unit>
const Unit* Next(OccurrenceScan<Unit>* scan) {
  const Unit* found = FindSubstring(scan->rest, scan->separator);
  if (found != nullptr) scan->rest = found + scan->separatorLength;
  return found;
}

template <class Unit>
int64_t Count(const Unit* text, const Unit* separator) {
  OccurrenceScan<Unit> scan = Start(text, separator);
  int64_t count = 0;
  while (Next(&scan) != nullptr) ++count;
  return count;
}

}  // namespace

const char* FindSubstring8(const char* haystack, const char* needle) { return FindSubstring(haystack, needle); }
const char16_t* FindSubstring16(const char16_t* haystack, const char16_t* needle) {
  return FindSubstring(haystack, needle);
}

OccurrenceScan<char> StartScan(const char* text, const char* separator) { return Start(text, separator); }
OccurrenceScan<char16_t> StartScan(const char16_t* text, const char16_t* separator) {
  return Start(text, separator);
}

const char* NextOccurrence(OccurrenceScan<char>* scan) { return Next(scan); }
const char16_t* NextOccurrence(OccurrenceScan<char16_t>* scan) { return Next(scan); }

int64_t CountOccurrences(const char* text, const char* separator) { return Count(text, separator); }
int64_t CountOccurrences(const char16_t* text, const char16_t* separator) { return Count(text, separator); }

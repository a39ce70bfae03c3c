// Field counts and positions. Texts end at their first zero unit; occurrences
// are placed by the non-overlapping scan. No allocation: results are integers
// or the empty text.
#include "functions/fields.h"

#include <cstdint>

#include "functions/substring_search.h"
#include "functions/text_arguments.h"

namespace {

// 0 fields in an empty text (the separator is then not read), 1 for an empty
// separator, else one more than the occurrences of the separator: separators
// at either end or side by side bound empty fields, which count.
template <class Host, class Unit, const Unit* (*Read)(typename Host::Value*)>
void CountFields(typename Host::Context* context, typename Host::Value** argv) {
  const Unit* text = Read(argv[0]);
  if (text[0] == 0) {
    Host::result_int(context, 0);
    return;
  }
  const Unit* separator = Read(argv[1]);
  // Counted in 64 bits: a text of 2^31 - 1 one-unit separators has one field
  // more than a 32-bit int holds, and only such a count goes as a 64-bit one.
  const int64_t count = separator[0] == 0 ? 1 : 1 + CountOccurrences(text, separator);
  if (count <= INT32_MAX) {
    Host::result_int(context, static_cast<int>(count));
  } else {
    Host::result_int64(context, count);
  }
}

// Reads the text and the searched text as UTF-16; false, with the empty TEXT
// result set, when either is empty (the second is not read if the first is).
template <class Host>
bool ReadInstrArguments(typename Host::Context* context, typename Host::Value** argv, const char16_t** text,
                        const char16_t** searched) {
  *text = ArgumentText16<Host>(argv[0]);
  if ((*text)[0] != 0) {
    *searched = ArgumentText16<Host>(argv[1]);
    if ((*searched)[0] != 0) return true;
  }
  ResultEmptyText<Host>(context);
  return false;
}

// 1-based position in code units, or -1 for no occurrence.
template <class Host>
void ResultPosition(typename Host::Context* context, const char16_t* text, const char16_t* occurrence) {
  Host::result_int(context, occurrence != nullptr ? static_cast<int>(occurrence - text) + 1 : -1);
}

}  // namespace

template <class Host>
void CountFields8Function(typename Host::Context* context, int, typename Host::Value** argv) {
  CountFields<Host, char, ArgumentText8<Host>>(context, argv);
}

template <class Host>
void CountFields16Function(typename Host::Context* context, int, typename Host::Value** argv) {
  CountFields<Host, char16_t, ArgumentText16<Host>>(context, argv);
}

// Registered for UTF-8 but reads UTF-16 on purpose: positions are counted in
// UTF-16 code units whatever the database encoding, so a character outside
// the Basic Multilingual Plane takes two.
template <class Host>
void InstrFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const char16_t* text;
  const char16_t* searched;
  if (!ReadInstrArguments<Host>(context, argv, &text, &searched)) return;
  ResultPosition<Host>(context, text, FindSubstring16(text, searched));
}

// The last occurrence the left-to-right non-overlapping scan meets, not the
// last one anywhere: in 'aaa', 'aa' is at 1, not 2.
template <class Host>
void InstrRevFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const char16_t* text;
  const char16_t* searched;
  if (!ReadInstrArguments<Host>(context, argv, &text, &searched)) return;
  OccurrenceScan<char16_t> scan = StartScan(text, searched);
  const char16_t* last = nullptr;
  while (const char16_t* found = NextOccurrence(&scan)) last = found;
  ResultPosition<Host>(context, text, last);
}

VYX_INSTANTIATE_SCALAR(CountFields8Function);
VYX_INSTANTIATE_SCALAR(CountFields16Function);
VYX_INSTANTIATE_SCALAR(InstrFunction);
VYX_INSTANTIATE_SCALAR(InstrRevFunction);

// Fills the text-folding tables once per process: identity everywhere, then
// the decomposition set, the fullwidth forms and the special rows.
#include "functions/fold_tables.h"

#include <mutex>

char16_t AccentFoldTable[65536];
char16_t CaseInsensitiveFoldTable[65536];

namespace {

struct SpecialRow {
  char16_t codePoint;
  char16_t accentFold;           // 0: the AccentFoldTable entry stays itself
  char16_t caseInsensitiveFold;  // 0: the CaseInsensitiveFoldTable entry stays itself
};

// Letters with no canonical decomposition that users nonetheless expect to
// fold (stroke, sharp s, eth, thorn), Greek symbol variants, typographic marks.
constexpr SpecialRow kSpecialRows[] = {
    {0x00B5, 0, 0x039C},      {0x00D0, 0x0044, 0x0064}, {0x00D8, 0x004F, 0x006F}, {0x00DE, 0x0050, 0x0070},
    {0x00DF, 0x0073, 0x0053}, {0x00F0, 0x0064, 0x0064}, {0x00F8, 0x006F, 0x006F}, {0x00FE, 0x0070, 0x0070},
    {0x0141, 0x004C, 0x004C}, {0x0142, 0x006C, 0x006C}, {0x017F, 0, 0x0073},      {0x0345, 0, 0x0399},
    {0x03D0, 0, 0x0392},      {0x03D1, 0, 0x0398},      {0x03D5, 0, 0x03A6},      {0x03D6, 0, 0x03A0},
    {0x03F0, 0, 0x039A},      {0x03F1, 0, 0x03A1},      {0x03F4, 0, 0x0398},      {0x03F5, 0, 0x0395},
    {0x1E9B, 0, 0x0073},      {0x1E9E, 0x0053, 0x0053}, {0x2013, 0x002D, 0x002D}, {0x2014, 0x002D, 0x002D},
    {0x2018, 0x0027, 0x0027}, {0x2019, 0x0027, 0x0027}, {0x2022, 0x002A, 0x002A},
};

bool IsAsciiCapital(char16_t c) { return c >= u'A' && c <= u'Z'; }
char16_t LowerAscii(char16_t c) { return IsAsciiCapital(c) ? static_cast<char16_t>(c + 0x20) : c; }

// Greek capitals are U+0391-U+03A9, their small letters 0x20 higher; final
// sigma U+03C2 sits where no capital does and goes to U+03A3.
char16_t UpperGreek(char16_t c) {
  if (c == 0x03C2) return 0x03A3;
  return c >= 0x03B1 ? static_cast<char16_t>(c - 0x20) : c;
}

void FillFoldTables() {
  for (int i = 0; i < 65536; ++i) {
    AccentFoldTable[i] = static_cast<char16_t>(i);
    CaseInsensitiveFoldTable[i] = static_cast<char16_t>(i);
  }
  for (char16_t c = u'a'; c <= u'z'; ++c) CaseInsensitiveFoldTable[c] = static_cast<char16_t>(c - 0x20);
  for (const FoldPair& pair : DecompositionBases) {
    AccentFoldTable[pair.codePoint] = pair.base;
    CaseInsensitiveFoldTable[pair.codePoint] = pair.base < 0x80 ? LowerAscii(pair.base) : UpperGreek(pair.base);
  }
  for (char16_t c = 0x0391; c <= 0x03A9; ++c) {
    if (c != 0x03A2) CaseInsensitiveFoldTable[c] = static_cast<char16_t>(c + 0x20);  // U+03A2 is unassigned
  }
  for (char16_t c = 0x03B1; c <= 0x03C9; ++c) CaseInsensitiveFoldTable[c] = UpperGreek(c);
  AccentFoldTable[0x00A0] = u' ';
  CaseInsensitiveFoldTable[0x00A0] = u' ';
  for (char16_t c = 0xFF01; c <= 0xFF5E; ++c) {
    const char16_t ascii = static_cast<char16_t>(c - 0xFF01 + 0x21);
    AccentFoldTable[c] = ascii;
    CaseInsensitiveFoldTable[c] = LowerAscii(ascii);
  }
  for (const SpecialRow& row : kSpecialRows) {
    if (row.accentFold != 0) AccentFoldTable[row.codePoint] = row.accentFold;
    if (row.caseInsensitiveFold != 0) CaseInsensitiveFoldTable[row.codePoint] = row.caseInsensitiveFold;
  }
}

}  // namespace

// Readers index the tables with no lock while another connection may be
// starting up: only the first call writes, so a filled entry never changes.
void InitFoldTables() {
  static std::once_flag filled;
  std::call_once(filled, FillFoldTables);
}

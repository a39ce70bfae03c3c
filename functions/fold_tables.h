// The two text-folding tables: one UTF-16 code unit in, its folded unit out,
// by a single array access. Both hold zeros until InitFoldTables first runs,
// and never change after that.
#pragma once

// Letters with diacritics become their base letter in their own case;
// no-break space, fullwidth forms and a few marks become ASCII.
extern char16_t AccentFoldTable[65536];

// As AccentFoldTable, but: plain a-z go to A-Z, Latin letters with
// diacritics go to the SMALL base letter, Greek letters with diacritics go to
// the CAPITAL base, and plain Greek capitals and small letters swap case.
extern char16_t CaseInsensitiveFoldTable[65536];

// Fills both tables the first time it runs in the process; every later call,
// on any thread, waits for that fill to be complete and writes nothing.
void InitFoldTables();

// A code point and its canonical base (the first code point of its NFD form).
struct FoldPair {
  char16_t codePoint;
  char16_t base;
};

// Every BMP code point whose canonical base differs from it and is an ASCII
// character or a basic Greek letter, in code point order (generated data).
inline constexpr int kDecompositionBaseCount = 734;
extern const FoldPair DecompositionBases[kDecompositionBaseCount];

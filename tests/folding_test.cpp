// RemoveAccentsVYX, RemoveAccentsCaseInsensitiveVYX and SoundExVYX on every
// host and encoding.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "harness/test_host.h"

namespace {

class FoldingTest : public HostTest {};

// The accent table keeps case and never changes the number of units, so ß becomes a single 's', Þ
// becomes 'P', and ſ and Ǣ come through unchanged. Numbers are taken in their text form.
TEST_P(FoldingTest, RemoveAccentsKeepsCase) {
  ExpectCases(connection, {
                              {"RemoveAccentsVYX('Crème Brûlée')", "'Creme Brulee'"},
                              {"RemoveAccentsVYX('Ångström')", "'Angstrom'"},
                              {"RemoveAccentsVYX('Straße')", "'Strase'"},
                              {"RemoveAccentsVYX('Łódź')", "'Lodz'"},
                              {"RemoveAccentsVYX('Þór')", "'Por'"},
                              {"RemoveAccentsVYX('ＡＢＣａｂｃ')", "'ABCabc'"},
                              {"RemoveAccentsVYX('Αθήνα')", "'Αθηνα'"},
                              {"RemoveAccentsVYX('ἄλφα')", "'αλφα'"},
                              {"RemoveAccentsVYX('Ǣ')", "'Ǣ'"},
                              {"RemoveAccentsVYX('ſ')", "'ſ'"},
                              {"RemoveAccentsVYX('–‘’•—')", "'-''*-'"},
                              {"RemoveAccentsVYX('a' || char(160) || 'b')", "'a b'"},
                              {"RemoveAccentsVYX(123)", "'123'"},
                              {"RemoveAccentsVYX(1.5)", "'1.5'"},
                          });
}

// Plain ASCII letters are raised, but accented Latin letters fold to their lowercase base: in
// 'Crème' the 'r' becomes 'R' and the 'è' becomes 'e'. Greek letters without accents swap case,
// while accented Greek rises: 'Αθήνα' gives α, Θ, Η, Ν, Α.
TEST_P(FoldingTest, CaseInsensitiveFoldHasItsOwnCaseRule) {
  ExpectCases(connection, {
                              {"RemoveAccentsCaseInsensitiveVYX('Crème Brûlée')", "'CReME BRuLeE'"},
                              {"RemoveAccentsCaseInsensitiveVYX('naïve café')", "'NAiVE CAFe'"},
                              {"RemoveAccentsCaseInsensitiveVYX('Ångström')", "'aNGSTRoM'"},
                              {"RemoveAccentsCaseInsensitiveVYX('Straße')", "'STRASE'"},
                              {"RemoveAccentsCaseInsensitiveVYX('ÀÁa')", "'aaA'"},
                              {"RemoveAccentsCaseInsensitiveVYX('é')", "'e'"},
                              {"RemoveAccentsCaseInsensitiveVYX('ΑΒΓ')", "'αβγ'"},
                              {"RemoveAccentsCaseInsensitiveVYX('αβγ')", "'ΑΒΓ'"},
                              // Accented Greek letters sit between the capitals and
                              // the small letters; they must not take part in the swap.
                              {"RemoveAccentsCaseInsensitiveVYX('Αθήνα')", "'αΘΗΝΑ'"},
                              {"RemoveAccentsCaseInsensitiveVYX('ἄλφα')", "'ΑΛΦΑ'"},
                              {"RemoveAccentsCaseInsensitiveVYX('ς')", "'Σ'"},
                              {"RemoveAccentsCaseInsensitiveVYX('ＡＢＣａｂｃ')", "'abcabc'"},
                              {"RemoveAccentsCaseInsensitiveVYX('ſ')", "'s'"},
                              {"RemoveAccentsCaseInsensitiveVYX('Łł')", "'Ll'"},
                              {"RemoveAccentsCaseInsensitiveVYX('µ')", "'Μ'"},
                          });
}

// Only U+0300 to U+036F are dropped, and char(769) is U+0301. char(879, 837) are U+036F and
// U+0345, both in the range, so they vanish before any table is read. U+02FF, U+0370 and U+20D7
// lie just outside it and stay.
TEST_P(FoldingTest, CombiningDiacriticsAreDropped) {
  ExpectCases(connection, {
                              {"RemoveAccentsVYX('e' || char(769))", "'e'"},
                              {"RemoveAccentsVYX('x' || char(769, 770) || 'y')", "'xy'"},
                              {"RemoveAccentsVYX(char(769, 768))", "''"},
                              {"typeof(RemoveAccentsVYX(char(769, 768)))", "'text'"},
                              {"RemoveAccentsCaseInsensitiveVYX('e' || char(769))", "'E'"},
                              {"RemoveAccentsCaseInsensitiveVYX(char(879, 837) || 'a')", "'A'"},
                              // Marks outside U+0300-U+036F stay.
                              {"RemoveAccentsVYX('a' || char(8407)) = 'a' || char(8407)", "1"},
                              {"RemoveAccentsVYX('a' || char(767, 880)) = 'a' || char(767, 880)", "1"},
                          });
}

// The blob casts compare every byte, so a U+0000 in the middle cannot end a comparison early.
// char(128512) is U+1F600, which passes through as its two surrogate units.
TEST_P(FoldingTest, EveryOtherUnitIsKeptInPlace) {
  ExpectCases(connection, {
                              // Outside the Basic Multilingual Plane: the pair passes through.
                              {"RemoveAccentsVYX('a' || char(128512) || 'b')", "'a😀b'"},
                              {"RemoveAccentsCaseInsensitiveVYX('a' || char(128512) || 'b')", "'A😀B'"},
                              // U+0000 is a unit of the text like any other.
                              {"CAST(RemoveAccentsVYX('é' || char(0) || 'Ü') AS BLOB) = CAST('e' || char(0) || 'U' AS BLOB)",
                               "1"},
                              {"CAST(RemoveAccentsCaseInsensitiveVYX('b' || char(0)) AS BLOB) = CAST('B' || char(0) AS BLOB)",
                               "1"},
                              {"SoundExVYX('R' || char(0) || 'bt')", "'R130'"},
                          });
}

// The expected codes fit letters being read through the case-insensitive table, with only A–Z
// counted: 'ł' folds to 'l' and is passed over, so 'łukasz' starts at 'U', while 'ß' folds to 'S'.
// Full-width letters fold to lowercase and give '0000', and a text with no countable letter also
// gives '0000'.
TEST_P(FoldingTest, SoundExCodesLatinLetters) {
  ExpectCases(connection, {
                              {"SoundExVYX('Robert')", "'R163'"},       {"SoundExVYX('Rupert')", "'R163'"},
                              {"SoundExVYX('Ashcraft')", "'A226'"},     {"SoundExVYX('Burroughs')", "'B622'"},
                              {"SoundExVYX('Tymczak')", "'T522'"},      {"SoundExVYX('Pfister')", "'P236'"},
                              {"SoundExVYX('Honeyman')", "'H555'"},     {"SoundExVYX('Washington')", "'W252'"},
                              {"SoundExVYX('Jackson')", "'J250'"},      {"SoundExVYX('Schmidt')", "'S530'"},
                              {"SoundExVYX('Lloyd')", "'L300'"},        {"SoundExVYX('Lee')", "'L000'"},
                              {"SoundExVYX('x')", "'X000'"},            {"SoundExVYX('T-t')", "'T000'"},
                              {"SoundExVYX('Tat')", "'T300'"},          {"SoundExVYX('A1B2')", "'A100'"},
                              {"SoundExVYX('ß')", "'S000'"},            {"SoundExVYX('ẞ')", "'S000'"},
                              {"SoundExVYX('Łukasz')", "'L220'"},       {"SoundExVYX('łukasz')", "'U220'"},
                              {"SoundExVYX('Émile')", "'M400'"},        {"SoundExVYX('Müller')", "'M460'"},
                              {"SoundExVYX('Ärger')", "'R260'"},        {"SoundExVYX('123')", "'0000'"},
                              {"SoundExVYX(' ')", "'0000'"},            {"SoundExVYX('ＲＯＢＥＲＴ')", "'0000'"},
                              {"SoundExVYX('robert')", "'R163'"},       {"SoundExVYX(char(128512) || 'b')", "'B000'"},
                              // Reading stops once four units are written.
                              {"SoundExVYX('Abcdefghijklmnopqrstuvwxyz')", "'A123'"},
                              {"length(SoundExVYX('Robert'))", "4"},
                          });
}

// In a UTF-16 database a blob's bytes are taken as UTF-16 units as they are,
// so a blob of odd length gives the functions an odd byte count.
TEST_P(FoldingTest, OddTrailingByteIsLeftOut) {
  // In these cases the unit C9 00 is read as U+00C9, which folds to 'E' and is shown as hex 4500;
  // the odd trailing byte is left out. X'42' therefore gives an empty text, and 'R', 'o' give
  // 'R000'.
  if (GetParam().encoding != Encoding::kUtf16) GTEST_SKIP() << "needs the blob's bytes as UTF-16";
  ExpectCases(connection, {
                              {"hex(RemoveAccentsVYX(X'C900'))", "'4500'"},
                              {"hex(RemoveAccentsVYX(X'C90042'))", "'4500'"},
                              {"RemoveAccentsCaseInsensitiveVYX(X'42')", "''"},
                              {"SoundExVYX(X'52006F0062')", "'R000'"},
                              {"SoundExVYX(X'42')", "''"},
                          });
}

// NULL is read as an empty text, and every function returns text for it, never NULL.
TEST_P(FoldingTest, EmptyAndNullGiveEmptyText) {
  for (const char* function : {"RemoveAccentsVYX", "RemoveAccentsCaseInsensitiveVYX", "SoundExVYX"}) {
    const std::string f = function;
    ExpectCases(connection, {
                                {f + "('')", "''"},
                                {f + "(NULL)", "''"},
                                {"typeof(" + f + "(NULL))", "'text'"},
                            });
  }
}

// Counts the mallocs and frees made through the server between the calls. Each non-empty accent
// call allocates one result buffer, even when the result is empty, and frees it afterwards. An
// empty input and SoundExVYX allocate nothing.
TEST_P(FoldingTest, AccentFunctionsHandTheHostOneBuffer) {
  if (connection.server() == nullptr) GTEST_SKIP() << "counts are kept by the emulated servers";
  // Only the emulated servers route allocations through this table, so other hosts skip the test
  // above.
  AllocationCounts& counts = *PrimaryTable(connection.server()->kind()).counts;
  struct Call {
    const char* expression;
    long mallocs;
  };
  for (const Call& call : {Call{"RemoveAccentsVYX('Crème')", 1}, Call{"RemoveAccentsCaseInsensitiveVYX('Crème')", 1},
                           Call{"RemoveAccentsVYX(char(769))", 1}, Call{"RemoveAccentsVYX('')", 0},
                           Call{"SoundExVYX('Robert')", 0}}) {
    const long mallocs = counts.mallocs;
    const long frees = counts.frees;
    connection.Eval(call.expression);
    // Frees must equal mallocs, so the buffer is released in the same call that made it.
    EXPECT_EQ(counts.mallocs - mallocs, call.mallocs) << call.expression;
    EXPECT_EQ(counts.frees - frees, call.mallocs) << call.expression;
  }
}

// A text bound without a copy and too large for the heap limit: the result
// buffer cannot be had, and the accent functions say so.
TEST_P(FoldingTest, FailedAllocationIsOutOfMemory) {
  // In a UTF-16 database the bound text is read in place, so the only large request is the
  // function's own buffer.
  if (GetParam().encoding != Encoding::kUtf16) GTEST_SKIP() << "the bound text must need no conversion";
  // 2^20 units make 2 MiB, twice the 1,000,000-byte margin allowed below.
  const std::u16string text(1 << 20, u'b');
  for (const char* function : {"RemoveAccentsVYX", "RemoveAccentsCaseInsensitiveVYX", "SoundExVYX"}) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(connection.db(), (std::string("SELECT ") + function + "(?1)").c_str(), -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    // Length -1: a terminated text spares SQLite a terminating copy.
    sqlite3_bind_text16(stmt, 1, text.c_str(), -1, SQLITE_STATIC);
    // The limit is measured from the memory in use now; the previous limit is restored right after
    // the step so later tests are not affected.
    const sqlite3_int64 previous = sqlite3_hard_heap_limit64(sqlite3_memory_used() + 1000000);
    const int rc = sqlite3_step(stmt);
    sqlite3_hard_heap_limit64(previous);
    // SoundExVYX allocates nothing, so it still returns a row; all the b's share one code and
    // collapse, giving 'B000'.
    if (std::string(function) == "SoundExVYX") {
      ASSERT_EQ(rc, SQLITE_ROW);
      EXPECT_EQ(RenderColumn(stmt), "'B000'");
    } else {
      EXPECT_EQ(rc, SQLITE_NOMEM) << function;
    }
    sqlite3_finalize(stmt);
  }
}

VYX_RUN_ON_ALL_HOSTS(FoldingTest);

}  // namespace

// The text-folding tables against an oracle built here from ICU's canonical
// decompositions and the folding rules: the tables compiled into this test,
// and the library's own tables seen through the accent functions on every
// host. Also: start-ups on several threads while others fold text.
#include <unicode/unorm2.h>

#include <atomic>
#include <thread>
#include <vector>

#include "functions/fold_tables.h"
#include "harness/test_host.h"

namespace {

// Greek capitals run from U+0391 to U+03A9 with the gap at U+03A2 left out, and the small letters
// from U+03B1 to U+03C9, so U+03C2 (final sigma) counts as a small letter.
bool IsGreekLetter(char16_t c) { return (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x03B1 && c <= 0x03C9); }
bool IsSurrogate(int c) { return c >= 0xD800 && c <= 0xDFFF; }

// The first code unit of the NFD form of c, as ICU gives it.
char16_t IcuCanonicalBase(char16_t c) {
  // A fresh status for each call, so a failure on one unit is not carried into the next.
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  UChar decomposed[32];
  const UChar source[1] = {c};
  unorm2_normalize(nfd, source, 1, decomposed, 32, &status);
  // Only the first unit is used; for a precomposed letter such as U+00E9 ICU gives 'e' followed by
  // U+0301, and the 'e' is the base.
  if (U_FAILURE(status)) ADD_FAILURE() << "ICU failed on U+" << std::hex << int(c);
  return decomposed[0];
}

// Both tables start as identity, so any unit no rule touches folds to itself. The two counters
// record how many units ICU decomposed to a usable base and how many of those bases are ASCII.
struct Oracle {
  std::vector<char16_t> accent = std::vector<char16_t>(65536);
  std::vector<char16_t> caseInsensitive = std::vector<char16_t>(65536);
  int decompositionSet = 0;
  int asciiBases = 0;
};

Oracle BuildOracle() {
  Oracle o;
  // Identity first; each later step only overwrites, and the special rows come last so they win.
  for (int i = 0; i < 65536; ++i) o.accent[i] = o.caseInsensitive[i] = static_cast<char16_t>(i);
  // Plain a–z fold up to A–Z in the case-insensitive table, while accented Latin capitals fold
  // down further on, which is why 'Ab' becomes 'AB' but 'É' becomes 'e'.
  for (int c = 'a'; c <= 'z'; ++c) o.caseInsensitive[c] = static_cast<char16_t>(c - 'a' + 'A');
  for (int c = 0; c < 65536; ++c) {
    // Surrogates are never looked up in ICU and keep their identity entries.
    if (IsSurrogate(c)) continue;
    const char16_t base = IcuCanonicalBase(static_cast<char16_t>(c));
    // Only units that ICU decomposes to an ASCII or Greek-letter base take part; 'Ǣ' (U+01E2)
    // decomposes to a base outside both and stays itself.
    if (base == c || !(base < 0x80 || IsGreekLetter(base))) continue;
    ++o.decompositionSet;
    o.accent[c] = base;
    if (base < 0x80) {
      ++o.asciiBases;
      // ASCII bases are lowered in the case table: U+00C9 gives 'E', stored as 'e'; U+00E9 gives
      // 'e' and stays 'e'.
      o.caseInsensitive[c] = base >= 'A' && base <= 'Z' ? static_cast<char16_t>(base + 0x20) : base;
    } else {
      // Greek bases are raised instead: U+1F00 gives U+03B1, stored as U+0391; a capital base such
      // as U+0391 from U+1F08 stays as it is.
      o.caseInsensitive[c] = base == 0x03C2 ? 0x03A3 : base >= 0x03B1 ? static_cast<char16_t>(base - 0x20) : base;
    }
  }
  // Unaccented Greek letters swap case (U+0391 to U+03B1 and back), with final sigma going to
  // U+03A3; the accented ones above do not swap, they only rise.
  for (char16_t c = 0x0391; c <= 0x03C9; ++c) {
    if (!IsGreekLetter(c)) continue;
    o.caseInsensitive[c] = c == 0x03C2 ? 0x03A3 : c >= 0x03B1 ? static_cast<char16_t>(c - 0x20) : static_cast<char16_t>(c + 0x20);
  }
  o.accent[0xA0] = o.caseInsensitive[0xA0] = u' ';
  // Full-width forms map onto the ASCII range at a fixed offset: U+FF21 goes to 'A' in the accent
  // table and to 'a' in the case table, just as U+FF41 does.
  for (int c = 0xFF01; c <= 0xFF5E; ++c) {
    const char16_t ascii = static_cast<char16_t>(c - 0xFF01 + 0x21);
    o.accent[c] = ascii;
    o.caseInsensitive[c] = ascii >= 'A' && ascii <= 'Z' ? static_cast<char16_t>(ascii + 0x20) : ascii;
  }
  struct Row {
    char16_t c, accent, caseInsensitive;  // 0: unchanged
  };
  const Row special[] = {
      {0x00B5, 0, 0x039C},      {0x00D0, 'D', 'd'},       {0x00D8, 'O', 'o'},  {0x00DE, 'P', 'p'},
      {0x00DF, 's', 'S'},       {0x00F0, 'd', 'd'},       {0x00F8, 'o', 'o'},  {0x00FE, 'p', 'p'},
      {0x0141, 'L', 'L'},       {0x0142, 'l', 'l'},       {0x017F, 0, 's'},    {0x0345, 0, 0x0399},
      {0x03D0, 0, 0x0392},      {0x03D1, 0, 0x0398},      {0x03D5, 0, 0x03A6}, {0x03D6, 0, 0x03A0},
      {0x03F0, 0, 0x039A},      {0x03F1, 0, 0x03A1},      {0x03F4, 0, 0x0398}, {0x03F5, 0, 0x0395},
      {0x1E9B, 0, 's'},         {0x1E9E, 'S', 'S'},       {0x2013, '-', '-'},  {0x2014, '-', '-'},
      {0x2018, '\'', '\''},     {0x2019, '\'', '\''},     {0x2022, '*', '*'},
  };
  for (const Row& row : special) {
    if (row.accent != 0) o.accent[row.c] = row.accent;
    if (row.caseInsensitive != 0) o.caseInsensitive[row.c] = row.caseInsensitive;
  }
  return o;
}

// Built on first use and shared by every test in the process; building it calls ICU once for each
// non-surrogate unit.
const Oracle& TheOracle() {
  static const Oracle oracle = BuildOracle();
  return oracle;
}

// Counts the entries that differ from their own index, that is, the units a table changes.
int ChangedEntries(const char16_t* table) {
  int changed = 0;
  for (int i = 0; i < 65536; ++i) changed += table[i] != i;
  return changed;
}

// Guards the ICU data the oracle rests on: a different Unicode version would change these counts
// before any table comparison is read.
TEST(FoldTables, DecompositionSetHas734Members) {
  EXPECT_EQ(TheOracle().decompositionSet, 734);
  EXPECT_EQ(TheOracle().asciiBases, 495);
}

TEST(FoldTables, EveryEntryMatchesTheOracle) {
  // The tables are zero until filled, so each test fills them before reading them.
  InitFoldTables();
  const Oracle& oracle = TheOracle();
  for (int i = 0; i < 65536; ++i) {
    ASSERT_EQ(int(AccentFoldTable[i]), int(oracle.accent[i])) << "AccentFoldTable, U+" << std::hex << i;
    ASSERT_EQ(int(CaseInsensitiveFoldTable[i]), int(oracle.caseInsensitive[i]))
        << "CaseInsensitiveFoldTable, U+" << std::hex << i;
    // A non-surrogate unit must never fold into the surrogate range, or the result could hold a
    // lone half of a pair.
    EXPECT_FALSE(!IsSurrogate(i) && (IsSurrogate(AccentFoldTable[i]) || IsSurrogate(CaseInsensitiveFoldTable[i])));
  }
  EXPECT_EQ(ChangedEntries(AccentFoldTable), 844);
  EXPECT_EQ(ChangedEntries(CaseInsensitiveFoldTable), 931);
}

TEST(FoldTables, SpotValues) {
  InitFoldTables();
  const std::pair<char16_t, char16_t> accent[] = {
      {0x0041, 0x0041}, {0x00E9, 0x0065}, {0x1E08, 0x0043}, {0x01E2, 0x01E2}, {0x0419, 0x0419}, {0x03B1, 0x03B1},
      {0x1F00, 0x03B1}, {0x2260, 0x003D}, {0xFF10, 0x0030}, {0x00DF, 0x0073}, {0xD83D, 0xD83D}, {0x0000, 0x0000},
      {0x0390, 0x03B9}, {0x2126, 0x03A9}, {0x212A, 0x004B}, {0x212B, 0x0041}, {0x037E, 0x003B}, {0x1FEF, 0x0060},
  };
  const std::pair<char16_t, char16_t> caseInsensitive[] = {
      {0x0061, 0x0041}, {0x0041, 0x0041}, {0x00E9, 0x0065}, {0x00C9, 0x0065}, {0x00DF, 0x0053}, {0x0142, 0x006C},
      {0x0391, 0x03B1}, {0x03B1, 0x0391}, {0x03C2, 0x03A3}, {0x1F08, 0x0391}, {0xFF21, 0x0061}, {0xFF41, 0x0061},
      {0xFF10, 0x0030}, {0x212A, 0x006B}, {0x0300, 0x0300}, {0xDC00, 0xDC00}, {0x0000, 0x0000}, {0x0390, 0x0399},
      {0x0345, 0x0399}, {0x00D8, 0x006F}, {0x0141, 0x004C}, {0x1F00, 0x0391}, {0x0386, 0x0391}, {0x2126, 0x03A9},
  };
  for (const auto& [c, folded] : accent) EXPECT_EQ(int(AccentFoldTable[c]), int(folded)) << std::hex << int(c);
  for (const auto& [c, folded] : caseInsensitive) {
    EXPECT_EQ(int(CaseInsensitiveFoldTable[c]), int(folded)) << std::hex << int(c);
  }
}

// Refilling must be idempotent, because the library starts up again for each connection and server
// init while other code reads the tables.
TEST(FoldTables, LaterFillsChangeNothing) {
  InitFoldTables();
  const std::vector<char16_t> accent(AccentFoldTable, AccentFoldTable + 65536);
  const std::vector<char16_t> caseInsensitive(CaseInsensitiveFoldTable, CaseInsensitiveFoldTable + 65536);
  InitFoldTables();
  EXPECT_TRUE(std::equal(accent.begin(), accent.end(), AccentFoldTable));
  EXPECT_TRUE(std::equal(caseInsensitive.begin(), caseInsensitive.end(), CaseInsensitiveFoldTable));
}

// Runs one text through a function of the library; the result's UTF-16 units.
std::u16string Fold(sqlite3* db, const char* function, const std::u16string& text) {
  // A failed prepare or step returns a marker text, which then fails the caller's size or unit
  // checks.
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, (std::string("SELECT ") + function + "(?1)").c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    return u"prepare failed";
  }
  // The length is given in bytes and never as -1, because the text starts with U+0000 and a
  // terminated bind would end there.
  sqlite3_bind_text16(stmt, 1, text.data(), static_cast<int>(text.size() * 2), SQLITE_STATIC);
  std::u16string result = u"step failed";
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(stmt, 0));
    // The byte count is halved into units; the explicit length keeps embedded U+0000 units in the
    // result.
    result.assign(units, sqlite3_column_bytes16(stmt, 0) / 2);
  }
  sqlite3_finalize(stmt);
  return result;
}

class LibraryFoldTablesTest : public HostTest {};

// Every code unit but the dropped combining marks, in one text. A UTF-8
// database keeps neither lone surrogates nor U+FFFE and U+FFFF (SQLite reads
// them back as U+FFFD), so those go through UTF-16 databases only.
TEST_P(LibraryFoldTablesTest, EveryUnitFoldsAsTheOracleSays) {
  const bool utf8 = GetParam().encoding == Encoding::kUtf8;
  std::u16string text;
  for (int c = 0; c < 65536; ++c) {
    // Dropped marks would shift every later position out of line with its source unit, so they are
    // left out of the text.
    if ((c >= 0x0300 && c <= 0x036F) || (utf8 && (IsSurrogate(c) || c >= 0xFFFE))) continue;
    text += static_cast<char16_t>(c);
  }
  const Oracle& oracle = TheOracle();
  for (const char* function : {"RemoveAccentsVYX", "RemoveAccentsCaseInsensitiveVYX"}) {
    const std::vector<char16_t>& table =
        std::string(function) == "RemoveAccentsVYX" ? oracle.accent : oracle.caseInsensitive;
    const std::u16string folded = Fold(connection.db(), function, text);
    // The check below compares unit i of the output with unit i of the input, which only holds
    // when nothing was dropped.
    ASSERT_EQ(folded.size(), text.size()) << function;
    int changed = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      // ASSERT stops at the first mismatch instead of reporting thousands of them.
      ASSERT_EQ(int(folded[i]), int(table[text[i]])) << function << ", U+" << std::hex << int(text[i]);
      changed += folded[i] != text[i];
    }
    // U+0345 is the one changed entry that the dropped range hides.
    EXPECT_EQ(changed, std::string(function) == "RemoveAccentsVYX" ? 844 : 930) << function;
  }
}

VYX_RUN_ON_ALL_HOSTS(LibraryFoldTablesTest);

// Loaders start up the library again and again (new SQLite connections, the
// servers' init exports) while readers fold text; the first fill races the
// first reads. No reader ever sees a result but the final one.
TEST(FoldTablesThreads, StartUpsWhileFoldingNeverChangeResults) {
  struct Probe {
    const char* expression;
    const char* expected;
  };
  const Probe probes[] = {
      {"RemoveAccentsVYX('Crème Brûlée ἄλφα')", "'Creme Brulee αλφα'"},
      {"RemoveAccentsCaseInsensitiveVYX('Ångström Αθήνα')", "'aNGSTRoM αΘΗΝΑ'"},
      {"SoundExVYX('Ashcraft')", "'A226'"},
  };
  // Starts at the number of loader threads; each loader lowers it once when done, and readers keep
  // going until it reaches zero.
  std::atomic<int> loadersRunning{2};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    // t is captured by value because the loop variable changes before the thread runs.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        // Each new connection starts the library up again, alternating between UTF-8 and UTF-16
        // databases.
        TestConnection loaded({HostKind::kSqlite, i % 2 == 0 ? Encoding::kUtf8 : Encoding::kUtf16});
        Exports(t == 0 ? ServerKind::kCubeSql : ServerKind::kRsql).init();
      }
      --loadersRunning;
    });
  }
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      TestConnection reader({t % 2 == 0 ? HostKind::kSqlite : HostKind::kCubeSql, Encoding::kUtf16});
      // Readers run at least 50 rounds and go on for as long as any loader runs, so their reads
      // overlap every refill.
      for (int i = 0; i < 50 || loadersRunning > 0; ++i) {
        for (const Probe& probe : probes) mismatches += reader.Eval(probe.expression) != probe.expected;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Mismatches are only read after every thread has joined.
  EXPECT_EQ(mismatches, 0);
}

}  // namespace

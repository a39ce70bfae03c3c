// CountFieldsVYX, InstrVYX and InstrRevVYX on every host and encoding.
#include "harness/test_host.h"

namespace {

class FieldsTest : public HostTest {};

// A UTF-8 database runs the UTF-8 registration of CountFieldsVYX, a UTF-16
// database the UTF-16 one: the same table must hold for both.
TEST_P(FieldsTest, CountFieldsCountsNonOverlappingSeparators) {
  // Fields are separators plus one, separators found left to right without overlap: 'aaa' with
  // 'aa' holds one separator, 2 fields, 'aaaa' two, 3 fields; empty text gives 0, an empty
  // separator 1, and a trailing separator still adds a field.
  ExpectCases(connection, {
                              {"CountFieldsVYX('a,b,c', ',')", "3"},
                              {"CountFieldsVYX('abc', ',')", "1"},
                              {"CountFieldsVYX('', ',')", "0"},
                              {"CountFieldsVYX('', '')", "0"},
                              {"CountFieldsVYX('abc', '')", "1"},
                              {"CountFieldsVYX('a,b,', ',')", "3"},
                              {"CountFieldsVYX(',', ',')", "2"},
                              {"CountFieldsVYX('a,,b', ',')", "3"},
                              {"CountFieldsVYX('aaa', 'aa')", "2"},
                              {"CountFieldsVYX('aaaa', 'aa')", "3"},
                              {"CountFieldsVYX('a::b::c', '::')", "3"},
                              {"CountFieldsVYX('ab', 'abc')", "1"},
                              {"CountFieldsVYX(1020304, 0)", "4"},
                              // Multi-unit characters as text and as separator.
                              {"CountFieldsVYX('é€😀é€x😀', '€')", "3"},
                              {"CountFieldsVYX('é€😀é€x😀', '😀')", "3"},
                              {"CountFieldsVYX('é€😀é€x😀', 'é€')", "3"},
                          });
}

// Positions are 1-based in UTF-16 code units, -1 when absent, empty text when either argument is
// empty: in '€😀b', € is one unit and 😀 two, so b is at 4.
TEST_P(FieldsTest, InstrGivesTheFirstPositionInCodeUnits) {
  ExpectCases(connection, {
                              {"InstrVYX('abcabc', 'bc')", "2"},
                              {"InstrVYX('abc', 'abc')", "1"},
                              {"InstrVYX('abc', 'abcd')", "-1"},
                              {"InstrVYX('abc', 'x')", "-1"},
                              {"InstrVYX('', 'a')", "''"},
                              {"InstrVYX('abc', '')", "''"},
                              {"InstrVYX('aéb', 'b')", "3"},
                              {"InstrVYX(12345, 34)", "3"},
                              // U+1F600 is two UTF-16 units, whatever the database encoding.
                              {"InstrVYX(char(128512) || 'x', 'x')", "3"},
                              {"InstrVYX('a😀b😀', '😀')", "2"},
                              {"InstrVYX('€😀b', 'b')", "4"},
                          });
}

// The result is the last match of a left-to-right scan without overlap, not the rightmost possible
// start: 'aaa' with 'aa' matches only at 1, 'aaaa' at 1 and 3.
TEST_P(FieldsTest, InstrRevGivesTheLastOccurrenceOfTheScan) {
  ExpectCases(connection, {
                              {"InstrRevVYX('abcabc', 'bc')", "5"},
                              {"InstrRevVYX('abcabc', 'abc')", "4"},
                              {"InstrRevVYX('aaa', 'aa')", "1"},
                              {"InstrRevVYX('aaaa', 'aa')", "3"},
                              {"InstrRevVYX('abc', 'x')", "-1"},
                              {"InstrRevVYX('', 'a')", "''"},
                              {"InstrRevVYX('abc', '')", "''"},
                              {"InstrRevVYX('😀x😀x', 'x')", "6"},
                              {"InstrRevVYX(1231234, 23)", "5"},
                          });
}

// A zero unit ends the text: the first argument reads as 'a,b', so 2 fields, no 'c', last ',' at
// 2; the pattern 'b' || char(0) || 'x' reads as 'b', found at 2.
TEST_P(FieldsTest, ZeroUnitEndsTheText) {
  const std::string text = "'a,b' || char(0) || ',c'";
  ExpectCases(connection, {
                              {"CountFieldsVYX(" + text + ", ',')", "2"},
                              {"InstrVYX(" + text + ", 'c')", "-1"},
                              {"InstrRevVYX(" + text + ", ',')", "2"},
                              {"InstrVYX('ab', 'b' || char(0) || 'x')", "2"},
                          });
}

// The host gives no text for NULL: read as the empty text, never through a
// missing pointer.
TEST_P(FieldsTest, NullReadsAsEmptyText) {
  // NULL behaves as empty text: CountFieldsVYX('a,b', NULL) gives 1, as with an empty separator.
  ExpectCases(connection, {
                              {"CountFieldsVYX(NULL, ',')", "0"},
                              {"CountFieldsVYX('a,b', NULL)", "1"},
                              {"CountFieldsVYX(NULL, NULL)", "0"},
                              {"InstrVYX(NULL, 'a')", "''"},
                              {"InstrVYX('abc', NULL)", "''"},
                              {"InstrRevVYX(NULL, 'a')", "''"},
                              {"InstrRevVYX('abc', NULL)", "''"},
                          });
}

// Both registrations: the UTF-8 one in a UTF-8 database, the UTF-16 one in
// the others.
TEST_P(FieldsTest, OrdinaryCountGoesThroughTheIntSlot) {
  // Only the emulated servers count their result slots, so the SQLite host skips.
  if (connection.server() == nullptr) GTEST_SKIP() << "the emulated servers count their result slots";
  const IntegerResultCounts& results = *PrimaryTable(connection.server()->kind()).integerResults;
  for (const char* call : {"CountFieldsVYX('a,b,c', ',')", "CountFieldsVYX('abc', '')", "CountFieldsVYX('', ',')"}) {
    // Counts are taken before each call, so only that call's change is checked: one int result, no
    // int64 result.
    const long ints = results.ints, int64s = results.int64s;
    connection.Eval(call);
    EXPECT_EQ(results.ints - ints, 1) << call;
    EXPECT_EQ(results.int64s - int64s, 0) << call;
  }
}

VYX_RUN_ON_ALL_HOSTS(FieldsTest);

}  // namespace

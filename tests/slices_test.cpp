// LeftVYX, MidVYX and RightVYX on every host and encoding.
#include "harness/test_host.h"

namespace {

// Each TEST_P below evaluates SQL through the fixture's connection, whose parameter carries the
// database encoding read with GetParam().
class SlicesTest : public HostTest {};

TEST_P(SlicesTest, SlicesClampToTheText) {
  // Counts are UTF-16 units. A zero, negative or NULL length gives an empty text, and a length
  // past the end stops at the end. The two-argument MidVYX drops the first start units (2 gives
  // 'cdef'), while the three-argument form counts from 1 (2, 3 gives 'bcd'). A start below 1 does
  // not shorten the length: -7, 3 still gives 'abc'.
  ExpectCases(connection, {
                              {"LeftVYX('abcdef', 3)", "'abc'"},
                              {"LeftVYX('abc', 10)", "'abc'"},
                              {"LeftVYX('abc', 0)", "''"},
                              {"LeftVYX('abc', -5)", "''"},
                              {"LeftVYX('abc', NULL)", "''"},
                              {"RightVYX('abcdef', 2)", "'ef'"},
                              {"RightVYX('abc', 10)", "'abc'"},
                              {"RightVYX('abc', -1)", "''"},
                              {"MidVYX('abcdef', 2)", "'cdef'"},
                              {"MidVYX('abcdef', 0)", "'abcdef'"},
                              {"MidVYX('abcdef', -3)", "'abcdef'"},
                              {"MidVYX('abcdef', 6)", "''"},
                              {"MidVYX('abcdef', 99)", "''"},
                              {"MidVYX('abcdef', 2, 3)", "'bcd'"},
                              {"MidVYX('abcdef', 1, 3)", "'abc'"},
                              {"MidVYX('abcdef', 0, 3)", "'abc'"},
                              {"MidVYX('abcdef', -7, 3)", "'abc'"},
                              {"MidVYX('abcdef', 5, 10)", "'ef'"},
                              {"MidVYX('abcdef', 7, 1)", "''"},
                              {"MidVYX('abcdef', 100, 2)", "''"},
                              {"MidVYX('abcdef', 3, 0)", "''"},
                              {"MidVYX('abcdef', 3, -1)", "''"},
                              {"MidVYX('abcdef', 2, NULL)", "''"},
                              {"MidVYX('abcdef', NULL, 2)", "'ab'"},
                              {"MidVYX('abcdef', NULL)", "'abcdef'"},
                              {"LeftVYX('', 5)", "''"},
                              {"RightVYX('', 5)", "''"},
                              {"MidVYX('', 1)", "''"},
                              {"MidVYX('', 1, 1)", "''"},
                              // Units, not bytes: é is one unit, € one, 😀 two.
                              {"LeftVYX('é€😀x', 2)", "'é€'"},
                              {"RightVYX('é€😀x', 3)", "'😀x'"},
                              {"MidVYX('é€😀x', 2, 1)", "'€'"},
                              {"MidVYX('é€😀x', 3, 2)", "'😀'"},
                          });
}

TEST_P(SlicesTest, ExtremeIntegersNeverOverflow) {
  // The literals are the 64-bit integer limits. MidVYX('abcdef', -9223372036854775808, 2) must
  // still give 'ab', so start and length cannot simply be added. In the last case the real 2.9
  // becomes start 2 and the text '2' becomes length 2, giving 'bc'.
  ExpectCases(connection, {
                              {"MidVYX('abcdef', -9223372036854775808, 2)", "'ab'"},
                              {"MidVYX('abcdef', 3, 9223372036854775807)", "'cdef'"},
                              {"MidVYX('abcdef', 9223372036854775807, 9223372036854775807)", "''"},
                              {"MidVYX('abcdef', -9223372036854775808, -9223372036854775808)", "''"},
                              {"LeftVYX('abc', 9223372036854775807)", "'abc'"},
                              {"RightVYX('abc', -9223372036854775808)", "''"},
                              {"MidVYX('abc', 9223372036854775807)", "''"},
                              {"MidVYX('abc', 2.9, '2')", "'bc'"},
                          });
}

TEST_P(SlicesTest, NonTextFirstArgumentIsAnError) {
  // All four calls expect this same message, which names LeftVYX.
  const std::string error = "error: [VYX] Failed to get text for LeftVYX.";
  // Four non-text values: NULL, an integer, a real and a blob. None of them is taken as text.
  for (const char* value : {"NULL", "123", "1.5", "X'6162'"}) {
    const std::string v = value;
    ExpectCases(connection, {
                                {"LeftVYX(" + v + ", 1)", error},
                                {"RightVYX(" + v + ", 1)", error},
                                {"MidVYX(" + v + ", 1)", error},
                                {"MidVYX(" + v + ", 1, 1)", error},
                            });
  }
}

// The two units of U+1F600 are counted separately. Length 1 returns only the leading unit, which
// is still typed text, and length 3 covers the pair plus 'x'.
TEST_P(SlicesTest, SurrogatePairsCountAsTwoUnitsAndMayBeSplit) {
  const std::string text = "char(128512) || 'x'";  // U+1F600 (D83D DE00) then x
  ExpectCases(connection, {
                              {"RightVYX(" + text + ", 1)", "'x'"},
                              {"typeof(LeftVYX(" + text + ", 1))", "'text'"},
                              {"LeftVYX(" + text + ", 3)", "'😀x'"},
                          });
  // A lone surrogate has no UTF-8 form: compare the UTF-16 units themselves.
  if (GetParam().encoding == Encoding::kUtf16) {
    // The expected bytes are little-endian. D83D is stored as 3D D8. MidVYX(…, 1) drops that unit
    // and leaves DE00 then 'x' (0078), which gives '00DE7800'.
    ExpectCases(connection, {
                                {"hex(CAST(LeftVYX(" + text + ", 1) AS BLOB))", "'3DD8'"},
                                {"hex(CAST(MidVYX(" + text + ", 1) AS BLOB))", "'00DE7800'"},
                            });
  }
}

// The three accepted hex strings are 'a' U+0000 'b' in UTF-8, UTF-16 little-endian and UTF-16
// big-endian, one for each database encoding.
TEST_P(SlicesTest, EmbeddedZeroUnitIsOrdinaryData) {
  // 'a' U+0000 'b' 'c': the length is the host's, not the distance to U+0000.
  ExpectCases(connection, {
                              {"hex(CAST(LeftVYX('a' || char(0) || 'bc', 3) AS BLOB))"
                               " IN ('610062', '610000006200', '006100000062')",
                               "1"},
                              {"RightVYX('a' || char(0) || 'bc', 2)", "'bc'"},
                          });
}

TEST_P(SlicesTest, WrongArgumentCountIsRefusedByTheHost) {
  // These calls have one argument too few or too many for each function.
  for (const char* call : {"LeftVYX('a')", "RightVYX('a', 1, 2)", "MidVYX('a')", "MidVYX('a', 1, 2, 3)"}) {
    // The host gives this message itself. A substring match lets the rest of its wording vary.
    EXPECT_NE(connection.Eval(call).find("error: wrong number of arguments"), std::string::npos) << call;
  }
}

VYX_RUN_ON_ALL_HOSTS(SlicesTest);

}  // namespace

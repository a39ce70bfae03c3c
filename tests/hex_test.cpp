// EncodeHexVYX and DecodeHexVYX on every host and encoding.
#include "harness/test_host.h"

namespace {

class HexTest : public HostTest {};

// Encode reads text and blobs as bytes; NULL, integer and real arguments give the error.
TEST_P(HexTest, EncodeGivesTwoUpperCaseDigitsPerByte) {
  const std::string error = "error: [VYX] Failed to get blob or text for EncodeHexVYX calculation.";
  ExpectCases(connection, {
                              {"EncodeHexVYX('abc')", "'616263'"},
                              {"EncodeHexVYX(X'00FF10')", "'00FF10'"},
                              {"EncodeHexVYX('é')", "'C3A9'"},  // UTF-8 in either database encoding
                              {"EncodeHexVYX('')", "''"},
                              {"EncodeHexVYX(X'')", "''"},
                              {"EncodeHexVYX(zeroblob(0))", "''"},
                              {"EncodeHexVYX('a' || char(0) || 'b')", "'610062'"},
                              {"EncodeHexVYX(NULL)", error},
                              {"EncodeHexVYX(42)", error},
                              {"EncodeHexVYX(1.5)", error},
                          });
}

// Decode works through the input two characters at a time: a character outside 0-9, A-F and a-f
// counts as 0, and an odd last character is dropped. Example: '41 42' is read as '41', ' 4' and a
// lone '2', giving X'4104'; '09AFaf:@G`g/' gives 09, AF, AF, then 00 three times.
TEST_P(HexTest, DecodeTakesCharactersInPairsWithoutSkipping) {
  const std::string error = "error: [VYX] Failed to get blob or text for DecodeHexVYX calculation.";
  ExpectCases(connection, {
                              {"DecodeHexVYX('616263')", "X'616263'"},
                              {"DecodeHexVYX('ff')", "X'FF'"},
                              {"DecodeHexVYX('Ff')", "X'FF'"},
                              {"DecodeHexVYX('FF')", "X'FF'"},
                              {"DecodeHexVYX('abc')", "X'AB'"},
                              {"DecodeHexVYX('A')", "X''"},
                              {"DecodeHexVYX('')", "X''"},
                              {"DecodeHexVYX('zz')", "X'00'"},
                              {"DecodeHexVYX('fg')", "X'F0'"},
                              {"DecodeHexVYX('gf')", "X'0F'"},
                              {"DecodeHexVYX('41 42')", "X'4104'"},
                              {"DecodeHexVYX('0x41')", "X'0041'"},
                              {"DecodeHexVYX('é')", "X'00'"},
                              {"DecodeHexVYX(X'3431')", "X'41'"},
                              {"DecodeHexVYX(zeroblob(0))", "X''"},
                              {"DecodeHexVYX('09AFaf:@G`g/')", "X'09AFAF000000'"},  // neighbours of the digit ranges
                              {"DecodeHexVYX(NULL)", error},
                              {"DecodeHexVYX(65)", error},
                              {"DecodeHexVYX(6.5)", error},
                          });
}

TEST_P(HexTest, DecodeUndoesEncode) {
  // The recursive query yields i from 0 to 300, which makes 301 random blobs, and the fixed row of
  // edge bytes brings the total to 302.
  ASSERT_EQ(connection.Exec("CREATE TABLE t(b);"
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                            " INSERT INTO t SELECT randomblob(i) FROM n;"
                            "INSERT INTO t VALUES (X'000102FDFEFF');"),
            "");
  // Each count must reach every row: a round trip, agreement with SQLite's own upper-case hex(),
  // and decoding of lower-case digits.
  ExpectCases(connection, {
                              {"(SELECT count(*) FROM t WHERE DecodeHexVYX(EncodeHexVYX(b)) = b)", "302"},
                              {"(SELECT count(*) FROM t WHERE EncodeHexVYX(b) = hex(b))", "302"},
                              {"(SELECT count(*) FROM t WHERE DecodeHexVYX(lower(hex(b))) = b)", "302"},
                          });
}

// Runs the suite once for each of the nine host and encoding setups.
VYX_RUN_ON_ALL_HOSTS(HexTest);

}  // namespace

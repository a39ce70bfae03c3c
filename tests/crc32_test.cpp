// CRC32VYX and AggregateCRC32VYX on every host and encoding, and the CRC-32
// core against its published check value.
#include "functions/crc32.h"
#include "harness/test_host.h"

namespace {

// "123456789" gives the CRC-32 check value; feeding the CRC of "123" as the start state for
// "456789" gives the same value, so a result is also the state to continue from, and a null
// pointer with zero or negative length returns the state unchanged.
TEST(CRC32Update, CheckValueAndContinuation) {
  EXPECT_EQ(CRC32Update("123456789", 9, 0), 0xCBF43926u);
  EXPECT_EQ(CRC32Update("456789", 6, CRC32Update("123", 3, 0)), 0xCBF43926u);
  EXPECT_EQ(CRC32Update(nullptr, 0, 0x12345678), 0x12345678u);
  EXPECT_EQ(CRC32Update(nullptr, -1, 0x12345678), 0x12345678u);
  EXPECT_EQ(CRC32Update("", 0, 0), 0u);
}

class CRC32Test : public HostTest {};

// The expected values show the bytes taken per storage class: integer 0 and real 0.0 agree, being
// eight zero bytes each, while -0.0, 1 and 1.0 differ; -1 equals eight FF bytes, so integers are
// taken as 8-byte two's complement; NULL and empty text or blob give 0.
TEST_P(CRC32Test, ScalarTakesEachValueByItsStoredType) {
  ExpectCases(connection, {
                              {"CRC32VYX('abc')", "891568578"},
                              {"CRC32VYX(X'616263')", "891568578"},
                              {"CRC32VYX('123456789')", "3421780262"},  // above 2^31, still positive
                              {"CRC32VYX(NULL)", "0"},
                              {"CRC32VYX('')", "0"},
                              {"CRC32VYX(X'')", "0"},
                              {"CRC32VYX(zeroblob(0))", "0"},
                              {"CRC32VYX(0)", "1696784233"},
                              {"CRC32VYX(0.0)", "1696784233"},
                              {"CRC32VYX(-0.0)", "2291817545"},
                              {"CRC32VYX(1)", "2844319735"},
                              {"CRC32VYX(1.0)", "3354924009"},
                              {"CRC32VYX('1')", "2212294583"},
                              {"CRC32VYX('é')", "235179326"},  // UTF-8 C3 A9 in either database encoding
                              {"CRC32VYX('a' || char(0) || 'b') = CRC32VYX(X'610062')", "1"},
                              {"CRC32VYX(-1) = CRC32VYX(X'FFFFFFFFFFFFFFFF')", "1"},
                          });
}

// The aggregate digests the values joined in arrival order, skipping NULL: group 1 ('a', NULL,
// 'bc') equals CRC32VYX('abc') = 891568578, while group 2 ('bc', 'a') differs; group 4's integers
// join as two 8-byte little-endian images.
TEST_P(CRC32Test, AggregateJoinsRowsInDeliveryOrder) {
  ASSERT_EQ(connection.Exec("CREATE TABLE t(g, k, v);"
                            "INSERT INTO t VALUES (1, 1, 'a'), (1, 2, NULL), (1, 3, 'bc'),"
                            " (2, 1, 'bc'), (2, 2, 'a'), (3, 1, NULL), (3, 2, NULL), (4, 1, 1), (4, 2, 2);"),
            "");
  // The ORDER BY k inside the subquery fixes the order in which rows reach the aggregate.
  auto group = [](int g) {
    return "(SELECT AggregateCRC32VYX(v) FROM (SELECT v FROM t WHERE g = " + std::to_string(g) + " ORDER BY k))";
  };
  // The GROUP BY case shows each group starts from a fresh state: the per-group results match the
  // separate group queries.
  ExpectCases(connection, {
                              {group(1), "891568578"},
                              {group(2), "3229069302"},
                              {group(3), "0"},  // NULL rows only
                              {group(4), "16178617"},
                              {group(4) + " = CRC32VYX(X'01000000000000000200000000000000')", "1"},
                              {"(SELECT AggregateCRC32VYX(v) FROM t WHERE 0)", "0"},  // no rows
                              {"(SELECT group_concat(c) FROM (SELECT AggregateCRC32VYX(v) AS c FROM "
                               "(SELECT * FROM t ORDER BY g, k) GROUP BY g))",
                               "'891568578,3229069302,0,16178617'"},
                          });
}

VYX_RUN_ON_ALL_HOSTS(CRC32Test);

}  // namespace

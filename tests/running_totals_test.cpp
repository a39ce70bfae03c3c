// SumVYX, ProductVYX and their resets. The totals belong to the process, so
// every test resets them first and depends on no other test.
#include <memory>
#include <thread>
#include <vector>

#include "harness/test_host.h"

namespace {

// Adds nothing to HostTest; each case uses the inherited connection and runs once per host setup
// listed by VYX_RUN_ON_ALL_HOSTS below.
class RunningTotalsTest : public HostTest {};

// Trace: reset, then 2 and 3 give 2 and 5. After the next reset, NULL adds nothing (1 stays 1),
// the text '2.5' is taken as 2.5, and -3.5 brings the total back to 0. 0.1 + 0.2 shows its binary
// rounding at 17 digits.
TEST_P(RunningTotalsTest, SumAddsUntilReset) {
  ExpectCases(connection, {
                              {"ResetSumVYX()", "NULL"},
                              {"SumVYX(2)", "2"},
                              {"SumVYX(3)", "5"},
                              {"ResetSumVYX()", "NULL"},
                              {"typeof(SumVYX(1))", "'real'"},
                              {"SumVYX(NULL)", "1"},
                              {"SumVYX('2.5')", "3.5"},
                              {"SumVYX(-3.5)", "0"},
                              {"ResetSumVYX()", "NULL"},
                              {"SumVYX(0.1)", "0.10000000000000001"},
                              {"SumVYX(0.2)", "0.30000000000000004"},
                          });
}

// NULL counts as zero here: it zeroes the product, and 7 cannot undo that. After a reset, -2 × 0
// gives a signed zero, rendered "-0".
TEST_P(RunningTotalsTest, ProductMultipliesUntilReset) {
  ExpectCases(connection, {
                              {"ResetProductVYX()", "NULL"},
                              {"ProductVYX(2)", "2"},
                              {"ProductVYX(3)", "6"},
                              {"ResetProductVYX()", "NULL"},
                              {"ProductVYX(5)", "5"},
                              {"typeof(ProductVYX(1))", "'real'"},
                              {"ProductVYX(NULL)", "0"},
                              {"ProductVYX(7)", "0"},
                              {"ResetProductVYX()", "NULL"},
                              {"ProductVYX(-2)", "-2"},
                              {"ProductVYX(NULL)", "-0"},
                          });
}

TEST_P(RunningTotalsTest, ResetsRestoreTheExactStartValues) {
  // -0.0 + 0.0 is +0.0, so a sum reset to -0.0 would show here; 0.1 × 1.0
  // keeps every bit of 0.1 only if the product is exactly 1.0.
  ExpectCases(connection, {
                              {"SumVYX(-5)", "-5"},
                              {"ResetSumVYX()", "NULL"},
                              {"SumVYX(-0.0)", "0"},
                              {"ProductVYX(3)", "3"},
                              {"ResetProductVYX()", "NULL"},
                              {"ProductVYX(0.1)", "0.10000000000000001"},
                          });
}

// 1e308 + 1e308 overflows to inf, and adding -1e308 leaves inf. -1e999 parses as -inf, and inf +
// -inf is NaN, which comes back as NULL and absorbs every later addition until a reset. Likewise 0
// × inf is NaN, while inf × -1 is -inf.
TEST_P(RunningTotalsTest, InfinitiesAndNaNStayUntilReset) {
  ExpectCases(connection, {
                              {"ResetSumVYX()", "NULL"},
                              {"SumVYX(1e308)", "1e+308"},
                              {"SumVYX(1e308)", "inf"},
                              {"SumVYX(-1e308)", "inf"},
                              {"SumVYX(-1e999)", "NULL"},
                              {"SumVYX(1)", "NULL"},
                              {"ResetSumVYX()", "NULL"},
                              {"SumVYX(1)", "1"},
                              {"ResetProductVYX()", "NULL"},
                              {"ProductVYX(0)", "0"},
                              {"ProductVYX(1e999)", "NULL"},
                              {"ProductVYX(2)", "NULL"},
                              {"ResetProductVYX()", "NULL"},
                              {"ProductVYX(1e999)", "inf"},
                              {"ProductVYX(-1)", "-inf"},
                          });
}

// group_concat renders reals as '1.0'. Trace: rows 1, 2, 3 give 1, 3, 6. The second run starts
// from 6, which shows that no query resets the total.
TEST_P(RunningTotalsTest, EachRowSeesTheTotalIncludingItsOwnValue) {
  const std::string query =
      "(SELECT group_concat(SumVYX(x), ' ') FROM (SELECT 1 AS x UNION ALL SELECT 2 UNION ALL SELECT 3))";
  ExpectCases(connection, {
                              {"ResetSumVYX()", "NULL"},
                              {query, "'1.0 3.0 6.0'"},
                              {query, "'7.0 9.0 12.0'"},
                          });
}

// The host rejects these calls before the function runs, so only the message prefix is matched.
TEST_P(RunningTotalsTest, WrongArgumentCountIsRefusedByTheHost) {
  for (const char* call : {"SumVYX()", "SumVYX(1, 2)", "ProductVYX()", "ResetSumVYX(1)", "ResetProductVYX(1)"}) {
    EXPECT_NE(connection.Eval(call).find("error: wrong number of arguments"), std::string::npos) << call;
  }
}

VYX_RUN_ON_ALL_HOSTS(RunningTotalsTest);

// Trace: sums of 2, 3, 4 and 5 reach 14, whichever connection adds them. The product reset through
// rsql discards 2 × 3 = 6, so 7 starts fresh. SumVYX(0) reads 14 without changing it.
TEST(RunningTotals, AreSharedByEveryConnectionOfEveryHost) {
  TestConnection sqlite({HostKind::kSqlite, Encoding::kUtf8});
  TestConnection sqlite16({HostKind::kSqlite, Encoding::kUtf16});
  TestConnection cubeSql({HostKind::kCubeSql, Encoding::kUtf8});
  TestConnection rsql({HostKind::kRsql, Encoding::kUtf16});
  EXPECT_EQ(cubeSql.Eval("ResetSumVYX()"), "NULL");
  EXPECT_EQ(sqlite.Eval("SumVYX(2)"), "2");
  EXPECT_EQ(sqlite16.Eval("SumVYX(3)"), "5");
  EXPECT_EQ(cubeSql.Eval("SumVYX(4)"), "9");
  EXPECT_EQ(rsql.Eval("SumVYX(5)"), "14");
  EXPECT_EQ(sqlite.Eval("ResetProductVYX()"), "NULL");
  EXPECT_EQ(rsql.Eval("ProductVYX(2)"), "2");
  EXPECT_EQ(sqlite16.Eval("ProductVYX(3)"), "6");
  EXPECT_EQ(rsql.Eval("ResetProductVYX()"), "NULL");
  EXPECT_EQ(cubeSql.Eval("ProductVYX(7)"), "7");
  EXPECT_EQ(sqlite.Eval("SumVYX(0)"), "14");
}

// Guards the atomic update: with a plain read-add-write, overlapping calls
// lose additions and multiplications and the totals come up short.
TEST(RunningTotals, NoUpdateIsLostAcrossThreads) {
  constexpr int kThreads = 8;
  constexpr int kCalls = 2000;
  constexpr int kDoublings = 100;  // 2^(8 × 100) is still an exact double
  std::vector<std::unique_ptr<TestConnection>> connections;
  const HostKind hosts[] = {HostKind::kSqlite, HostKind::kCubeSql, HostKind::kRsql};
  for (int t = 0; t < kThreads; ++t) {
    // Connections cycle through the three hosts, so concurrent updates also come from different
    // hosts.
    connections.push_back(std::make_unique<TestConnection>(HostSetup{hosts[t % 3], Encoding::kUtf8}));
  }
  // The totals are reset once, before any thread starts, so the checks at the end see only the
  // threads' own updates.
  connections[0]->Eval("ResetSumVYX()");
  connections[0]->Eval("ResetProductVYX()");
  // count() counts the non-NULL results, one row per call. A thread therefore reports kCalls
  // (2000) when each call returned a value.
  const std::string sums = "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                           std::to_string(kCalls) + ") SELECT count(SumVYX(1)) FROM n)";
  const std::string products = "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                               std::to_string(kDoublings) + ") SELECT count(ProductVYX(2)) FROM n)";
  std::vector<std::string> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread uses only its own connection and writes only results[t], so these writes need no
    // lock.
    threads.emplace_back([&, t] {
      results[t] = connections[t]->Eval(sums) + " " + connections[t]->Eval(products);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& result : results) {
    EXPECT_EQ(result, std::to_string(kCalls) + " " + std::to_string(kDoublings));
  }
  // 8 threads × 2000 additions of 1 must total exactly 16000. Adding 0 reads the total without
  // changing it.
  EXPECT_EQ(connections[1]->Eval("SumVYX(0)"), std::to_string(kThreads * kCalls));
  // Each of the 8 threads doubles the product 100 times, so the product must be exactly 2^800.
  // Multiplying by 1 reads it, and the SQL comparison yields 1 on equality.
  EXPECT_EQ(connections[2]->Eval("ProductVYX(1) = PowVYX(2, " + std::to_string(kThreads * kDoublings) + ")"), "1");
}

}  // namespace

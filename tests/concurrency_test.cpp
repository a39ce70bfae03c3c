// Eight threads, each loading the library on a connection of its own under
// SQLite or an emulated server, then folding text, matching while the option
// words change under them, adding to the running totals and computing the
// digest aggregates. Run under ThreadSanitizer this shows the shared state
// free of data races; in every build, that no result and no update is lost.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness/test_host.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 100;
constexpr int kSumsPerRound = 25;

const std::string kSums = "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                          std::to_string(kSumsPerRound) + ") SELECT count(SumVYX(1)) FROM n)";
const std::string kRows =
    "(WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) SELECT x || 'é' AS x FROM n)";
const std::string kDigests = "(SELECT AggregateMD5VYX(x) || ' ' || AggregateCRC32VYX(x) FROM " + kRows + ")";

// What one round saw, as one text; the same on every thread and round when
// nothing is lost or torn.
std::string Round(TestConnection& connection) {
  return connection.Eval("RemoveAccentsVYX('Éléphant à Noël')") + " " +
         // Both options that change under these calls (caseless matching,
         // no empty match) leave these answers as they are.
         connection.Eval("regexp('b+', 'abbc')") + connection.Eval("'ABC' REGEXP 'z'") + " " +
         connection.Eval(kSums) + " " + connection.Eval(kDigests);
}

// The totals are the process's: this binary's only test, so they start
// fresh when the threads first load the library.
TEST(Concurrency, EightConnectionsShareTheLibraryWithoutRaces) {
  const HostKind hosts[] = {HostKind::kSqlite, HostKind::kCubeSql, HostKind::kRsql};
  std::vector<std::vector<std::string>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      TestConnection connection({hosts[t % 3], t % 2 == 0 ? Encoding::kUtf8 : Encoding::kUtf16});
      for (int round = 0; round < kRounds; ++round) {
        const bool odd = round % 2 != 0;
        if (t % 2 == 0) {
          connection.Eval(std::string("SetRegExCompileOptionsVYX(") + (odd ? "2561" : "2560") + ")");
        } else {
          connection.Eval(std::string("SetRegExExecuteOptionsVYX(") + (odd ? "1024" : "0") + ")");
        }
        seen[t].push_back(Round(connection) + " " + connection.Eval("typeof(ProductVYX(2))"));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  TestConnection check({HostKind::kSqlite, Encoding::kUtf8});
  check.Eval("SetRegExCompileOptionsVYX(2560)");
  check.Eval("SetRegExExecuteOptionsVYX(0)");
  const std::string digests = check.Eval(kDigests);
  ASSERT_EQ(digests.rfind("'2B51C9ADC0C72FE48337D8D07DA51576 ", 0), 0u) << digests;  // 'MD5 CRC'
  const std::string expected = "'Elephant a Noel' 10 " + std::to_string(kSumsPerRound) + " " + digests + " 'real'";
  for (int t = 0; t < kThreads; ++t) {
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_EQ(seen[t][round], expected) << "thread " << t << ", round " << round;
    }
  }
  EXPECT_EQ(check.Eval("SumVYX(0)"), std::to_string(kThreads * kRounds * kSumsPerRound));
  // 2^800 is exact in a double: any lost doubling shows.
  EXPECT_EQ(check.Eval("ProductVYX(1) = PowVYX(2, " + std::to_string(kThreads * kRounds) + ")"), "1");
}

}  // namespace

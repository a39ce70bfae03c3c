// JaroWinklerDistanceVYX and LevenshteinDistanceVYX on every host and
// encoding, and their cores linked directly: a cross-check against a
// full-matrix reference, bounded memory, and allocation failure.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "functions/similarity_core.h"
#include "harness/test_host.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer shadow memory and allocators do not live under an address-space limit.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

const std::string kTextError = "error: [VYX] Failed to get text for LeftVYX.";

// A double as the harness renders it, so that results compare to the last bit.
std::string Real(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

struct PairCase {
  std::string first;   // SQL expressions
  std::string second;
  double expected;
};

std::vector<SqlCase> Calls(const std::string& function, const std::vector<PairCase>& pairs) {
  std::vector<SqlCase> cases;
  for (const PairCase& pair : pairs) {
    cases.push_back({function + "(" + pair.first + ", " + pair.second + ")", Real(pair.expected)});
  }
  return cases;
}

const std::string kGrinning = "char(128512)";  // U+1F600: D83D DE00
const std::string kBeaming = "char(128513)";   // U+1F601: D83D DE01

class SimilarityTest : public HostTest {};

TEST_P(SimilarityTest, JaroWinklerDistances) {
  ExpectCases(connection, Calls("JaroWinklerDistanceVYX",
                                {
                                    {"'MARTHA'", "'MARHTA'", 0.03888888888888886},
                                    {"'DWAYNE'", "'DUANE'", 0.15999999999999992},
                                    {"'DIXON'", "'DICKSONX'", 0.18666666666666676},
                                    {"'CRATE'", "'TRACE'", 0.2666666666666666},
                                    // 0.666... is not above 0.7: no prefix boost.
                                    {"'AB'", "'AC'", 0.33333333333333337},
                                    // A common prefix of 6 counts as 4.
                                    {"'ABCDEFG'", "'ABCDEFH'", 0.05714285714285716},
                                    // Three transpositions halve to one, not 1.5.
                                    {"'ABCDEF'", "'ABCEFD'", 0.03888888888888886},
                                    // Only a fused multiply-add gives this last digit.
                                    {"'adbb'", "'adbddee'", 0.19166666666666654},
                                    {"'a'", "'abcd'", 0.22499999999999998},
                                    {"'ab'", "'ba'", 1.0},
                                    {"'martha'", "'MARTHA'", 1.0},
                                    {"'abc'", "'abc'", 0.0},
                                    {"''", "''", 0.0},
                                    {"''", "'x'", 1.0},
                                    {"'x'", "''", 1.0},
                                    {kGrinning, kBeaming, 0.33333333333333337},
                                    // The texts end at U+0000.
                                    {"'ab' || char(0) || 'x'", "'ab'", 0.0},
                                }));
}

TEST_P(SimilarityTest, LevenshteinDistances) {
  ExpectCases(connection, Calls("LevenshteinDistanceVYX",
                                {
                                    {"'flaw'", "'lawn'", 0.5},
                                    {"'MARTHA'", "'MARHTA'", 0.16666666666666666},
                                    {"'ab'", "'ba'", 0.5},
                                    // No unit is edited twice: 3, not 2.
                                    {"'ca'", "'abc'", 1.5},
                                    {"'abc'", "'ca'", 1.5},
                                    {"'a'", "'abcd'", 3.0},
                                    // 1.0 / (1 / 49), not 49 / 1.
                                    {"'a'", "'a" + std::string(49, 'b') + "'", 49.00000000000001},
                                    {"'abc'", "'abc'", 0.0},
                                    {"'martha'", "'MARTHA'", 1.0},
                                    {"''", "''", 1.0},
                                    {"''", "'x'", 1.0},
                                    {"'x'", "''", 1.0},
                                    {kGrinning, kBeaming, 0.5},
                                    {"'ab' || char(0) || 'x'", "'ab'", 0.0},
                                }));
}

TEST_P(SimilarityTest, ResultsAreReals) {
  ExpectCases(connection, {
                              {"typeof(JaroWinklerDistanceVYX('abc', 'abc'))", "'real'"},
                              {"typeof(LevenshteinDistanceVYX('abc', 'abc'))", "'real'"},
                              {"typeof(LevenshteinDistanceVYX('', ''))", "'real'"},
                          });
}

TEST_P(SimilarityTest, OnlyTextArgumentsAreAccepted) {
  for (const char* function : {"JaroWinklerDistanceVYX", "LevenshteinDistanceVYX"}) {
    const std::string f = function;
    ExpectCases(connection, {
                                {f + "(5, '5')", kTextError},
                                {f + "('5', 5)", kTextError},
                                {f + "(1.5, '1.5')", kTextError},
                                {f + "('a', X'61')", kTextError},
                                {f + "(NULL, 'a')", kTextError},
                                {f + "('a', NULL)", kTextError},
                                {f + "(NULL, NULL)", kTextError},
                            });
  }
}

// Address space the process has mapped now, in bytes.
rlim_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Runs body in a child process whose address space may grow by at most
// headroom bytes; returns the child's exit status (0 when body returned true).
template <class Body>
int RunWithAddressSpaceHeadroom(rlim_t headroom, Body body) {
  const pid_t child = fork();
  if (child == 0) {
    rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = MappedBytes() + headroom;
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A whole matrix for two texts of 20,000 units would take 1.6 GB.
TEST_P(SimilarityTest, LongTextsRunInBoundedMemory) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not apply under sanitizers";
  const std::string as = "replace(hex(zeroblob(20000)), '00', 'a')";
  const std::string asAndB = "replace(hex(zeroblob(19999)), '00', 'a') || 'b'";
  const std::vector<SqlCase> cases = {
      {"LevenshteinDistanceVYX(" + as + ", " + asAndB + ")", Real(1.0 / 20000.0)},
      {"LevenshteinDistanceVYX(" + asAndB + ", " + as + ")", Real(1.0 / 20000.0)},
      {"JaroWinklerDistanceVYX(" + as + ", " + as + ")", Real(0.0)},
  };
  for (const SqlCase& c : cases) {
    const int status = RunWithAddressSpaceHeadroom(64 << 20, [&] {
      const std::string result = connection.Eval(c.expression);
      if (result != c.expected) std::fprintf(stderr, "%s gave %s\n", c.expression.c_str(), result.c_str());
      return result == c.expected;
    });
    EXPECT_EQ(status, 0) << c.expression;
  }
}

VYX_RUN_ON_ALL_HOSTS(SimilarityTest);

// The optimal-string-alignment distance over the whole matrix, cell (i, j) at
// i + j * (la + 1), normalised with the same two divisions.
double ReferenceLevenshtein(const std::u16string& a, const std::u16string& b) {
  const size_t la = a.size();
  const size_t lb = b.size();
  if (la == 0 || lb == 0) return 1.0;
  std::vector<int> d((la + 1) * (lb + 1));
  auto at = [&](size_t i, size_t j) -> int& { return d[i + j * (la + 1)]; };
  for (size_t i = 0; i <= la; ++i) at(i, 0) = static_cast<int>(i);
  for (size_t j = 0; j <= lb; ++j) at(0, j) = static_cast<int>(j);
  for (size_t i = 1; i <= la; ++i) {
    for (size_t j = 1; j <= lb; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      at(i, j) = std::min(at(i - 1, j - 1) + cost, std::min(at(i - 1, j), at(i, j - 1)) + 1);
      if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + cost);
      }
    }
  }
  const double s = static_cast<double>(std::min(la, lb));
  return 1.0 / (s / static_cast<double>(at(la, lb)));
}

TEST(SimilarityCore, RollingRowsMatchTheWholeMatrix) {
  std::mt19937 random(20240607);
  std::uniform_int_distribution<int> length(0, 9);
  std::uniform_int_distribution<int> unit(0, 2);
  for (int round = 0; round < 5000; ++round) {
    std::u16string a(length(random), u'a');
    std::u16string b(length(random), u'a');
    for (char16_t& c : a) c = static_cast<char16_t>(u'a' + unit(random));
    for (char16_t& c : b) c = static_cast<char16_t>(u'a' + unit(random));
    double distance = -1.0;
    ASSERT_TRUE(NormalizedLevenshteinDistance(a.c_str(), b.c_str(), &distance));
    ASSERT_EQ(std::bit_cast<uint64_t>(distance), std::bit_cast<uint64_t>(ReferenceLevenshtein(a, b)))
        << "'" << std::string(a.begin(), a.end()) << "' against '" << std::string(b.begin(), b.end()) << "'";
  }
}

TEST(SimilarityCore, MatrixCellLimitGivesOne) {
  // 46,340 units each make 2,147,488,281 cells, past 2,147,483,647: equal
  // texts still give 1.0.
  const std::u16string over(46340, u'a');
  double distance = -1.0;
  ASSERT_TRUE(NormalizedLevenshteinDistance(over.c_str(), over.c_str(), &distance));
  EXPECT_EQ(distance, 1.0);
}

// A failed allocation of working memory is reported, never turned into a value.
TEST(SimilarityCore, AllocationFailureIsReported) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not apply under sanitizers";
  const std::u16string wide(46000, u'a');       // rows of about 550 KB
  const std::u16string huge(4 << 20, u'a');     // flags of 4 MB
  const int status = RunWithAddressSpaceHeadroom(0, [&] {
    double result = -1.0;
    return !NormalizedLevenshteinDistance(wide.c_str(), wide.c_str(), &result) &&
           !JaroWinklerDistance(huge.c_str(), u"a", &result) && !JaroWinklerSimilarity(huge.c_str(), u"a", &result) &&
           result == -1.0;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace

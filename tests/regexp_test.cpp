// regexp, the REGEXP operator and the two option setters on every host and
// encoding, deep matches on small stacks, and deeply nested patterns.
#include "harness/small_stacks.h"
#include "harness/test_host.h"

namespace {

// The option words are shared by the whole process: every case starts and
// ends with the initial ones, also when the binary runs all cases at once.
void ResetOptionWords(TestConnection& connection) {
  ASSERT_EQ(connection.Eval("SetRegExCompileOptionsVYX(2560)"), "NULL");
  ASSERT_EQ(connection.Eval("SetRegExExecuteOptionsVYX(0)"), "NULL");
}

class RegexpTest : public HostTest {
 protected:
  void SetUp() override { ResetOptionWords(connection); }
  void TearDown() override { ResetOptionWords(connection); }
};

TEST_P(RegexpTest, MatchesWithTheInitialOptions) {
  ExpectCases(connection, {
                              {"regexp('b', 'abc')", "1"},
                              {"'abc' REGEXP 'b'", "1"},
                              {"'abc' REGEXP '^b'", "0"},
                              {"regexp('^b', 'abc')", "0"},
                              {"regexp('', 'x')", "1"},
                              {"regexp('', '')", "1"},
                              {"regexp('A', 'a')", "0"},
                              {"regexp('(?i)A', 'a')", "1"},
                              {"regexp('^.$', 'é')", "1"},
                              // Lazy quantifiers by default: a+ inside the atomic group takes one a.
                              {"regexp('(?>a+)a', 'aa')", "1"},
                              {"regexp('(?>a+?)a', 'aa')", "0"},
                              // Only 16 groups fit the offset vector; the match still counts.
                              {"regexp('(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)(p)(q)(r)(s)(t)', "
                               "'abcdefghijklmnopqrst')",
                               "1"},
                              {"regexp(12, 'x12y')", "1"},
                              {"regexp('^1.5$', 1.5)", "1"},
                              {"typeof(regexp('b', 'abc'))", "'integer'"},
                          });
}

TEST_P(RegexpTest, FailuresGiveZeroAndNoError) {
  ExpectCases(connection, {
                              {"regexp('(', 'x')", "0"},
                              {"regexp('a{2,1}', 'aa')", "0"},
                              {"regexp('a', NULL)", "0"},
                              {"regexp('', NULL)", "0"},
                              // A NULL pattern never reaches the compiler.
                              {"regexp(NULL, 'x')", "0"},
                              {"regexp(NULL, NULL)", "0"},
                              {"NULL REGEXP 'a'", "0"},
                              // Nesting beyond the compiler's limit of 250.
                              {"regexp(replace(hex(zeroblob(126)), '0', '(') || replace(hex(zeroblob(126)), '0', ')'), '')",
                               "0"},
                          });
}

// Only a UTF-8 database hands a blob's bytes to the matcher unchanged: a
// UTF-16 one reads them as UTF-16 and converts them.
TEST(RegexpUtf8DatabaseTest, SubjectThatIsNotUtf8NeverMatchesInUtf8Mode) {
  for (HostKind host : {HostKind::kSqlite, HostKind::kCubeSql, HostKind::kRsql}) {
    TestConnection connection({host, Encoding::kUtf8});
    ResetOptionWords(connection);
    ExpectCases(connection, {
                                {"regexp('', X'FFFE')", "0"},
                                {"regexp('.', X'FFFE')", "0"},
                                {"regexp('b', X'61C3')", "0"},
                                {"regexp('b', X'6162')", "1"},
                                {"SetRegExCompileOptionsVYX(512)", "NULL"},  // lazy, bytes
                                {"regexp('', X'FFFE')", "1"},
                                {"regexp('\\xFF', X'FFFE')", "1"},
                            });
    ResetOptionWords(connection);
  }
}

// Guards against texts that are not UTF-8 reaching PCRE unchecked when an
// option word asks it to skip the check: PCRE's behaviour is then undefined
// (it matched \xFF as one character, and may read past the text's end).
TEST(RegexpUtf8DatabaseTest, TextsAreCheckedWhateverTheOptionWordsSay) {
  for (HostKind host : {HostKind::kSqlite, HostKind::kCubeSql, HostKind::kRsql}) {
    TestConnection connection({host, Encoding::kUtf8});
    ResetOptionWords(connection);
    ExpectCases(connection, {
                                {"SetRegExExecuteOptionsVYX(8192)", "NULL"},  // PCRE_NO_UTF8_CHECK
                                {"regexp('^.$', CAST(X'FF' AS TEXT))", "0"},
                                {"regexp('^.$', 'é')", "1"},
                                {"SetRegExExecuteOptionsVYX(0)", "NULL"},
                                {"SetRegExCompileOptionsVYX(10752)", "NULL"},  // the initial word | 8192
                                {"regexp(CAST(X'FF7C78' AS TEXT), 'x')", "0"},  // \xFF|x
                                {"regexp('x|y', 'x')", "1"},
                            });
    ResetOptionWords(connection);
  }
}

TEST_P(RegexpTest, CompileOptionWordChangesEveryLaterCall) {
  struct Step {
    const char* setter;
    std::vector<SqlCase> cases;
  };
  const std::vector<Step> steps = {
      // Byte mode: é is two bytes.
      {"SetRegExCompileOptionsVYX(0)", {{"regexp('^.$', 'é')", "0"}, {"regexp('^..$', 'é')", "1"}}},
      // UTF-8 alone: greedy quantifiers, the atomic group keeps both a's.
      {"SetRegExCompileOptionsVYX(2048)", {{"regexp('(?>a+)a', 'aa')", "0"}, {"regexp('^.$', 'é')", "1"}}},
      {"SetRegExCompileOptionsVYX(2561)", {{"regexp('A', 'a')", "1"}, {"'a' REGEXP 'A'", "1"}}},
      // A match-time option the compiler refuses.
      {"SetRegExCompileOptionsVYX(128)", {{"regexp('', '')", "0"}, {"regexp('a', 'a')", "0"}}},
      // The integer value of NULL is 0: byte mode again.
      {"SetRegExCompileOptionsVYX(NULL)", {{"regexp('^.$', 'é')", "0"}, {"regexp('a', 'a')", "1"}}},
      {"SetRegExCompileOptionsVYX(2560)", {{"regexp('^.$', 'é')", "1"}, {"regexp('A', 'a')", "0"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.setter);
    EXPECT_EQ(connection.Eval(step.setter), "NULL");
    ExpectCases(connection, step.cases);
  }
}

TEST_P(RegexpTest, ExecuteOptionWordChangesEveryLaterCall) {
  ExpectCases(connection, {
                              {"SetRegExExecuteOptionsVYX(1)", "NULL"},
                              {"regexp('', '')", "0"},
                              {"regexp('a', 'a')", "0"},
                              // PCRE_NOTBOL: ^ no longer matches at the start.
                              {"SetRegExExecuteOptionsVYX(128)", "NULL"},
                              {"regexp('^a', 'a')", "0"},
                              {"regexp('a', 'a')", "1"},
                              {"SetRegExExecuteOptionsVYX(0)", "NULL"},
                              {"regexp('^a', 'a')", "1"},
                          });
}

TEST_P(RegexpTest, OptionWordsAreSharedByEveryConnectionAndHost) {
  EXPECT_EQ(connection.Eval("SetRegExCompileOptionsVYX(2561)"), "NULL");
  for (const HostSetup& setup : AllHostSetups()) {
    TestConnection other(setup);
    ExpectCases(other, {{"regexp('A', 'a')", "1"}});
  }
  TestConnection other({HostKind::kRsql, Encoding::kUtf8});
  EXPECT_EQ(other.Eval("SetRegExCompileOptionsVYX(2560)"), "NULL");
  ExpectCases(connection, {{"regexp('A', 'a')", "0"}});
}

// n units of 'a'.
std::string RunOfA(int n) { return "replace(hex(zeroblob(" + std::to_string(n / 2) + ")), '0', 'a')"; }

// n words of four letters, each followed by a blank.
std::string Words(int n) { return "replace(hex(zeroblob(" + std::to_string(n) + ")), '00', 'word ')"; }

// Groups nested 250 deep, the most the compiler accepts, around 'a'.
std::vector<std::string> DeeplyNestedPatterns() {
  std::vector<std::string> patterns;
  for (const char* open : {"(", "(?:", "(?<=", "(?>"}) {
    patterns.push_back("replace(hex(zeroblob(125)), '0', '" + std::string(open) +
                       "') || 'a' || replace(hex(zeroblob(125)), '0', ')')");
  }
  return patterns;
}

// Matches that backtrack one level or more per subject character. They once
// gave 0 when the stack ran short, and crashed the host on a coroutine
// stack; the matcher's frames now live on the heap, on any stack.
void ExpectDeepMatches(TestConnection& connection) {
  ExpectCases(connection, {
                              {"regexp('^(\\w+\\s?)*$', " + Words(4000) + ")", "1"},
                              {"regexp('(a|b)*c', " + RunOfA(100000) + " || 'c')", "1"},
                              {"regexp('^(?:a|b)+?c$', " + RunOfA(4000) + " || 'c')", "1"},
                              // Without a match every start position is tried: kept short.
                              {"regexp('(a|b)*c', " + RunOfA(3000) + ")", "0"},
                              {"regexp('^(\\w+\\s?)*$', " + Words(200) + " || '!')", "0"},
                          });
}

TEST_P(RegexpTest, DeepMatchesOnTheMainThread) { ExpectDeepMatches(connection); }

TEST_P(RegexpTest, DeepMatchesOnASmallThreadStack) {
  RunOnThreadWithStack(256 * 1024, [this] { ExpectDeepMatches(connection); });
}

TEST_P(RegexpTest, DeepMatchesOnACoroutineStack) {
  RunOnCoroutineStack(64 * 1024, [this] { ExpectDeepMatches(connection); });
}

TEST_P(RegexpTest, DeeplyNestedGroupsCompileWhereTheStackAllows) {
  for (const std::string& pattern : DeeplyNestedPatterns()) {
    ExpectCases(connection, {{"regexp(" + pattern + ", 'a')", "1"}});
  }
  // The compiler recurses once per group on the machine stack: where that
  // would overflow, the pattern is refused instead.
  const auto refusedOnlyWhenTooDeep = [this] {
    for (const std::string& pattern : DeeplyNestedPatterns()) {
      ExpectCases(connection, {{"regexp(" + pattern + ", 'a')", "0"}});
    }
    ExpectCases(connection, {{"regexp('^(a|b)*c$', 'abbac')", "1"}, {"regexp('((a)(b))+', 'ab')", "1"}});
  };
  RunOnThreadWithStack(64 * 1024, refusedOnlyWhenTooDeep);
  RunOnCoroutineStack(64 * 1024, refusedOnlyWhenTooDeep);
}

// Ordinary patterns need little stack: a host thread of 40 KiB serves them.
TEST_P(RegexpTest, OrdinaryPatternsOnATinyThreadStack) {
  RunOnThreadWithStack(40 * 1024, [this] {
    ExpectCases(connection, {
                                {"regexp('b', 'abc')", "1"},
                                {"regexp('^(\\w+\\s?)*$', " + Words(1000) + ")", "1"},
                                {"regexp('(((a)))', 'a')", "1"},
                            });
  });
}

VYX_RUN_ON_ALL_HOSTS(RegexpTest);

}  // namespace

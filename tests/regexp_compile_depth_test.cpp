// Patterns of a few kilobytes that drive PCRE's compiler deep along
// subroutine calls and nested groups, or make its work double at each level.
// On every host, on the main thread and on small thread and coroutine
// stacks, each answers at once and never crashes the host.
#include <initializer_list>
#include <string>
#include <vector>

#include "harness/small_stacks.h"
#include "harness/test_host.h"

namespace {

// The parts one after the other. (gcc 12 at -O3 warns falsely on
// "literal" + a temporary string.)
std::string Concat(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) out += part;
  return out;
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string Call(int group) { return Concat({"(?", std::to_string(group), ")"}); }

// (a)((?1))((?2))...: groups 1 to links, each calling the one before it.
std::string Chain(int links) {
  std::string pattern = "(a)";
  for (int k = 2; k <= links; ++k) pattern += Concat({"(", Call(k - 1), ")"});
  return pattern;
}

// Groups that match only where called: the compiler follows the calls all
// the same, and a match need not run through each of them.
std::string Define(const std::string& groups) { return Concat({"(?(DEFINE)", groups, ")"}); }

// (a), then groups 2 to count, each calling the one before it from inside
// depth non-capturing groups; (?:X){1}+ compiles to two nested brackets.
std::string NestedCalls(int count, int depth) {
  std::string pattern = "(a)";
  for (int k = 2; k <= count; ++k) {
    pattern += Concat({"(", Repeat("(?:", depth), Call(k - 1), Repeat("){1}+", depth), ")"});
  }
  return pattern;
}

// first, then groups 2 to levels, each calling the one before it twice: the
// last one stands for 2^(levels-1) copies of the first.
std::string Doubling(const std::string& first, int levels) {
  std::string pattern = first;
  for (int k = 2; k <= levels; ++k) pattern += Concat({"(", Call(k - 1), Call(k - 1), ")"});
  return pattern;
}

// SQL text of n letters a.
std::string RunOfA(int n) {
  return n % 2 == 0 ? Concat({"replace(hex(zeroblob(", std::to_string(n / 2), ")), '0', 'a')"})
                    : Concat({"'a' || ", RunOfA(n - 1)});
}

struct Shape {
  const char* name;
  std::string pattern;  // no quotes inside
  std::string subject;  // an SQL expression
  std::string onMainThread;
  // Else a smaller stack may also refuse the pattern, giving 0.
  bool sameOnEveryStack;
};

std::vector<Shape> Shapes() {
  return {
      // A repeated group's check for an empty match follows each call.
      {"600-link chain, repeated", Chain(600) + "(?:(?600))*", RunOfA(600), "1", true},
      {"2,500-link chain, repeated", Define(Chain(2500)) + "(?:(?2500))*", "'a'", "1", true},
      // A lookbehind's length is measured along each call.
      {"600-link chain in a lookbehind", Define(Chain(600)) + "(?<=(?600))", "'a'", "1", false},
      // Auto-possessification looks past each optional group.
      {"optional run after a+", Concat({"a+", Repeat("(?:b)?", 1000), "c"}), "'aac'", "1", true},
      // Measuring these takes more steps than a lookbehind may.
      {"37 groups 100 deep in a lookbehind", NestedCalls(37, 100) + "(?<=(?37))", RunOfA(37), "0", true},
      {"21 groups 248 deep in a lookbehind", NestedCalls(21, 248) + "(?<=(?21))", RunOfA(21), "0", true},
      {"24 groups 150 deep, repeated", NestedCalls(24, 150) + "(?:(?24))*", RunOfA(24), "1", false},
      // Called before it is defined: the scan for an empty match after the
      // compile follows the call.
      {"24 groups 150 deep, defined and called", Concat({"(?24)", Define(NestedCalls(24, 150))}), "'a'", "1", false},
      // The check for left recursion rescans group 1 while the compile is
      // already 146 groups deep.
      {"left-recursion check deep in the compile",
       Concat({"(", Repeat("(?:", 120), "a", Repeat("){1}+", 120), Repeat("(?:", 145), "(?1)?", Repeat(")", 145), ")"}),
       "'aaa'", "1", false},
      // Doubling work: 2^39 steps if nothing stopped it.
      {"doubling chain of 40 in a lookbehind", Doubling("(a)", 40) + "(?<=(?40))", RunOfA(40), "0", true},
      {"doubling chain of 40, repeated", Concat({"b", Doubling("(a?)", 40), "(?:(?40))*"}), "'x'", "0", true},
      // A lookbehind's length is stored in 16 bits: up to 65,535 characters
      // it is exact, beyond that the pattern is refused. (Stored truncated,
      // the longer one matched 65,534 characters.)
      {"lookbehind of 65,535", "(?<=.{65535})c", Concat({RunOfA(65535), " || 'c'"}), "1", true},
      {"lookbehind of 65,535, one short", "(?<=.{65535})c", Concat({RunOfA(65534), " || 'c'"}), "0", true},
      {"lookbehind of 131,070", "(?<=(?:.{65535}){2})c", Concat({RunOfA(65534), " || 'c' || ", RunOfA(70000)}), "0",
       true},
      // Ordinary uses of the same features stay within every limit.
      {"doubling chain of 5 in a lookbehind", Doubling("(a)", 5) + "(?<=(?5))", RunOfA(31), "1", true},
      {"doubling chain of 5, repeated", Concat({"b", Doubling("(a?)", 5), "(?:(?5))*"}), "'b'", "1", true},
      {"lookbehind calling two groups", "(a)(b)(?<=(?1)(?2))", "'ab'", "1", true},
  };
}

class RegexpCompileDepthTest : public HostTest {
 protected:
  void SetUp() override {
    // The option words are the process's: start from the initial ones.
    ASSERT_EQ(connection.Eval("SetRegExCompileOptionsVYX(2560)"), "NULL");
    ASSERT_EQ(connection.Eval("SetRegExExecuteOptionsVYX(0)"), "NULL");
  }

  std::string Answer(const Shape& shape) {
    return connection.Eval("regexp('" + shape.pattern + "', " + shape.subject + ")");
  }

  // On a stack where the main thread's answer may not be reached, the
  // pattern is refused instead.
  void ExpectAnswers(const std::string& stack) {
    for (const Shape& shape : Shapes()) {
      const std::string answer = Answer(shape);
      if (shape.sameOnEveryStack || answer != "0") {
        EXPECT_EQ(answer, shape.onMainThread) << shape.name << ", " << stack;
      }
    }
  }
};

const std::vector<size_t> kStackSizes = {64 * 1024, 128 * 1024, 256 * 1024, 512 * 1024, 1280 * 1024};

TEST_P(RegexpCompileDepthTest, MainThread) {
  for (const Shape& shape : Shapes()) EXPECT_EQ(Answer(shape), shape.onMainThread) << shape.name;
}

TEST_P(RegexpCompileDepthTest, SmallThreadStacks) {
  for (size_t size : kStackSizes) {
    RunOnThreadWithStack(size, [&] { ExpectAnswers(Concat({"thread of ", std::to_string(size / 1024), " KiB"})); });
  }
}

TEST_P(RegexpCompileDepthTest, CoroutineStacks) {
  for (size_t size : kStackSizes) {
    RunOnCoroutineStack(size, [&] { ExpectAnswers(Concat({"coroutine of ", std::to_string(size / 1024), " KiB"})); });
  }
}

VYX_RUN_ON_ALL_HOSTS(RegexpCompileDepthTest);

}  // namespace

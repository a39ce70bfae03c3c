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

// first, then groups 2 to levels, each of lead and a call of the one before
// it twice: the last one stands for 2^(levels-1) copies of the first.
std::string Doubling(const std::string& first, int levels, const std::string& lead = "") {
  std::string pattern = first;
  for (int k = 2; k <= levels; ++k) pattern += Concat({"(", lead, Call(k - 1), Call(k - 1), ")"});
  return pattern;
}

// Group 1 calls the last group, each later group calls the one before it
// twice, then a repeat of the last: mutual calls whose check for an empty
// match doubles at each level.
std::string MutualCalls(int levels) {
  return Concat({Doubling(Concat({"(", Call(levels), "|b?)"}), levels), "(?:", Call(levels), ")*c"});
}

// Many recursions after a call of a group of 9,000 characters.
std::string RecursionsAfterLongGroup(int recursions) {
  return Concat({Define("(?<G>y(?:abc){3000})"), "(?&G)x(?:", Repeat("(?R)", recursions), ")?"});
}

// A doubling chain of a, defined, then called from a lookbehind before b:
// it matches after 2^(levels-1) letters a.
std::string DoublingLookbehind(int levels) {
  return Concat({Define(Doubling("(a)", levels)), "(?<=", Call(levels), ")b"});
}

// SQL text of unit n times.
std::string Run(const std::string& unit, int n) {
  return Concat({"replace(hex(zeroblob(", std::to_string(n), ")), '00', '", unit, "')"});
}

struct Shape {
  const char* name;
  std::string pattern;  // no quotes inside
  std::string subject;  // an SQL expression
  std::string onMainThread;
  // Else a smaller stack may also refuse the pattern, giving 0.
  bool sameOnEveryStack;
  // Else only on the main thread: a shape that nests no deeper than others
  // here, and takes a tenth of a second or more to compile or match.
  bool onEveryStack = true;
};

constexpr bool kMainThreadOnly = false;

std::vector<Shape> Shapes() {
  return {
      // A repeated group's check for an empty match follows each call.
      {"600-link chain, repeated", Chain(600) + "(?:(?600))*", Run("a", 600), "1", true},
      {"2,500-link chain, repeated", Define(Chain(2500)) + "(?:(?2500))*", "'a'", "1", true},
      // A lookbehind's length is measured along each call.
      {"600-link chain in a lookbehind", Define(Chain(600)) + "(?<=(?600))", "'a'", "1", false},
      // Auto-possessification looks past each optional group.
      {"optional run after a+", Concat({"a+", Repeat("(?:b)?", 1000), "c"}), "'aac'", "1", true},
      // Its walk from each of 2,400 repeats took every way through what
      // follows, for a minute in all; now it stops after a number of steps.
      {"2,400 repeats before 7,000 groups",
       Concat({"(?:", Repeat("a*?|", 2399), "a*?)", Repeat("(?:|)", 10), "(?:){7000}b"}), "'b'", "1", true},
      // Measured to the end now that a lookbehind has no step limit; a small
      // stack refuses them.
      {"37 groups 100 deep in a lookbehind", NestedCalls(37, 100) + "(?<=(?37))", Run("a", 37), "1", false},
      {"21 groups 248 deep in a lookbehind", NestedCalls(21, 248) + "(?<=(?21))", Run("a", 21), "1", false},
      {"24 groups 150 deep, repeated", NestedCalls(24, 150) + "(?:(?24))*", Run("a", 24), "1", false},
      // Called before it is defined: the scan for an empty match after the
      // compile follows the call.
      {"24 groups 150 deep, defined and called", Concat({"(?24)", Define(NestedCalls(24, 150))}), "'a'", "1", false},
      // The check for left recursion rescans group 1 while the compile is
      // already 146 groups deep.
      {"left-recursion check deep in the compile",
       Concat({"(", Repeat("(?:", 120), "a", Repeat("){1}+", 120), Repeat("(?:", 145), "(?1)?", Repeat(")", 145), ")"}),
       "'aaa'", "1", false},
      // A lookbehind's length is stored in 16 bits: up to 65,535 characters
      // it is exact, beyond that the pattern is refused. (Stored truncated,
      // the longer one matched 65,534 characters.)
      {"lookbehind of 65,535", "(?<=.{65535})c", Concat({Run("a", 65535), " || 'c'"}), "1", true},
      {"lookbehind of 65,535, one short", "(?<=.{65535})c", Concat({Run("a", 65534), " || 'c'"}), "0", true},
      {"lookbehind of 131,070", "(?<=(?:.{65535}){2})c", Concat({Run("a", 65534), " || 'c' || ", Run("a", 70000)}), "0",
       true},
      // Doubling work, 2^39 steps if each call were followed anew: each
      // group is measured or checked once. A lookbehind is exact as long as
      // its length fits in 16 bits (up to 16 levels), else refused at once.
      {"doubling chain of 12 in a lookbehind", DoublingLookbehind(12), Concat({Run("a", 2048), " || 'b'"}), "1", true},
      {"doubling chain of 12 in a lookbehind, one short", DoublingLookbehind(12), Concat({Run("a", 2047), " || 'b'"}),
       "0", true},
      {"doubling chain of 16 in a lookbehind", DoublingLookbehind(16), Concat({Run("a", 32768), " || 'b'"}), "1", true},
      {"doubling chain of 16 in a lookbehind, one short", DoublingLookbehind(16), Concat({Run("a", 32767), " || 'b'"}),
       "0", true},
      {"doubling chain of 17 in a lookbehind", DoublingLookbehind(17), Concat({Run("a", 65536), " || 'b'"}), "0", true},
      {"doubling chain of 40 in a lookbehind", DoublingLookbehind(40), Concat({Run("a", 70000), " || 'b'"}), "0", true},
      {"doubling chain of 40, repeated", Concat({"b", Doubling("(a?)", 40), "(?:(?40))*"}), "'x'", "0", true},
      // Each once passed a step limit, of 2,000 for a lookbehind and of
      // 100,000 for the empty-match checks of a compile, and was refused.
      {"2,000 groups in a lookbehind", "(?<=(?:ab){2000})c", Concat({Run("ab", 2000), " || 'c'"}), "1", true},
      {"2,000 calls in a lookbehind", "(x)(?<=(?1){2000})y", Concat({Run("x", 2001), " || 'y'"}), "1", true},
      {"left-recursion check after a doubling chain of 18, repeated",
       Concat({Doubling("(a?)", 18, "a?"), "(?:(?18))*(b(?19)?c)"}), "'bc'", "1", true},
      // Each was refused, or compiled otherwise than PCRE compiles it, by a
      // limit that counted the whole of each group followed and of the
      // forward references at every call; PCRE compiles each in under 0.1 s.
      {"8,000 recursions after a call of a long group", RecursionsAfterLongGroup(8000),
       Concat({"'y' || ", Run("abc", 3000), " || 'x'"}), "1", true},
      {"6,944 recursions after a call of a long group, then calls of it",
       RecursionsAfterLongGroup(6944) + "(?:(?&G)z)+",
       Concat({"'y' || ", Run("abc", 3000), " || 'xy' || ", Run("abc", 3000), " || 'z'"}), "1", true},
      {"30 recursions after 5,000 forward references and 1,000 calls",
       Concat({"(a?)", Define(Repeat(Call(2), 5000)), "(", Repeat(Call(1), 1000), "b", Repeat(Call(2) + "?", 30), ")"}),
       "'b'", "1", true, kMainThreadOnly},
      // The walk from a*? takes 20,002 steps, past a limit once set for each
      // repeat; left as it was, the match ran into PCRE's match limit.
      {"lazy repeat before 10,001 groups", "a*?(){1000}(?:){9001}b", Concat({Run("a", 10001), " || 'cb'"}), "1", true,
       kMainThreadOnly},
      // Twenty repeats, each walking 512 ways through 10,000 empty groups:
      // the cheapest pattern found whose possessification walks reach the
      // compile's step limit. The repeats left as they are change no match.
      {"20 repeats walking 10,000 empty groups each",
       Concat({"(?:", Repeat("a*?|", 20), "b*?)", Repeat("(?:|)", 9), "(?:){10000}b"}), "'aab'", "1", true,
       kMainThreadOnly},
      // Mutual calls of 40 levels, 2^40 calls if each were followed anew:
      // the check for an empty match stops at its limit of work and answers
      // "could be empty", as PCRE does. The match then gives PCRE's error for
      // a recursion nested at one position, so 0.
      {"mutual calls of 40 levels, repeated", MutualCalls(40), "'c'", "0", true, kMainThreadOnly},
      // Ordinary uses of the same features stay within every limit.
      {"doubling chain of 5 in a lookbehind", Doubling("(a)", 5) + "(?<=(?5))", Run("a", 31), "1", true},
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
      if (!shape.onEveryStack) continue;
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

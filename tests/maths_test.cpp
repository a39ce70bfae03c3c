// The nineteen scalar mathematics functions on every host and encoding.
// Doubles render with 17 significant digits, so an expected value is exact to
// the last bit; a NaN result reads back as NULL, infinities as inf.
#include "harness/test_host.h"

namespace {

// Adds nothing to HostTest; the cases use its connection.
class MathsTest : public HostTest {};

// A NULL argument acts as 0: LogVYX(NULL) equals LogVYX(0), and PowVYX(NULL, NULL) is pow(0, 0) =
// 1. Text is read by its leading number, so 'abc' is 0 and '16 tons' is 16, whose root is 4. A
// result outside the domain is NaN, which reads back as NULL. 1e999 overflows to infinity when
// parsed.
TEST_P(MathsTest, ElementaryFunctionsGiveTheLibraryValues) {
  // Each pair is an SQL expression and its expected rendering on this connection.
  ExpectCases(connection, {
                              {"LogVYX(1)", "0"},
                              {"LogVYX(NULL)", "-inf"},
                              {"LogVYX(0)", "-inf"},
                              {"LogVYX(-1)", "NULL"},
                              {"Log10VYX(1000)", "3"},
                              {"Log10VYX(0.001)", "-3"},
                              {"SqrtVYX(2)", "1.4142135623730951"},
                              {"SqrtVYX(-4)", "NULL"},
                              {"SqrtVYX(-0.0)", "-0"},
                              {"SqrtVYX('abc')", "0"},
                              {"SqrtVYX('16 tons')", "4"},
                              {"PowVYX(7, 0)", "1"},
                              {"PowVYX(NULL, NULL)", "1"},
                              {"PowVYX(2, 10)", "1024"},
                              {"PowVYX(2, -1)", "0.5"},
                              {"PowVYX(-8, 0.5)", "NULL"},
                              {"PowVYX(0, -1)", "inf"},
                              {"ExpVYX(NULL)", "1"},
                              {"ExpVYX(1)", "2.7182818284590451"},
                              {"ExpVYX(1000)", "inf"},
                              {"ExpVYX(-1e999)", "0"},
                              {"SinVYX(0)", "0"},
                              {"SinVYX(1)", "0.8414709848078965"},
                              {"ASinVYX(1)", "1.5707963267948966"},
                              {"ASinVYX(1.5)", "NULL"},
                              {"SinHVYX(1)", "1.1752011936438014"},
                              {"TanVYX(1)", "1.5574077246549023"},
                              {"ATanVYX(1)", "0.78539816339744828"},
                              {"ATanVYX(1e999)", "1.5707963267948966"},
                              {"ATan2VYX(1, 0)", "1.5707963267948966"},
                              {"ATan2VYX(0, -1)", "3.1415926535897931"},
                              {"ATan2VYX(-1, -1)", "-2.3561944901923448"},
                              {"TanHVYX(1)", "0.76159415595576485"},
                              {"TanHVYX(1e999)", "1"},
                              {"CosVYX(0)", "1"},
                              {"CosVYX(1)", "0.54030230586813977"},
                              {"ACosVYX(2)", "NULL"},
                              {"ACosVYX(-1)", "3.1415926535897931"},
                              {"CosHVYX(1000)", "inf"},
                              {"CosHVYX(0)", "1"},
                          });
}

// Each row runs its argument through all four functions. The argument -0.5 gives Round "0" rather
// than "-0" because -0.5 + 0.5 is +0 before the floor, and -0.0 gives "0" the same way.
// 9007199254740993.0 is no double, so it parses to 9007199254740992 and every function returns
// that. NULL acts as 0, and infinities pass through unchanged.
TEST_P(MathsTest, RoundingsFollowTheirOwnRules) {
  // One argument as SQL text, and the expected rendering from Floor, Ceil, Trunc and Round in that
  // order.
  struct Row {
    const char* a;
    const char* floor;
    const char* ceil;
    const char* trunc;
    const char* round;
  };
  // Round adds 0.5 and rounds that sum before the floor: the greatest double
  // below 0.5 and odd values between 2^52 and 2^53 come back one greater.
  const Row rows[] = {
      {"2.5", "2", "3", "2", "3"},
      {"-2.5", "-3", "-2", "-2", "-2"},
      {"2.7", "2", "3", "2", "3"},
      {"-2.7", "-3", "-2", "-2", "-3"},
      {"-1.5", "-2", "-1", "-1", "-1"},
      {"-0.5", "-1", "-0", "-0", "0"},
      {"-0.7", "-1", "-0", "-0", "-1"},
      {"-0.0", "-0", "-0", "-0", "0"},
      {"0.5", "0", "1", "0", "1"},
      {"0.49999999999999994", "0", "1", "0", "1"},
      {"4503599627370497", "4503599627370497", "4503599627370497", "4503599627370497", "4503599627370498"},
      {"-4503599627370497", "-4503599627370497", "-4503599627370497", "-4503599627370497", "-4503599627370496"},
      {"9007199254740993.0", "9007199254740992", "9007199254740992", "9007199254740992", "9007199254740992"},
      {"1e999", "inf", "inf", "inf", "inf"},
      {"-1e999", "-inf", "-inf", "-inf", "-inf"},
      {"NULL", "0", "0", "0", "0"},
  };
  // The argument is pasted into each call as written, so "NULL" and "1e999" reach the functions as
  // SQL literals rather than as strings.
  for (const Row& row : rows) {
    const std::string a = row.a;
    ExpectCases(connection, {
                                {"FloorVYX(" + a + ")", row.floor},
                                {"CeilVYX(" + a + ")", row.ceil},
                                {"TruncVYX(" + a + ")", row.trunc},
                                {"RoundVYX(" + a + ")", row.round},
                            });
  }
}

// Even an integer argument with an integral answer, such as TruncVYX(3), must come back as a real,
// not an integer.
TEST_P(MathsTest, EveryResultIsAReal) {
  for (const char* call : {"LogVYX(1)", "Log10VYX(1)", "SqrtVYX(4)", "PowVYX(2, 3)", "ExpVYX(0)", "TruncVYX(3)",
                           "RoundVYX(3)", "FloorVYX(3)", "CeilVYX(3)", "SinVYX(0)", "ASinVYX(0)", "SinHVYX(0)",
                           "TanVYX(0)", "ATanVYX(0)", "ATan2VYX(0, 1)", "TanHVYX(0)", "CosVYX(0)", "ACosVYX(1)",
                           "CosHVYX(0)"}) {
    // typeof returns text, which Eval renders in quotes, hence "'real'"; the call is streamed into
    // any failure message to say which function failed.
    EXPECT_EQ(connection.Eval(std::string("typeof(") + call + ")"), "'real'") << call;
  }
}

// Each call has too few or too many arguments for its function.
TEST_P(MathsTest, WrongArgumentCountIsRefusedByTheHost) {
  for (const char* call : {"LogVYX()", "SqrtVYX(1, 2)", "PowVYX(2)", "ATan2VYX(1, 2, 3)", "CosHVYX()"}) {
    // Only the host's wording has to occur in the result, so further detail in the error text does
    // not fail the case.
    EXPECT_NE(connection.Eval(call).find("error: wrong number of arguments"), std::string::npos) << call;
  }
}

// Instantiates the parameterized cases above for every host setup; without an instantiation no
// TEST_P case here would run.
VYX_RUN_ON_ALL_HOSTS(MathsTest);

}  // namespace

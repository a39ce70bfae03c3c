// The platform's name stand-ins and their UTF-8 to UTF-16 conversion into a
// fixed number of code units, terminator included.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/system_info.h"

namespace {

struct Conversion {
  std::string utf8;
  int64_t capacity;
  std::u16string expected;  // unused when fails
  bool fails;
};

TEST(PlatformNames, Utf8ToUtf16ConvertsWithinTheCapacity) {
  const std::string a258(258, 'a');
  const Conversion cases[] = {
      {"", 259, u"", false},
      {"host-1", 259, u"host-1", false},
      {"h\xC3\xB6st\xE2\x82\xAC\xF0\x9F\x98\x80", 259, u"h\u00F6st\u20AC\U0001F600", false},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", 259, u"\uFFFF\U0010FFFF", false},
      // 258 units and the terminator fill 259 exactly; one more does not fit.
      {a258, 259, std::u16string(258, u'a'), false},
      {a258 + "a", 259, u"", true},
      // A surrogate pair is two units and is never cut at the end.
      {std::string(256, 'a') + "\xF0\x9F\x98\x80", 259, std::u16string(256, u'a') + u"\U0001F600", false},
      {std::string(257, 'a') + "\xF0\x9F\x98\x80", 259, u"", true},
      {"ab", 2, u"", true},
      {"", 0, u"", true},
  };
  for (const Conversion& c : cases) {
    char16_t out[300];
    std::fill(std::begin(out), std::end(out), u'#');
    const int64_t units = Utf8ToUtf16(c.utf8.data(), static_cast<int64_t>(c.utf8.size()), out, c.capacity);
    if (c.fails) {
      EXPECT_EQ(units, -1) << c.utf8;
      continue;
    }
    ASSERT_EQ(units, static_cast<int64_t>(c.expected.size())) << c.utf8;
    EXPECT_EQ(std::u16string(out, units), c.expected) << c.utf8;
    EXPECT_EQ(out[units], 0) << c.utf8;
    EXPECT_EQ(out[units + 1], u'#') << "wrote past the terminator: " << c.utf8;
  }
}

TEST(PlatformNames, Utf8ToUtf16RefusesMalformedUtf8) {
  for (const char* bytes : {
           "\x80",              // continuation without a lead
           "\xC0\x80",          // overlong NUL
           "\xC1\xBF",          // overlong
           "\xE0\x80\xAF",      // overlong
           "\xF0\x80\x80\xAF",  // overlong
           "\xED\xA0\x80",      // surrogate U+D800
           "\xF4\x90\x80\x80",  // beyond U+10FFFF
           "\xF5\x80\x80\x80",  // invalid lead
           "\xFF",              // invalid byte
           "ab\xE2\x82",        // cut at the end
           "\xE2\x82z",         // cut by an ASCII byte
       }) {
    char16_t out[16];
    EXPECT_EQ(Utf8ToUtf16(bytes, static_cast<int64_t>(std::char_traits<char>::length(bytes)), out, 16), -1)
        << testing::PrintToString(bytes);
  }
}

TEST(PlatformNames, ComputerNameFailsWhenItDoesNotFit) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const uint32_t length = static_cast<uint32_t>(std::string(host).size());
  ASSERT_GT(length, 0u);
  char16_t buffer[260] = {};
  uint32_t size = length;  // no room for the terminator
  EXPECT_EQ(GetComputerNameW(buffer, &size), 0);
  size = length + 1;
  EXPECT_NE(GetComputerNameW(buffer, &size), 0);
  EXPECT_EQ(buffer[length], 0);
}

}  // namespace

// The UTF-16 result path: a text that begins with U+FEFF or U+FFFE reaches
// the host with its units exactly, on every host, in every encoding; the
// path's handling of the three kinds of buffer, with a recording host.
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "harness/test_host.h"
#include "host/text16_result.h"

namespace {

// A host that records what reaches its own result_text16, and that releases
// a buffer handed over with a destructor at once, as a host may.
struct RecordingHost {
  using Context = void;
  using Destructor = void (*)(void*);

  struct Handed {
    const void* pointer;
    int bytes;
    Destructor destructor;
    std::u16string units;
  };
  static inline std::vector<Handed> handed;
  static inline std::vector<void*> released;
  static inline long mallocs = 0;
  static inline bool failMalloc = false;
  static inline long nomems = 0;

  static void* malloc(int n) {
    if (failMalloc) return nullptr;
    ++mallocs;
    return std::malloc(static_cast<size_t>(n));
  }
  static void free(void* p) {
    released.push_back(p);
    std::free(p);
  }
  static Destructor HostFree() { return &free; }
  static void result_error_nomem(Context*) { ++nomems; }
  static void raw_result_text16(Context*, const void* p, int n, Destructor d) {
    std::u16string units(static_cast<size_t>(n / 2), u'\0');
    std::memcpy(units.data(), p, units.size() * 2);
    handed.push_back({p, n, d, units});
    if (d != SQLITE_STATIC && d != SQLITE_TRANSIENT) d(const_cast<void*>(p));
  }

  static void Reset() {
    handed.clear();
    released.clear();
    mallocs = 0;
    failMalloc = false;
    nomems = 0;
  }
};

enum class Ownership { kStatic, kTransient, kHostFree };

const Ownership kOwnerships[] = {Ownership::kStatic, Ownership::kTransient, Ownership::kHostFree};

const char* Name(Ownership ownership) {
  return ownership == Ownership::kStatic ? "static" : ownership == Ownership::kTransient ? "transient" : "HostFree";
}

// Hands units to the path as a buffer of the given kind; returns the buffer.
const void* HandOver(const std::u16string& units, Ownership ownership) {
  RecordingHost::Destructor destructor = SQLITE_STATIC;
  const void* buffer = units.data();
  if (ownership == Ownership::kTransient) destructor = SQLITE_TRANSIENT;
  if (ownership == Ownership::kHostFree) {
    void* owned = std::malloc(units.size() * 2 + 1);
    std::memcpy(owned, units.data(), units.size() * 2);
    buffer = owned;
    destructor = RecordingHost::HostFree();
  }
  ResultText16<RecordingHost>(nullptr, buffer, static_cast<int>(units.size() * 2), destructor);
  return buffer;
}

TEST(Text16ResultPath, TextWithoutLeadingMarkGoesOverAsItIs) {
  for (const std::u16string units : {u"", u"a", u"a\uFEFF", u"\uFFFDx", u"\uFEFEx"}) {
    for (Ownership ownership : kOwnerships) {
      RecordingHost::Reset();
      const void* buffer = HandOver(units, ownership);
      ASSERT_EQ(RecordingHost::handed.size(), 1u) << Name(ownership);
      const RecordingHost::Handed& handed = RecordingHost::handed[0];
      EXPECT_EQ(handed.pointer, buffer) << Name(ownership);
      EXPECT_EQ(handed.units, units) << Name(ownership);
      EXPECT_EQ(RecordingHost::mallocs, 0) << Name(ownership);
    }
  }
}

TEST(Text16ResultPath, LeadingMarkGoesOverBehindANativeMarkInAHostBuffer) {
  for (const std::u16string units : {u"\uFEFF", u"\uFEFFabc", u"\uFFFEabc", u"\uFFFE\uFEFF"}) {
    for (Ownership ownership : kOwnerships) {
      RecordingHost::Reset();
      const void* buffer = HandOver(units, ownership);
      ASSERT_EQ(RecordingHost::handed.size(), 1u) << Name(ownership);
      const RecordingHost::Handed& handed = RecordingHost::handed[0];
      EXPECT_EQ(handed.units, u"\uFEFF" + units) << Name(ownership);
      EXPECT_EQ(handed.destructor, RecordingHost::HostFree()) << Name(ownership);
      EXPECT_EQ(RecordingHost::mallocs, 1) << Name(ownership);
      // The caller's own buffer is released once, after the copy; the new
      // one is the host's.
      std::vector<void*> expected = {const_cast<void*>(handed.pointer)};
      if (ownership == Ownership::kHostFree) expected.insert(expected.begin(), const_cast<void*>(buffer));
      EXPECT_EQ(RecordingHost::released, expected) << Name(ownership);
    }
  }
}

TEST(Text16ResultPath, FailedAllocationIsOutOfMemoryAndReleasesAnOwnedBuffer) {
  for (Ownership ownership : kOwnerships) {
    RecordingHost::Reset();
    RecordingHost::failMalloc = true;
    const void* buffer = HandOver(u"\uFEFFabc", ownership);
    EXPECT_TRUE(RecordingHost::handed.empty()) << Name(ownership);
    EXPECT_EQ(RecordingHost::nomems, 1) << Name(ownership);
    const std::vector<void*> expected =
        ownership == Ownership::kHostFree ? std::vector<void*>{const_cast<void*>(buffer)} : std::vector<void*>{};
    EXPECT_EQ(RecordingHost::released, expected) << Name(ownership);
  }
}

// The bytes of units in a database of the given encoding, as hex() shows them.
// Only units of the Basic Multilingual Plane outside the surrogates.
std::string HexIn(Encoding encoding, const std::u16string& units) {
  std::string bytes;
  for (const char16_t u : units) {
    if (encoding == Encoding::kUtf16) {
      bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    } else if (encoding == Encoding::kUtf16be) {
      bytes += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    } else if (u < 0x80) {
      bytes += static_cast<char>(u);
    } else if (u < 0x800) {
      bytes += {static_cast<char>(0xC0 | u >> 6), static_cast<char>(0x80 | (u & 0x3F))};
    } else {
      bytes += {static_cast<char>(0xE0 | u >> 12), static_cast<char>(0x80 | (u >> 6 & 0x3F)),
                static_cast<char>(0x80 | (u & 0x3F))};
    }
  }
  return HexText(bytes.data(), bytes.size());
}

struct UnitsCase {
  std::string call;  // T stands for the argument
  std::u16string argument;
  std::u16string result;
};

class Text16ResultTest : public HostTest {};

// The argument is made from its bytes in the database's encoding, so no
// conversion of the test's own touches its units.
TEST_P(Text16ResultTest, LeadingMarkComesBackExactly) {
  const std::vector<UnitsCase> cases = {
      {"LeftVYX(T, 9)", u"\uFEFFabc", u"\uFEFFabc"},
      {"LeftVYX(T, 9)", u"\uFFFEabc", u"\uFFFEabc"},
      {"LeftVYX(T, 9)", u"\uFEFF\uFEFFa", u"\uFEFF\uFEFFa"},
      {"LeftVYX(T, 1)", u"\uFEFFabc", u"\uFEFF"},
      {"RightVYX(T, 4)", u"x\uFEFFabc", u"\uFEFFabc"},
      {"RightVYX(T, 4)", u"x\uFFFEabc", u"\uFFFEabc"},
      {"MidVYX(T, 1)", u"x\uFEFFabc", u"\uFEFFabc"},
      {"MidVYX(T, 1)", u"x\uFFFEabc", u"\uFFFEabc"},
      {"MidVYX(T, 2, 2)", u"x\uFEFFabc", u"\uFEFFa"},
      {"MidVYX(T, 2, 2)", u"x\uFFFEabc", u"\uFFFEa"},
      {"RemoveAccentsVYX(T)", u"\uFEFF\u00E9", u"\uFEFFe"},
      {"RemoveAccentsVYX(T)", u"\uFFFE\u00E9", u"\uFFFEe"},
      {"RemoveAccentsVYX(T)", u"\u0301\uFEFF\u00E9", u"\uFEFFe"},
      {"RemoveAccentsVYX(T)", u"\u0301\u0300\uFFFEab", u"\uFFFEab"},
      {"RemoveAccentsCaseInsensitiveVYX(T)", u"\uFEFFab", u"\uFEFFAB"},
      {"RemoveAccentsCaseInsensitiveVYX(T)", u"\uFFFEab", u"\uFFFEAB"},
      {"RemoveAccentsCaseInsensitiveVYX(T)", u"\u0301\uFEFFab", u"\uFEFFAB"},
      {"RemoveAccentsCaseInsensitiveVYX(T)", u"\u0301\uFFFEab", u"\uFFFEAB"},
  };
  const Encoding encoding = GetParam().encoding;
  std::vector<SqlCase> sql;
  for (const UnitsCase& c : cases) {
    std::string call = c.call;
    call.replace(call.find('T'), 1, "CAST(X'" + HexIn(encoding, c.argument) + "' AS TEXT)");
    std::u16string result = c.result;
    // SQLite reads U+FFFE in UTF-8 as U+FFFD, so in a UTF-8 database no
    // function is ever given one.
    if (encoding == Encoding::kUtf8) std::replace(result.begin(), result.end(), u'\uFFFE', u'\uFFFD');
    sql.push_back({"hex(CAST(" + call + " AS BLOB))", QuotedText(HexIn(encoding, result))});
  }
  ExpectCases(connection, sql);
}

// On the servers, which count every allocation: a leading mark costs one
// buffer more, released like the rest; any other text none.
TEST_P(Text16ResultTest, MarkedTextsBuffersAreAllReleased) {
  if (connection.server() == nullptr) GTEST_SKIP() << "counts are kept by the emulated servers";
  const AllocationCounts& counts = *PrimaryTable(connection.server()->kind()).counts;
  struct Call {
    const char* expression;
    long buffers;
  };
  for (const Call& call : {Call{"LeftVYX(char(65279) || 'abc', 9)", 1}, Call{"LeftVYX('abc', 9)", 0},
                           Call{"RemoveAccentsVYX(char(65279) || 'abc')", 2},
                           Call{"RemoveAccentsVYX(char(769) || char(65279))", 2}, Call{"RemoveAccentsVYX('abc')", 1}}) {
    const long mallocs = counts.mallocs, frees = counts.frees;
    connection.Eval(call.expression);
    EXPECT_EQ(counts.mallocs - mallocs, call.buffers) << call.expression;
    EXPECT_EQ(counts.frees - frees, call.buffers) << call.expression;
  }
}

VYX_RUN_ON_ALL_HOSTS(Text16ResultTest);

}  // namespace

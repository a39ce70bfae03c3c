// UUIDFormattedVYX, UUIDHexVYX and UUIDRawVYX with the platform's generator
// on every host: the shapes of the three forms, and fresh random (version 4)
// UUIDs on every call.
#include <cstring>
#include <set>

#include "harness/test_host.h"

namespace {

// shape spells the text: 'H' stands for an upper-case hexadecimal digit, 'V'
// for a variant digit (8, 9, A or B); any other character stands for itself.
bool HasShape(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool ok = shape[i] == 'H'   ? c != '\0' && std::strchr("0123456789ABCDEF", c) != nullptr
                    : shape[i] == 'V' ? c != '\0' && std::strchr("89AB", c) != nullptr
                                      : c == shape[i];
    if (!ok) return false;
  }
  return true;
}

class UuidTest : public HostTest {};

TEST_P(UuidTest, FormsHaveTheirShapes) {
  // Version 4, variant 10xx, from the platform's generator.
  const std::string formatted = "'{HHHHHHHH-HHHH-4HHH-VHHH-HHHHHHHHHHHH}'";
  const std::string hex = "'HHHHHHHHHHHH4HHHVHHHHHHHHHHHHHHH'";
  const std::string raw = "X'HHHHHHHHHHHH4HHHVHHHHHHHHHHHHHHH'";
  for (int i = 0; i < 20; ++i) {
    const std::string f = connection.Eval("UUIDFormattedVYX()");
    const std::string h = connection.Eval("UUIDHexVYX()");
    const std::string r = connection.Eval("UUIDRawVYX()");
    EXPECT_TRUE(HasShape(f, formatted)) << f;
    EXPECT_TRUE(HasShape(h, hex)) << h;
    EXPECT_TRUE(HasShape(r, raw)) << r;
  }
  ExpectCases(connection, {
                              {"typeof(UUIDFormattedVYX()) || length(UUIDFormattedVYX())", "'text38'"},
                              {"typeof(UUIDHexVYX()) || length(UUIDHexVYX())", "'text32'"},
                              {"typeof(UUIDRawVYX()) || length(UUIDRawVYX())", "'blob16'"},
                              // Every call asks the generator anew, within one statement too.
                              {"UUIDHexVYX() <> UUIDHexVYX()", "1"},
                              {"UUIDRawVYX() <> UUIDRawVYX()", "1"},
                          });
}

TEST_P(UuidTest, TenThousandUuidsAreDistinctVersion4) {
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(connection.db(),
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                               "SELECT UUIDRawVYX() FROM n",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  std::set<std::string> seen;
  int rows = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    ++rows;
    ASSERT_EQ(sqlite3_column_bytes(stmt, 0), 16);
    const std::string bytes(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), 16);
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]) >> 4, 4) << RenderColumn(stmt);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]) & 0xC0, 0x80) << RenderColumn(stmt);
    EXPECT_TRUE(seen.insert(bytes).second) << "repeated " << RenderColumn(stmt);
  }
  sqlite3_finalize(stmt);
  EXPECT_EQ(rows, 10000);
}

VYX_RUN_ON_ALL_HOSTS(UuidTest);

}  // namespace

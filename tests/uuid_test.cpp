// UUIDFormattedVYX, UUIDHexVYX and UUIDRawVYX with the platform's generator
// on every host: the shapes of the three forms, and fresh random (version 4)
// UUIDs on every call.
#include <regex>
#include <set>

#include "harness/test_host.h"

namespace {

class UuidTest : public HostTest {};

TEST_P(UuidTest, FormsHaveTheirShapes) {
  const std::regex formatted("'\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}'");
  const std::regex hex("'[0-9A-F]{12}4[0-9A-F]{3}[89AB][0-9A-F]{15}'");
  const std::regex raw("X'[0-9A-F]{32}'");
  for (int i = 0; i < 20; ++i) {
    const std::string f = connection.Eval("UUIDFormattedVYX()");
    const std::string h = connection.Eval("UUIDHexVYX()");
    const std::string r = connection.Eval("UUIDRawVYX()");
    EXPECT_TRUE(std::regex_match(f, formatted)) << f;
    EXPECT_TRUE(std::regex_match(h, hex)) << h;
    EXPECT_TRUE(std::regex_match(r, raw)) << r;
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

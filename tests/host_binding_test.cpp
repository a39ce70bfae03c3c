// The host-neutral operations read their table at the moment they run.
#include "harness/sqlite_routines.h"
#include "harness/test_host.h"

namespace {

TEST(HostBinding, LaterExtensionInitRedirectsEarlierCallbacks) {
  TestConnection earlier({HostKind::kSqlite, Encoding::kUtf8});
  RecordingRoutines& routines = TheRecordingRoutines();
  sqlite3* other = OpenDatabase(Encoding::kUtf8);
  TheLibrary().extensionInit(other, nullptr, routines.table);
  const long before = routines.valueTypeCalls;
  EXPECT_EQ(earlier.Eval("LeftVYX('abc', 2)"), "'ab'");
  EXPECT_EQ(routines.valueTypeCalls, before + 1);  // went through the new table
  sqlite3_close(other);
}

TEST(HostBinding, ServersKeepTheirOwnTables) {
  // Both servers and SQLite in one process, each through its own table.
  TestConnection cube({HostKind::kCubeSql, Encoding::kUtf8});
  TestConnection rsql({HostKind::kRsql, Encoding::kUtf16});
  TestConnection sqlite({HostKind::kSqlite, Encoding::kUtf8});
  EXPECT_EQ(cube.Eval("LeftVYX('abc', 1)"), "'a'");
  EXPECT_EQ(rsql.Eval("RightVYX('abc', 1)"), "'c'");
  EXPECT_EQ(sqlite.Eval("MidVYX('abc', 1)"), "'bc'");
}

}  // namespace

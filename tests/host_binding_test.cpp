// The host-neutral operations read their table at the moment they run.
// The routine table's layout, without the header's renaming of the API.
#define SQLITE_CORE 1
#include <sqlite3ext.h>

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

// Buffers from HostApi::malloc, handed over with HostFree: the hex functions
// are the ones that return such buffers as text and as blob.
const char* const kBufferResults[] = {"EncodeHexVYX(v)", "DecodeHexVYX(v)"};

// Steps a one-row query over a table holding '616263' and keeps the row, and
// with it the result buffer, alive until the statement is finalized.
sqlite3_stmt* StepOneRow(sqlite3* db, const std::string& expression) {
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS t(v); DELETE FROM t; INSERT INTO t VALUES ('616263')", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, ("SELECT " + expression + " FROM t").c_str(), -1, &stmt, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW) << expression;
  return stmt;
}

TEST(HostBinding, ServerBufferIsReleasedOnceThroughTheTableCurrentAtRelease) {
  for (ServerKind kind : {ServerKind::kCubeSql, ServerKind::kRsql}) {
    TestConnection connection({kind == ServerKind::kCubeSql ? HostKind::kCubeSql : HostKind::kRsql, Encoding::kUtf8});
    AllocationCounts& primary = *PrimaryTable(kind).counts;
    AllocationCounts& alternate = *AlternateTable(kind).counts;
    for (const char* expression : kBufferResults) {
      const long primaryMallocs = primary.mallocs, primaryFrees = primary.frees;
      const long alternateMallocs = alternate.mallocs, alternateFrees = alternate.frees;
      sqlite3_stmt* stmt = StepOneRow(connection.db(), expression);
      EXPECT_EQ(primary.mallocs, primaryMallocs + 1) << expression;
      EXPECT_EQ(primary.frees, primaryFrees) << expression;  // still the host's, in the row

      Exports(kind).main(AlternateTable(kind).slots);
      sqlite3_finalize(stmt);
      Exports(kind).main(PrimaryTable(kind).slots);
      EXPECT_EQ(primary.frees, primaryFrees) << expression;
      EXPECT_EQ(alternate.frees, alternateFrees + 1) << expression;
      EXPECT_EQ(alternate.mallocs, alternateMallocs) << expression;
    }
  }
}

TEST(HostBinding, SqliteDestructorIsTheTablesOwnFreeMember) {
  RecordingRoutines& routines = TheRecordingRoutines();
  sqlite3* db = OpenDatabase(Encoding::kUtf8);
  TheLibrary().extensionInit(db, nullptr, routines.table);
  for (const char* expression : kBufferResults) {
    routines.lastDestructor = nullptr;
    const long frees = routines.frees;
    sqlite3_stmt* stmt = StepOneRow(db, expression);
    EXPECT_EQ(routines.lastDestructor, routines.table->free) << expression;
    EXPECT_EQ(routines.frees, frees) << expression;
    sqlite3_finalize(stmt);
    EXPECT_EQ(routines.frees, frees + 1) << expression;
  }
  sqlite3_close(db);
}

}  // namespace

// The registration walk of each host against the catalogue.
#include "harness/sqlite_routines.h"
#include "harness/test_host.h"

namespace {

struct ExpectedRow {
  const char* name;
  int nArg;
  int sqliteTextRep;
  int serverTextRep;
  bool aggregate;
};

// The catalogue, in registration order.
const ExpectedRow kCatalogue[] = {
    {"CRC32VYX", 1, SQLITE_ANY, SQLITE_ANY, false},
    {"AggregateCRC32VYX", 1, SQLITE_ANY, SQLITE_ANY, true},
    {"MD5VYX", 1, SQLITE_ANY, SQLITE_ANY, false},
    {"AggregateMD5VYX", 1, SQLITE_ANY, SQLITE_ANY, true},
    {"LeftVYX", 2, SQLITE_UTF16, SQLITE_UTF16, false},
    {"MidVYX", 2, SQLITE_UTF16, SQLITE_UTF16, false},
    {"MidVYX", 3, SQLITE_UTF16, SQLITE_UTF16, false},
    {"RightVYX", 2, SQLITE_UTF16, SQLITE_UTF16, false},
    {"EncodeHexVYX", 1, SQLITE_ANY, SQLITE_ANY, false},
    {"DecodeHexVYX", 1, SQLITE_UTF8, SQLITE_UTF8, false},
};

std::vector<CreateCall> Expected(bool sqlite) {
  std::vector<CreateCall> calls;
  for (const ExpectedRow& row : kCatalogue) {
    calls.push_back({row.name, row.nArg, sqlite ? row.sqliteTextRep : row.serverTextRep, row.aggregate});
  }
  return calls;
}

TEST(Catalogue, SqliteWalkRegistersEveryRowInOrder) {
  RecordingRoutines& routines = TheRecordingRoutines();
  sqlite3* db = OpenDatabase(Encoding::kUtf8);
  TheLibrary().extensionInit(db, nullptr, routines.table);
  EXPECT_EQ(routines.calls, Expected(true));
  sqlite3_close(db);
}

TEST(Catalogue, ServerWalksRegisterEveryRowInOrder) {
  for (HostKind host : {HostKind::kCubeSql, HostKind::kRsql}) {
    TestConnection connection({host, Encoding::kUtf8});
    EXPECT_EQ(connection.server()->calls, Expected(false)) << SetupName(connection.setup());
  }
}

TEST(Catalogue, RegisteringTwiceOnOneConnectionKeepsFunctionsWorking) {
  TestConnection connection({HostKind::kCubeSql, Encoding::kUtf8});
  connection.server()->Register();
  EXPECT_EQ(connection.server()->calls.size(), 2 * std::size(kCatalogue));
  EXPECT_EQ(connection.Eval("LeftVYX('abc', 1)"), "'a'");
}

}  // namespace

// The registration walk of each host against the catalogue.
#include "harness/sqlite_routines.h"
#include "harness/test_host.h"

namespace {

// One expected create call, compared field by field with what a walk records; one row describes
// the call on both kinds of host, with a text representation for each.
struct ExpectedRow {
  const char* name;
  int nArg;
  // Flags the SQLite walk is expected to pass: the seven blob and directory rows carry
  // SQLITE_DIRECTONLY here, and the version test below picks out the file functions by that bit
  // alone.
  int sqliteTextRep;
  // Flags the server walks are expected to pass: no row carries SQLITE_DIRECTONLY, and ResetSumVYX
  // and ResetProductVYX expect SQLITE_UTF16LE where the SQLite walk passes SQLITE_ANY.
  int serverTextRep;
  // True only for AggregateCRC32VYX and AggregateMD5VYX.
  bool aggregate;
};

// The catalogue, in registration order.
const ExpectedRow kCatalogue[] = {
    {"UserNameVYX", 0, SQLITE_ANY, SQLITE_ANY, false},
    {"ComputerNameVYX", 0, SQLITE_ANY, SQLITE_ANY, false},
    {"VersionVYX", 0, SQLITE_ANY, SQLITE_ANY, false},
    {"CRC32VYX", 1, SQLITE_ANY, SQLITE_ANY, false},
    {"AggregateCRC32VYX", 1, SQLITE_ANY, SQLITE_ANY, true},
    {"MD5VYX", 1, SQLITE_ANY, SQLITE_ANY, false},
    {"AggregateMD5VYX", 1, SQLITE_ANY, SQLITE_ANY, true},
    {"SoundExVYX", 1, SQLITE_UTF16, SQLITE_UTF16, false},
    {"LeftVYX", 2, SQLITE_UTF16, SQLITE_UTF16, false},
    {"MidVYX", 2, SQLITE_UTF16, SQLITE_UTF16, false},
    {"MidVYX", 3, SQLITE_UTF16, SQLITE_UTF16, false},
    {"RightVYX", 2, SQLITE_UTF16, SQLITE_UTF16, false},
    {"ReadBlobVYX", 2, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, false},
    {"ReadBlobPartVYX", 4, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, false},
    {"WriteBlobVYX", 2, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, false},
    {"WriteBlobPartVYX", 3, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, false},
    {"SizeBlobVYX", 1, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, false},
    {"DeleteBlobVYX", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, SQLITE_UTF8, false},
    {"CreateDirectoryVYX", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, SQLITE_UTF8, false},
    {"EncodeHexVYX", 1, SQLITE_ANY, SQLITE_ANY, false},
    {"DecodeHexVYX", 1, SQLITE_UTF8, SQLITE_UTF8, false},
    {"RemoveAccentsVYX", 1, SQLITE_UTF16, SQLITE_UTF16, false},
    {"RemoveAccentsCaseInsensitiveVYX", 1, SQLITE_UTF16, SQLITE_UTF16, false},
    {"GeoDistanceVYX", 4, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"LogVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"Log10VYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"SqrtVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"PowVYX", 2, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"ExpVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"TruncVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"RoundVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"FloorVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"CeilVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"regexp", 2, SQLITE_UTF8, SQLITE_UTF8, false},
    {"SetRegExCompileOptionsVYX", 1, SQLITE_UTF8, SQLITE_UTF8, false},
    {"SetRegExExecuteOptionsVYX", 1, SQLITE_UTF8, SQLITE_UTF8, false},
    {"CountFieldsVYX", 2, SQLITE_UTF8, SQLITE_UTF8, false},
    {"CountFieldsVYX", 2, SQLITE_UTF16, SQLITE_UTF16, false},
    {"NthFieldVYX", 3, SQLITE_UTF8, SQLITE_UTF8, false},
    {"NthFieldRevVYX", 3, SQLITE_UTF8, SQLITE_UTF8, false},
    {"InstrVYX", 2, SQLITE_UTF8, SQLITE_UTF8, false},
    {"InstrRevVYX", 2, SQLITE_UTF8, SQLITE_UTF8, false},
    {"SinVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"ASinVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"SinHVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"TanVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"ATanVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"ATan2VYX", 2, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"TanHVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"CosVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"ACosVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"CosHVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"SumVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"ResetSumVYX", 0, SQLITE_ANY, SQLITE_UTF16LE, false},
    {"ProductVYX", 1, SQLITE_UTF16LE, SQLITE_UTF16LE, false},
    {"ResetProductVYX", 0, SQLITE_ANY, SQLITE_UTF16LE, false},
    {"UUIDFormattedVYX", 0, SQLITE_ANY, SQLITE_ANY, false},
    {"UUIDHexVYX", 0, SQLITE_ANY, SQLITE_ANY, false},
    {"UUIDRawVYX", 0, SQLITE_ANY, SQLITE_ANY, false},
    {"JaroWinklerDistanceVYX", 2, SQLITE_UTF16, SQLITE_UTF16, false},
    {"LevenshteinDistanceVYX", 2, SQLITE_UTF16, SQLITE_UTF16, false},
};
// 61 registrations of 59 names: MidVYX and CountFieldsVYX are registered twice.
static_assert(std::size(kCatalogue) == 61);

// Builds the expected calls in catalogue order, taking the text representation column for the
// host; since the vectors are compared whole, order, count and duplicates all matter, so a
// reordered, dropped or extra registration fails.
std::vector<CreateCall> Expected(bool sqlite) {
  std::vector<CreateCall> calls;
  for (const ExpectedRow& row : kCatalogue) {
    calls.push_back({row.name, row.nArg, sqlite ? row.sqliteTextRep : row.serverTextRep, row.aggregate});
  }
  return calls;
}

// The recording routines stand in for the SQLite API table, so every create call the library's
// init makes lands in routines.calls; the whole list must equal the SQLite column of the
// catalogue, both doubled names included.
TEST(Catalogue, SqliteWalkRegistersEveryRowInOrder) {
  RecordingRoutines& routines = TheRecordingRoutines();
  sqlite3* db = OpenDatabase(Encoding::kUtf8);
  TheLibrary().extensionInit(db, nullptr, routines.table);
  EXPECT_EQ(routines.calls, Expected(true));
  sqlite3_close(db);
}

bool IsRegistered(sqlite3* db, const char* name, int nArg) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_function_list WHERE name = ?1 COLLATE NOCASE AND narg = ?2",
                     -1, &statement, nullptr);
  sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
  sqlite3_bind_int(statement, 2, nArg);
  // count(*) yields one row, so the answer rests on that count being above zero.
  const bool found = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
  sqlite3_finalize(statement);
  return found;
}

// SQLite keeps a SQLITE_DIRECTONLY function out of views and triggers from
// 3.30.0 on, and an older one ignores the bit: there the file functions must
// not exist at all, while every other row is registered as usual.
TEST(Catalogue, FileFunctionsAreRegisteredOnlyOnSqliteThatKeepsThemTopLevel) {
  // One version just below 3.30.0, 3.30.0 itself and a later one, in SQLite's packed version
  // numbering, so the boundary is hit from both sides.
  const struct {
    int version;
    bool fileFunctions;
  } kCases[] = {{3029999, false}, {3030000, true}, {3040001, true}};
  for (const auto& c : kCases) {
    sqlite3* db = OpenDatabase(Encoding::kUtf8);
    TheLibrary().extensionInit(db, nullptr, SqliteRoutinesReportingVersion(c.version));
    for (const ExpectedRow& row : kCatalogue) {
      // A file function is a row whose SQLite flags carry SQLITE_DIRECTONLY.
      const bool fileFunction = (row.sqliteTextRep & SQLITE_DIRECTONLY) != 0;
      // Every row must be present except a file function on an old version: on 3029999 SizeBlobVYX
      // must be absent while LeftVYX is present; on the other two both are present.
      EXPECT_EQ(IsRegistered(db, row.name, row.nArg), c.fileFunctions || !fileFunction)
          << row.name << " on version " << c.version;
    }
    // A view made by someone else finds no file function to call.
    char* error = nullptr;
    // The view is created and used in one exec; on the newer versions the function exists but may
    // not run from a view, on the old one it does not exist, so the error text tells the two
    // apart.
    const int rc = sqlite3_exec(db, "CREATE VIEW v AS SELECT SizeBlobVYX('/etc/hostname') AS s; SELECT * FROM v",
                                nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_ERROR);
    EXPECT_STREQ(error, c.fileFunctions ? "unsafe use of SizeBlobVYX()" : "no such function: SizeBlobVYX")
        << "on version " << c.version;
    sqlite3_free(error);
    sqlite3_close(db);
  }
}

// Each emulated server, on a connection of its own, must record exactly the server column of the
// catalogue.
TEST(Catalogue, ServerWalksRegisterEveryRowInOrder) {
  for (HostKind host : {HostKind::kCubeSql, HostKind::kRsql}) {
    TestConnection connection({host, Encoding::kUtf8});
    EXPECT_EQ(connection.server()->calls, Expected(false)) << SetupName(connection.setup());
  }
}

// A second Register on the same connection repeats the whole walk rather than skipping it, and the
// functions registered over themselves still answer.
TEST(Catalogue, RegisteringTwiceOnOneConnectionKeepsFunctionsWorking) {
  TestConnection connection({HostKind::kCubeSql, Encoding::kUtf8});
  connection.server()->Register();
  // 2 × 61 = 122 recorded calls.
  EXPECT_EQ(connection.server()->calls.size(), 2 * std::size(kCatalogue));
  EXPECT_EQ(connection.Eval("LeftVYX('abc', 1)"), "'a'");
}

}  // namespace

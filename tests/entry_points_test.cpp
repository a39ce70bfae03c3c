// The exported entry points: loading, plugin description, main, init, exit
// and register, as the hosts call them. Each test runs in its own process.
#include <cctype>
#include <cstring>

#include "harness/sqlite_routines.h"
#include "harness/test_host.h"

namespace {

// "Sep  5 2022": month, blank-padded day, year.
bool IsBuildDate(const std::string& date) {
  // Checks the shape of __DATE__, "Mmm dd yyyy": 11 characters with blanks at 3 and 6.
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (date.size() != 11 || date[3] != ' ' || date[6] != ' ') return false;
  bool month = false;
  for (const char* m : kMonths) month = month || date.compare(0, 3, m) == 0;
  // The day is a blank or a digit other than 0, then a digit: " 5" and "12" pass, "05" fails.
  const bool day = (date[4] == ' ' || std::isdigit(date[4])) && std::isdigit(date[5]) && date[4] != '0';
  bool year = true;
  for (int i = 7; i < 11; ++i) year = year && std::isdigit(date[i]);
  return month && day && year;
}

const ServerKind kServers[] = {ServerKind::kCubeSql, ServerKind::kRsql};

TEST(EntryPoints, ExtensionLoadsIntoSeveralConnections) {
  TestConnection first({HostKind::kSqlite, Encoding::kUtf8});
  TestConnection second({HostKind::kSqlite, Encoding::kUtf16});
  EXPECT_EQ(first.Eval("MidVYX('abcdef', 2, 3)"), "'bcd'");
  EXPECT_EQ(second.Eval("MidVYX('abcdef', 2, 3)"), "'bcd'");
  EXPECT_EQ(first.Eval("LeftVYX('abc', 2)"), "'ab'");
}

// With every create refused, init still returns SQLITE_OK and leaves the message pointer as it
// was; a non-empty call list shows the walk went on past the first refusal.
TEST(EntryPoints, ExtensionInitReturnsOkAndLeavesErrorMessageAlone) {
  RecordingRoutines& routines = TheRecordingRoutines();
  routines.failCreates = true;  // every registration refused
  sqlite3* db = OpenDatabase(Encoding::kUtf8);
  char sentinel[] = "untouched";
  char* message = sentinel;
  EXPECT_EQ(TheLibrary().extensionInit(db, &message, routines.table), SQLITE_OK);
  EXPECT_EQ(message, sentinel);
  EXPECT_FALSE(routines.calls.empty());  // the walk went on past failures
  // The recording routines are shared, so refusals are turned off again before the database is
  // closed.
  routines.failCreates = false;
  sqlite3_close(db);
}

// Info is called twice on each server: the same pointers must come back both times, and the
// description must be the product name followed by a build date.
TEST(EntryPoints, PluginInfoDescribesTheLibraryBeforeMain) {
  const std::string product = "The VYX SQLite Extension ";
  for (ServerKind kind : kServers) {
    const char* texts[4] = {};
    const char* again[4] = {};
    Exports(kind).info(&texts[0], &texts[1], &texts[2], &texts[3]);
    Exports(kind).info(&again[0], &again[1], &again[2], &again[3]);
    EXPECT_STREQ(texts[0], "VYX");
    EXPECT_STREQ(texts[1], "1.6");
    EXPECT_GT(std::string(texts[2]).size(), 0u);
    EXPECT_EQ(std::string(texts[2]).find('\n'), std::string::npos);
    const std::string description = texts[3];
    EXPECT_EQ(description.substr(0, product.size()), product);
    EXPECT_TRUE(IsBuildDate(description.substr(product.size()))) << description;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(texts[i], again[i]);
  }
}

TEST(EntryPoints, DescriptionDateIsTheBuildDate) {
  const char* texts[4];
  Exports(ServerKind::kCubeSql).info(&texts[0], &texts[1], &texts[2], &texts[3]);
  // This test is built with the library, so its own __DATE__ is the same day.
  EXPECT_EQ(std::string(texts[3]), std::string("The VYX SQLite Extension ") + __DATE__);
}

// Register before main records no calls.
TEST(EntryPoints, RegisterBeforeMainRegistersNothing) {
  for (ServerKind kind : kServers) {
    sqlite3* db = OpenDatabase(Encoding::kUtf8);
    EmulatedServer server(kind, db);
    server.Register();
    EXPECT_TRUE(server.calls.empty());
    sqlite3_close(db);
  }
}

// Main returns 1 for a null pointer and for a real table alike; Register after the null one
// records nothing, after the real table it registers.
TEST(EntryPoints, MainStoresAnyPointerAndReturnsOne) {
  for (ServerKind kind : kServers) {
    sqlite3* db = OpenDatabase(Encoding::kUtf8);
    EmulatedServer server(kind, db);
    EXPECT_EQ(Exports(kind).main(nullptr), 1);
    server.Register();  // the stored NULL is not called through
    EXPECT_TRUE(server.calls.empty());
    EXPECT_EQ(Exports(kind).main(PrimaryTable(kind).slots), 1);
    server.Register();
    EXPECT_FALSE(server.calls.empty());
    sqlite3_close(db);
  }
}

// Exit neither unregisters the functions of an open connection nor stops a later connection from
// loading and using them.
TEST(EntryPoints, ExitLeavesTheLibraryUsable) {
  for (HostKind host : {HostKind::kCubeSql, HostKind::kRsql}) {
    TestConnection connection({host, Encoding::kUtf8});
    const ServerKind kind = connection.server()->kind();
    Exports(kind).exit();
    EXPECT_EQ(connection.Eval("RightVYX('abcdef', 2)"), "'ef'");
    TestConnection later({host, Encoding::kUtf16});
    Exports(kind).exit();
    EXPECT_EQ(later.Eval("LeftVYX('abcdef', 2)"), "'ab'");
  }
}

// Main and then Register alone, without init, are enough for the functions to run.
TEST(EntryPoints, RegisterBeforeInitWorks) {
  for (ServerKind kind : kServers) {
    sqlite3* db = OpenDatabase(Encoding::kUtf8);
    EmulatedServer server(kind, db);
    Exports(kind).main(PrimaryTable(kind).slots);
    server.Register();
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT LeftVYX('abc', 1)", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(RenderColumn(stmt), "'a'");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
}

}  // namespace

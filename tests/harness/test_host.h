// Runs SQL against the library under each of its three hosts: the real
// SQLite library loading the built extension, and the emulated cubeSQL and
// rsql servers, in a UTF-8, UTF-16le or UTF-16be database.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "harness/server_emulator.h"

enum class HostKind { kSqlite, kCubeSql, kRsql };
// kUtf16 is UTF-16le, the library's own byte order; in a UTF-16be database
// the host converts every UTF-16 text on its way in and out.
enum class Encoding { kUtf8, kUtf16, kUtf16be };

struct HostSetup {
  HostKind host;
  Encoding encoding;
};

// Every host in every encoding; the parameter set of most suites.
std::vector<HostSetup> AllHostSetups();
std::string SetupName(const HostSetup& setup);
inline void PrintTo(const HostSetup& setup, std::ostream* os) { *os << SetupName(setup); }

class TestConnection {
 public:
  explicit TestConnection(HostSetup setup);
  ~TestConnection();
  TestConnection(const TestConnection&) = delete;
  TestConnection& operator=(const TestConnection&) = delete;

  // "SELECT <expression>", rendered as one text: 3, 1.5 (17 digits), 'text',
  // X'00FF', NULL, or "error: <message>".
  std::string Eval(const std::string& expression);
  // Runs statements whose results are not needed; returns the error or "".
  std::string Exec(const std::string& sql);
  // Puts the process's regexp option words and running totals back to their
  // initial values, after SQL that may have changed them.
  void RestoreSharedState();

  sqlite3* db() const { return db_; }
  EmulatedServer* server() const { return server_.get(); }
  const HostSetup& setup() const { return setup_; }

 private:
  HostSetup setup_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<EmulatedServer> server_;
};

// Opens a connection with the library not yet loaded (for tests of loading).
sqlite3* OpenDatabase(Encoding encoding);

// A rendering of the first column of a stepped statement; RenderColumn is
// the one TestConnection::Eval uses.
using ColumnRenderer = std::string (*)(sqlite3_stmt*);
std::string RenderColumn(sqlite3_stmt* stmt);

// TestConnection::Eval on any connection, e.g. one set up by hand; render
// shows the value of a row, "no row" and "error: <message>" the rest.
std::string EvalOn(sqlite3* db, const std::string& expression, ColumnRenderer render = RenderColumn);
// Upper-case hexadecimal text of n bytes, two digits per byte.
std::string HexText(const void* bytes, size_t n);

// The text as Eval renders a TEXT result: between single quotes, as it is.
std::string QuotedText(const std::string& text);


struct SqlCase {
  std::string expression;
  std::string expected;
};

// Evaluates every case; a mismatch reports the host, the SQL, what was
// expected and what came back.
void ExpectCases(TestConnection& connection, const std::vector<SqlCase>& cases);

#include <gtest/gtest.h>

// Fixture of suites run once per host and encoding: a fresh connection with
// the library loaded.
class HostTest : public ::testing::TestWithParam<HostSetup> {
 protected:
  TestConnection connection{GetParam()};
};

#define VYX_RUN_ON_ALL_HOSTS(Suite)                                              \
  INSTANTIATE_TEST_SUITE_P(AllHosts, Suite, ::testing::ValuesIn(AllHostSetups()), \
                           [](const ::testing::TestParamInfo<HostSetup>& info) { return SetupName(info.param); })

/*
 * Opens in-memory databases in a chosen text encoding and loads the library into them, either
 * through SQLite's extension loader or through an emulated server. It then turns the first column
 * of a one-row SELECT into text that tests compare with expected strings. AllHostSetups and
 * SetupName feed the parameterized suites, and EvalOn prepares, steps once and renders with
 * RenderColumn, which uses HexText and QuotedText.
 */
#include "harness/test_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Nine setups, host by host: SqliteUtf8, SqliteUtf16 and SqliteUtf16be, then the same three for
// CubeSql and Rsql.
std::vector<HostSetup> AllHostSetups() {
  std::vector<HostSetup> setups;
  for (HostKind host : {HostKind::kSqlite, HostKind::kCubeSql, HostKind::kRsql}) {
    for (Encoding encoding : {Encoding::kUtf8, Encoding::kUtf16, Encoding::kUtf16be}) {
      setups.push_back({host, encoding});
    }
  }
  return setups;
}

namespace {

const char* EncodingName(Encoding encoding) {
  return encoding == Encoding::kUtf8 ? "Utf8" : encoding == Encoding::kUtf16 ? "Utf16" : "Utf16be";
}

}  // namespace

std::string SetupName(const HostSetup& setup) {
  const char* host = setup.host == HostKind::kSqlite ? "Sqlite" : setup.host == HostKind::kCubeSql ? "CubeSql" : "Rsql";
  return std::string(host) + EncodingName(setup.encoding);
}

sqlite3* OpenDatabase(Encoding encoding) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::abort();
  const char* pragma = encoding == Encoding::kUtf8    ? "PRAGMA encoding='UTF-8'"
                       : encoding == Encoding::kUtf16 ? "PRAGMA encoding='UTF-16le'"
                                                      : "PRAGMA encoding='UTF-16be'";
  if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  return db;
}

TestConnection::TestConnection(HostSetup setup) : setup_(setup), db_(OpenDatabase(setup.encoding)) {
  if (setup.host == HostKind::kSqlite) {
    // Extension loading is off by default, and sqlite3_load_extension fails without this.
    sqlite3_enable_load_extension(db_, 1);
    char* error = nullptr;
    if (sqlite3_load_extension(db_, TheLibrary().path, nullptr, &error) != SQLITE_OK) {
      std::fprintf(stderr, "load failed: %s\n", error != nullptr ? error : "?");
      std::abort();
    }
  } else {
    // The server is owned through a pointer, so the address the library receives as its connection
    // stays put.
    server_ = std::make_unique<EmulatedServer>(
        setup.host == HostKind::kCubeSql ? ServerKind::kCubeSql : ServerKind::kRsql, db_);
    server_->Load();
  }
}

TestConnection::~TestConnection() { sqlite3_close_v2(db_); }

std::string HexText(const void* bytes, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char b = static_cast<const unsigned char*>(bytes)[i];
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

namespace {

// opening + body + "'", built by appending: gcc 12 at -O3 reports a false
// -Wrestrict overlap in the insert behind "literal" + std::string&&.
std::string Quoted(const char* opening, const std::string& body) {
  std::string quoted = opening;
  quoted += body;
  quoted += '\'';
  return quoted;
}

}  // namespace

std::string QuotedText(const std::string& text) { return Quoted("'", text); }

std::string RenderColumn(sqlite3_stmt* stmt) {
  switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(stmt, 0));
    case SQLITE_FLOAT: {
      char buffer[40];
      // 17 significant digits keep every double distinct after printing, while 1.5 still prints as
      // 1.5.
      std::snprintf(buffer, sizeof buffer, "%.17g", sqlite3_column_double(stmt, 0));
      return buffer;
    }
    case SQLITE_TEXT: {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      // The length comes from sqlite3_column_bytes, so text with embedded zero bytes is kept
      // whole.
      return QuotedText(std::string(text, sqlite3_column_bytes(stmt, 0)));
    }
    case SQLITE_BLOB: {
      const void* bytes = sqlite3_column_blob(stmt, 0);
      return Quoted("X'", HexText(bytes, sqlite3_column_bytes(stmt, 0)));
    }
    default:
      return "NULL";
  }
}

std::string TestConnection::Eval(const std::string& expression) { return EvalOn(db_, expression); }

std::string EvalOn(sqlite3* db, const std::string& expression, ColumnRenderer render) {
  const std::string sql = "SELECT " + expression;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    return std::string("error: ") + sqlite3_errmsg(db);
  }
  std::string result;
  // Only one step: any rows after the first are ignored.
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    result = render(stmt);
  } else if (rc == SQLITE_DONE) {
    result = "no row";
  } else {
    result = std::string("error: ") + sqlite3_errmsg(db);
  }
  // Reached on every path after a successful prepare; a failed prepare leaves no statement to
  // finalize.
  sqlite3_finalize(stmt);
  return result;
}

void TestConnection::RestoreSharedState() {
  Exec("SELECT SetRegExCompileOptionsVYX(2560), SetRegExExecuteOptionsVYX(0), ResetSumVYX(), ResetProductVYX()");
}

std::string TestConnection::Exec(const std::string& sql) {
  char* error = nullptr;
  // sqlite3_exec hands back its message in memory from sqlite3_malloc, which is released with
  // sqlite3_free once copied.
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return "";
  std::string message = error != nullptr ? error : "error";
  sqlite3_free(error);
  return message;
}

void ExpectCases(TestConnection& connection, const std::vector<SqlCase>& cases) {
  for (const SqlCase& c : cases) {
    // EXPECT_EQ rather than ASSERT_EQ, so every case is evaluated and reported even after a
    // mismatch.
    EXPECT_EQ(connection.Eval(c.expression), c.expected)
        << "host " << SetupName(connection.setup()) << ": SELECT " << c.expression;
  }
}

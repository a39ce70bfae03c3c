// Runs the examples of README.md, read from the file as it stands, on every
// host and encoding, so that the README and the library cannot drift apart.
// An example is a code span of SQL with a call in it, followed by "gives"
// and a code span of its result as SQL (`'abc'`, `4.0`, `x'00'`, `NULL`,
// `-Inf`), or by "gives the error" and the message in double quotes. One
// followed by "in a UTF-8 database" (or UTF-16, UTF-16le, UTF-16be) runs in
// that encoding only.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/test_host.h"

namespace {

struct Example {
  int line;
  std::string sql;
  std::string expected;  // SQL of the result, or the error message
  bool error;
  std::string onlyIn;  // "" for every encoding
};

// A piece of the README between two backticks, with the line it starts on.
struct Piece {
  std::string text;
  int line;
  bool code;
};

// A line break and the blanks around it read as one space, as Markdown
// renders them; in prose any run of blanks does.
std::string Unwrap(const std::string& text, bool code) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != ' ' && text[i] != '\n') {
      out += text[i++];
      continue;
    }
    size_t end = i;
    bool newline = false;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\n')) newline |= text[end++] == '\n';
    out += code && !newline ? text.substr(i, end - i) : " ";
    i = end;
  }
  return out;
}

std::vector<Piece> SplitAtBackticks(const std::string& readme) {
  std::vector<Piece> pieces;
  int line = 1;
  size_t start = 0;
  bool code = false;
  while (true) {
    const size_t tick = readme.find('`', start);
    const std::string raw = readme.substr(start, tick == std::string::npos ? std::string::npos : tick - start);
    pieces.push_back({Unwrap(raw, code), line, code});
    for (char c : raw) line += c == '\n';
    if (tick == std::string::npos) break;
    start = tick + 1;
    code = !code;
  }
  return pieces;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The encoding named right after an example, or "".
std::string EncodingAfter(const std::string& prose) {
  for (const char* encoding : {"UTF-8", "UTF-16le", "UTF-16be", "UTF-16"}) {
    if (StartsWith(prose, std::string(" in a ") + encoding + " database")) return encoding;
  }
  return "";
}

struct Parsed {
  std::vector<Example> examples;
  std::vector<std::string> problems;
};

Parsed ParseExamples(const std::string& readme) {
  Parsed parsed;
  const std::vector<Piece> pieces = SplitAtBackticks(readme);
  if (pieces.size() % 2 == 0) parsed.problems.push_back("an odd number of backticks");
  for (size_t i = 1; i + 1 < pieces.size(); i += 2) {
    const Piece& code = pieces[i];
    const std::string& prose = pieces[i + 1].text;
    // Only a call is an example: "`regexp` gives 0 for ..." is prose.
    if (code.text.find('(') == std::string::npos) continue;
    const std::string where = "README.md:" + std::to_string(code.line) + ": `" + code.text + "`";
    if (prose == " is " || prose == " are " || prose == " returns ") {
      parsed.problems.push_back(where + ": write an example as `SQL` gives `result`");
      continue;
    }
    if (!StartsWith(prose, " gives ")) continue;
    Example example{code.line, code.text, "", false, ""};
    const std::string errorLead = " gives the error \"";
    if (prose == " gives " && i + 3 < pieces.size()) {
      example.expected = pieces[i + 2].text;
      example.onlyIn = EncodingAfter(pieces[i + 3].text);
    } else if (StartsWith(prose, errorLead) && prose.find('"', errorLead.size()) != std::string::npos) {
      const size_t end = prose.find('"', errorLead.size());
      example.expected = prose.substr(errorLead.size(), end - errorLead.size());
      example.error = true;
      example.onlyIn = EncodingAfter(prose.substr(end + 1));
    } else {
      parsed.problems.push_back(where + ": \"gives\" must be followed by a code span or by the error \"...\"");
      continue;
    }
    parsed.examples.push_back(example);
  }
  return parsed;
}

const Parsed& ReadmeExamples() {
  static const Parsed parsed = [] {
    std::ifstream in(VYX_README_PATH);
    std::stringstream text;
    text << in.rdbuf();
    return ParseExamples(text.str());
  }();
  return parsed;
}

bool RunsIn(const std::string& onlyIn, Encoding encoding) {
  if (onlyIn.empty()) return true;
  if (onlyIn == "UTF-8") return encoding == Encoding::kUtf8;
  if (onlyIn == "UTF-16le") return encoding == Encoding::kUtf16;
  if (onlyIn == "UTF-16be") return encoding == Encoding::kUtf16be;
  return encoding != Encoding::kUtf8;
}

// A value as the sqlite3 shell shows it, a REAL to 15 significant digits,
// marked as a REAL so that 4.0 and 4 differ.
std::string ShownColumn(sqlite3_stmt* stmt) {
  if (sqlite3_column_type(stmt, 0) != SQLITE_FLOAT) return RenderColumn(stmt);
  char* digits = sqlite3_mprintf("%!.15g", sqlite3_column_double(stmt, 0));
  std::string shown = std::string("real ") + digits;
  sqlite3_free(digits);
  return shown;
}

std::string Shown(sqlite3* db, const std::string& expression) { return EvalOn(db, expression, ShownColumn); }

// The result as written in the README, shown the same way.
std::string ShownExpected(sqlite3* db, const Example& example) {
  if (example.error) return "error: " + example.expected;
  if (example.expected == "Inf") return Shown(db, "1e999");
  if (example.expected == "-Inf") return Shown(db, "-1e999");
  return Shown(db, example.expected);
}

class ReadmeExamplesTest : public HostTest {};

TEST(ReadmeExamples, EveryExampleIsWrittenSoThatItRuns) {
  for (const std::string& problem : ReadmeExamples().problems) ADD_FAILURE() << problem;
  EXPECT_FALSE(ReadmeExamples().examples.empty()) << "no examples found in " << VYX_README_PATH;
}

TEST_P(ReadmeExamplesTest, EveryExampleGivesWhatTheReadmeSays) {
  for (const Example& example : ReadmeExamples().examples) {
    if (!RunsIn(example.onlyIn, GetParam().encoding)) continue;
    EXPECT_EQ(Shown(connection.db(), example.sql), ShownExpected(connection.db(), example))
        << "README.md:" << example.line << " on " << SetupName(GetParam()) << ": SELECT " << example.sql;
    connection.RestoreSharedState();
  }
}

VYX_RUN_ON_ALL_HOSTS(ReadmeExamplesTest);

}  // namespace

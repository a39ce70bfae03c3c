// Every registered function against every kind of argument value, on every
// host and encoding: each call must end in a value or in an error of the
// library's own ("[VYX] ...") or of the host's allocator, never in a crash,
// a sanitizer report or a leak. The file functions work in a fresh scratch
// directory, so the relative paths they are given never leave it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness/test_host.h"

namespace {

struct Signature {
  const char* name;
  std::vector<std::string> ordinary;  // one ordinary value per argument
  bool quadratic;  // work grows with the product of the text lengths
};

// One row per SQL name and argument count. CountFieldsVYX is registered
// twice, for UTF-8 and for UTF-16: the two encodings of the suite reach one
// row each.
const std::vector<Signature>& Signatures() {
  static const std::vector<Signature> kSignatures = {
      {"UserNameVYX", {}, false},
      {"ComputerNameVYX", {}, false},
      {"VersionVYX", {}, false},
      {"CRC32VYX", {"'abc'"}, false},
      {"AggregateCRC32VYX", {"'abc'"}, false},
      {"MD5VYX", {"'abc'"}, false},
      {"AggregateMD5VYX", {"'abc'"}, false},
      {"SoundExVYX", {"'Robert'"}, false},
      {"LeftVYX", {"'abcdef'", "3"}, false},
      {"MidVYX", {"'abcdef'", "2"}, false},
      {"MidVYX", {"'abcdef'", "2", "3"}, false},
      {"RightVYX", {"'abcdef'", "3"}, false},
      {"ReadBlobVYX", {"NULL", "'data'"}, false},
      {"ReadBlobPartVYX", {"NULL", "'data'", "1", "2"}, false},
      {"WriteBlobVYX", {"X'0102'", "'out'"}, false},
      {"WriteBlobPartVYX", {"X'0102'", "'out'", "0"}, false},
      {"SizeBlobVYX", {"'data'"}, false},
      {"DeleteBlobVYX", {"'out'"}, false},
      {"CreateDirectoryVYX", {"'dir'"}, false},
      {"EncodeHexVYX", {"X'00FF'"}, false},
      {"DecodeHexVYX", {"'00FF'"}, false},
      {"RemoveAccentsVYX", {"'Éléphant'"}, false},
      {"RemoveAccentsCaseInsensitiveVYX", {"'Éléphant'"}, false},
      {"GeoDistanceVYX", {"48.85", "2.35", "51.5", "-0.12"}, false},
      {"LogVYX", {"0.5"}, false},
      {"Log10VYX", {"0.5"}, false},
      {"SqrtVYX", {"0.5"}, false},
      {"PowVYX", {"2", "0.5"}, false},
      {"ExpVYX", {"0.5"}, false},
      {"TruncVYX", {"2.5"}, false},
      {"RoundVYX", {"2.5"}, false},
      {"FloorVYX", {"2.5"}, false},
      {"CeilVYX", {"2.5"}, false},
      {"regexp", {"'b+'", "'abbc'"}, false},
      {"SetRegExCompileOptionsVYX", {"2560"}, false},
      {"SetRegExExecuteOptionsVYX", {"0"}, false},
      {"CountFieldsVYX", {"'a,b,c'", "','"}, false},
      {"NthFieldVYX", {"'a,b,c'", "','", "2"}, false},
      {"NthFieldRevVYX", {"'a,b,c'", "','", "2"}, false},
      {"InstrVYX", {"'abcabc'", "'c'"}, false},
      {"InstrRevVYX", {"'abcabc'", "'c'"}, false},
      {"SinVYX", {"0.5"}, false},
      {"ASinVYX", {"0.5"}, false},
      {"SinHVYX", {"0.5"}, false},
      {"TanVYX", {"0.5"}, false},
      {"ATanVYX", {"0.5"}, false},
      {"ATan2VYX", {"1", "2"}, false},
      {"TanHVYX", {"0.5"}, false},
      {"CosVYX", {"0.5"}, false},
      {"ACosVYX", {"0.5"}, false},
      {"CosHVYX", {"0.5"}, false},
      {"SumVYX", {"1.5"}, false},
      {"ResetSumVYX", {}, false},
      {"ProductVYX", {"1.5"}, false},
      {"ResetProductVYX", {}, false},
      {"UUIDFormattedVYX", {}, false},
      {"UUIDHexVYX", {}, false},
      {"UUIDRawVYX", {}, false},
      {"JaroWinklerDistanceVYX", {"'martha'", "'marhta'"}, true},
      {"LevenshteinDistanceVYX", {"'kitten'", "'sitting'"}, true},
  };
  return kSignatures;
}

// 64 bytes from a fixed seed, as a blob literal: random, yet the same on
// every run so a failure repeats.
std::string RandomBlob() {
  std::mt19937 generator(11);
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes += static_cast<char>(generator() & 0xFF);
  return "X'" + HexText(bytes.data(), bytes.size()) + "'";
}

// A million units, made once per connection (see SetUp): building it anew
// for every call would take most of the suite's time.
const char kHugeText[] = "(SELECT text FROM huge)";

// Every kind of argument value. SQLite turns a NaN into NULL before any
// function sees it, so NaN comes from the functions themselves (infinities
// and -1 produce it).
const std::vector<std::string>& MatrixValues() {
  static const std::vector<std::string> kValues = {
      "NULL",
      "0",
      "-1",
      "9223372036854775807",
      "-9223372036854775808",
      "0.0",
      "-0.0",
      "1e999",
      "-1e999",
      "''",
      "'é'",
      "'a' || char(0) || 'b'",
      "CAST(X'C3FFEDA080' AS TEXT)",  // invalid UTF-8; an encoded surrogate
      "CAST(X'00D84100' AS TEXT)",    // a lone surrogate in UTF-16, a zero byte first in UTF-8
      kHugeText,
      "X''",
      RandomBlob(),
  };
  return kValues;
}

bool IsHuge(const std::string& value) { return value == kHugeText; }

std::string Call(const char* name, const std::vector<std::string>& args) {
  std::string sql = std::string(name) + "(";
  for (size_t i = 0; i < args.size(); ++i) sql += (i == 0 ? "" : ", ") + args[i];
  return sql + ")";
}

// A value, or an error of the library's own or of the host's allocator.
bool Acceptable(const std::string& result) {
  if (result.rfind("error: ", 0) != 0) return true;
  return result.rfind("error: [VYX] ", 0) == 0 || result == "error: out of memory" ||
         result == "error: string or blob too big";
}

// Each test case works in its own scratch directory, holding a small file
// "data" for the file functions to read.
class TypeMatrixTest : public HostTest {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string scratch = (std::filesystem::temp_directory_path() / "vyx-matrix-XXXXXX").string();
    ASSERT_NE(mkdtemp(scratch.data()), nullptr);
    scratch_ = scratch;
    std::filesystem::current_path(scratch_);
    std::FILE* data = std::fopen("data", "wb");
    ASSERT_NE(data, nullptr);
    std::fputs("0123456789", data);
    std::fclose(data);
    ASSERT_EQ(connection.Exec("CREATE TEMP TABLE huge AS SELECT replace(hex(zeroblob(500000)), '0', 'é') AS text"),
              "");
  }
  void TearDown() override {
    // The option words and totals are the process's: put them back after a
    // row has set them to whatever the matrix gave.
    connection.RestoreSharedState();
    std::filesystem::current_path(previous_);
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
  }

  void Expect(const std::string& expression) {
    const std::string result = connection.Eval(expression);
    EXPECT_TRUE(Acceptable(result)) << "host " << SetupName(connection.setup()) << ": SELECT " << expression
                                    << "\n  gave " << result.substr(0, 200);
  }

  // Each value in each position, the other arguments ordinary; for rows of
  // one or two arguments also every pair of values.
  void RunMatrix(const Signature& row) {
    const std::vector<std::string>& values = MatrixValues();
    const size_t n = row.ordinary.size();
    if (n == 0) Expect(Call(row.name, {}));
    for (size_t position = 0; position < n; ++position) {
      for (const std::string& value : values) {
        std::vector<std::string> args = row.ordinary;
        args[position] = value;
        Expect(Call(row.name, args));
      }
    }
    if (n == 2) {
      for (const std::string& first : values) {
        for (const std::string& second : values) {
          if (row.quadratic && IsHuge(first) && IsHuge(second)) continue;
          Expect(Call(row.name, {first, second}));
        }
      }
    }
    connection.RestoreSharedState();
  }

  std::filesystem::path scratch_;
  std::filesystem::path previous_;
};

// The host's own list of the library's functions (those ending in "vyx",
// and regexp), as (lower-case name, argument count).
std::set<std::pair<std::string, int>> RegisteredSignatures(TestConnection& connection) {
  std::set<std::pair<std::string, int>> registered;
  auto add = [&](std::string name, int nArg) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "regexp" || (name.size() > 3 && name.compare(name.size() - 3, 3, "vyx") == 0)) {
      registered.insert({name, nArg});
    }
  };
  if (connection.server() != nullptr) {
    for (const CreateCall& call : connection.server()->calls) add(call.name, call.nArg);
    return registered;
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(connection.db(), "SELECT name, narg FROM pragma_function_list WHERE builtin = 0", -1, &stmt,
                     nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    add(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_int(stmt, 1));
  }
  sqlite3_finalize(stmt);
  return registered;
}

TEST_P(TypeMatrixTest, TheMatrixCoversEveryRegisteredFunction) {
  std::set<std::pair<std::string, int>> listed;
  for (const Signature& row : Signatures()) {
    std::string name = row.name;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    listed.insert({name, static_cast<int>(row.ordinary.size())});
  }
  EXPECT_EQ(RegisteredSignatures(connection), listed);
  if (connection.server() != nullptr) {
    EXPECT_EQ(connection.server()->calls.size(), 61u);
  }
}

TEST_P(TypeMatrixTest, EveryFunctionTakesEveryKindOfValue) {
  for (const Signature& row : Signatures()) RunMatrix(row);
}

TEST_P(TypeMatrixTest, AggregatesTakeEveryValueInOneGroupAndNoRowsAtAll) {
  std::string rows = "SELECT NULL AS v";
  for (const std::string& value : MatrixValues()) rows += " UNION ALL SELECT " + value;
  for (const char* aggregate : {"AggregateCRC32VYX", "AggregateMD5VYX"}) {
    Expect("(SELECT " + std::string(aggregate) + "(v) FROM (" + rows + "))");
    Expect("(SELECT " + std::string(aggregate) + "(v) FROM (" + rows + ") WHERE 0)");
  }
}

VYX_RUN_ON_ALL_HOSTS(TypeMatrixTest);

}  // namespace

// libFuzzer target: calls every function the library registers, through a
// real SQLite connection, with arguments decoded from the fuzzer's bytes.
// File functions get only plain names inside a scratch directory, so the
// fuzzer never reaches the user's files. Half of the regexp calls compile a
// pattern of up to 4 KiB on a small thread stack, as a host's worker may.
#include <sqlite3.h>
#include <stdlib.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/small_stacks.h"

namespace {

struct Function {
  std::string name;
  int nArg;
  bool touchesFiles;
};

sqlite3* gDb = nullptr;
std::string gScratch;  // the directory every file function works in
std::vector<Function> gFunctions;

// The file functions: every text they get is a path.
bool TouchesFiles(const std::string& name) {
  return name.find("blob") != std::string::npos || name == "createdirectoryvyx";
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void Open() {
  const char* tmp = std::getenv("TMPDIR");
  std::string scratch = std::string(tmp != nullptr ? tmp : "/tmp") + "/vyx-fuzz-XXXXXX";
  if (mkdtemp(scratch.data()) == nullptr) std::abort();
  gScratch = scratch;
  if (sqlite3_open(":memory:", &gDb) != SQLITE_OK) std::abort();
  sqlite3_enable_load_extension(gDb, 1);
  if (sqlite3_load_extension(gDb, VYX_LIBRARY_PATH, nullptr, nullptr) != SQLITE_OK) std::abort();
  // Every function that is not SQLite's own is the library's.
  sqlite3_stmt* list = nullptr;
  sqlite3_prepare_v2(gDb, "SELECT name, narg FROM pragma_function_list WHERE builtin = 0 ORDER BY name, narg", -1,
                     &list, nullptr);
  while (sqlite3_step(list) == SQLITE_ROW) {
    const std::string name = Lower(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    if (EndsWith(name, "vyx") || name == "regexp") {
      gFunctions.push_back({name, sqlite3_column_int(list, 1), TouchesFiles(name)});
    }
  }
  sqlite3_finalize(list);
  if (gFunctions.empty()) std::abort();
}

// Reads from the input; past its end everything reads as zero.
struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t Byte() { return size > 0 ? (--size, *data++) : 0; }
  std::string Bytes(size_t n) {
    if (n > size) n = size;
    std::string s(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return s;
  }
};

void BindArgument(sqlite3_stmt* stmt, int index, Reader& in, bool textIsPath) {
  const uint8_t kind = in.Byte();
  const size_t length = in.Byte();
  if (textIsPath && (kind % 6 == 3 || kind % 6 == 4)) {
    std::string name = in.Bytes(length % 16);
    for (char& c : name) {
      if (c == '/' || c == '\0') c = '_';
    }
    const std::string path = gScratch + "/f" + name;
    sqlite3_bind_text(stmt, index, path.c_str(), -1, SQLITE_TRANSIENT);
    return;
  }
  switch (kind % 6) {
    case 0:
      sqlite3_bind_null(stmt, index);
      break;
    case 1: {
      int64_t v = 0;
      for (int i = 0; i < 8; ++i) v = (v << 8) | in.Byte();
      sqlite3_bind_int64(stmt, index, kind & 0x80 ? v : v % 64);
      break;
    }
    case 2: {
      const std::string bytes = in.Bytes(8);
      double d = 0;
      std::memcpy(&d, bytes.data(), bytes.size() < 8 ? 0 : 8);
      sqlite3_bind_double(stmt, index, d);
      break;
    }
    case 3: {
      const std::string bytes = in.Bytes(length);
      sqlite3_bind_text(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      break;
    }
    case 4: {
      const std::string bytes = in.Bytes(length & ~size_t{1});
      sqlite3_bind_text16(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      const std::string bytes = in.Bytes(length);
      sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

// A host's small worker stack: PCRE's compiler must refuse a pattern that
// needs more, never run off its end.
constexpr size_t kSmallStackBytes = 64 * 1024;
constexpr size_t kLongPatternBytes = 4096;

// regexp(pattern, subject): a subject of at most 7 bytes, then the rest of
// the input, up to kLongPatternBytes, as the pattern.
void RegexpOnSmallStack(Reader& in) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(gDb, "SELECT regexp(?, ?)", -1, &stmt, nullptr) != SQLITE_OK) std::abort();
  const std::string subject = in.Bytes(in.Byte() % 8);
  const std::string pattern = in.Bytes(kLongPatternBytes);
  sqlite3_bind_text(stmt, 1, pattern.data(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, subject.data(), static_cast<int>(subject.size()), SQLITE_TRANSIENT);
  RunOnThreadWithStack(kSmallStackBytes, [stmt] { sqlite3_step(stmt); });
  sqlite3_finalize(stmt);
}

}  // namespace

// Loading before the first input lets the fuzzer see the library's coverage
// counters from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Open();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const Function& f = gFunctions[in.Byte() % gFunctions.size()];
  if (f.name == "regexp" && in.Byte() % 2 == 1) {
    RegexpOnSmallStack(in);
    return 0;
  }
  std::string sql = "SELECT " + f.name + "(";
  for (int i = 0; i < f.nArg; ++i) sql += i == 0 ? "?" : ", ?";
  sql += ")";
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(gDb, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) std::abort();
  for (int i = 0; i < f.nArg; ++i) BindArgument(stmt, i + 1, in, f.touchesFiles);
  sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  return 0;
}

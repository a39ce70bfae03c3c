// Throughput of the library's SQL functions against SQLite's nearest built-ins
// on 1,000,000 in-memory rows, of its CRC-32 and MD5 routines against zlib and
// OpenSSL, and time and working memory of the two string-similarity functions.
// A program that prints figures; nothing in it passes or fails on time.
#include <malloc.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "functions/crc32.h"
#include "functions/md5.h"
#include "functions/similarity_core.h"
#include "harness/small_stacks.h"

namespace {

// ---- Heap accounting of the similarity cores ------------------------------
// The link wraps calloc and free for the objects of this program, which
// include the cores but not SQLite or the C++ runtime: while gTracking is on,
// every byte the cores hold is counted and the peak kept.
bool gTracking = false;
size_t gLiveBytes = 0;
size_t gPeakBytes = 0;

}  // namespace

extern "C" void* __real_calloc(size_t count, size_t size);
extern "C" void __real_free(void* p);

extern "C" void* __wrap_calloc(size_t count, size_t size) {
  void* p = __real_calloc(count, size);
  if (gTracking && p != nullptr) {
    gLiveBytes += malloc_usable_size(p);
    gPeakBytes = std::max(gPeakBytes, gLiveBytes);
  }
  return p;
}

extern "C" void __wrap_free(void* p) {
  if (gTracking && p != nullptr) gLiveBytes -= malloc_usable_size(p);
  __real_free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Deterministic data: the same rows on every run and every machine.
struct Random {
  uint64_t state;
  uint64_t Next() {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  template <size_t N>
  const char* Pick(const char* const (&pool)[N]) {
    return pool[Below(N)];
  }
};

// Names: mostly Latin with and without diacritics, some Greek, Cyrillic,
// Chinese and Arabic, as a customer table of an international shop has them.
const char* const kLatinGiven[] = {"Anna", "José", "Zoë", "Łukasz", "Sören", "Mário", "Chloé", "Ingrid", "Robert",
                                   "Ashley", "Müge", "Nuño", "Ærwin", "Dvořák", "Grace", "Tymon", "Pál", "Elif"};
const char* const kLatinFamily[] = {"Müller", "García", "Smith", "Nowak", "Brontë", "Ashcraft", "Pfister",
                                    "Øster", "Çelik", "Honeyman", "Jackson", "Schmidt", "Lloyd", "Ngô", "Tymczak"};
const char* const kOtherNames[] = {"Νίκος Παπαδόπουλος", "Ελένη Γεωργίου", "Иван Петров", "Ольга Смирнова",
                                   "王伟", "李娜", "张敏", "محمد علي", "فاطمة حسن", "Ярослав Їжак"};
const char* const kWords[] = {
    "the",    "quick", "brown",   "fox",    "jumps",  "over",   "lazy",   "dog",     "a",       "order",
    "was",    "sent",  "to",      "our",    "office", "in",     "Zürich", "on",      "Monday",  "and",
    "paid",   "by",    "card",    "every",  "week",   "we",     "check",  "stock",   "before",  "delivery",
    "café",   "crème", "naïve",   "résumé", "price",  "with",   "tax",    "invoice", "number",  "customer",
    "asked",  "for",   "refund",  "after",  "three",  "days",   "late",   "parcel",  "arrived", "damaged",
    "please", "call",  "support", "at",     "any",    "time",   "thanks", "for",     "waiting", "Straße"};

std::string Name(Random& random) {
  if (random.Below(10) < 2) return random.Pick(kOtherNames);
  return std::string(random.Pick(kLatinGiven)) + " " + random.Pick(kLatinFamily);
}

std::string Sentence(Random& random) {
  std::string s;
  const size_t words = 6 + random.Below(10);
  for (size_t i = 0; i < words; ++i) {
    if (i > 0) s += ' ';
    s += random.Pick(kWords);
  }
  s[0] = static_cast<char>(s[0] >= 'a' && s[0] <= 'z' ? s[0] - 'a' + 'A' : s[0]);
  return s + '.';
}

void Fail(sqlite3* db, const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, db != nullptr ? sqlite3_errmsg(db) : "");
  std::exit(1);
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db, sql);
}

// rows(id, name, sentence, x, r): text and numbers; blobs(id, data): 1 KiB
// each. The blobs live in their own table so that a query over the names
// does not page through a gigabyte of blob data it never reads.
void FillTables(sqlite3* db, int rows) {
  Exec(db, "CREATE TABLE rows(id INTEGER PRIMARY KEY, name TEXT, sentence TEXT, x REAL, r REAL)");
  Exec(db, "CREATE TABLE blobs(id INTEGER PRIMARY KEY, data BLOB)");
  Exec(db, "BEGIN");
  sqlite3_stmt* row;
  sqlite3_stmt* blob;
  if (sqlite3_prepare_v2(db, "INSERT INTO rows VALUES(?1, ?2, ?3, ?4, ?5)", -1, &row, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "INSERT INTO blobs VALUES(?1, ?2)", -1, &blob, nullptr) != SQLITE_OK) {
    Fail(db, "prepare insert");
  }
  Random random{12345};
  std::vector<uint64_t> bytes(1024 / 8);
  for (int id = 1; id <= rows; ++id) {
    const std::string name = Name(random);
    const std::string sentence = Sentence(random);
    sqlite3_bind_int(row, 1, id);
    sqlite3_bind_text(row, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(row, 3, sentence.data(), static_cast<int>(sentence.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(row, 4, static_cast<double>(1 + random.Below(1000000)) / 100);  // 0.01 to 10000.00
    sqlite3_bind_double(row, 5, random.Unit() * 2 - 1);                                 // -1 to 1
    if (sqlite3_step(row) != SQLITE_DONE) Fail(db, "insert row");
    sqlite3_reset(row);
    for (uint64_t& b : bytes) b = random.Next();
    sqlite3_bind_int(blob, 1, id);
    sqlite3_bind_blob(blob, 2, bytes.data(), 1024, SQLITE_STATIC);
    if (sqlite3_step(blob) != SQLITE_DONE) Fail(db, "insert blob");
    sqlite3_reset(blob);
  }
  sqlite3_finalize(row);
  sqlite3_finalize(blob);
  Exec(db, "COMMIT");
}

// One line of the table: a library function and the query that runs it over
// every row, and the built-in it is set against with its query (none when
// SQLite has no counterpart). Both queries have the same shape, so the
// difference between them is the cost of the two functions.
struct Comparison {
  const char* function;
  const char* query;
  const char* builtin;
  const char* builtinQuery;
  const char* before;  // run untimed before each run of the library's query
};

const Comparison kComparisons[] = {
    {"LeftVYX(name, 3)", "SELECT count(LeftVYX(name, 3)) FROM rows", "substr(name, 1, 3)",
     "SELECT count(substr(name, 1, 3)) FROM rows", nullptr},
    {"MidVYX(name, 2)", "SELECT count(MidVYX(name, 2)) FROM rows", "substr(name, 3)",
     "SELECT count(substr(name, 3)) FROM rows", nullptr},
    {"MidVYX(name, 2, 4)", "SELECT count(MidVYX(name, 2, 4)) FROM rows", "substr(name, 2, 4)",
     "SELECT count(substr(name, 2, 4)) FROM rows", nullptr},
    {"RightVYX(name, 3)", "SELECT count(RightVYX(name, 3)) FROM rows", "substr(name, -3)",
     "SELECT count(substr(name, -3)) FROM rows", nullptr},
    {"InstrVYX(sentence, 'over')", "SELECT count(InstrVYX(sentence, 'over')) FROM rows", "instr(sentence, 'over')",
     "SELECT count(instr(sentence, 'over')) FROM rows", nullptr},
    {"SoundExVYX(name)", "SELECT count(SoundExVYX(name)) FROM rows", "soundex(name)",
     "SELECT count(soundex(name)) FROM rows", nullptr},
    {"EncodeHexVYX(data), 1 KiB", "SELECT count(EncodeHexVYX(data)) FROM blobs", "hex(data)",
     "SELECT count(hex(data)) FROM blobs", nullptr},
    {"sentence REGEXP 'quick'", "SELECT count(*) FROM rows WHERE sentence REGEXP 'quick'",
     "sentence LIKE '%quick%'", "SELECT count(*) FROM rows WHERE sentence LIKE '%quick%'", nullptr},
    {"sentence REGEXP 'quick'", "SELECT count(*) FROM rows WHERE sentence REGEXP 'quick'",
     "sentence GLOB '*quick*'", "SELECT count(*) FROM rows WHERE sentence GLOB '*quick*'", nullptr},
    {"SumVYX(x), running", "SELECT max(SumVYX(x)) FROM rows", "sum(x), aggregate", "SELECT sum(x) FROM rows",
     "SELECT ResetSumVYX()"},
    {"LogVYX(x)", "SELECT count(LogVYX(x)) FROM rows", "ln(x)", "SELECT count(ln(x)) FROM rows", nullptr},
    {"Log10VYX(x)", "SELECT count(Log10VYX(x)) FROM rows", "log10(x)", "SELECT count(log10(x)) FROM rows",
     nullptr},
    {"SqrtVYX(x)", "SELECT count(SqrtVYX(x)) FROM rows", "sqrt(x)", "SELECT count(sqrt(x)) FROM rows", nullptr},
    {"PowVYX(x, 1.5)", "SELECT count(PowVYX(x, 1.5)) FROM rows", "pow(x, 1.5)",
     "SELECT count(pow(x, 1.5)) FROM rows", nullptr},
    {"ExpVYX(r)", "SELECT count(ExpVYX(r)) FROM rows", "exp(r)", "SELECT count(exp(r)) FROM rows", nullptr},
    {"TruncVYX(x)", "SELECT count(TruncVYX(x)) FROM rows", "trunc(x)", "SELECT count(trunc(x)) FROM rows",
     nullptr},
    {"RoundVYX(x)", "SELECT count(RoundVYX(x)) FROM rows", "round(x)", "SELECT count(round(x)) FROM rows",
     nullptr},
    {"FloorVYX(x)", "SELECT count(FloorVYX(x)) FROM rows", "floor(x)", "SELECT count(floor(x)) FROM rows",
     nullptr},
    {"CeilVYX(x)", "SELECT count(CeilVYX(x)) FROM rows", "ceil(x)", "SELECT count(ceil(x)) FROM rows", nullptr},
    {"SinVYX(r)", "SELECT count(SinVYX(r)) FROM rows", "sin(r)", "SELECT count(sin(r)) FROM rows", nullptr},
    {"CosVYX(r)", "SELECT count(CosVYX(r)) FROM rows", "cos(r)", "SELECT count(cos(r)) FROM rows", nullptr},
    {"TanVYX(r)", "SELECT count(TanVYX(r)) FROM rows", "tan(r)", "SELECT count(tan(r)) FROM rows", nullptr},
    {"ASinVYX(r)", "SELECT count(ASinVYX(r)) FROM rows", "asin(r)", "SELECT count(asin(r)) FROM rows", nullptr},
    {"ACosVYX(r)", "SELECT count(ACosVYX(r)) FROM rows", "acos(r)", "SELECT count(acos(r)) FROM rows", nullptr},
    {"ATanVYX(r)", "SELECT count(ATanVYX(r)) FROM rows", "atan(r)", "SELECT count(atan(r)) FROM rows", nullptr},
    {"ATan2VYX(r, x)", "SELECT count(ATan2VYX(r, x)) FROM rows", "atan2(r, x)",
     "SELECT count(atan2(r, x)) FROM rows", nullptr},
    {"SinHVYX(r)", "SELECT count(SinHVYX(r)) FROM rows", "sinh(r)", "SELECT count(sinh(r)) FROM rows", nullptr},
    {"CosHVYX(r)", "SELECT count(CosHVYX(r)) FROM rows", "cosh(r)", "SELECT count(cosh(r)) FROM rows", nullptr},
    {"TanHVYX(r)", "SELECT count(TanHVYX(r)) FROM rows", "tanh(r)", "SELECT count(tanh(r)) FROM rows", nullptr},
};

// A prepared query and its run times, or why there is none: "not
// registered" when the function is missing from the connection, SQLite's
// message for any other refusal or for a call that failed.
struct Query {
  sqlite3_stmt* statement = nullptr;
  std::string problem;
  std::vector<double> times;
};

Query Prepare(sqlite3* db, const char* sql) {
  Query q;
  if (sqlite3_prepare_v2(db, sql, -1, &q.statement, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db);
    q.problem = message.find("no such function") != std::string::npos ||
                        message.find("wrong number of arguments") != std::string::npos
                    ? "not registered"
                    : message;
    q.statement = nullptr;
  }
  return q;
}

// Steps the query to its end once and records the seconds it took; a failed
// call records its error instead and ends the query.
void Run(sqlite3* db, Query& q) {
  if (q.statement == nullptr) return;
  const Clock::time_point start = Clock::now();
  int rc;
  while ((rc = sqlite3_step(q.statement)) == SQLITE_ROW) {
  }
  const double seconds = SecondsSince(start);
  sqlite3_reset(q.statement);
  if (rc == SQLITE_DONE) {
    q.times.push_back(seconds);
  } else {
    q.problem = sqlite3_errmsg(db);
    sqlite3_finalize(q.statement);
    q.statement = nullptr;
  }
}

// The table cell of a query: millions of rows per second at the median time.
std::string RowsPerSecond(int rows, const Query& q) {
  if (!q.problem.empty()) return q.problem;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f M", rows / Median(q.times) / 1e6);
  return text;
}

// Runs each comparison runs times, the library's query and the built-in's in
// turn, and prints one table line per comparison with the medians.
void CompareWithBuiltins(sqlite3* db, int rows, int runs, const char* only) {
  std::printf("\n%d rows, median of %d alternating runs per query; rows/s in millions;\n", rows, runs);
  std::printf("cost ratio = library time / built-in time (above 1: the library is slower).\n\n");
  std::printf("| VYX function | rows/s | SQLite built-in | rows/s | cost ratio |\n");
  std::printf("|---|---:|---|---:|---:|\n");
  for (const Comparison& c : kComparisons) {
    if (only != nullptr && std::strstr(c.function, only) == nullptr) continue;
    Query mine = Prepare(db, c.query);
    Query theirs = Prepare(db, c.builtinQuery);
    for (int run = 0; run < runs; ++run) {
      if (c.before != nullptr && mine.statement != nullptr) sqlite3_exec(db, c.before, nullptr, nullptr, nullptr);
      Run(db, mine);
      Run(db, theirs);
    }
    char ratio[32] = "-";
    if (mine.problem.empty() && theirs.problem.empty()) {
      std::snprintf(ratio, sizeof ratio, "%.2f", Median(mine.times) / Median(theirs.times));
    }
    std::printf("| `%s` | %s | `%s` | %s | %s |\n", c.function, RowsPerSecond(rows, mine).c_str(), c.builtin,
                RowsPerSecond(rows, theirs).c_str(), ratio);
    std::fflush(stdout);
    sqlite3_finalize(mine.statement);
    sqlite3_finalize(theirs.statement);
  }
}

// ---- regexp on other stacks --------------------------------------------------
// Hosts run statements on small threads and on coroutine stacks that no
// thread's bounds describe; a call there should cost what it costs elsewhere.

void MeasureRegexpStacks(sqlite3* db, int rows, int runs) {
  std::printf("\n`regexp('quick', sentence)` over the %d rows on other stacks, median of %d runs.\n\n", rows, runs);
  std::printf("| stack | rows/s | cost ratio to the main thread |\n");
  std::printf("|---|---:|---:|\n");
  Query q = Prepare(db, "SELECT count(regexp('quick', sentence)) FROM rows");
  Run(db, q);  // warm: the first call on a thread reads its stack bounds
  q.times.clear();
  for (int run = 0; run < runs; ++run) Run(db, q);
  const double mainThread = q.problem.empty() ? Median(q.times) : 0;
  std::printf("| main thread | %s | 1.00 |\n", RowsPerSecond(rows, q).c_str());
  struct Stack {
    const char* name;
    void (*run)(size_t, const std::function<void()>&);
  };
  for (const Stack& stack :
       {Stack{"thread of 256 KiB", RunOnThreadWithStack}, Stack{"coroutine of 256 KiB", RunOnCoroutineStack}}) {
    q.times.clear();
    stack.run(256 * 1024, [&] {
      for (int run = 0; run < runs; ++run) Run(db, q);
    });
    char ratio[32] = "-";
    if (q.problem.empty() && mainThread > 0) std::snprintf(ratio, sizeof ratio, "%.2f", Median(q.times) / mainThread);
    std::printf("| %s | %s | %s |\n", stack.name, RowsPerSecond(rows, q).c_str(), ratio);
  }
  sqlite3_finalize(q.statement);
}

// ---- Digests ----------------------------------------------------------------

template <class Digest>
double MedianSeconds(int runs, Digest digest) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    digest();
    times.push_back(SecondsSince(start));
  }
  return Median(times);
}

void CompareDigests(int runs) {
  std::printf("\nDigests of 64 MiB in one buffer, median of %d runs; MiB/s.\n\n", runs);
  const size_t size = size_t{64} << 20;
  std::vector<unsigned char> data(size);
  Random random{678};
  for (size_t i = 0; i < size; i += 8) {
    const uint64_t v = random.Next();
    std::memcpy(&data[i], &v, 8);
  }
  const double mib = static_cast<double>(size >> 20);

  uint32_t mineCrc = 0;
  uLong zlibCrc = 0;
  const double mineCrcTime = MedianSeconds(runs, [&] {
    mineCrc = CRC32Update(data.data(), static_cast<int32_t>(size), 0);
  });
  const double zlibCrcTime = MedianSeconds(runs, [&] {
    zlibCrc = crc32(crc32(0, nullptr, 0), data.data(), static_cast<uInt>(size));
  });

  unsigned char mineMd5[16];
  unsigned char sslMd5[16];
  const double mineMd5Time = MedianSeconds(runs, [&] {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, data.data(), static_cast<uint32_t>(size));
    MD5Final(mineMd5, &context);
  });
  const double sslMd5Time = MedianSeconds(runs, [&] {
    unsigned int length = 0;
    EVP_Digest(data.data(), size, sslMd5, &length, EVP_md5(), nullptr);
  });

  std::printf("| routine | MiB/s | reference | MiB/s | cost ratio | same value |\n");
  std::printf("|---|---:|---|---:|---:|---|\n");
  std::printf("| `CRC32Update` | %.0f | zlib `crc32` | %.0f | %.2f | %s |\n", mib / mineCrcTime, mib / zlibCrcTime,
              mineCrcTime / zlibCrcTime, mineCrc == zlibCrc ? "yes" : "NO");
  std::printf("| `MD5Init/Update/Final` | %.0f | OpenSSL `EVP_md5` | %.0f | %.2f | %s |\n", mib / mineMd5Time,
              mib / sslMd5Time, mineMd5Time / sslMd5Time,
              std::memcmp(mineMd5, sslMd5, 16) == 0 ? "yes" : "NO");
}

// ---- String similarity ------------------------------------------------------

// Text of n UTF-8 characters (all in the Basic Multilingual Plane, so n
// UTF-16 units): words with diacritics and some Greek.
std::u16string SimilarityText(Random& random, size_t n) {
  static const char16_t kUnits[] = u"abcdefghijklmnopqrstuvwxyz     éüçøñαβγ";
  std::u16string s;
  for (size_t i = 0; i < n; ++i) s += kUnits[random.Below(sizeof kUnits / sizeof kUnits[0] - 1)];
  return s;
}

// The second text of a pair: the first with one unit in twenty replaced,
// as a misspelt or edited copy would be.
std::u16string Edited(Random& random, std::u16string s) {
  for (char16_t& unit : s) {
    if (random.Below(20) == 0) unit = static_cast<char16_t>(u'a' + random.Below(26));
  }
  return s;
}

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t u : s) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// Working memory of one call of a core: the most heap it held at once.
size_t PeakBytes(bool (*measure)(const char16_t*, const char16_t*, double*), const std::u16string& a,
                 const std::u16string& b) {
  double value;
  gLiveBytes = 0;
  gPeakBytes = 0;
  gTracking = true;
  measure(a.c_str(), b.c_str(), &value);
  gTracking = false;
  return gPeakBytes;
}

void MeasureSimilarity(sqlite3* db, int runs) {
  std::printf("\nString similarity on one pair of texts (the second an edited copy of the first), through SQL;\n");
  std::printf("median of %d calls. Working memory: the most heap the function's own code holds during one\n", runs);
  std::printf("call (allocator rounding included; the host's UTF-16 copies of the texts not).\n\n");
  std::printf("| function | units per text | time per call | working memory |\n");
  std::printf("|---|---:|---:|---:|\n");
  struct Measure {
    const char* function;
    bool (*core)(const char16_t*, const char16_t*, double*);
  };
  const Measure measures[] = {{"LevenshteinDistanceVYX", NormalizedLevenshteinDistance},
                              {"JaroWinklerDistanceVYX", JaroWinklerDistance}};
  Random random{91011};
  for (const Measure& m : measures) {
    const std::string sql = std::string("SELECT ") + m.function + "(?1, ?2)";
    Query q = Prepare(db, sql.c_str());
    for (size_t n : {100, 1000, 10000}) {
      const std::u16string a = SimilarityText(random, n);
      const std::u16string b = Edited(random, a);
      const std::string a8 = Utf8(a);
      const std::string b8 = Utf8(b);
      if (q.statement != nullptr) {
        sqlite3_bind_text(q.statement, 1, a8.data(), static_cast<int>(a8.size()), SQLITE_STATIC);
        sqlite3_bind_text(q.statement, 2, b8.data(), static_cast<int>(b8.size()), SQLITE_STATIC);
      }
      q.times.clear();
      for (int run = 0; run < runs; ++run) Run(db, q);
      char time[32];
      std::snprintf(time, sizeof time, "%.3f ms", q.problem.empty() ? Median(q.times) * 1e3 : 0);
      std::printf("| `%s` | %zu | %s | %zu bytes |\n", m.function, n, q.problem.empty() ? time : q.problem.c_str(), PeakBytes(m.core, a, b));
    }
    sqlite3_finalize(q.statement);
  }
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--library PATH] [--rows N] [--runs N] [--only TEXT] [--utf16]\n", program);
  std::fprintf(stderr, "  --only TEXT: only the comparisons whose function contains TEXT (for profiling)\n");
  std::fprintf(stderr, "  --utf16: keep the texts in a UTF-16 database instead of a UTF-8 one\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* library = VYX_LIBRARY_PATH;
  int rows = 1000000;
  int runs = 5;
  const char* only = nullptr;
  bool utf16 = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--utf16") {
      utf16 = true;
      continue;
    }
    if (i + 1 >= argc) return Usage(argv[0]);
    if (arg == "--library") {
      library = argv[++i];
    } else if (arg == "--rows") {
      rows = std::atoi(argv[++i]);
    } else if (arg == "--runs") {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--only") {
      only = argv[++i];
    } else {
      return Usage(argv[0]);
    }
  }
  if (rows < 1 || runs < 1) return Usage(argv[0]);

  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) Fail(db, "open");
  if (utf16) Exec(db, "PRAGMA encoding = 'UTF-16le'");
  sqlite3_enable_load_extension(db, 1);
  char* error = nullptr;
  if (sqlite3_load_extension(db, library, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "cannot load %s: %s\n", library, error != nullptr ? error : "");
    return 1;
  }
  std::printf("VYX benchmark: %s, SQLite %s, %s database\n", library, sqlite3_libversion(),
              utf16 ? "UTF-16" : "UTF-8");

  if (only == nullptr) {
    CompareDigests(runs);
    MeasureSimilarity(db, runs);
  }

  std::fflush(stdout);
  const Clock::time_point start = Clock::now();
  FillTables(db, rows);
  std::fprintf(stderr, "filled %d rows in %.1f s\n", rows, SecondsSince(start));
  CompareWithBuiltins(db, rows, runs, only);
  if (only == nullptr) MeasureRegexpStacks(db, rows, runs);
  sqlite3_close(db);
  return 0;
}

// The struct layout comes from SQLite's extension header; SQLITE_CORE keeps
// its renaming macros away so the real functions can be named here.
#define SQLITE_CORE 1
#include "harness/sqlite_routines.h"

#include <sqlite3ext.h>

namespace {

int RecordCreate(sqlite3* db, const char* name, int nArg, int textRep, void* pApp,
                 void (*xFunc)(sqlite3_context*, int, sqlite3_value**),
                 void (*xStep)(sqlite3_context*, int, sqlite3_value**), void (*xFinal)(sqlite3_context*)) {
  RecordingRoutines& r = TheRecordingRoutines();
  // aggregate is taken as xFunc being null, and the call is recorded even when failCreates then
  // makes it fail.
  r.calls.push_back({name, nArg, textRep, xFunc == nullptr});
  if (r.failCreates) return SQLITE_ERROR;
  return sqlite3_create_function(db, name, nArg, textRep, pApp, xFunc, xStep, xFinal);
}

int CountedValueType(sqlite3_value* v) {
  ++TheRecordingRoutines().valueTypeCalls;
  return sqlite3_value_type(v);
}

void CountedFree(void* p) {
  ++TheRecordingRoutines().frees;
  sqlite3_free(p);
}

// The destructor is stored before the result is set, so after a step a test can compare it with
// the table's free member.
void RecordResultText(sqlite3_context* c, const char* p, int n, void (*destructor)(void*)) {
  TheRecordingRoutines().lastDestructor = destructor;
  sqlite3_result_text(c, p, n, destructor);
}

void RecordResultBlob(sqlite3_context* c, const void* p, int n, void (*destructor)(void*)) {
  TheRecordingRoutines().lastDestructor = destructor;
  sqlite3_result_blob(c, p, n, destructor);
}

sqlite3_api_routines MakeTable() {
  sqlite3_api_routines t{};  // members the library must not use stay null
  // free, value_type, result_text, result_blob and create_function go through the recording
  // wrappers above; the rest are the real SQLite functions.
  t.aggregate_context = sqlite3_aggregate_context;
  t.malloc = sqlite3_malloc;
  t.free = CountedFree;
  t.value_type = CountedValueType;
  t.value_blob = sqlite3_value_blob;
  t.value_bytes = sqlite3_value_bytes;
  t.value_bytes16 = sqlite3_value_bytes16;
  t.value_double = sqlite3_value_double;
  t.value_int = sqlite3_value_int;
  t.value_int64 = sqlite3_value_int64;
  t.value_text = sqlite3_value_text;
  t.value_text16 = sqlite3_value_text16;
  t.result_blob = RecordResultBlob;
  t.result_double = sqlite3_result_double;
  t.result_error = sqlite3_result_error;
  t.result_error_nomem = sqlite3_result_error_nomem;
  t.result_int = sqlite3_result_int;
  t.result_int64 = sqlite3_result_int64;
  t.result_null = sqlite3_result_null;
  t.result_text = RecordResultText;
  t.result_text16 = sqlite3_result_text16;
  t.result_zeroblob = sqlite3_result_zeroblob;
  t.create_function = RecordCreate;
  t.libversion_number = sqlite3_libversion_number;
  return t;
}

const sqlite3_api_routines* gCapturedRoutines = nullptr;

// Has the auto-extension entry signature; returning SQLITE_OK lets the open that runs it succeed.
int CaptureRoutines(sqlite3*, char**, const sqlite3_api_routines* api) {
  gCapturedRoutines = api;
  return SQLITE_OK;
}

// SQLite calls an automatic extension with its own routine table on every
// open; one open with one registered gives the table.
const sqlite3_api_routines* SqliteOwnRoutines() {
  // sqlite3_auto_extension and its cancel both take the entry as void(*)(), and both need the same
  // pointer.
  const auto entry = reinterpret_cast<void (*)()>(CaptureRoutines);
  sqlite3_auto_extension(entry);
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_close(db);
  // Cancelled straight away, so later opens in the process do not run it again and overwrite
  // gCapturedRoutines.
  sqlite3_cancel_auto_extension(entry);
  return gCapturedRoutines;
}

std::atomic<int> gReportedVersion{0};
int ReportedVersion() { return gReportedVersion.load(); }

}  // namespace

RecordingRoutines& TheRecordingRoutines() {
  // Both statics are built once, on the first call, and live for the process.
  static const sqlite3_api_routines table = MakeTable();
  static RecordingRoutines routines{&table, {}};
  return routines;
}

const sqlite3_api_routines* SqliteRoutinesReportingVersion(int version) {
  // Built once; later calls only store a new version, so every pointer already handed out reports
  // the newest one. Example: calling with 3030000 and then 3080000 returns the same table both
  // times, and its libversion_number then gives 3080000.
  static const sqlite3_api_routines copy = [] {
    sqlite3_api_routines t = *SqliteOwnRoutines();
    t.libversion_number = ReportedVersion;
    return t;
  }();
  gReportedVersion = version;
  return &copy;
}

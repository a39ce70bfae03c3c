/*
 * Gives the emulated cubeSQL and rsql servers their function-pointer tables and forwards every
 * call made through them to a real SQLite connection. MakeTable fills a table from one list of
 * slot pairs, picking the column by server kind. Its four instantiations give each kind a primary
 * and an alternate table, each with its own malloc, free and integer-result counters. The create
 * slots record each call and register a trampoline whose user data carries the library's callback.
 */
#include "harness/server_emulator.h"

#include <cstddef>

namespace {

using Scalar = void (*)(ServerContext*, int, ServerValue**);
using Final = void (*)(ServerContext*);
using Destructor = void (*)(void*);

// A ServerContext or ServerValue is only ever the SQLite object under another type: the
// trampolines cast one way and these casts take it back.
sqlite3_context* Sql(ServerContext* c) { return reinterpret_cast<sqlite3_context*>(c); }
sqlite3_value* Sql(ServerValue* v) { return reinterpret_cast<sqlite3_value*>(v); }

// The server's callbacks are reached through SQLite trampolines that carry
// the server callback in their user data.
struct Registration {
  // Only xFunc is set for scalar functions, and only xStep and xFinal for aggregates; each
  // trampoline reads just the member its kind needs.
  Scalar xFunc;
  Scalar xStep;
  Final xFinal;
};

void ScalarTrampoline(sqlite3_context* c, int argc, sqlite3_value** argv) {
  // sqlite3_user_data returns the Registration given to sqlite3_create_function_v2, so the
  // trampoline finds the server callback of the function being run.
  auto* r = static_cast<Registration*>(sqlite3_user_data(c));
  r->xFunc(reinterpret_cast<ServerContext*>(c), argc, reinterpret_cast<ServerValue**>(argv));
}
void StepTrampoline(sqlite3_context* c, int argc, sqlite3_value** argv) {
  auto* r = static_cast<Registration*>(sqlite3_user_data(c));
  r->xStep(reinterpret_cast<ServerContext*>(c), argc, reinterpret_cast<ServerValue**>(argv));
}
void FinalTrampoline(sqlite3_context* c) {
  auto* r = static_cast<Registration*>(sqlite3_user_data(c));
  r->xFinal(reinterpret_cast<ServerContext*>(c));
}
// Passed as the destructor to sqlite3_create_function_v2, so SQLite owns each Registration and
// frees it when it drops the function.
void DeleteRegistration(void* p) { delete static_cast<Registration*>(p); }

int CreateFunction(ServerConnection* conn, const char* name, int nArg, int textRep, void* pApp, Scalar xFunc) {
  EmulatedServer* server = EmulatedServer::From(conn);
  // The call is recorded before the check below, so a rejected registration still shows up in
  // calls.
  server->calls.push_back({name, nArg, textRep, false});
  // The user data slot already carries the Registration, so there is nowhere to keep the library's
  // own pointer and it is refused.
  if (pApp != nullptr) return SQLITE_MISUSE;
  return sqlite3_create_function_v2(server->db(), name, nArg, textRep, new Registration{xFunc, nullptr, nullptr},
                                    ScalarTrampoline, nullptr, nullptr, DeleteRegistration);
}

int CreateAggregate(ServerConnection* conn, const char* name, int nArg, int textRep, void* pApp, Scalar xStep,
                    Final xFinal) {
  EmulatedServer* server = EmulatedServer::From(conn);
  server->calls.push_back({name, nArg, textRep, true});
  if (pApp != nullptr) return SQLITE_MISUSE;
  return sqlite3_create_function_v2(server->db(), name, nArg, textRep, new Registration{nullptr, xStep, xFinal},
                                    nullptr, StepTrampoline, FinalTrampoline, DeleteRegistration);
}

void* AggregateContext(ServerContext* c, int n) { return sqlite3_aggregate_context(Sql(c), n); }
int ValueType(ServerValue* v) { return sqlite3_value_type(Sql(v)); }
const void* ValueBlob(ServerValue* v) { return sqlite3_value_blob(Sql(v)); }
int ValueBytes(ServerValue* v) { return sqlite3_value_bytes(Sql(v)); }
int ValueBytes16(ServerValue* v) { return sqlite3_value_bytes16(Sql(v)); }
double ValueDouble(ServerValue* v) { return sqlite3_value_double(Sql(v)); }
int ValueInt(ServerValue* v) { return sqlite3_value_int(Sql(v)); }
long long ValueInt64(ServerValue* v) { return sqlite3_value_int64(Sql(v)); }
const unsigned char* ValueText(ServerValue* v) { return sqlite3_value_text(Sql(v)); }
const void* ValueText16(ServerValue* v) { return sqlite3_value_text16(Sql(v)); }
void ResultBlob(ServerContext* c, const void* p, int n, Destructor d) { sqlite3_result_blob(Sql(c), p, n, d); }
void ResultDouble(ServerContext* c, double d) { sqlite3_result_double(Sql(c), d); }
void ResultError(ServerContext* c, const char* m, int n) { sqlite3_result_error(Sql(c), m, n); }
void ResultErrorNomem(ServerContext* c) { sqlite3_result_error_nomem(Sql(c)); }
void ResultNull(ServerContext* c) { sqlite3_result_null(Sql(c)); }
void ResultText(ServerContext* c, const char* p, int n, Destructor d) { sqlite3_result_text(Sql(c), p, n, d); }
void ResultText16(ServerContext* c, const void* p, int n, Destructor d) { sqlite3_result_text16(Sql(c), p, n, d); }
void ResultZeroblob(ServerContext* c, int n) { sqlite3_result_zeroblob(Sql(c), n); }

// One allocator and one pair of integer result slots per table, so a test
// sees which table released a buffer or set a result.
template <int kTable>
AllocationCounts gCounts;
// Each kTable instantiates its own gCounts, so Malloc<0> and Malloc<2> count into different
// objects; only allocations that succeed are counted.
template <int kTable>
void* Malloc(int n) {
  void* p = sqlite3_malloc(n);
  if (p != nullptr) ++gCounts<kTable>.mallocs;
  return p;
}
template <int kTable>
void Free(void* p) {
  ++gCounts<kTable>.frees;
  sqlite3_free(p);
}

template <int kTable>
IntegerResultCounts gIntegerResults;
template <int kTable>
void ResultInt(ServerContext* c, int i) {
  ++gIntegerResults<kTable>.ints;
  sqlite3_result_int(Sql(c), i);
}
template <int kTable>
void ResultInt64(ServerContext* c, long long i) {
  ++gIntegerResults<kTable>.int64s;
  sqlite3_result_int64(Sql(c), i);
}

template <class Fn>
ServerSlot AsSlot(Fn fn) {
  // The type is erased here; a slot can only be called once it is cast back to the exact signature
  // of the function stored in it.
  return reinterpret_cast<ServerSlot>(fn);
}

// The servers' slot numbers: cubeSQL's, and rsql's, which are 3 higher above
// slot 1. Both columns are written out.
struct SlotRow {
  int cubeSql;
  int rsql;
  ServerSlot fn;
};

template <int kTable>
ServerTable MakeTable(ServerKind kind) {
  // Example: the Free row {47, 50} puts Free<kTable> at slots[47] in a cubeSQL table and at
  // slots[50] in an rsql one; the highest index used, 77, fits in the 80 slots.
  const SlotRow rows[] = {
      {0, 0, AsSlot(CreateFunction)},     {1, 1, AsSlot(CreateAggregate)},   {43, 46, AsSlot(AggregateContext)},
      {45, 48, AsSlot(Malloc<kTable>)},   {47, 50, AsSlot(Free<kTable>)},    {48, 51, AsSlot(ValueBlob)},
      {49, 52, AsSlot(ValueBytes)},       {50, 53, AsSlot(ValueBytes16)},    {51, 54, AsSlot(ValueDouble)},
      {52, 55, AsSlot(ValueInt)},         {53, 56, AsSlot(ValueInt64)},      {54, 57, AsSlot(ValueText)},
      {55, 58, AsSlot(ValueText16)},      {58, 61, AsSlot(ValueType)},       {60, 63, AsSlot(ResultBlob)},
      {61, 64, AsSlot(ResultDouble)},     {62, 65, AsSlot(ResultError)},     {65, 68, AsSlot(ResultErrorNomem)},
      {66, 69, AsSlot(ResultInt<kTable>)}, {67, 70, AsSlot(ResultInt64<kTable>)}, {68, 71, AsSlot(ResultNull)},
      {69, 72, AsSlot(ResultText)},       {70, 73, AsSlot(ResultText16)},    {74, 77, AsSlot(ResultZeroblob)},
  };
  ServerTable table{};  // every other slot stays null, so a stray read crashes
  for (const SlotRow& row : rows) table.slots[kind == ServerKind::kCubeSql ? row.cubeSql : row.rsql] = row.fn;
  // The table points at its own instantiation's counters, so a test reads the counts of whichever
  // table it swapped in.
  table.counts = &gCounts<kTable>;
  table.integerResults = &gIntegerResults<kTable>;
  return table;
}

}  // namespace

ServerTable& PrimaryTable(ServerKind kind) {
  // Function-local statics, built once on first use; kTable 0 and 1 are the primary tables and 2
  // and 3 the alternate ones, so no two tables share counters.
  static ServerTable cubeSql = MakeTable<0>(ServerKind::kCubeSql);
  static ServerTable rsql = MakeTable<1>(ServerKind::kRsql);
  return kind == ServerKind::kCubeSql ? cubeSql : rsql;
}

ServerTable& AlternateTable(ServerKind kind) {
  static ServerTable cubeSql = MakeTable<2>(ServerKind::kCubeSql);
  static ServerTable rsql = MakeTable<3>(ServerKind::kRsql);
  return kind == ServerKind::kCubeSql ? cubeSql : rsql;
}

const PluginExports& Exports(ServerKind kind) {
  return kind == ServerKind::kCubeSql ? TheLibrary().cubeSql : TheLibrary().rsql;
}

void EmulatedServer::Load() {
  // main gets the primary table first, so init and the registration after it find the slots
  // filled.
  Exports(kind_).main(PrimaryTable(kind_).slots);
  Exports(kind_).init();
  // Register passes this object as the connection; the create slots turn it back with From to
  // reach db() and calls.
  Register();
}

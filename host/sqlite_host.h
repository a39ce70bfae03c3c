// SQLite binding of the host-neutral operations: each one loads the routine
// table that the last sqlite3_extension_init stored and calls its member.
// Built against SQLite's own extension header; nothing links libsqlite3.
#pragma once

#include <sqlite3ext.h>

#include <atomic>

#include "host/text16_result.h"

// Written by every sqlite3_extension_init, read by every operation: another
// connection may load the extension while callbacks run, hence the atomic.
extern std::atomic<const sqlite3_api_routines*> sqlite3_api;

struct SqliteHost {
  using Context = sqlite3_context;
  using Value = sqlite3_value;
  using Connection = sqlite3;
  using Destructor = void (*)(void*);
  using Scalar = void (*)(Context*, int, Value**);
  using Final = void (*)(Context*);
  static constexpr bool kIsSqlite = true;

  static const sqlite3_api_routines* Api() {
    return sqlite3_api.load(std::memory_order_acquire);
  }

  static void* aggregate_context(Context* c, int n) { return Api()->aggregate_context(c, n); }
  static void* malloc(int n) { return Api()->malloc(n); }
  static void free(void* p) { Api()->free(p); }
  static int value_type(Value* v) { return Api()->value_type(v); }
  static const void* value_blob(Value* v) { return Api()->value_blob(v); }
  static int value_bytes(Value* v) { return Api()->value_bytes(v); }
  static int value_bytes16(Value* v) { return Api()->value_bytes16(v); }
  static double value_double(Value* v) { return Api()->value_double(v); }
  static int value_int(Value* v) { return Api()->value_int(v); }
  static long long value_int64(Value* v) { return Api()->value_int64(v); }
  static const unsigned char* value_text(Value* v) { return Api()->value_text(v); }
  static const void* value_text16(Value* v) { return Api()->value_text16(v); }
  static void result_blob(Context* c, const void* p, int n, Destructor d) { Api()->result_blob(c, p, n, d); }
  static void result_double(Context* c, double d) { Api()->result_double(c, d); }
  static void result_error(Context* c, const char* msg, int n) { Api()->result_error(c, msg, n); }
  static void result_error_nomem(Context* c) { Api()->result_error_nomem(c); }
  static void result_int(Context* c, int i) { Api()->result_int(c, i); }
  static void result_int64(Context* c, long long i) { Api()->result_int64(c, i); }
  static void result_null(Context* c) { Api()->result_null(c); }
  static void result_text(Context* c, const char* p, int n, Destructor d) { Api()->result_text(c, p, n, d); }
  // Through the shared UTF-16 result path, which keeps a leading U+FEFF or
  // U+FFFE; raw_result_text16 is the host's operation itself.
  static void result_text16(Context* c, const void* p, int n, Destructor d) { ResultText16<SqliteHost>(c, p, n, d); }
  static void raw_result_text16(Context* c, const void* p, int n, Destructor d) { Api()->result_text16(c, p, n, d); }
  static void result_zeroblob(Context* c, int n) { Api()->result_zeroblob(c, n); }

  // Destructor for HostApi::malloc buffers: the table's own free member,
  // read when the result is set.
  static Destructor HostFree() { return Api()->free; }

  // SQLite keeps a SQLITE_DIRECTONLY function out of views, triggers and
  // other schema objects from 3.30.0 on. An older SQLite drops the bit
  // silently, so a function that needs it is not registered there at all:
  // a database made by someone else must never reach it.
  static constexpr int kFirstDirectOnlyVersion = 3030000;
  static bool CanRegister(int textRep) {
    return (textRep & SQLITE_DIRECTONLY) == 0 || Api()->libversion_number() >= kFirstDirectOnlyVersion;
  }

  static void CreateScalar(Connection* db, const char* name, int nArg, int textRep, Scalar xFunc) {
    if (!CanRegister(textRep)) return;
    Api()->create_function(db, name, nArg, textRep, nullptr, xFunc, nullptr, nullptr);
  }
  static void CreateAggregate(Connection* db, const char* name, int nArg, int textRep, Scalar xStep,
                              Final xFinal) {
    if (!CanRegister(textRep)) return;
    Api()->create_function(db, name, nArg, textRep, nullptr, nullptr, xStep, xFinal);
  }
};

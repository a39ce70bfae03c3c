// Shared binding of the two server hosts. cubeSQL and the rsql host hand over
// tables with the same operations; above slot 1 every rsql slot is the cubeSQL
// slot plus 3, so one template serves both, parameterised by table and offset.
#pragma once

#include <atomic>

#include "host/text16_result.h"

// Opaque handles of the server hosts: the library never looks inside them.
struct ServerContext;
struct ServerValue;
struct ServerConnection;

// A server table is an array of function pointers owned by the host. The
// sizes cover the highest slot the library reads; nothing else is assumed.
using ServerSlot = void (*)();
struct CubeSqlHostApi {
  ServerSlot slot[75];
};
struct RsqlHostApi {
  ServerSlot slot[78];
};

extern std::atomic<CubeSqlHostApi*> gCubeSqlApi;
extern std::atomic<RsqlHostApi*> gRsqlApi;

// cubeSQL slot numbers.
enum ServerSlotNumber : int {
  kCreateFunctionSlot = 0,
  kCreateAggregateFunctionSlot = 1,
  kAggregateContextSlot = 43,
  kMallocSlot = 45,
  kFreeSlot = 47,
  kValueBlobSlot = 48,
  kValueBytesSlot = 49,
  kValueBytes16Slot = 50,
  kValueDoubleSlot = 51,
  kValueIntSlot = 52,
  kValueInt64Slot = 53,
  kValueTextSlot = 54,
  kValueText16Slot = 55,
  kValueTypeSlot = 58,
  kResultBlobSlot = 60,
  kResultDoubleSlot = 61,
  kResultErrorSlot = 62,
  kResultErrorNomemSlot = 65,
  kResultIntSlot = 66,
  kResultInt64Slot = 67,
  kResultNullSlot = 68,
  kResultTextSlot = 69,
  kResultText16Slot = 70,
  kResultZeroblobSlot = 74,
};

template <class Table, std::atomic<Table*>& gApi, int kOffsetAboveSlot1>
struct ServerHost {
  using Context = ServerContext;
  using Value = ServerValue;
  using Connection = ServerConnection;
  using Destructor = void (*)(void*);
  using Scalar = void (*)(Context*, int, Value**);
  using Final = void (*)(Context*);
  static constexpr bool kIsSqlite = false;

  // Loads the table pointer and the slot afresh on every call.
  template <class Fn>
  static Fn Slot(int cubeSqlSlot) {
    const int n = cubeSqlSlot > 1 ? cubeSqlSlot + kOffsetAboveSlot1 : cubeSqlSlot;
    return reinterpret_cast<Fn>(gApi.load(std::memory_order_acquire)->slot[n]);
  }

  static void* aggregate_context(Context* c, int n) {
    return Slot<void* (*)(Context*, int)>(kAggregateContextSlot)(c, n);
  }
  static void* malloc(int n) { return Slot<void* (*)(int)>(kMallocSlot)(n); }
  static void free(void* p) { Slot<void (*)(void*)>(kFreeSlot)(p); }
  static int value_type(Value* v) { return Slot<int (*)(Value*)>(kValueTypeSlot)(v); }
  static const void* value_blob(Value* v) { return Slot<const void* (*)(Value*)>(kValueBlobSlot)(v); }
  static int value_bytes(Value* v) { return Slot<int (*)(Value*)>(kValueBytesSlot)(v); }
  static int value_bytes16(Value* v) { return Slot<int (*)(Value*)>(kValueBytes16Slot)(v); }
  static double value_double(Value* v) { return Slot<double (*)(Value*)>(kValueDoubleSlot)(v); }
  static int value_int(Value* v) { return Slot<int (*)(Value*)>(kValueIntSlot)(v); }
  static long long value_int64(Value* v) { return Slot<long long (*)(Value*)>(kValueInt64Slot)(v); }
  static const unsigned char* value_text(Value* v) {
    return Slot<const unsigned char* (*)(Value*)>(kValueTextSlot)(v);
  }
  static const void* value_text16(Value* v) { return Slot<const void* (*)(Value*)>(kValueText16Slot)(v); }
  static void result_blob(Context* c, const void* p, int n, Destructor d) {
    Slot<void (*)(Context*, const void*, int, Destructor)>(kResultBlobSlot)(c, p, n, d);
  }
  static void result_double(Context* c, double d) {
    Slot<void (*)(Context*, double)>(kResultDoubleSlot)(c, d);
  }
  static void result_error(Context* c, const char* msg, int n) {
    Slot<void (*)(Context*, const char*, int)>(kResultErrorSlot)(c, msg, n);
  }
  static void result_error_nomem(Context* c) { Slot<void (*)(Context*)>(kResultErrorNomemSlot)(c); }
  static void result_int(Context* c, int i) { Slot<void (*)(Context*, int)>(kResultIntSlot)(c, i); }
  static void result_int64(Context* c, long long i) {
    Slot<void (*)(Context*, long long)>(kResultInt64Slot)(c, i);
  }
  static void result_null(Context* c) { Slot<void (*)(Context*)>(kResultNullSlot)(c); }
  static void result_text(Context* c, const char* p, int n, Destructor d) {
    Slot<void (*)(Context*, const char*, int, Destructor)>(kResultTextSlot)(c, p, n, d);
  }
  // Through the shared UTF-16 result path, which keeps a leading U+FEFF or
  // U+FFFE; raw_result_text16 is the host's operation itself.
  static void result_text16(Context* c, const void* p, int n, Destructor d) { ResultText16<ServerHost>(c, p, n, d); }
  static void raw_result_text16(Context* c, const void* p, int n, Destructor d) {
    Slot<void (*)(Context*, const void*, int, Destructor)>(kResultText16Slot)(c, p, n, d);
  }
  static void result_zeroblob(Context* c, int n) { Slot<void (*)(Context*, int)>(kResultZeroblobSlot)(c, n); }

  // Handed to the host with HostApi::malloc buffers; it frees through the
  // table that is current when the host releases the buffer.
  static void ReleaseBuffer(void* p) { free(p); }
  static Destructor HostFree() { return &ReleaseBuffer; }

  static void CreateScalar(Connection* db, const char* name, int nArg, int textRep, Scalar xFunc) {
    Slot<int (*)(Connection*, const char*, int, int, void*, Scalar)>(kCreateFunctionSlot)(db, name, nArg, textRep,
                                                                                          nullptr, xFunc);
  }
  static void CreateAggregate(Connection* db, const char* name, int nArg, int textRep, Scalar xStep,
                              Final xFinal) {
    Slot<int (*)(Connection*, const char*, int, int, void*, Scalar, Final)>(kCreateAggregateFunctionSlot)(
        db, name, nArg, textRep, nullptr, xStep, xFinal);
  }

  static bool HasTable() { return gApi.load(std::memory_order_acquire) != nullptr; }
};

using CubeSqlHost = ServerHost<CubeSqlHostApi, gCubeSqlApi, 0>;
using RsqlHost = ServerHost<RsqlHostApi, gRsqlApi, 3>;

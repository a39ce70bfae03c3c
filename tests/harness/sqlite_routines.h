// A SQLite routine table built by the test from the real SQLite functions,
// with a create_function that records each call. Handing it to
// sqlite3_extension_init lets a test see the SQLite registration walk and
// count the operations made through the table.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <vector>

#include "harness/server_emulator.h"

struct sqlite3_api_routines;

struct RecordingRoutines {
  const sqlite3_api_routines* table;
  std::vector<CreateCall> calls;
  bool failCreates = false;               // every create_function call fails
  std::atomic<long> valueTypeCalls{0};    // value_type calls made through it
  std::atomic<long> frees{0};             // calls of its free member
  void (*lastDestructor)(void*) = nullptr;  // handed to its last result_text or result_blob
};

// The process's one recording table.
RecordingRoutines& TheRecordingRoutines();

// A copy of the routine table that SQLite itself hands to the extensions it
// loads, whose libversion_number reports version (3030000 for 3.30.0) until
// the next call. The copy lives for the process, as a host's table must.
const sqlite3_api_routines* SqliteRoutinesReportingVersion(int version);

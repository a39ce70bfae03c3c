// Emulated cubeSQL and rsql hosts. Each hands the library a table of
// function pointers laid out by the servers' slot numbers (written here, not
// taken from the library, so a wrong slot in the library is caught); the
// slots forward to a real SQLite connection. Every create call is recorded,
// and every malloc and free, and every integer result, counted per table.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <string>
#include <vector>

#include "harness/library.h"

enum class ServerKind { kCubeSql, kRsql };

struct CreateCall {
  std::string name;
  int nArg;
  int textRep;
  bool aggregate;  // made through the aggregate slot
  bool operator==(const CreateCall&) const = default;
};

struct AllocationCounts {
  std::atomic<long> mallocs{0};
  std::atomic<long> frees{0};
};

// Calls of the two integer result slots.
struct IntegerResultCounts {
  std::atomic<long> ints{0};
  std::atomic<long> int64s{0};
};

// A server API table. Two tables exist per server kind (primary and
// alternate), each counting its own calls, so a test can swap them.
struct ServerTable {
  ServerSlot slots[80];
  AllocationCounts* counts;
  IntegerResultCounts* integerResults;
};
ServerTable& PrimaryTable(ServerKind kind);
ServerTable& AlternateTable(ServerKind kind);

const PluginExports& Exports(ServerKind kind);

// One server connection: a real SQLite connection on which the library's
// functions are registered through the server's register export.
class EmulatedServer {
 public:
  EmulatedServer(ServerKind kind, sqlite3* db) : kind_(kind), db_(db) {}
  ServerConnection* AsConnection() { return reinterpret_cast<ServerConnection*>(this); }
  static EmulatedServer* From(ServerConnection* c) { return reinterpret_cast<EmulatedServer*>(c); }

  // main with the primary table, init, then register on this connection.
  void Load();
  void Register() { Exports(kind_).registerConnection(AsConnection()); }

  ServerKind kind() const { return kind_; }
  sqlite3* db() const { return db_; }
  std::vector<CreateCall> calls;

 private:
  ServerKind kind_;
  sqlite3* db_;
};

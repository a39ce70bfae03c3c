// The built library, opened with dlopen as a host would, and its eleven
// entry points looked up by name.
#pragma once

#include <sqlite3.h>

struct ServerContext;
struct ServerValue;
struct ServerConnection;
struct sqlite3_api_routines;

using ServerSlot = void (*)();
using PluginMain = int (*)(ServerSlot* table);
using PluginVoid = void (*)();
using PluginInfo = void (*)(const char**, const char**, const char**, const char**);
using PluginRegister = void (*)(ServerConnection*);
using ExtensionInit = int (*)(sqlite3*, char**, const sqlite3_api_routines*);

struct PluginExports {
  PluginMain main;
  PluginVoid init;
  PluginVoid exit;
  PluginInfo info;
  PluginRegister registerConnection;
};

struct Library {
  const char* path;
  void* handle;
  ExtensionInit extensionInit;
  PluginExports cubeSql;
  PluginExports rsql;
};

// Opens the library once per process; aborts the test run if it cannot.
const Library& TheLibrary();

/*
 * Opens the built library once per process with dlopen, resolving every symbol immediately and
 * keeping them local, then looks up the SQLite extension entry point and five plugin exports under
 * each of the cubesql and rsql prefixes. A missing library or symbol prints a message and aborts
 * the run. TheLibrary caches the result in a function-local static.
 */
#include "harness/library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Aborts instead of returning null, so callers can use every pointer without checking it.
void* Lookup(void* handle, const std::string& name) {
  void* symbol = dlsym(handle, name.c_str());
  if (symbol == nullptr) {
    std::fprintf(stderr, "missing export %s\n", name.c_str());
    std::abort();
  }
  return symbol;
}

// The five export names share one suffix pattern, so the same lookup serves both servers.
PluginExports LookupPlugin(void* handle, const std::string& prefix) {
  PluginExports e;
  e.main = reinterpret_cast<PluginMain>(Lookup(handle, prefix + "_plugin_main"));
  e.init = reinterpret_cast<PluginVoid>(Lookup(handle, prefix + "_plugin_init"));
  e.exit = reinterpret_cast<PluginVoid>(Lookup(handle, prefix + "_plugin_exit"));
  e.info = reinterpret_cast<PluginInfo>(Lookup(handle, prefix + "_plugin_info"));
  e.registerConnection = reinterpret_cast<PluginRegister>(Lookup(handle, prefix + "_plugin_register"));
  return e;
}

Library Open() {
  Library lib;
  lib.path = VYX_LIBRARY_PATH;
  lib.handle = dlopen(lib.path, RTLD_NOW | RTLD_LOCAL);
  if (lib.handle == nullptr) {
    std::fprintf(stderr, "cannot open %s: %s\n", lib.path, dlerror());
    std::abort();
  }
  lib.extensionInit = reinterpret_cast<ExtensionInit>(Lookup(lib.handle, "sqlite3_extension_init"));
  lib.cubeSql = LookupPlugin(lib.handle, "cubesql");
  lib.rsql = LookupPlugin(lib.handle, "rsql");
  return lib;
}

}  // namespace

const Library& TheLibrary() {
  static const Library library = Open();
  return library;
}

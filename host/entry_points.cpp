// The eleven exported entry points: one for SQLite, five per server host.
// None of them reports a failure.
#include "functions/fold_tables.h"
#include "host/catalogue.h"
#include "host/export.h"
#include "host/plugin_description.h"

namespace {

// Start-up work run by every init path: the folding tables, filled by the
// first call in the process only.
void StartUp() { InitFoldTables(); }

void DescribePlugin(const char** shortName, const char** version, const char** notice,
                    const char** description) {
  *shortName = kPluginShortName;
  *version = kPluginVersion;
  *notice = kPluginNotice;
  *description = kPluginDescription;
}

// A server register export reached before main has stored a table has
// nothing to call through: it registers nothing.
template <class Host>
void RegisterOnServer(ServerConnection* db) {
  if (Host::HasTable()) RegisterCatalogue<Host>(db);
}

}  // namespace

VYX_EXPORT int sqlite3_extension_init(sqlite3* db, char** /*pzErrMsg*/, const sqlite3_api_routines* pApi) {
  sqlite3_api.store(pApi, std::memory_order_release);
  StartUp();
  RegisterCatalogue<SqliteHost>(db);
  return SQLITE_OK;
}

VYX_EXPORT int cubesql_plugin_main(CubeSqlHostApi* api) {
  gCubeSqlApi.store(api, std::memory_order_release);
  return 1;
}
VYX_EXPORT void cubesql_plugin_init() { StartUp(); }
VYX_EXPORT void cubesql_plugin_exit() {}
VYX_EXPORT void cubesql_plugin_info(const char** a, const char** b, const char** c, const char** d) {
  DescribePlugin(a, b, c, d);
}
VYX_EXPORT void cubesql_plugin_register(ServerConnection* db) { RegisterOnServer<CubeSqlHost>(db); }

VYX_EXPORT int rsql_plugin_main(RsqlHostApi* api) {
  gRsqlApi.store(api, std::memory_order_release);
  return 1;
}
VYX_EXPORT void rsql_plugin_init() { StartUp(); }
VYX_EXPORT void rsql_plugin_exit() {}
VYX_EXPORT void rsql_plugin_info(const char** a, const char** b, const char** c, const char** d) {
  DescribePlugin(a, b, c, d);
}
VYX_EXPORT void rsql_plugin_register(ServerConnection* db) { RegisterOnServer<RsqlHost>(db); }

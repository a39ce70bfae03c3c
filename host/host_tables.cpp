// The three process-wide host table pointers. Null until the host's entry
// point stores its table; never cleared.
#include "host/server_host.h"
#include "host/sqlite_host.h"

std::atomic<const sqlite3_api_routines*> sqlite3_api{nullptr};
std::atomic<CubeSqlHostApi*> gCubeSqlApi{nullptr};
std::atomic<RsqlHostApi*> gRsqlApi{nullptr};

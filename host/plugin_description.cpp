#include "host/plugin_description.h"

// __DATE__ has exactly the form the description needs: "Sep  5 2022".
#define VYX_VERSION "1.6"
#define VYX_BUILD_DATE __DATE__

const char kPluginShortName[] = "VYX";
const char kPluginVersion[] = VYX_VERSION;
const char kPluginNotice[] = "VYX extra SQL functions for SQLite and SQL servers";
const char kPluginDescription[] = "The VYX SQLite Extension " VYX_BUILD_DATE;
const char kVersionText[] = VYX_VERSION ", " VYX_BUILD_DATE;

// The static texts that describe the library to the server hosts.
#pragma once

extern const char kPluginShortName[];  // "VYX"
extern const char kPluginVersion[];    // "1.6"
extern const char kPluginNotice[];
extern const char kPluginDescription[];  // product line and build date

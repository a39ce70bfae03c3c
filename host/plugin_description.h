// The static texts that describe the library to the server hosts, and the
// version text of VersionVYX, built with them so that the dates agree.
#pragma once

extern const char kPluginShortName[];  // "VYX"
extern const char kPluginVersion[];    // "1.6"
extern const char kPluginNotice[];
extern const char kPluginDescription[];  // product line and build date
extern const char kVersionText[];        // "1.6, " and the same build date

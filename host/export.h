// The one export macro. The library is built with hidden visibility and a
// version script, so only the entry points marked with it are visible.
#pragma once

#define VYX_EXPORT extern "C" __attribute__((visibility("default")))

// UUIDFormattedVYX, UUIDHexVYX and UUIDRawVYX: a new UUID per call, as braced
// hyphenated text, as 32 hexadecimal digits, or as a blob of 16 bytes.
#pragma once

#include "host/hosts.h"

// Asks the platform generator for a new UUID. Returns 1 and copies its 16
// bytes into destination on success; returns 0 and leaves destination
// untouched on failure.
int CreateUUID(unsigned char destination[16]);

VYX_DECLARE_SCALAR(UUIDFormattedFunction);
VYX_DECLARE_SCALAR(UUIDHexFunction);
VYX_DECLARE_SCALAR(UUIDRawFunction);

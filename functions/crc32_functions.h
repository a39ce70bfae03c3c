// CRC32VYX (the CRC-32 of one value) and AggregateCRC32VYX (of a group's
// rows joined in delivery order), both over the DigestInput bytes.
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(CRC32Function);
VYX_DECLARE_SCALAR(AggregateCRC32Step);
VYX_DECLARE_FINAL(AggregateCRC32Final);

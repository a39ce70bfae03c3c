// MD5VYX (the MD5 digest of one value) and AggregateMD5VYX (of a group's rows
// joined in delivery order), as 32 upper-case hexadecimal characters, both
// over the DigestInput bytes.
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(MD5Function);
VYX_DECLARE_SCALAR(AggregateMD5Step);
VYX_DECLARE_FINAL(AggregateMD5Final);

// CountFieldsVYX (over UTF-8 bytes and over UTF-16 code units), InstrVYX and
// InstrRevVYX (positions in UTF-16 code units).
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(CountFields8Function);
VYX_DECLARE_SCALAR(CountFields16Function);
VYX_DECLARE_SCALAR(InstrFunction);
VYX_DECLARE_SCALAR(InstrRevFunction);

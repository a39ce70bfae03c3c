// NthFieldVYX and NthFieldRevVYX: one field of a UTF-8 text divided by a
// separator, counted from the start or from the end.
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(NthFieldFunction);
VYX_DECLARE_SCALAR(NthFieldRevFunction);

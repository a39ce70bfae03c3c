// LeftVYX, MidVYX (two and three arguments) and RightVYX: slices of a text
// counted in UTF-16 code units.
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(LeftFunction);
VYX_DECLARE_SCALAR(Mid2Function);
VYX_DECLARE_SCALAR(Mid3Function);
VYX_DECLARE_SCALAR(RightFunction);

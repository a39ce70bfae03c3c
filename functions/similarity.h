// JaroWinklerDistanceVYX and LevenshteinDistanceVYX: how far apart two texts
// are, comparing their UTF-16 code units exactly.
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(JaroWinklerDistanceFunction);
VYX_DECLARE_SCALAR(LevenshteinDistanceFunction);

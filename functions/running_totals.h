// SumVYX, ProductVYX and their resets: a running sum and a running product
// shared by every connection of every host in the process, until reset.
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(SumFunction);
VYX_DECLARE_SCALAR(ResetSumFunction);
VYX_DECLARE_SCALAR(ProductFunction);
VYX_DECLARE_SCALAR(ResetProductFunction);

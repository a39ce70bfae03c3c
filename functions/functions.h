// Every SQL function callback of the library, one header per family.
#pragma once

#include "functions/slices.h"
#include "functions/maths.h"
#include "functions/geo_distance.h"
#include "functions/running_totals.h"

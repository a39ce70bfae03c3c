// Every SQL function callback of the library, one header per family.
#pragma once

#include "functions/similarity.h"
#include "functions/slices.h"
#include "functions/system_info.h"
#include "functions/uuid.h"

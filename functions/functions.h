// Every SQL function callback of the library, one header per family.
#pragma once

#include "functions/regexp.h"
#include "functions/slices.h"

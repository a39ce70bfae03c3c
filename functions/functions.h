// Every SQL function callback of the library, one header per family.
#pragma once

#include "functions/crc32_functions.h"
#include "functions/hex.h"
#include "functions/md5_functions.h"
#include "functions/slices.h"

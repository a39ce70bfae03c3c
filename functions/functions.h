// Every SQL function callback of the library, one header per family.
#pragma once

#include "functions/similarity.h"
#include "functions/blob_files.h"
#include "functions/folding.h"
#include "functions/fields.h"
#include "functions/nth_field.h"
#include "functions/regexp.h"
#include "functions/crc32_functions.h"
#include "functions/hex.h"
#include "functions/md5_functions.h"
#include "functions/slices.h"
#include "functions/maths.h"
#include "functions/geo_distance.h"
#include "functions/running_totals.h"
#include "functions/system_info.h"
#include "functions/uuid.h"

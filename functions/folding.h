// RemoveAccentsVYX, RemoveAccentsCaseInsensitiveVYX and SoundExVYX: UTF-16
// text folded through the text-folding tables.
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(RemoveAccentsFunction);
VYX_DECLARE_SCALAR(RemoveAccentsCaseInsensitiveFunction);
VYX_DECLARE_SCALAR(SoundExFunction);

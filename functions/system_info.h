// UserNameVYX, ComputerNameVYX and VersionVYX: the account, the machine and
// the library's version and build date, as text.
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(UserNameFunction);
VYX_DECLARE_SCALAR(ComputerNameFunction);
VYX_DECLARE_SCALAR(VersionFunction);

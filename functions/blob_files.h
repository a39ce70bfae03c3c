// ReadBlobVYX, ReadBlobPartVYX, WriteBlobVYX, WriteBlobPartVYX, SizeBlobVYX,
// DeleteBlobVYX and CreateDirectoryVYX: bytes between SQL values and files.
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(ReadBlobFunction);
VYX_DECLARE_SCALAR(ReadBlobPartFunction);
VYX_DECLARE_SCALAR(WriteBlobFunction);
VYX_DECLARE_SCALAR(WriteBlobPartFunction);
VYX_DECLARE_SCALAR(SizeBlobFunction);
VYX_DECLARE_SCALAR(DeleteBlobFunction);
VYX_DECLARE_SCALAR(CreateDirectoryFunction);

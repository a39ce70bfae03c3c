// Hexadecimal text: the digit table every hexadecimal text of the library is
// written with (upper case, high nibble first), and EncodeHexVYX/DecodeHexVYX.
#pragma once

#include <cstdint>

#include "host/hosts.h"

inline constexpr char HexDigits[] = "0123456789ABCDEF";

// Writes two digits per byte, 2 * count characters in all, no terminator.
inline void WriteHex(const uint8_t* bytes, int32_t count, char* out) {
  for (int32_t i = 0; i < count; ++i) {
    out[2 * i] = HexDigits[bytes[i] >> 4];
    out[2 * i + 1] = HexDigits[bytes[i] & 15];
  }
}

VYX_DECLARE_SCALAR(EncodeHexFunction);
VYX_DECLARE_SCALAR(DecodeHexFunction);

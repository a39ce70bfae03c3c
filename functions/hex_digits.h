// The digits of every hexadecimal text the library produces, upper case,
// written high nibble first.
#pragma once

inline constexpr char HexDigits[] = "0123456789ABCDEF";

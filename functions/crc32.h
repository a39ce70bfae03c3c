// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, register started at
// all ones, finished value complemented), table-driven, one byte at a time.
#pragma once

#include <array>
#include <cstdint>

namespace crc32_detail {
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t value = n;
    for (int step = 0; step < 8; ++step) value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    table[n] = value;
  }
  return table;
}
}  // namespace crc32_detail

// Entry n is what eight reflected shift steps make of n; built by the compiler.
inline constexpr std::array<uint32_t, 256> CRC32Table = crc32_detail::MakeTable();
static_assert(CRC32Table[0] == 0 && CRC32Table[1] == 0x77073096 && CRC32Table[255] == 0x2D02EF8D);

// Returns the finished CRC-32 of the bytes before (whose finished CRC is crc,
// 0 for none) followed by the length bytes at data. With a length of 0 or
// less nothing is read and crc comes back unchanged.
uint32_t CRC32Update(const void* data, int32_t length, uint32_t crc);

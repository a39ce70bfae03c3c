// The byte-wise CRC-32 update over CRC32Table.
#include "functions/crc32.h"

uint32_t CRC32Update(const void* data, int32_t length, uint32_t crc) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t reg = ~crc;
  for (int32_t i = 0; i < length; ++i) reg = CRC32Table[(reg ^ bytes[i]) & 0xFF] ^ (reg >> 8);
  return ~reg;
}

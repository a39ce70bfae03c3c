// MD5 routines. Whole blocks are copied into the context before they are
// transformed, so the transform only ever reads the context's own buffer.
#include "functions/md5.h"

#include <bit>
#include <cstring>

// MD5 reads message words and writes the length and digest words least significant byte first.
// Word, the length copy in MD5Final and the digest copy all use the machine's own byte order, so
// they give correct digests only on a little-endian machine.
static_assert(std::endian::native == std::endian::little,
              "the transform reads message words straight from the block buffer");

namespace {

// Returns 32-bit word i (0 to 15) of the 64-byte block. Copying with memcpy avoids an unaligned or
// type-punned read through the byte pointer.
inline uint32_t Word(const uint8_t* block, int i) {
  uint32_t w;
  std::memcpy(&w, block + 4 * i, 4);
  return w;
}

// F takes each bit from y where x is set and from z elsewhere, and G takes it from x where z is
// set and from y elsewhere. Both are written with one operation fewer than the and/or form.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

}  // namespace

// One step: a = b + ((a + f(b, c, d) + word + constant) <<< s).
#define MD5_STEP(f, a, b, c, d, k, t, s)                   \
  a += f(b, c, d) + Word(block, k) + static_cast<uint32_t>(t); \
  a = std::rotl(a, s) + b

// Runs four rounds of sixteen steps, one round for each mixing function, each round reading the
// sixteen words in its own order. The roles of a, b, c and d rotate by one each step. state must
// already hold a chaining value, from MD5Init or an earlier block.
void MD5Transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t a = state[0];
  uint32_t b = state[1];
  uint32_t c = state[2];
  uint32_t d = state[3];

  MD5_STEP(F, a, b, c, d, 0, 0xd76aa478, 7);
  MD5_STEP(F, d, a, b, c, 1, 0xe8c7b756, 12);
  MD5_STEP(F, c, d, a, b, 2, 0x242070db, 17);
  MD5_STEP(F, b, c, d, a, 3, 0xc1bdceee, 22);
  MD5_STEP(F, a, b, c, d, 4, 0xf57c0faf, 7);
  MD5_STEP(F, d, a, b, c, 5, 0x4787c62a, 12);
  MD5_STEP(F, c, d, a, b, 6, 0xa8304613, 17);
  MD5_STEP(F, b, c, d, a, 7, 0xfd469501, 22);
  MD5_STEP(F, a, b, c, d, 8, 0x698098d8, 7);
  MD5_STEP(F, d, a, b, c, 9, 0x8b44f7af, 12);
  MD5_STEP(F, c, d, a, b, 10, 0xffff5bb1, 17);
  MD5_STEP(F, b, c, d, a, 11, 0x895cd7be, 22);
  MD5_STEP(F, a, b, c, d, 12, 0x6b901122, 7);
  MD5_STEP(F, d, a, b, c, 13, 0xfd987193, 12);
  MD5_STEP(F, c, d, a, b, 14, 0xa679438e, 17);
  MD5_STEP(F, b, c, d, a, 15, 0x49b40821, 22);

  MD5_STEP(G, a, b, c, d, 1, 0xf61e2562, 5);
  MD5_STEP(G, d, a, b, c, 6, 0xc040b340, 9);
  MD5_STEP(G, c, d, a, b, 11, 0x265e5a51, 14);
  MD5_STEP(G, b, c, d, a, 0, 0xe9b6c7aa, 20);
  MD5_STEP(G, a, b, c, d, 5, 0xd62f105d, 5);
  MD5_STEP(G, d, a, b, c, 10, 0x02441453, 9);
  MD5_STEP(G, c, d, a, b, 15, 0xd8a1e681, 14);
  MD5_STEP(G, b, c, d, a, 4, 0xe7d3fbc8, 20);
  MD5_STEP(G, a, b, c, d, 9, 0x21e1cde6, 5);
  MD5_STEP(G, d, a, b, c, 14, 0xc33707d6, 9);
  MD5_STEP(G, c, d, a, b, 3, 0xf4d50d87, 14);
  MD5_STEP(G, b, c, d, a, 8, 0x455a14ed, 20);
  MD5_STEP(G, a, b, c, d, 13, 0xa9e3e905, 5);
  MD5_STEP(G, d, a, b, c, 2, 0xfcefa3f8, 9);
  MD5_STEP(G, c, d, a, b, 7, 0x676f02d9, 14);
  MD5_STEP(G, b, c, d, a, 12, 0x8d2a4c8a, 20);

  MD5_STEP(H, a, b, c, d, 5, 0xfffa3942, 4);
  MD5_STEP(H, d, a, b, c, 8, 0x8771f681, 11);
  MD5_STEP(H, c, d, a, b, 11, 0x6d9d6122, 16);
  MD5_STEP(H, b, c, d, a, 14, 0xfde5380c, 23);
  MD5_STEP(H, a, b, c, d, 1, 0xa4beea44, 4);
  MD5_STEP(H, d, a, b, c, 4, 0x4bdecfa9, 11);
  MD5_STEP(H, c, d, a, b, 7, 0xf6bb4b60, 16);
  MD5_STEP(H, b, c, d, a, 10, 0xbebfbc70, 23);
  MD5_STEP(H, a, b, c, d, 13, 0x289b7ec6, 4);
  MD5_STEP(H, d, a, b, c, 0, 0xeaa127fa, 11);
  MD5_STEP(H, c, d, a, b, 3, 0xd4ef3085, 16);
  MD5_STEP(H, b, c, d, a, 6, 0x04881d05, 23);
  MD5_STEP(H, a, b, c, d, 9, 0xd9d4d039, 4);
  MD5_STEP(H, d, a, b, c, 12, 0xe6db99e5, 11);
  MD5_STEP(H, c, d, a, b, 15, 0x1fa27cf8, 16);
  MD5_STEP(H, b, c, d, a, 2, 0xc4ac5665, 23);

  MD5_STEP(I, a, b, c, d, 0, 0xf4292244, 6);
  MD5_STEP(I, d, a, b, c, 7, 0x432aff97, 10);
  MD5_STEP(I, c, d, a, b, 14, 0xab9423a7, 15);
  MD5_STEP(I, b, c, d, a, 5, 0xfc93a039, 21);
  MD5_STEP(I, a, b, c, d, 12, 0x655b59c3, 6);
  MD5_STEP(I, d, a, b, c, 3, 0x8f0ccc92, 10);
  MD5_STEP(I, c, d, a, b, 10, 0xffeff47d, 15);
  MD5_STEP(I, b, c, d, a, 1, 0x85845dd1, 21);
  MD5_STEP(I, a, b, c, d, 8, 0x6fa87e4f, 6);
  MD5_STEP(I, d, a, b, c, 15, 0xfe2ce6e0, 10);
  MD5_STEP(I, c, d, a, b, 6, 0xa3014314, 15);
  MD5_STEP(I, b, c, d, a, 13, 0x4e0811a1, 21);
  MD5_STEP(I, a, b, c, d, 4, 0xf7537e82, 6);
  MD5_STEP(I, d, a, b, c, 11, 0xbd3af235, 10);
  MD5_STEP(I, c, d, a, b, 2, 0x2ad7d2bb, 15);
  MD5_STEP(I, b, c, d, a, 9, 0xeb86d391, 21);

  // Adding the round results to the incoming state, rather than replacing it, chains this block
  // onto every earlier one. Each sum wraps modulo 2^32.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

#undef MD5_STEP

void MD5Update(MD5Context* context, const void* buf, uint32_t len) {
  const auto* bytes = static_cast<const uint8_t*>(buf);
  // t, the low word of the bit count before this call, gives both the carry test and the number of
  // bytes already waiting.
  const uint32_t t = context->bits[0];
  context->bits[0] = t + (len << 3);
  // A wrap of the low word carries into the high word. For example, t = 0xFFFFFFF8 with len 1
  // gives bits[0] = 0, which is less than t, so bits[1] goes up by 1. len << 3 drops the top three
  // bits of len, and the next line adds them back.
  if (context->bits[0] < t) ++context->bits[1];
  context->bits[1] += len >> 29;

  // Bytes already waiting, modulo 64. For example, after 70 bytes t is 560, 560 >> 3 is 70, and 70
  // & 63 is 6.
  const uint32_t waiting = (t >> 3) & 63;
  if (waiting != 0) {
    const uint32_t room = 64 - waiting;
    // The input does not complete the waiting block, so it is only appended.
    if (len < room) {
      if (len != 0) std::memcpy(context->in + waiting, bytes, len);
      return;
    }
    std::memcpy(context->in + waiting, bytes, room);
    MD5Transform(context->state, context->in);
    bytes += room;
    len -= room;
  }
  while (len >= 64) {
    std::memcpy(context->in, bytes, 64);
    MD5Transform(context->state, context->in);
    bytes += 64;
    len -= 64;
  }
  // len may be 0 with buf null: memcpy must not see a null pointer then.
  if (len != 0) std::memcpy(context->in, bytes, len);
}

void MD5Final(uint8_t* digest, MD5Context* context) {
  // k is the number of bytes waiting. The 0x80 marker goes right after them, and the last 8 bytes
  // of a block must hold the length. With k = 60, room is 3, so padding fills this block and a
  // second block carries the length. With k = 55, room is exactly 8 and one block suffices.
  const uint32_t k = (context->bits[0] >> 3) & 63;
  context->in[k] = 0x80;
  const uint32_t room = 63 - k;
  if (room < 8) {
    std::memset(context->in + k + 1, 0, room);
    MD5Transform(context->state, context->in);
    std::memset(context->in, 0, 56);
  } else {
    std::memset(context->in + k + 1, 0, room - 8);
  }
  // The bit count is that of the message alone, since padding never updates bits. It is stored low
  // word first.
  std::memcpy(context->in + 56, &context->bits[0], 4);
  std::memcpy(context->in + 60, &context->bits[1], 4);
  MD5Transform(context->state, context->in);
  if (digest != nullptr) std::memcpy(digest, context->state, 16);
  // Zeroing wipes the buffer as well as the state, so the context must go through MD5Init again
  // before it is reused.
  std::memset(context, 0, sizeof *context);
}

// MD5 message digest (RFC 1321) over a context the caller owns: start it with
// MD5Init, feed it with MD5Update, finish it with MD5Final. No host calls, no
// allocation, no state of its own.
#pragma once

#include <cstdint>

struct MD5Context {
  uint32_t state[4];  // chaining value A, B, C, D
  uint32_t bits[2];   // message length in bits modulo 2^64, low word first
  uint8_t in[64];     // bytes waiting for their block to fill
};

// Starts a context: RFC 1321's start values and a zero count. The block
// buffer is left as it is; nothing in it is waiting yet.
inline void MD5Init(MD5Context* context) {
  context->state[0] = 0x67452301;
  context->state[1] = 0xEFCDAB89;
  context->state[2] = 0x98BADCFE;
  context->state[3] = 0x10325476;
  context->bits[0] = 0;
  context->bits[1] = 0;
}

// Feeds the len bytes at buf. With len 0 nothing is read, and buf may be null.
void MD5Update(MD5Context* context, const void* buf, uint32_t len);

// Finishes the message, writes the 16-byte digest to digest unless it is
// null, and zeroes every field of the context either way.
void MD5Final(uint8_t* digest, MD5Context* context);

// RFC 1321's compression function: folds the 64-byte block into state.
void MD5Transform(uint32_t state[4], const uint8_t block[64]);

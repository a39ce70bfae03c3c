// DigestInput: the bytes the digest functions take from one argument value.
// Blob and text bytes stay the host's (text as UTF-8 whatever the database
// encoding); a number becomes its eight little-endian bytes, held here.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "host/hosts.h"

static_assert(std::endian::native == std::endian::little, "numbers are digested in their native byte order");

enum class DigestKind {
  kNull,       // SQL NULL: no bytes
  kBytes,      // bytes and length are set
  kNoMemory,   // the host gave no start for a positive length
  kOtherType,  // a type code outside 1 to 5: no bytes
};

struct DigestInput {
  const uint8_t* bytes = nullptr;
  int32_t length = 0;  // 0 or more; bytes is not read when it is 0
  uint8_t number[8];
};

// Reads value into input by its stored type, asked afresh before each test in
// the order NULL, blob, text, REAL, INTEGER. A negative length counts as none.
template <class Host>
DigestKind ReadDigestInput(typename Host::Value* value, DigestInput* input) {
  if (Host::value_type(value) == SQLITE_NULL) return DigestKind::kNull;
  if (Host::value_type(value) == SQLITE_BLOB) {
    input->bytes = static_cast<const uint8_t*>(Host::value_blob(value));
    input->length = Host::value_bytes(value);
  } else if (Host::value_type(value) == SQLITE_TEXT) {
    input->bytes = Host::value_text(value);  // first, so the length counts UTF-8
    input->length = Host::value_bytes(value);
  } else if (Host::value_type(value) == SQLITE_FLOAT) {
    const double d = Host::value_double(value);
    std::memcpy(input->number, &d, 8);
    input->bytes = input->number;
    input->length = 8;
  } else if (Host::value_type(value) == SQLITE_INTEGER) {
    const long long i = Host::value_int64(value);
    std::memcpy(input->number, &i, 8);
    input->bytes = input->number;
    input->length = 8;
  } else {
    return DigestKind::kOtherType;
  }
  if (input->length <= 0) {
    input->length = 0;
  } else if (input->bytes == nullptr) {
    // A conversion that failed for want of memory: nothing may be read.
    return DigestKind::kNoMemory;
  }
  return DigestKind::kBytes;
}

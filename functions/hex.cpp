// EncodeHexVYX and DecodeHexVYX. Both read a blob's bytes or a text's UTF-8
// bytes and build the result in one HostApi::malloc buffer that the host
// takes over with HostFree.
#include "functions/hex.h"

namespace {

constexpr char kEncodeHexMessage[] = "[VYX] Failed to get blob or text for EncodeHexVYX calculation.";
constexpr char kDecodeHexMessage[] = "[VYX] Failed to get blob or text for DecodeHexVYX calculation.";

// 2n + 2 must stay a positive signed 32-bit size.
constexpr int32_t kMaxEncodeBytes = 1073741822;

// Reads a blob or a text as bytes. Sets the error (message for any other
// type, out of memory for a text or blob the host could not give) and
// returns false when there are none to work on.
template <class Host>
bool ReadHexArgument(typename Host::Context* context, typename Host::Value* value, const char* message,
                     const uint8_t** bytes, int32_t* length) {
  if (Host::value_type(value) == SQLITE_BLOB) {
    *bytes = static_cast<const uint8_t*>(Host::value_blob(value));
    *length = Host::value_bytes(value);
  } else if (Host::value_type(value) == SQLITE_TEXT) {
    *bytes = Host::value_text(value);  // first, so the length counts UTF-8
    *length = Host::value_bytes(value);
  } else {
    Host::result_error(context, message, -1);
    return false;
  }
  if (*length < 0) *length = 0;
  if (*length > 0 && *bytes == nullptr) {
    Host::result_error_nomem(context);
    return false;
  }
  return true;
}

// '0'-'9', 'A'-'F' and 'a'-'f' give their value; every other byte gives 0.
uint8_t HexDigitValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

template <class Host>
void EncodeHexFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const uint8_t* bytes;
  int32_t n;
  if (!ReadHexArgument<Host>(context, argv[0], kEncodeHexMessage, &bytes, &n)) return;
  if (n > kMaxEncodeBytes) {
    Host::result_error_nomem(context);
    return;
  }
  char* text = static_cast<char*>(Host::malloc(2 * n + 2));
  if (text == nullptr) {
    Host::result_error_nomem(context);
    return;
  }
  WriteHex(bytes, n, text);
  Host::result_text(context, text, 2 * n, Host::HostFree());
}

// Characters are taken in pairs with nothing skipped; an odd last one is
// dropped, and a character that is no digit counts as 0.
template <class Host>
void DecodeHexFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const uint8_t* chars;
  int32_t n;
  if (!ReadHexArgument<Host>(context, argv[0], kDecodeHexMessage, &chars, &n)) return;
  const int32_t m = n / 2;
  auto* blob = static_cast<uint8_t*>(Host::malloc(m + 2));
  if (blob == nullptr) {
    Host::result_error_nomem(context);
    return;
  }
  for (int32_t i = 0; i < m; ++i) {
    blob[i] = static_cast<uint8_t>(16 * HexDigitValue(chars[2 * i]) + HexDigitValue(chars[2 * i + 1]));
  }
  Host::result_blob(context, blob, m, Host::HostFree());
}

VYX_INSTANTIATE_SCALAR(EncodeHexFunction);
VYX_INSTANTIATE_SCALAR(DecodeHexFunction);

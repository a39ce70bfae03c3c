// The UUID bytes are printed in the order the generator stores them, never
// read as numbers: the texts and the blob of one UUID spell the same bytes.
// All three results are built in the call's own buffers (transient).
#include "functions/uuid.h"

#include <cstring>

#include "functions/hex.h"
#include "platform/uuid_generator.h"

namespace {

inline constexpr char kFailedToCreateUUIDMessage[] = "[VYX] Failed to create UUID.";

// Writes the bytes [first, last) as hexadecimal digits at text; returns the
// position after them.
char* WriteHexRange(const unsigned char* uuid, int first, int last, char* text) {
  WriteHex(uuid + first, last - first, text);
  return text + 2 * (last - first);
}

// "{00112233-4455-6677-8899-AABBCCDDEEFF}" for the bytes 00 11 .. FF.
void FormatUUID(const unsigned char uuid[16], char text[39]) {
  char* p = text;
  *p++ = '{';
  p = WriteHexRange(uuid, 0, 4, p);
  *p++ = '-';
  p = WriteHexRange(uuid, 4, 6, p);
  *p++ = '-';
  p = WriteHexRange(uuid, 6, 8, p);
  *p++ = '-';
  p = WriteHexRange(uuid, 8, 10, p);
  *p++ = '-';
  p = WriteHexRange(uuid, 10, 16, p);
  *p++ = '}';
  *p = '\0';
}

// The 16 bytes as 32 digits and a NUL.
void HexUUID(const unsigned char uuid[16], char text[33]) { *WriteHexRange(uuid, 0, 16, text) = '\0'; }

// CreateUUID, or the error when the generator fails.
template <class Host>
bool NewUUID(typename Host::Context* context, unsigned char uuid[16]) {
  if (CreateUUID(uuid)) return true;
  Host::result_error(context, kFailedToCreateUUIDMessage, -1);
  return false;
}

}  // namespace

int CreateUUID(unsigned char destination[16]) {
  unsigned char uuid[16] = {};
  if (UuidCreate(uuid) != 0) return 0;
  std::memcpy(destination, uuid, sizeof uuid);
  return 1;
}

template <class Host>
void UUIDFormattedFunction(typename Host::Context* context, int, typename Host::Value**) {
  unsigned char uuid[16];
  if (!NewUUID<Host>(context, uuid)) return;
  char text[39];
  FormatUUID(uuid, text);
  Host::result_text(context, text, -1, SQLITE_TRANSIENT);
}

template <class Host>
void UUIDHexFunction(typename Host::Context* context, int, typename Host::Value**) {
  unsigned char uuid[16];
  if (!NewUUID<Host>(context, uuid)) return;
  char text[33];
  HexUUID(uuid, text);
  Host::result_text(context, text, -1, SQLITE_TRANSIENT);
}

template <class Host>
void UUIDRawFunction(typename Host::Context* context, int, typename Host::Value**) {
  unsigned char uuid[16];
  if (!NewUUID<Host>(context, uuid)) return;
  Host::result_blob(context, uuid, 16, SQLITE_TRANSIENT);
}

VYX_INSTANTIATE_SCALAR(UUIDFormattedFunction);
VYX_INSTANTIATE_SCALAR(UUIDHexFunction);
VYX_INSTANTIATE_SCALAR(UUIDRawFunction);

// Linux stand-ins for the Windows name calls: the host name and the passwd
// entry of the effective user id, converted from UTF-8 to UTF-16.
#include "platform/system_info.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

int64_t Utf8ToUtf16(const char* bytes, int64_t length, char16_t* out, int64_t capacity) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  int64_t units = 0;
  int64_t i = 0;
  while (i < length) {
    const unsigned lead = s[i];
    uint32_t code;
    int trail;
    uint32_t lowest;
    if (lead < 0x80) {
      code = lead, trail = 0, lowest = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      code = lead & 0x1F, trail = 1, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      code = lead & 0x0F, trail = 2, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      code = lead & 0x07, trail = 3, lowest = 0x10000;
    } else {
      return -1;
    }
    if (trail > length - i - 1) return -1;
    for (int k = 1; k <= trail; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return -1;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    i += trail + 1;
    // Room for this character's units and the terminator.
    const int need = code >= 0x10000 ? 2 : 1;
    if (units + need + 1 > capacity) return -1;
    if (need == 2) {
      code -= 0x10000;
      out[units++] = static_cast<char16_t>(0xD800 + (code >> 10));
      out[units++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out[units++] = static_cast<char16_t>(code);
    }
  }
  if (units + 1 > capacity) return -1;
  out[units] = 0;
  return units;
}

namespace {

int StoreName(const char* name, char16_t* buffer, const uint32_t* size) {
  return Utf8ToUtf16(name, static_cast<int64_t>(std::strlen(name)), buffer, *size) >= 0 ? 1 : 0;
}

}  // namespace

int GetComputerNameW(char16_t* buffer, uint32_t* size) {
  // Linux host names are at most 64 bytes; the room beyond that only makes
  // a truncated name impossible, so a longer one fails in the conversion.
  char name[1024];
  if (gethostname(name, sizeof name - 1) != 0) return 0;
  name[sizeof name - 1] = '\0';
  return StoreName(name, buffer, size);
}

int GetUserNameW(char16_t* buffer, uint32_t* size) {
  // Most entries fit the stack buffer; a larger one (long gecos, many
  // fields from a directory service) gets a heap buffer that grows.
  char stackBuffer[4096];
  char* scratch = stackBuffer;
  size_t scratchSize = sizeof stackBuffer;
  int ok = 0;
  for (;;) {
    passwd entry;
    passwd* found = nullptr;
    const int error = getpwuid_r(geteuid(), &entry, scratch, scratchSize, &found);
    if (error == ERANGE && scratchSize < (size_t{1} << 20)) {
      if (scratch != stackBuffer) std::free(scratch);
      scratchSize *= 2;
      scratch = static_cast<char*>(std::malloc(scratchSize));
      if (scratch == nullptr) return 0;
      continue;
    }
    ok = error == 0 && found != nullptr ? StoreName(entry.pw_name, buffer, size) : 0;
    break;
  }
  if (scratch != stackBuffer) std::free(scratch);
  return ok;
}

// UuidCreate from libuuid: random (version 4) UUIDs in RFC 4122 byte order.
#include "platform/uuid_generator.h"

#include <uuid/uuid.h>

int UuidCreate(unsigned char uuid[16]) {
  // libuuid reports no failure: it takes the kernel's random bytes and has
  // its own fallback when they are not to be had.
  uuid_generate_random(uuid);
  return 0;
}

// A UUID generator for tests, linked into a test build of the library in
// place of the platform's: it hands out the bytes and the status that the
// test last set through vyx_test_set_uuid, the one export it adds.
#include <cstring>

#include "platform/uuid_generator.h"

namespace {

unsigned char gFakeUuid[16];
int gFakeStatus = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) void vyx_test_set_uuid(const unsigned char bytes[16],
                                                                          int status) {
  std::memcpy(gFakeUuid, bytes, sizeof gFakeUuid);
  gFakeStatus = status;
}

int UuidCreate(unsigned char uuid[16]) {
  // A failing generator scribbles over its output, as a real one may: the
  // caller must not pass it on.
  if (gFakeStatus != 0) {
    std::memset(uuid, 0xEE, 16);
    return gFakeStatus;
  }
  std::memcpy(uuid, gFakeUuid, 16);
  return 0;
}

// The three UUID texts of bytes chosen by the test, and the failing
// generator: run against a test build of the library whose generator the
// test sets through its export vyx_test_set_uuid.
#include <dlfcn.h>

#include "harness/test_host.h"

namespace {

using SetUuid = void (*)(const unsigned char*, int);

// Makes the library's test generator hand back these 16 bytes with this status on the following
// UUID calls; status 0 is success.
void SetGenerator(const unsigned char bytes[16], int status) {
  // The static lookup runs only on the first call, so later calls reuse the resolved export.
  static const auto set = reinterpret_cast<SetUuid>(dlsym(TheLibrary().handle, "vyx_test_set_uuid"));
  // A failed ASSERT here returns only from SetGenerator, but still marks the test failed.
  ASSERT_NE(set, nullptr);
  set(bytes, status);
}

class UuidFormatTest : public HostTest {};

TEST_P(UuidFormatTest, BytesArePrintedInStorageOrder) {
  struct Pattern {
    unsigned char bytes[16];
    std::string hex;
    std::string formatted;
  };
  // Each hex text follows the byte array left to right in upper case; the formatted text groups it
  // 8-4-4-4-12 inside braces.
  const Pattern patterns[] = {
      // Not {33221100-5544-7766-...}: no field is read as a number.
      {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
       "00112233445566778899AABBCCDDEEFF",
       "{00112233-4455-6677-8899-AABBCCDDEEFF}"},
      {{0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10, 0x0F, 0xF0, 0x01, 0x10, 0xA5, 0x5A, 0x00, 0x09},
       "FEDCBA98765432100FF00110A55A0009",
       "{FEDCBA98-7654-3210-0FF0-0110A55A0009}"},
  };
  for (const Pattern& p : patterns) {
    SetGenerator(p.bytes, 0);
    // The raw form is checked as a blob literal built from the same hex text.
    ExpectCases(connection, {
                                {"UUIDFormattedVYX()", "'" + p.formatted + "'"},
                                {"UUIDHexVYX()", "'" + p.hex + "'"},
                                {"UUIDRawVYX()", "X'" + p.hex + "'"},
                                {"typeof(UUIDRawVYX())", "'blob'"},
                            });
  }
}

TEST_P(UuidFormatTest, FailingGeneratorIsAnErrorInAllThreeForms) {
  const unsigned char bytes[16] = {};
  // Positive, negative and large nonzero statuses must all be treated as failure.
  for (int status : {1, -1, 1717}) {
    SetGenerator(bytes, status);
    ExpectCases(connection, {
                                {"UUIDFormattedVYX()", "error: [VYX] Failed to create UUID."},
                                {"UUIDHexVYX()", "error: [VYX] Failed to create UUID."},
                                {"UUIDRawVYX()", "error: [VYX] Failed to create UUID."},
                            });
  }
  // Setting status 0 again shows that an earlier failure does not persist into later calls.
  SetGenerator(bytes, 0);
  EXPECT_EQ(connection.Eval("UUIDHexVYX()"), "'00000000000000000000000000000000'");
}

// Runs this fixture on every host the harness provides.
VYX_RUN_ON_ALL_HOSTS(UuidFormatTest);

}  // namespace

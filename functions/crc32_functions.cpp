// The CRC-32 SQL functions. Results are the unsigned 32-bit CRC widened to a
// 64-bit integer, so they are never negative.
#include "functions/crc32_functions.h"

#include "functions/crc32.h"
#include "functions/digest_input.h"

namespace {

constexpr char kCRCInputMessage[] = "[VYX] Failed to get blob for CRC calculation.";
constexpr char kCRCContextMessage[] = "[VYX] Failed to perform CRC calculation.";

// The group's memory. The host zero-fills it, and 0 is the CRC of no bytes,
// so a fresh block needs no flag.
struct AggregateCRC32Context {
  uint32_t crc;
};
static_assert(sizeof(AggregateCRC32Context) == 4);

}  // namespace

template <class Host>
void CRC32Function(typename Host::Context* context, int, typename Host::Value** argv) {
  DigestInput input;
  switch (ReadDigestInput<Host>(argv[0], &input)) {
    case DigestKind::kNull:
      Host::result_int64(context, 0);
      return;
    case DigestKind::kBytes:
      Host::result_int64(context, CRC32Update(input.bytes, input.length, 0));
      return;
    case DigestKind::kNoMemory:
      Host::result_error_nomem(context);
      return;
    case DigestKind::kOtherType:
      Host::result_error(context, kCRCInputMessage, -1);
      return;
  }
}

// A NULL row still asks for the block, so a group of NULL rows answers 0. A
// row the host could not hand over fails the statement rather than leaving
// its bytes out of the CRC.
template <class Host>
void AggregateCRC32Step(typename Host::Context* context, int, typename Host::Value** argv) {
  DigestInput input;
  const DigestKind kind = ReadDigestInput<Host>(argv[0], &input);
  if (kind == DigestKind::kOtherType) return;
  if (kind == DigestKind::kNoMemory) {
    Host::result_error_nomem(context);
    return;
  }
  auto* group = static_cast<AggregateCRC32Context*>(Host::aggregate_context(context, sizeof(AggregateCRC32Context)));
  if (group == nullptr || kind == DigestKind::kNull) return;
  group->crc = CRC32Update(input.bytes, input.length, group->crc);
}

template <class Host>
void AggregateCRC32Final(typename Host::Context* context) {
  auto* group = static_cast<AggregateCRC32Context*>(Host::aggregate_context(context, sizeof(AggregateCRC32Context)));
  if (group == nullptr) {
    Host::result_error(context, kCRCContextMessage, -1);
    return;
  }
  Host::result_int64(context, group->crc);
}

VYX_INSTANTIATE_SCALAR(CRC32Function);
VYX_INSTANTIATE_SCALAR(AggregateCRC32Step);
VYX_INSTANTIATE_FINAL(AggregateCRC32Final);

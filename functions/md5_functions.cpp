// The MD5 SQL functions. Digest texts are built on the stack and copied by
// the host (transient); the aggregate keeps its digest in the group's block.
#include "functions/md5_functions.h"

#include "functions/digest_input.h"
#include "functions/hex.h"
#include "functions/md5.h"

namespace {

constexpr char kMD5InputMessage[] = "[VYX] Failed to get blob for MD5 calculation.";
constexpr char kMD5ContextMessage[] = "[VYX] Failed to perform MD5 calculation.";

// The group's memory. The host zero-fills it, but zero state words are not a
// started MD5 context, hence the flag.
struct AggregateMD5Context {
  MD5Context md5;
  uint32_t initialized;  // 1 once MD5Init has run on md5
};
static_assert(sizeof(AggregateMD5Context) == 92);

template <class Host>
void ResultDigestText(typename Host::Context* context, const uint8_t digest[16]) {
  char text[33];
  WriteHex(digest, 16, text);
  text[32] = '\0';
  Host::result_text(context, text, 32, SQLITE_TRANSIENT);
}

// Sets the result to the digest text of the len bytes at buf (buf is not
// read when len is 0).
template <class Host>
void ResultMD5Hex(typename Host::Context* context, const void* buf, uint32_t len) {
  MD5Context md5;
  MD5Init(&md5);
  MD5Update(&md5, buf, len);
  uint8_t digest[16];
  MD5Final(digest, &md5);
  ResultDigestText<Host>(context, digest);
}

// The group's block, with its digest started on first use; null when the
// host gives no block.
template <class Host>
AggregateMD5Context* StartedGroup(typename Host::Context* context) {
  auto* group = static_cast<AggregateMD5Context*>(Host::aggregate_context(context, sizeof(AggregateMD5Context)));
  if (group != nullptr && group->initialized == 0) {
    MD5Init(&group->md5);
    group->initialized = 1;
  }
  return group;
}

// Adds len bytes to the group's digest; without a block they are passed over.
template <class Host>
void AggregateMD5Update(typename Host::Context* context, const void* buf, uint32_t len) {
  AggregateMD5Context* group = StartedGroup<Host>(context);
  if (group != nullptr) MD5Update(&group->md5, buf, len);
}

}  // namespace

// NULL digests as no bytes: the digest of the empty input, not NULL.
template <class Host>
void MD5Function(typename Host::Context* context, int, typename Host::Value** argv) {
  DigestInput input;
  switch (ReadDigestInput<Host>(argv[0], &input)) {
    case DigestKind::kNull:
      ResultMD5Hex<Host>(context, nullptr, 0);
      return;
    case DigestKind::kBytes:
      ResultMD5Hex<Host>(context, input.bytes, input.length);
      return;
    case DigestKind::kNoMemory:
      Host::result_error_nomem(context);
      return;
    case DigestKind::kOtherType:
      Host::result_error(context, kMD5InputMessage, -1);
      return;
  }
}

// A NULL row starts the group's digest and adds nothing. A row the host could
// not hand over fails the statement rather than leaving its bytes out.
template <class Host>
void AggregateMD5Step(typename Host::Context* context, int, typename Host::Value** argv) {
  DigestInput input;
  switch (ReadDigestInput<Host>(argv[0], &input)) {
    case DigestKind::kNull:
      AggregateMD5Update<Host>(context, nullptr, 0);
      return;
    case DigestKind::kBytes:
      AggregateMD5Update<Host>(context, input.bytes, input.length);
      return;
    case DigestKind::kNoMemory:
      Host::result_error_nomem(context);
      return;
    case DigestKind::kOtherType:
      return;
  }
}

template <class Host>
void AggregateMD5Final(typename Host::Context* context) {
  AggregateMD5Context* group = StartedGroup<Host>(context);
  if (group == nullptr) {
    Host::result_error(context, kMD5ContextMessage, -1);
    return;
  }
  uint8_t digest[16];
  MD5Final(digest, &group->md5);
  ResultDigestText<Host>(context, digest);
}

VYX_INSTANTIATE_SCALAR(MD5Function);
VYX_INSTANTIATE_SCALAR(AggregateMD5Step);
VYX_INSTANTIATE_FINAL(AggregateMD5Final);

// Slices are cut from the host's UTF-16 form of the text by arithmetic on the
// length the host reports: a U+0000 is ordinary data, a surrogate pair counts
// as two units and may be split. The host copies the slice (transient).
#include "functions/slices.h"

#include <cstdint>

#include "functions/messages.h"

namespace {

struct Text16 {
  const char16_t* units;
  int64_t length;  // in code units
};

// Reads the first argument as UTF-16, or sets the error and returns false.
template <class Host>
bool ReadText16(typename Host::Context* context, typename Host::Value* value, Text16* text) {
  if (Host::value_type(value) != SQLITE_TEXT) {
    Host::result_error(context, kFailedToGetTextMessage, -1);
    return false;
  }
  text->units = static_cast<const char16_t*>(Host::value_text16(value));
  text->length = Host::value_bytes16(value) / 2;
  return true;
}

int64_t Clamp(int64_t v, int64_t low, int64_t high) { return v < low ? low : (v > high ? high : v); }

template <class Host>
void ResultSlice(typename Host::Context* context, const Text16& text, int64_t start, int64_t count) {
  Host::result_text16(context, text.units + start, static_cast<int>(count * 2), SQLITE_TRANSIENT);
}

}  // namespace

template <class Host>
void LeftFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  Text16 text;
  if (!ReadText16<Host>(context, argv[0], &text)) return;
  const int64_t k = Clamp(Host::value_int64(argv[1]), 0, text.length);
  ResultSlice<Host>(context, text, 0, k);
}

template <class Host>
void RightFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  Text16 text;
  if (!ReadText16<Host>(context, argv[0], &text)) return;
  const int64_t k = Clamp(Host::value_int64(argv[1]), 0, text.length);
  ResultSlice<Host>(context, text, text.length - k, k);
}

// Two arguments: the start is an offset, 0 being the first code unit.
template <class Host>
void Mid2Function(typename Host::Context* context, int, typename Host::Value** argv) {
  Text16 text;
  if (!ReadText16<Host>(context, argv[0], &text)) return;
  const int64_t k = Clamp(Host::value_int64(argv[1]), 0, text.length);
  ResultSlice<Host>(context, text, k, text.length - k);
}

// Three arguments: the start is a position, 1 being the first code unit.
// Written so that no step overflows over the whole 64-bit range.
template <class Host>
void Mid3Function(typename Host::Context* context, int, typename Host::Value** argv) {
  Text16 text;
  if (!ReadText16<Host>(context, argv[0], &text)) return;
  const int64_t start = Host::value_int64(argv[1]);
  const int64_t count = Host::value_int64(argv[2]);
  const int64_t s = start <= 1 ? 0 : Clamp(start - 1, 0, text.length);
  const int64_t c = count < 0 ? 0 : count;
  ResultSlice<Host>(context, text, s, c <= text.length - s ? c : text.length - s);
}

VYX_INSTANTIATE_SCALAR(LeftFunction);
VYX_INSTANTIATE_SCALAR(Mid2Function);
VYX_INSTANTIATE_SCALAR(Mid3Function);
VYX_INSTANTIATE_SCALAR(RightFunction);

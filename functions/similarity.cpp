// Both functions read their two arguments as UTF-16 texts ending at the first
// zero unit, refuse any other type, and report a failed allocation of working
// memory as out of memory rather than as a distance.
#include "functions/similarity.h"

#include "functions/messages.h"
#include "functions/similarity_core.h"

namespace {

// Reads both arguments as UTF-16 texts, or sets the error and returns false.
// These are the only callbacks that check the argument count themselves.
template <class Host>
bool ReadTwoTexts(typename Host::Context* context, int argc, typename Host::Value** argv, const char16_t** first,
                  const char16_t** second) {
  if (argc < 2 || Host::value_type(argv[0]) != SQLITE_TEXT || Host::value_type(argv[1]) != SQLITE_TEXT) {
    Host::result_error(context, kFailedToGetTextMessage, -1);
    return false;
  }
  *first = static_cast<const char16_t*>(Host::value_text16(argv[0]));
  *second = static_cast<const char16_t*>(Host::value_text16(argv[1]));
  if (*first == nullptr || *second == nullptr) {
    Host::result_error(context, kFailedToGetTextMessage, -1);
    return false;
  }
  return true;
}

using Measure = bool (*)(const char16_t*, const char16_t*, double*);

template <class Host>
void ResultMeasure(typename Host::Context* context, int argc, typename Host::Value** argv, Measure measure) {
  const char16_t* first;
  const char16_t* second;
  if (!ReadTwoTexts<Host>(context, argc, argv, &first, &second)) return;
  double result;
  if (measure(first, second, &result)) {
    Host::result_double(context, result);
  } else {
    Host::result_error_nomem(context);
  }
}

}  // namespace

template <class Host>
void JaroWinklerDistanceFunction(typename Host::Context* context, int argc, typename Host::Value** argv) {
  ResultMeasure<Host>(context, argc, argv, JaroWinklerDistance);
}

template <class Host>
void LevenshteinDistanceFunction(typename Host::Context* context, int argc, typename Host::Value** argv) {
  ResultMeasure<Host>(context, argc, argv, NormalizedLevenshteinDistance);
}

VYX_INSTANTIATE_SCALAR(JaroWinklerDistanceFunction);
VYX_INSTANTIATE_SCALAR(LevenshteinDistanceFunction);

// Nth field over UTF-8 bytes, with occurrences placed by the non-overlapping
// scan. A field is handed back as a slice of the argument's own text, which
// the host copies; nothing is allocated. Every miss gives the empty TEXT.
#include "functions/nth_field.h"

#include <cstdint>
#include <cstring>

#include "functions/substring_search.h"
#include "functions/text_arguments.h"

namespace {

struct NthFieldArguments {
  const char* text;
  const char* separator;
  int n;
};

// Reads text, separator and n in that order; false, with the empty result
// set, when the text or the separator is empty or n is below 1 (what follows
// is then not read).
template <class Host>
bool ReadArguments(typename Host::Context* context, typename Host::Value** argv, NthFieldArguments* args) {
  args->text = ArgumentText8<Host>(argv[0]);
  if (args->text[0] != 0) {
    args->separator = ArgumentText8<Host>(argv[1]);
    if (args->separator[0] != 0) {
      args->n = Host::value_int(argv[2]);
      if (args->n >= 1) return true;
    }
  }
  ResultEmptyText<Host>(context);
  return false;
}

// Sets field k (k at least 1) of the text, or the empty result when the text
// has fewer than k fields. On purpose, and unlike CountFieldsVYX, which counts
// it as one field, a text in which the separator does not occur gives the
// empty result even for k = 1.
template <class Host>
void ResultField(typename Host::Context* context, const char* text, const char* separator, int64_t k) {
  OccurrenceScan<char> scan = StartScan(text, separator);
  const char* end = NextOccurrence(&scan);
  if (end == nullptr) {
    ResultEmptyText<Host>(context);
    return;
  }
  const char* start = text;
  for (int64_t field = 2; field <= k; ++field) {
    start = scan.rest;
    end = NextOccurrence(&scan);
    if (end == nullptr) {
      if (field < k) {  // fewer than k fields
        ResultEmptyText<Host>(context);
        return;
      }
      end = start + std::strlen(start);
    }
  }
  Host::result_text(context, start, static_cast<int>(end - start), SQLITE_TRANSIENT);
}

}  // namespace

template <class Host>
void NthFieldFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  NthFieldArguments args;
  if (!ReadArguments<Host>(context, argv, &args)) return;
  ResultField<Host>(context, args.text, args.separator, args.n);
}

// Field n from the end is field (fields - n + 1) from the start: the text is
// scanned once to count, then again up to that field.
template <class Host>
void NthFieldRevFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  NthFieldArguments args;
  if (!ReadArguments<Host>(context, argv, &args)) return;
  const int64_t fields = 1 + CountOccurrences(args.text, args.separator);
  const int64_t k = fields - args.n + 1;
  if (k < 1) {
    ResultEmptyText<Host>(context);
    return;
  }
  ResultField<Host>(context, args.text, args.separator, k);
}

VYX_INSTANTIATE_SCALAR(NthFieldFunction);
VYX_INSTANTIATE_SCALAR(NthFieldRevFunction);

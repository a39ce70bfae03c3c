// Accent removal and Soundex over the host's UTF-16 form of the argument,
// whatever its type, with the length the host reports (U+0000 is ordinary
// data). The accent functions hand the host one malloc'd buffer; Soundex
// allocates nothing.
#include "functions/folding.h"

#include <cstdint>

#include "functions/fold_tables.h"

namespace {

// Soundex class of each letter A-Z as an ASCII digit; 0 for letters without
// a code (vowels, H, W, Y).
constexpr int8_t SoundExCodeTable[26] = {0,   '1', '2', '3', 0,   '1', '2', 0,   0,   '2', '2', '4', '5',
                                         '5', 0,   '1', '2', '6', '2', '3', 0,   '1', 0,   '2', 0,   '2'};

// Equals no entry of SoundExCodeTable: no letter has been coded yet.
constexpr int kNoCode = -1;

constexpr char16_t kEmptyText[] = u"";

// Reads the argument as UTF-16 units. With fewer than one unit (empty text,
// NULL, a single byte) sets the empty text and returns false.
template <class Host>
bool ReadUnits(typename Host::Context* context, typename Host::Value* value, const char16_t** units, int* count) {
  *units = static_cast<const char16_t*>(Host::value_text16(value));
  *count = Host::value_bytes16(value) / 2;
  if (*count < 1 || *units == nullptr) {
    Host::result_text16(context, kEmptyText, 0, SQLITE_STATIC);
    return false;
  }
  return true;
}

bool IsCombiningDiacritic(char16_t c) { return c >= 0x0300 && c <= 0x036F; }

// Folds every unit through table, dropping the combining diacritical marks
// U+0300-U+036F; the result is never longer than the argument.
template <class Host>
void FoldText(typename Host::Context* context, typename Host::Value* value, const char16_t* table) {
  const char16_t* units;
  int count;
  if (!ReadUnits<Host>(context, value, &units, &count)) return;
  auto* folded = static_cast<char16_t*>(Host::malloc(count * 2));
  if (folded == nullptr) {
    Host::result_error_nomem(context);
    return;
  }
  int written = 0;
  for (int i = 0; i < count; ++i) {
    if (!IsCombiningDiacritic(units[i])) folded[written++] = table[units[i]];
  }
  Host::result_text16(context, folded, written * 2, Host::HostFree());
}

}  // namespace

template <class Host>
void RemoveAccentsFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  FoldText<Host>(context, argv[0], AccentFoldTable);
}

template <class Host>
void RemoveAccentsCaseInsensitiveFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  FoldText<Host>(context, argv[0], CaseInsensitiveFoldTable);
}

// Four units: the first letter, then up to three class digits, padded with
// '0'. Only units that fold to A-Z count as letters. Letters without a code
// reset the last code, so equal codes around an H or W are both written;
// anything that is no letter leaves it, so 'T-t' codes the second T as a
// repeat. The first letter's own code counts as the last one.
template <class Host>
void SoundExFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const char16_t* units;
  int count;
  if (!ReadUnits<Host>(context, argv[0], &units, &count)) return;
  char16_t code[5] = {u'0', u'0', u'0', u'0', 0};
  int written = 0;
  int lastCode = kNoCode;
  for (int i = 0; i < count && written < 4; ++i) {
    const char16_t letter = CaseInsensitiveFoldTable[units[i]];
    if (letter < u'A' || letter > u'Z') continue;
    const int digit = SoundExCodeTable[letter - u'A'];
    if (written == 0) {
      code[written++] = letter;
    } else if (digit == lastCode) {
      continue;
    } else if (digit != 0) {
      code[written++] = static_cast<char16_t>(digit);
    }
    lastCode = digit;
  }
  Host::result_text16(context, code, 8, SQLITE_TRANSIENT);
}

VYX_INSTANTIATE_SCALAR(RemoveAccentsFunction);
VYX_INSTANTIATE_SCALAR(RemoveAccentsCaseInsensitiveFunction);
VYX_INSTANTIATE_SCALAR(SoundExFunction);

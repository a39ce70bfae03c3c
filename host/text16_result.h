// The UTF-16 result path that every host binding's result_text16 takes. A
// host reads a leading U+FEFF or U+FFFE of a UTF-16 result as a byte-order
// mark: it drops the unit and reads the rest in the byte order it names.
#pragma once

#include <sqlite3.h>

#include <climits>
#include <cstring>

// Sets the text of bytes / 2 code units in native byte order through the
// host's own operation, Host::raw_result_text16, with the units arriving as
// given. A text whose first unit is U+FEFF or U+FFFE goes over in a new
// HostApi::malloc buffer behind one native-order mark, which the host
// consumes; an owned buffer (any destructor but SQLITE_STATIC and
// SQLITE_TRANSIENT) is then released through its destructor. Every other
// text goes over as it is, uncopied. A failed allocation is out of memory.
template <class Host>
void ResultText16(typename Host::Context* context, const void* units, int bytes,
                  typename Host::Destructor destructor) {
  char16_t first = 0;
  if (bytes >= 2) std::memcpy(&first, units, sizeof first);
  if (first != 0xFEFF && first != 0xFFFE) {
    Host::raw_result_text16(context, units, bytes, destructor);
    return;
  }
  auto* marked = bytes <= INT_MAX - 2 ? static_cast<char16_t*>(Host::malloc(bytes + 2)) : nullptr;
  if (marked != nullptr) {
    marked[0] = 0xFEFF;
    std::memcpy(marked + 1, units, static_cast<std::size_t>(bytes));
  }
  if (destructor != SQLITE_STATIC && destructor != SQLITE_TRANSIENT) destructor(const_cast<void*>(units));
  if (marked == nullptr) {
    Host::result_error_nomem(context);
    return;
  }
  Host::raw_result_text16(context, marked, bytes + 2, Host::HostFree());
}

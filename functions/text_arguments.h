// Text arguments and the empty result of the field, position and Nth-field
// functions. They read texts up to the first zero unit and never ask the
// host for a length.
#pragma once

#include "host/hosts.h"

// The argument as NUL-terminated UTF-8. An argument the host gives no text
// for (SQL NULL under SQLite, a failed conversion) reads as the empty text,
// so nothing is read through a missing pointer.
template <class Host>
const char* ArgumentText8(typename Host::Value* value) {
  const unsigned char* text = Host::value_text(value);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// The argument as NUL-terminated UTF-16 in native byte order; no text reads
// as the empty text.
template <class Host>
const char16_t* ArgumentText16(typename Host::Value* value) {
  const void* text = Host::value_text16(value);
  return text != nullptr ? static_cast<const char16_t*>(text) : u"";
}

// Sets the empty TEXT result.
template <class Host>
void ResultEmptyText(typename Host::Context* context) {
  Host::result_text(context, "", -1, SQLITE_TRANSIENT);
}

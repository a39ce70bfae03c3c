// The names come from the platform layer as UTF-16 in a buffer of the call;
// the host copies them (transient) and converts to the connection's encoding.
#include "functions/system_info.h"

#include <cstdint>

#include "host/plugin_description.h"
#include "platform/system_info.h"

namespace {

// One message for both names: there is no separate one for the user name.
inline constexpr char kFailedToGetNameMessage[] = "[VYX] Failed to get computer name.";

using NameOperation = int (*)(char16_t*, uint32_t*);

// Sets the name that operation writes, or the error when it fails.
template <class Host>
void ResultName(typename Host::Context* context, NameOperation operation) {
  // One unit more than the platform is told about, so the name always ends
  // in a zero unit even if the platform filled all it was given.
  char16_t buffer[260] = {};
  uint32_t size = 259;
  if (operation(buffer, &size) <= 0) {
    Host::result_error(context, kFailedToGetNameMessage, -1);
    return;
  }
  int length = 0;
  while (buffer[length] != 0) ++length;
  Host::result_text16(context, buffer, 2 * length, SQLITE_TRANSIENT);
}

}  // namespace

template <class Host>
void UserNameFunction(typename Host::Context* context, int, typename Host::Value**) {
  ResultName<Host>(context, GetUserNameW);
}

template <class Host>
void ComputerNameFunction(typename Host::Context* context, int, typename Host::Value**) {
  ResultName<Host>(context, GetComputerNameW);
}

template <class Host>
void VersionFunction(typename Host::Context* context, int, typename Host::Value**) {
  Host::result_text(context, kVersionText, -1, SQLITE_TRANSIENT);
}

VYX_INSTANTIATE_SCALAR(UserNameFunction);
VYX_INSTANTIATE_SCALAR(ComputerNameFunction);
VYX_INSTANTIATE_SCALAR(VersionFunction);

// Torvane.RegistryUtils: one string value or the existence of a key, read-only, through the process's
// registry view (foundation/platform/registry_view.h), which plays the part of the 64-bit registry view.
#pragma once

#include <string>
#include <string_view>

#include "foundation/platform/registry_view.h"

namespace rux {

// Value Name of Key under Root; empty when the key or the value is missing. A value that is not of a
// string type raises ERegistryError ("Invalid data type for 'Name'"), which reaches the caller.
std::string ReadRegistryText(TRegistryRoot root, std::string_view key, std::string_view name);
bool RegistryKeyExists(TRegistryRoot root, std::string_view key);

} // namespace rux

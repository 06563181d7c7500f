// The names by which the command line names a target: the TCompilerVersion enumeration's own names
// ("D12Win64", "DXE8iOSDev64"), compared ignoring case.
#pragma once

#include <optional>
#include <string_view>

#include "foundation/compiler_version.h"

namespace rux {

std::string_view TargetName(TCompilerVersion Version);
std::optional<TCompilerVersion> TargetByName(std::string_view Name);

} // namespace rux

// The product's version as the engine's exception reports and the plug-in's options file record it.
#pragma once

#include <string_view>

namespace rux {

inline constexpr std::string_view kRuxProductVersion = "9.12.10";

} // namespace rux

// Progress callbacks: a caption with a header and a module name (UTF-8, as every text inside the
// engine), and a counter.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace rux {

using TUpdateCaptionProc = std::function<void(std::string_view Header, std::string_view ModuleName)>;
using TUpdateCounterProc = void (*)(std::int32_t Current, std::int32_t Delta);

} // namespace rux

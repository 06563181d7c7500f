// Progress callbacks: a caption with a header and a module name, and a counter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rux {

using TUpdateCaptionProc = std::function<void(const std::u16string& Header, const std::u16string& ModuleName)>;
using TUpdateCounterProc = void (*)(std::int32_t Current, std::int32_t Delta);

} // namespace rux

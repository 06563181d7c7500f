// Any text as a run of compiler directives (one per line) and as an $IF expression: the handler
// answers or raises EDirectiveError / EEndifDirectiveMissing, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/run/preprocess/directive_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto target = size > 0 && data[0] % 3 == 0   ? rux::TCompilerVersion::D5
                        : size > 0 && data[0] % 3 == 1 ? rux::TCompilerVersion::DXE2Win32
                                                       : rux::TCompilerVersion::D12Win64;
    auto records = std::make_shared<rux::TDirectiveRecords>();
    rux::TDirectiveHandler handler(target, "DEBUG;X", {"R-", "H+", "HINTS ON"}, "Foo > 1;Bar", records);
    handler.SetReported(true);
    handler.SetDeclaredLookup([](std::string_view name) { return name.size() % 2 == 0; });
    (void)handler.EvaluateIfExpression(text);
    std::string extra;
    std::size_t start = 0;
    std::int32_t line = 0;
    while (start <= text.size()) {
        std::size_t eol = text.find('\n', start);
        if (eol == std::string_view::npos) eol = text.size();
        try {
            (void)handler.CheckExpression(" " + std::string(text.substr(start, eol - start)), extra, 0,
                                          line++);
        } catch (const rux::EDirectiveError&) {
        }
        start = eol + 1;
    }
    try {
        handler.Finalize();
    } catch (const rux::EEndifDirectiveMissing&) {
    }
    return 0;
}

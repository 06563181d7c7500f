// Any text as the lines of a module: the line scanner classifies it or raises EOwnHandledError,
// never a crash or a hang; include directives are looked for on every line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/run/preprocess/code_lines.h"
#include "engine/run/preprocess/include_directive.h"

namespace {

// Gives the scanner fixed answers and a name for any file index, and drops what it is told through
// the setters, so no real files or project are needed.
class TOwner : public rux::ICodeLinesOwner {
public:
    std::string ModuleName() const override { return "Fuzz"; }
    std::int32_t ModuleIndex() const override { return 2; }
    std::string FileNameOfIndex(std::int32_t FileIndex) const override {
        return "f" + std::to_string(FileIndex);
    }
    std::string FirstSourcePath() const override { return "f0"; }
    void SetFormFile(std::string_view, std::string_view) override {}
    void AddExtraPath(std::string_view) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TOwner owner;
    rux::TCodeScanOptions options;
    // The input's size picks the option and the target: 12 bytes give true and D1, 7 bytes give
    // false and D12Win32.
    options.BreakOnMissingInc = size % 2 == 0;
    options.SuppressedLines = true;
    options.SuppressedLineMarker = "DGXOFF";
    const auto target = size % 3 == 0 ? rux::TCompilerVersion::D1 : rux::TCompilerVersion::D12Win32;
    auto handler =
        std::make_shared<rux::TDirectiveHandler>(target, "DEBUG", std::vector<std::string>{"H-"}, "");
    // The scanner is given a pointer to owner, which is declared earlier and so is destroyed after
    // it.
    rux::TCodeLines lines(&owner, handler, options);
    std::size_t start = 0;
    std::int32_t n = 0;
    rux::TIncludeSplit split;
    // With <= an empty input still yields one empty line, and "a\n" yields "a" and then an empty
    // line. Since start always moves past eol, the loop ends.
    while (start <= text.size()) {
        std::size_t eol = text.find('\n', start);
        if (eol == std::string_view::npos) eol = text.size();
        const std::string_view line = text.substr(start, eol - start);
        try {
            (void)rux::SplitAtIncludeDirective("Fuzz", line, true, split);
        } catch (const rux::EIncludeBroken&) {
        }
        // Reached even when the include split threw, so every line goes to the scanner.
        lines.AddLine(std::string(line), n % 3, n);
        ++n;
        start = eol + 1;
    }
    try {
        // Comes after the last line; the queries below run only if it succeeds.
        lines.ConcludeAdding();
    } catch (const rux::EOwnHandledError&) {
        return 0;
    }
    (void)lines.GetLOC(0, lines.Count());
    (void)lines.GetNumCommentChars(0, lines.Count());
    // Runs from -1 to Count() inclusive, so one index beyond each end is asked as well.
    for (std::int32_t i = -1; i <= lines.Count(); ++i) {
        (void)lines.ReportSectionIsSuppressed(i, rux::TDgxReport::prWarnings, 3);
        (void)lines.IsTotallySuppressedLine(i);
    }
    return 0;
}

// What the tests of preprocessing share: the switches a fresh run starts from, a module owner that
// keeps what the line scanner tells it, and a scanner that runs a module's lines through a directive
// handler the way the source loader does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/run/preprocess/code_lines.h"
#include "engine/run/preprocess/directive_handler.h"
#include "engine/run/project/parser_options.h"

namespace rux::test {

// The factory switch entries as the directive handler takes them.
inline std::vector<std::string> FactorySwitches() {
    return {kFactorySwitches.begin(), kFactorySwitches.end()};
}

// A module "Module" whose file is Folder + Module + ".pas" and whose n-th include file is
// Folder + "inc<n>.inc".
class FakeLinesOwner : public ICodeLinesOwner {
public:
    explicit FakeLinesOwner(std::string Module = "Mod", std::string Folder = "C:\\src\\")
        : FModule(std::move(Module)), FFolder(std::move(Folder)) {}

    std::string ModuleName() const override { return FModule; }
    std::int32_t ModuleIndex() const override { return 2; }
    std::string FileNameOfIndex(std::int32_t FileIndex) const override {
        return FileIndex == 0 ? FirstSourcePath() : FFolder + "inc" + std::to_string(FileIndex) + ".inc";
    }
    std::string FirstSourcePath() const override { return FFolder + FModule + ".pas"; }
    void SetFormFile(std::string_view Extension, std::string_view Path) override {
        FormExtension = Extension;
        FormPath = Path;
    }
    void AddExtraPath(std::string_view Path) override { ExtraPaths.emplace_back(Path); }

    std::string FormExtension;
    std::string FormPath;
    std::vector<std::string> ExtraPaths;

private:
    std::string FModule;
    std::string FFolder;
};

// One letter per line status, in the order of TCodeLineStatus.
inline char Letter(TCodeLineStatus s) {
    return "BpICSsMm"[static_cast<int>(s)];
}

struct Scan {
    std::string statuses; // one letter per line
    std::vector<std::string> lines;
    std::string error;
};

// Scans a module with the factory switches; the scanned lines stay in `lines` for further questions.
struct Scanner {
    FakeLinesOwner owner;
    TCodeScanOptions options;
    TCompilerVersion target = TCompilerVersion::D12Win32;
    // Every other line, from this one on, is added as a view of one text that the lines keep, as the
    // loader adds the lines that it leaves as they stand; -1: every line as a string.
    int viewsFrom = -1;
    std::unique_ptr<TCodeLines> lines;

    Scan Run(const std::vector<std::string>& source, std::vector<std::int32_t> fileIndexes = {}) {
        auto handler = std::make_shared<TDirectiveHandler>(target, "", FactorySwitches(), "");
        lines = std::make_unique<TCodeLines>(&owner, handler, options);
        auto text = std::make_shared<std::string>();
        std::vector<std::size_t> starts;
        for (const std::string& line : source) {
            starts.push_back(text->size());
            *text += line + '\n';
        }
        lines->KeepText(text);
        for (std::size_t i = 0; i < source.size(); ++i) {
            const std::int32_t file = fileIndexes.empty() ? 0 : fileIndexes[i];
            if (viewsFrom >= 0 && i >= static_cast<std::size_t>(viewsFrom) && (i - viewsFrom) % 2 == 0)
                lines->AddLineView(std::string_view(*text).substr(starts[i], source[i].size()), file,
                                   static_cast<std::int32_t>(i));
            else
                lines->AddLine(source[i], file, static_cast<std::int32_t>(i));
        }
        text.reset();
        Scan result;
        try {
            lines->ConcludeAdding();
        } catch (const EOwnHandledError& e) {
            result.error = e.what();
            return result;
        }
        for (std::int32_t i = 0; i < lines->Count(); ++i)
            result.statuses += Letter(lines->StatusArray()[i]);
        result.lines = lines->Lines();
        // The parser reads the lines as one text.
        std::string joined;
        for (const std::string& line : result.lines)
            joined += line + "\r\n";
        EXPECT_EQ(lines->Text(), joined);
        return result;
    }
};

} // namespace rux::test

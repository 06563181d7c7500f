#include "engine/run/include_expander.h"

#include <algorithm>

#include "engine/run/include_directive.h"
#include "foundation/exceptions.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/windows_path.h"
#include "foundation/string_utils.h"

namespace rux {
namespace {

// One spelling per file on the host: two names of one file (differing in case, or through "..")
// resolve to the same host path.
std::string Identity(const std::string& path) {
    const auto host = ResolveHostPath(path);
    return host ? *host : path;
}

// Each tab of a trimmed line widened to two blanks (tabs at either end are trimmed as blanks first).
std::string WidenTabs(std::string_view trimmed, std::size_t tab) {
    std::string text;
    text.reserve(trimmed.size() + 8);
    std::size_t from = 0;
    for (; tab != std::string_view::npos; tab = trimmed.find('\t', from)) {
        text.append(trimmed.substr(from, tab - from));
        text.append(2, ' ');
        from = tab + 1;
    }
    text.append(trimmed.substr(from));
    return text;
}

} // namespace

TIncludeExpander::TIncludeExpander(IIncludeHost& Host, TIncludeExpansion Settings)
    : FHost(Host), FSettings(std::move(Settings)),
      FLineComments(FSettings.Search.Compiler != TCompilerVersion::BP7 &&
                    FSettings.Search.Compiler != TCompilerVersion::D1) {}

void TIncludeExpander::Expand(TRawLines RawLines, std::int32_t FileIndex, const std::string& Path) {
    const std::string self = Identity(Path);
    FStack.push_back(self);
    FNames.push_back(Path);
    struct TPop {
        TIncludeExpander& E;
        ~TPop() {
            E.FStack.pop_back();
            E.FNames.pop_back();
        }
    } pop{*this};

    TStringList noFolders;
    TStringList& searchFolders = FSettings.SearchFolders ? *FSettings.SearchFolders : noFolders;
    const std::string folder = ExcludeTrailingPathDelimiter(ExtractFilePath(Path));
    TIncludeSplit split;
    for (std::size_t i = 0; i < RawLines.size(); ++i) {
        const auto lineIndex = static_cast<std::int32_t>(i);
        // The line as it stands (a view of the raw line) unless it had tabs or follows a directive.
        std::string_view text = TrimView(RawLines[i]);
        bool raw = true;
        std::string owned;
        if (const std::size_t tab = text.find('\t'); tab != std::string_view::npos) {
            owned = WidenTabs(text, tab);
            text = owned;
            raw = false;
        }
        // Where an include directive stood, the rest of the line is read on as a line of its own.
        const auto readOn = [&](std::string rest) {
            owned = std::move(rest);
            text = owned;
            raw = false;
        };
        for (;;) {
            bool found = false;
            try {
                found = text.find('$') != std::string::npos &&
                        SplitAtIncludeDirective(FSettings.ModuleName, text, FLineComments, split);
            } catch (const EIncludeBroken&) {
                throw EOwnHandledError("$I-directive broken at line " + std::to_string(i + 1) + " in " +
                                       Path);
            }
            if (!found) {
                if (raw)
                    FHost.AddExpandedView(text, FileIndex, lineIndex);
                else
                    FHost.AddExpandedLine(std::move(owned), FileIndex, lineIndex);
                break;
            }
            if (!split.Before.empty()) FHost.AddExpandedLine(split.Before, FileIndex, lineIndex);
            // "\" and "/" are one separator to the path layer, so the name is taken as written.
            const bool addPas = ExtractFileExt(split.FileName).empty();
            std::string includePath;
            if (!LocateSourceFile(split.FileName, folder, searchFolders, addPas, false, includePath,
                                  FSettings.ExcludedFiles, FSettings.Search)) {
                FHost.AddExpandedLine(split.DirectiveText, FileIndex, lineIndex);
                FHost.IncludeFileNotFound(split.FileName, FileIndex);
                readOn(Trim(split.After));
                continue;
            } else if (const std::string identity = Identity(includePath); identity != self) {
                const auto cycle = std::find(FStack.begin(), FStack.end(), identity);
                if (cycle != FStack.end()) {
                    std::string chain;
                    for (auto it = cycle; it != FStack.end(); ++it)
                        chain += std::string(
                                     ExtractFileName(FNames[static_cast<std::size_t>(it - FStack.begin())])) +
                                 " -> ";
                    chain += std::string(ExtractFileName(includePath));
                    throw EOwnHandledError("Circular include of " + split.FileName + " at line " +
                                           std::to_string(i + 1) + " in " + Path + ": " + chain);
                }
                if (FStack.size() >= kMaxDepth)
                    throw EOwnHandledError("Include files nested too deeply at line " +
                                           std::to_string(i + 1) + " in " + Path);
                TSourceText storage;
                std::int32_t includeIndex = 0;
                const TSourceText& included = FHost.OpenIncludeFile(includePath, storage, includeIndex);
                std::string after = Trim(split.After);
                Expand(included.Lines, includeIndex, includePath);
                readOn(std::move(after));
                continue;
            }
            // The file includes itself: nothing is inserted.
            readOn(Trim(split.After));
        }
    }
}

} // namespace rux

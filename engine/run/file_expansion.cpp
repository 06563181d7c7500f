#include "engine/run/file_expansion.h"

#include "engine/run/include_directive.h"
#include "foundation/byte_search.h"
#include "foundation/exceptions.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/string_utils.h"

namespace rux {
namespace {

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

TFileExpansion ExpandFileLines(TRawLines RawLines, std::string_view ModuleName, bool LineComments, bool Ascii,
                               std::vector<std::string_view>* Trimmed,
                               const std::vector<std::size_t>* MarkedLines) {
    TFileExpansion e;
    e.LineComments = LineComments;
    e.Ascii = Ascii;
    e.ModuleName.assign(ModuleName);
    e.Lines.reserve(RawLines.size());
    if (Trimmed) Trimmed->reserve(Trimmed->size() + RawLines.size());
    e.LineIndexes.reserve(RawLines.size());
    const auto piece = [&e](std::string text) -> std::string_view {
        return e.Pieces.emplace_back(std::move(text));
    };
    const auto addLine = [&e](std::string_view text, std::int32_t lineIndex) {
        e.Lines.push_back(text);
        e.LineIndexes.push_back(lineIndex);
    };
    TIncludeSplit split;
    std::size_t nextMark = 0;
    for (std::size_t i = 0; i < RawLines.size(); ++i) {
        const auto lineIndex = static_cast<std::int32_t>(i);
        // The line as it stands (a view of the raw line) unless it had tabs.
        std::string_view text = TrimView(RawLines[i]);
        if (Trimmed) Trimmed->push_back(text);
        // Most lines hold neither a tab nor a "$": the marks tell, or one search over the line.
        if (MarkedLines) {
            while (nextMark < MarkedLines->size() && (*MarkedLines)[nextMark] < i)
                ++nextMark;
            if (nextMark == MarkedLines->size() || (*MarkedLines)[nextMark] != i) {
                addLine(text, lineIndex);
                continue;
            }
        }
        const char* const end = text.data() + text.size();
        const char* const special = FindEitherByte(text.data(), end, '\t', '$');
        if (special == end) {
            addLine(text, lineIndex);
            continue;
        }
        if (const std::size_t tab = text.find('\t', static_cast<std::size_t>(special - text.data()));
            tab != std::string_view::npos)
            text = piece(WidenTabs(text, tab));
        for (;;) {
            bool found = false;
            try {
                found = text.find('$') != std::string_view::npos &&
                        SplitAtIncludeDirective(ModuleName, text, LineComments, split);
            } catch (const EIncludeBroken&) {
                e.BrokenLine = lineIndex;
                for (std::size_t rest = i + 1; Trimmed && rest < RawLines.size(); ++rest)
                    Trimmed->push_back(TrimView(RawLines[rest]));
                return e;
            }
            if (!found) {
                addLine(text, lineIndex);
                break;
            }
            if (!split.Before.empty()) addLine(piece(split.Before), lineIndex);
            e.NamesModule = e.NamesModule || split.NamesModule;
            e.Includes.push_back({e.Lines.size(), lineIndex, split.FileName});
            addLine(piece(split.DirectiveText), lineIndex);
            // Where an include directive stood, the rest of the line is read on as a line of its own.
            text = piece(Trim(split.After));
        }
    }
    return e;
}

void TFileExpansion::CountChars() {
    CharCounts.resize(Lines.size());
    for (std::size_t i = 0; i < Lines.size(); ++i)
        CharCounts[i] = Ascii ? static_cast<std::int32_t>(Lines[i].size()) : Utf16LineLength(Lines[i]);
}

} // namespace rux

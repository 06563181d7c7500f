#include "engine/run/preprocess/file_expansion.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/run/preprocess/include_directive.h"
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

// TrimView, with the blanks in front (a line's indentation) skipped sixteen bytes at a time where the line
// is long enough.
[[gnu::always_inline]] inline std::string_view TrimLine(std::string_view s) {
    std::size_t first = 0;
#ifdef __SSE2__
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i blank = _mm_set1_epi8(static_cast<char>(' ' ^ 0x80));
    for (; s.size() - first >= 16; first += 16) {
        const __m128i chunk =
            _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + first)), flip);
        // The bytes above U+0020, compared unsigned as signed bytes with their high bits flipped.
        if (const auto text = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(chunk, blank)));
            text != 0) {
            first += static_cast<std::size_t>(std::countr_zero(text));
            break;
        }
    }
#endif
    return TrimView(s.substr(first));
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
    // Lines From .. To - 1, which hold neither a tab nor a "$", each as it stands (trimmed), in one go.
    const auto addPlainLines = [&](std::size_t from, std::size_t to) {
        const std::size_t at = e.Lines.size();
        const std::size_t count = to - from;
        e.Lines.resize(at + count);
        e.LineIndexes.resize(at + count);
        std::string_view* const lines = e.Lines.data() + at;
        std::int32_t* const indexes = e.LineIndexes.data() + at;
        std::string_view* trimmed = nullptr;
        if (Trimmed) {
            Trimmed->resize(Trimmed->size() + count);
            trimmed = Trimmed->data() + Trimmed->size() - count;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::string_view text = TrimLine(RawLines[from + k]);
            lines[k] = text;
            indexes[k] = static_cast<std::int32_t>(from + k);
            if (trimmed) trimmed[k] = text;
        }
    };
    TIncludeSplit split;
    std::size_t nextMark = 0;
    for (std::size_t i = 0; i < RawLines.size(); ++i) {
        // Most lines hold neither a tab nor a "$": the marks tell, or one search over the line.
        if (MarkedLines) {
            while (nextMark < MarkedLines->size() && (*MarkedLines)[nextMark] < i)
                ++nextMark;
            const std::size_t upTo = nextMark < MarkedLines->size()
                                         ? std::min((*MarkedLines)[nextMark], RawLines.size())
                                         : RawLines.size();
            if (upTo > i) {
                addPlainLines(i, upTo);
                i = upTo - 1;
                continue;
            }
        }
        const auto lineIndex = static_cast<std::int32_t>(i);
        // The line as it stands (a view of the raw line) unless it had tabs.
        std::string_view text = TrimLine(RawLines[i]);
        if (Trimmed) Trimmed->push_back(text);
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

/*
 * Finds neighbouring source lines that read alike, in two steps. CollectDuplicateLines compares
 * trimmed lines and writes each hit as a text entry; FilterDuplicateLines takes these entries
 * apart again once locations can be queried, and leaves a sorted list. The entry format is thus
 * shared by the two functions and has to change in both together.
 */
#include "engine/run/modules/duplicate_lines.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/run/modules/location_queries.h"
#include "foundation/ascii_case.h"
#include "foundation/string_utils.h"

namespace rux {
namespace {

// Lines that open or close blocks, and comments, repeat in correct code all the time.
bool IsBlockOrComment(std::string_view line) {
    // These words must make up the whole line, while the kStarts below match as prefixes, so "end;
    // // loop" is caught too.
    static constexpr std::array<std::string_view, 4> kWords{"begin", "repeat", "end", "try"};
    for (std::string_view w : kWords)
        if (SameTextAscii(line, w)) return true;
    static constexpr std::array<std::string_view, 5> kStarts{"end;", "end ;", "end);", "(*", "{"};
    for (std::string_view s : kStarts)
        if (StartsWithTextAscii(line, s)) return true;
    return line.starts_with("//");
}

// Assembler instructions, data rows and continued expressions that repeat by design.
bool IsRepetitiveByDesign(std::string_view line) {
    // The trailing space keeps longer words out: "add eax, 1" is exempt, "Address := 0;" is not.
    static constexpr std::array<std::string_view, 6> kStarts{"pop ", "push ", "dec ",
                                                             "add ", "inc ",  "until "};
    for (std::string_view s : kStarts)
        if (StartsWithTextAscii(line, s)) return true;
    if (line.starts_with("0,")) return true;
    static constexpr std::array<std::string_view, 4> kWhole{"*", "+ 1", "@NopRefCount,", "fadd"};
    for (std::string_view w : kWhole)
        if (SameTextAscii(line, w)) return true;
    return false;
}

// IsDuplicateLinePair of lines already trimmed.
bool IsDuplicatePairTrimmed(std::string_view a, std::string_view b) {
    // Folding ASCII case keeps the length, so a size difference settles the matter cheaply. Blank
    // lines never form a pair.
    if (a.empty() || a.size() != b.size() || !SameTextAscii(a, b)) return false;
    if (IsBlockOrComment(a)) return false;
    // Letter case counts inside string literals: 'Yes' and 'YES' are two different texts.
    bool inLiteral = false;
    // With s := 'Yes'; and s := 'YES'; the quote at index 5 opens the literal and index 7 differs,
    // so the pair is refused. A doubled quote toggles twice and leaves the state as it was.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == '\'') inLiteral = !inLiteral;
        if (inLiteral && a[i] != b[i]) return false;
    }
    // An odd number of quotes, as from an apostrophe in a trailing comment, leaves inLiteral set
    // and rules the pair out.
    return !inLiteral && !IsRepetitiveByDesign(a);
}

} // namespace

bool IsDuplicateLinePair(std::string_view First, std::string_view Second) {
    return IsDuplicatePairTrimmed(TrimView(First), TrimView(Second));
}

void CollectDuplicateLines(std::span<const std::string_view> TrimmedLines, TModuleIndex Module,
                           TStringList& Candidates) {
    for (std::size_t i = 1; i < TrimmedLines.size(); ++i) {
        const std::string_view first = TrimmedLines[i - 1];
        if (!IsDuplicatePairTrimmed(first, TrimmedLines[i])) continue;
        std::string entry = std::to_string(Module);
        entry += ';';
        entry += std::to_string(i - 1);
        entry += ';';
        entry += first;
        Candidates.Add(entry);
    }
}

void FilterDuplicateLines(TStringList& Candidates, const TSourceLocationQueries& Queries) {
    std::vector<std::string> kept;
    kept.reserve(static_cast<std::size_t>(Candidates.Count()));
    for (std::int32_t i = 0; i < Candidates.Count(); ++i) {
        const std::string& entry = Candidates[i];
        const std::size_t first = entry.find(';');
        const std::size_t second = first == std::string::npos ? first : entry.find(';', first + 1);
        bool drop = second == std::string::npos;
        if (!drop) {
            TModuleIndex module = kNoModule;
            std::int32_t line = -1;
            try {
                // std::stol throws on text that is not a number or is out of range; the handler
                // then marks the entry as undefined, so it is dropped.
                module = static_cast<TModuleIndex>(std::stol(entry.substr(0, first)));
                line = static_cast<std::int32_t>(std::stol(entry.substr(first + 1, second - first - 1)));
            } catch (const std::exception&) {
                module = kNoModule;
            }
            const std::string_view text = TrimView(std::string_view(entry).substr(second + 1));
            // The module test comes first, so no location is built from an undefined module.
            drop = module == kNoModule ||
                   Queries.LocIsBlankOrComment(BuildLoc(module, Queries.RealToExpandedLine(line, module))) ||
                   SameTextAscii(text, "{$ENDIF}") || SameTextAscii(text, "{$IFEND}") ||
                   SameTextAscii(text, "(*$ENDIF*)");
        }
        if (!drop) kept.push_back(entry);
    }
    // In the list's order, without duplicates (ignoring case): one sort, not an insertion per entry.
    std::stable_sort(kept.begin(), kept.end(), [&](const std::string& a, const std::string& b) {
        return Candidates.CompareStrings(a, b) < 0;
    });
    // std::unique merges neighbours only, so it relies on the sort above using the same
    // comparison. As that sort is stable, the earliest of equal entries survives.
    kept.erase(std::unique(kept.begin(), kept.end(),
                           [&](const std::string& a, const std::string& b) {
                               return Candidates.CompareStrings(a, b) == 0;
                           }),
               kept.end());
    // Sorting stays off while the entries are appended, since they already arrive in their final
    // order.
    Candidates.SetSorted(false);
    Candidates.Clear();
    for (const std::string& entry : kept)
        Candidates.Add(entry);
    Candidates.SetSorted(true);
}

} // namespace rux

/*
 * Applies a comma-separated list from left to right to a working copy of the options, which
 * replaces the caller's only when every item was understood. ApplyItem tries the fixed words
 * first, then a section prefix, then a single code. Where two items name the same section, the
 * later one wins.
 */
#include "plugin/check_selection.h"

#include "foundation/ascii_case.h"
#include "plugin/report_sections.h"

namespace rux {
namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

void SelectAll(TRuxOptions& Options, bool Selected) {
    for (const TReportSection& s : ReportSections())
        SectionSetOf(Options, s) = 0;
    if (Selected)
        for (const TReportSection& s : ReportSections())
            SelectSection(Options, s, true);
}

bool ApplyItem(std::string_view Item, TRuxOptions& Options, std::string& Error) {
    const bool remove = Item.starts_with('-');
    const std::string_view name = remove ? Item.substr(1) : Item;
    if (SameTextAscii(name, "all") || SameTextAscii(name, "none")) {
        // The minus sign turns the word round: "all" gives true != false, everything on; "-all"
        // gives true != true, everything off; "-none" gives false != true, everything on.
        SelectAll(Options, SameTextAscii(name, "all") != remove);
        return true;
    }
    if (SameTextAscii(name, "default")) {
        if (remove) {
            // Only the factory sections go, so "all,-default" leaves just the others selected.
            for (const TReportSection& s : ReportSections())
                if (s.Default) SelectSection(Options, s, false);
        } else {
            SelectDefaultSections(Options);
        }
        return true;
    }
    if (IsReportSectionPrefix(name)) {
        for (const TReportSection& s : ReportSections())
            if (SameTextAscii(s.Prefix(), name)) SelectSection(Options, s, !remove);
        return true;
    }
    if (const TReportSection* s = ReportSectionByCode(name)) {
        SelectSection(Options, *s, !remove);
        return true;
    }
    Error = "unknown check " + std::string(name);
    return false;
}

} // namespace

bool ApplyCheckSelection(std::string_view List, TRuxOptions& Options, std::string& Error) {
    TRuxOptions result = Options;
    while (true) {
        const std::size_t comma = List.find(',');
        // Without a further comma the length is npos, which takes the whole rest as the last item.
        const std::string_view item = TrimBlanks(List.substr(0, comma));
        if (!item.empty() && !ApplyItem(item, result, Error)) return false;
        if (comma == std::string_view::npos) break;
        List.remove_prefix(comma + 1);
    }
    Options = result;
    return true;
}

} // namespace rux

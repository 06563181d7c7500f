/*
 * Copies the options into the engine's fixed-size record, converting texts from UTF-8 to UTF-16 on
 * the way. The two long lists go through FillList, which shortens them at an entry boundary and
 * can report what was dropped; the remaining fields are assigned or set directly.
 */
#include "plugin/fill_analyzer_options.h"

#include <algorithm>
#include <cstring>

#include "foundation/platform/text_encoding.h"

namespace rux {
namespace {

// Counts separators plus one, so "a;b;c" gives 3 and "a;" gives 2; only an empty list gives 0.
std::size_t Entries(std::u16string_view List) {
    return List.empty() ? 0 : static_cast<std::size_t>(std::count(List.begin(), List.end(), u';')) + 1;
}

void FillList(TRuxLongString& Field, const char* Name, const std::string& Text,
              std::vector<std::string>* Warnings) {
    const std::u16string list = Utf8ToUtf16(Text);
    const std::u16string kept = WholeEntriesPrefix(list, kRuxLongStringChars);
    SetRuxText(Field, kept);
    // Equal sizes mean that nothing was cut. Sizes are compared after the conversion because the
    // capacity counts UTF-16 units, not UTF-8 bytes.
    if (kept.size() == list.size() || Warnings == nullptr) return;
    const std::size_t all = Entries(list);
    const std::size_t left = all - Entries(kept);
    Warnings->push_back(std::string(Name) + " holds " + std::to_string(list.size()) +
                        " characters, more than the engine's " + std::to_string(kRuxLongStringChars) + ": " +
                        std::to_string(left) + " of its " + std::to_string(all) + " entries are left out");
}

} // namespace

std::u16string WholeEntriesPrefix(std::u16string_view List, std::size_t Capacity) {
    if (List.size() <= Capacity) return std::u16string(List);
    // The last separator at or before Capacity ends the last entry that fits whole.
    const std::size_t semi = List.substr(0, Capacity + 1).rfind(u';');
    // With "ab;cd;ef" and Capacity 5 the search covers "ab;cd;" and keeps "ab;cd"; with Capacity 4
    // it covers "ab;cd" and keeps "ab". No separator in that range means that the first entry
    // alone is too long, and nothing is kept.
    return semi == std::u16string_view::npos ? std::u16string() : std::u16string(List.substr(0, semi));
}

void FillAnalyzerOptions(const TRuxOptions& Options, TRuxAnalyzerOptions& Target,
                         std::vector<std::string>* Warnings) {
    // Clears padding between the fields too, which the assignments below would not touch.
    std::memset(&Target, 0, sizeof(Target));
    FillList(Target.ExcludedDirs, "ExcludedDirs", Options.ExcludedDirs, Warnings);
    FillList(Target.IFExpressions, "IFExpressions", Options.IFExpressions, Warnings);
    SetRuxTextUtf8(Target.SubprogramDisplay, Options.SubprogramDisplay);
    SetRuxTextUtf8(Target.SuppressedLineMarker, Options.SuppressedLineMarker);
    Target.ExcludeDelphiSource = Options.ExcludeDelphiSource;
    Target.ShowImplLineNumber = Options.ShowImplLineNumber;
    Target.SuppressedLines = Options.SuppressedLines;
    Target.ThreadPriority = Options.ThreadPriority;
    Target.ConvReportSections = Options.ConvReportSections;
    Target.CWarnReportSections = Options.CWarnReportSections;
    Target.MemReportSections = Options.MemReportSections;
    Target.OptiReportSections = Options.OptiReportSections;
    Target.ReduReportSections = Options.ReduReportSections;
    Target.SWarnReportSections = Options.SWarnReportSections;
    Target.WarnReportSections = Options.WarnReportSections;
    SetRuxTextUtf8(Target.PrefixCONV24, Options.PrefixCONV24);
    SetRuxTextUtf8(Target.PrefixCONV25, Options.PrefixCONV25);
    SetRuxTextUtf8(Target.PrefixCONV26, Options.PrefixCONV26);
    SetRuxTextUtf8(Target.PrefixCONV27, Options.PrefixCONV27);
    Target.AlertsEnabled = Options.AlertsEnabled;
    Target.ConventionsEnabled = Options.ConventionsEnabled;
    Target.OptimizationsEnabled = Options.OptimizationsEnabled;
    Target.ReductionsEnabled = Options.ReductionsEnabled;
}

} // namespace rux

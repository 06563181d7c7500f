#include "engine/run/project/parser_options.h"

namespace rux {

void PrepareParserOptions(TParserOptions& Options) {
    Options.GlobSwitches = TAutoStringList::Create(TDuplicates::dupIgnore, true);
}

void ResetParserOptions(TParserOptions& Options, bool ClearMainSource) {
    std::string mainSource = ClearMainSource ? std::string() : std::move(Options.MainSourcePath);
    IAutoStringList switches = Options.GlobSwitches;
    Options = TParserOptions{};
    Options.MainSourcePath = std::move(mainSource);
    Options.ExcludedFiles = kFactoryExcludedFiles;
    Options.GlobUnitAliases = kFactoryUnitAliases;
    Options.ExcludedReportDirs = kFactoryExcludedReportDirs;
    // A record that was never prepared still gets its list: the run must not meet a null switch list.
    if (!switches) switches = TAutoStringList::Create(TDuplicates::dupIgnore, true);
    Options.GlobSwitches = std::move(switches);
    ResetGlobalSwitches(*Options.GlobSwitches);
}

namespace {

void AddFactorySwitches(TStringList& Switches) {
    for (std::string_view entry : kFactorySwitches)
        Switches.Add(entry);
}

bool SameListSettings(const TStringList& A, const TStringList& B) {
    return A.Sorted() == B.Sorted() && A.Duplicates() == B.Duplicates() &&
           A.CaseSensitive() == B.CaseSensitive() && A.WriteBOM() == B.WriteBOM() &&
           A.GetEncoding() == B.GetEncoding();
}

} // namespace

void ResetGlobalSwitches(TStringList& Switches) {
    // The factory list with the settings every run's list has (sorted, duplicates ignored), filled once:
    // a list of those settings takes a copy instead of sorting the entries in again.
    static const TStringList Factory = [] {
        TStringList list;
        list.SetDuplicates(TDuplicates::dupIgnore);
        list.SetSorted(true);
        AddFactorySwitches(list);
        return list;
    }();
    if (SameListSettings(Switches, Factory)) {
        Switches.Assign(Factory);
        return;
    }
    Switches.Clear();
    AddFactorySwitches(Switches);
}

} // namespace rux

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

void ResetGlobalSwitches(TStringList& Switches) {
    Switches.Clear();
    // Every run refills the list: the factory entries as a list that sorts ignoring case and drops
    // duplicates are made once, and a list of that rule takes them as they stand.
    static const TStringList factory = [] {
        TStringList list;
        list.SetDuplicates(TDuplicates::dupIgnore);
        list.SetSorted(true);
        for (std::string_view entry : kFactorySwitches)
            list.Add(entry);
        return list;
    }();
    if (Switches.Sorted() && !Switches.CaseSensitive() && Switches.Duplicates() == TDuplicates::dupIgnore) {
        Switches.AddStrings(factory);
        return;
    }
    for (std::string_view entry : kFactorySwitches)
        Switches.Add(entry);
}

} // namespace rux

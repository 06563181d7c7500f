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
    for (std::string_view entry : kFactorySwitches)
        Switches.Add(entry);
}

} // namespace rux

// TParserOptions: the settings of one parse, carried from the project analyzer to the run manager's
// preparation: target, main source, search and exclusion paths, global defines, unit aliases,
// switches, IF-expressions and parse scope. Every run starts from the factory values below and then
// takes what the host's options and arguments decide.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "foundation/auto_string_list.h"
#include "foundation/compiler_version.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

struct TParserOptions {
    TCompilerVersion Compiler = TCompilerVersion::D12Win64;
    TSourceDfmMode FilesParsedMode = TSourceDfmMode::fpFormAndCode;
    std::string MainSourcePath;
    bool ProjSettingsMode = true;
    std::string SearchDirs;
    std::string ExcludedSearchDirs;
    std::string ExcludedFiles;
    bool AppendDelphiBrowsingPath = true;
    bool AppendDelphiLibPath = true;
    std::string GlobUnitAliases;
    std::string GlobDefines;
    // Shared by reference with every copy of the record.
    IAutoStringList GlobSwitches;
    std::string ExcludedReportDirs;
    std::string IFExpressions;
    std::string Namespaces;
    bool AllowMultiByte = false;
    bool BreakOnMissingInc = true;
    std::string DefaultNamespace;
    TFilesParsed FilesParsed = TFilesParsed::fpAllFiles;
    bool CompleteParsing = false;
};

inline constexpr std::string_view kFactoryExcludedFiles = "System.pas";
inline constexpr std::string_view kFactoryUnitAliases =
    "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE";
// The IDE's root folder with its subfolders: files below the installation are parsed, not reported.
inline constexpr std::string_view kFactoryExcludedReportDirs = "$(BDS)<+>";

// The factory switch entries, in the form that the directive handler keeps them.
// clang-format off
inline constexpr std::array<std::string_view, 29> kFactorySwitches{
    "A+", "B-", "C+", "D+", "E-", "F-", "G+", "H+", "HINTS ON", "I+", "J-", "K+", "L+", "M-", "N+", "O+",
    "P+", "Q-", "R-", "S+", "T-", "U-", "V+", "W-", "WARNINGS ON", "X+", "YD", "Z-", "SCOPEDENUMS OFF"};
// clang-format on

// Creates GlobSwitches as a new empty list, sorted, duplicates ignored.
void PrepareParserOptions(TParserOptions& Options);

// Every field to its factory value; MainSourcePath only when ClearMainSource. The switch list (made when
// missing) is refilled with the factory entries.
void ResetParserOptions(TParserOptions& Options, bool ClearMainSource);

// Clears the list and adds the factory switch entries.
void ResetGlobalSwitches(TStringList& Switches);

} // namespace rux

// TSourceModule (unit PSrcMod): one source module of a run (the main program, library or package, or a
// unit that some module uses). It owns the module's expanded lines (its file with every include file
// copied in where its directive stood), its form file's lines, the uses lists that its parser fills,
// and the parser itself while it is needed.
//
// Examine (module_examination.cpp) drives a module through its life: located, loaded (with include
// files, encodings, duplicate-line candidates and searched strings; source_file_loading.cpp), its uses
// clauses read, its interface parsed after the interfaces it uses, its implementation parsed when it
// is reported or the run parses completely, its form file parsed last. Each step happens at most once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/services/run_queries.h"
#include "engine/model/source_location.h"
#include "engine/run/modules/module_parser.h"
#include "engine/run/preprocess/code_lines.h"
#include "engine/run/preprocess/include_expander.h"
#include "foundation/auto_string_list.h"
#include "foundation/compiler_version.h"
#include "foundation/dyn_pointer_array.h"

namespace rux {

class TAbsSubprog;
class TSourceModuleList;
struct TModuleRunContext;

// The code range of one subprogram with code, as the parser reports it; the run's queries hand a
// module's list to the flow analysis as it stands.
using TSubprogramCode = TSubprogramCodeRange;

class TSourceModule final : public ICodeLinesOwner, private IIncludeHost {
public:
    // Made by TSourceModuleList::CreateModule, which gives it its index. Path is the main source, the
    // file of a uses entry with an in clause, or empty for a unit to be found by name.
    TSourceModule(TSourceModuleList& List, std::int32_t Level, TDelphiSourceFileType SourceType,
                  std::string_view Name, std::string_view Path);
    ~TSourceModule() override;
    TSourceModule(const TSourceModule&) = delete;
    TSourceModule& operator=(const TSourceModule&) = delete;

    // The whole pipeline for this module and, recursively, every module that it uses.
    void Examine();
    // After the whole parse: frees the parser and the lists that only the parse needed.
    void AfterAllParsing();

    // --- ICodeLinesOwner
    std::string ModuleName() const override { return FName; }
    std::int32_t ModuleIndex() const override { return FModuleIndex; }
    std::string FileNameOfIndex(std::int32_t FileIndex) const override;
    std::string FirstSourcePath() const override;
    void SetFormFile(std::string_view Extension, std::string_view Path) override;
    void AddExtraPath(std::string_view Path) override;

    // --- properties
    const std::string& Name() const { return FName; }
    const std::string& Namespace() const { return FNamespace; }
    // The name under which the module's own lines are reported: the qualified name when it has one.
    const std::string& QualifiedName() const { return FNamespace.empty() ? FName : FNamespace; }
    const std::string& Path() const { return FPath; }
    bool IsSystem() const { return FIsSystem; }
    bool IsMainModuleSource() const { return FDelphiDPR || FDelphiDPK; }
    std::int32_t Level() const { return FLevel; }
    bool Reported() const { return FReported; }
    bool Skipped() const { return FSkipped; }
    bool CodeLoaded() const { return FCodeLoaded; }
    bool FormUsed() const { return FFormUsed; }
    const std::string& FormPath() const { return FFormPath; }
    const std::string& FormExtension() const { return FFormExtension; }
    bool FormBinary() const { return FFormBinary; }
    bool FormLoaded() const { return FFormLoaded; }
    std::string DfmName() const;
    std::int32_t ImplementationLine() const { return FImplementationLine; }
    bool InterfaceDone() const { return FIntfDone; }
    bool ImplementationDone() const { return FImplDone; }
    bool UsesIntfDone() const { return FUsesIntfDone; }
    bool UsesImplDone() const { return FUsesImplDone; }
    bool HasParser() const { return FCodeParser != nullptr; }
    const IDynPointerArray& InterfacedIds() const { return FInterfacedIds; }
    bool EmptyInterface() const { return FEmptyInterface; }
    void SetEmptyInterface(bool Value) { FEmptyInterface = Value; }
    const TModuleUses& Uses() const { return FUses; }
    const IAutoStringList& UsesIntf() const { return FUses.UsesIntf; }
    const IAutoStringList& UsesImpl() const { return FUses.UsesImpl; }
    const IAutoStringList& UsesIntfLines() const { return FUses.UsesIntfLines; }
    const IAutoStringList& UsesImplLines() const { return FUses.UsesImplLines; }
    const IUsesStatusArray& StatusUsesIntf() const { return FUses.StatusUsesIntf; }
    const IUsesStatusArray& StatusUsesImpl() const { return FUses.StatusUsesImpl; }
    // Paths of the module file (entry 0) and of every include file in loading order; the object of
    // each entry is that file's number of raw lines.
    const IAutoStringList& SourcePaths() const { return FSourcePaths; }
    const IAutoStringList& ExtraPaths() const { return FExtraPaths; }
    const IAutoStringList& FilesNotFound() const { return FFilesNotFound; }
    // The folders that the module's files are searched in (made at the first search).
    const IAutoStringList& SearchDirs() {
        MakeSearchLists();
        return FSearchDirsList;
    }
    std::int32_t NumFiles() const { return FNumFiles; }
    // Raw lines read into the module so far (its file and its include files).
    std::int32_t CurrLine() const { return FCurrLine; }
    const TCodeLines& CodeLines() const { return FCodeLines; }
    const TCodeLines& FormLines() const { return FFormLines; }
    const std::vector<TCodeLineStatus>& LineStatusArray() const { return FCodeLines.StatusArray(); }
    std::int32_t NumTotSourceLines() const;
    std::int32_t NumDfmLines() const { return FFormLines.Count(); }
    const std::vector<TSubprogramCode>& SubprogramCode() const { return FSubprogramCode; }
    void AddSubprogramCode(TSubprogramCode Code) { FSubprogramCode.push_back(Code); }
    // The last code line of the latest entry of Sub.
    void NoteSubprogramCodeEnds(const TAbsSubprog* Sub, TExpandedLine Line);
    TModuleParser* CodeParser() const { return FCodeParser.get(); }

    // --- per-line queries (Index is an expanded line)
    // The first expanded line of raw line Line of the module's own file; -1 when none.
    TExpandedLine Line2ExpandedLine(std::int32_t Line) const { return FCodeLines.IndexOf(0, Line); }
    // The 1-based line, in the file that holds it, of an expanded line (0 for a line outside).
    TRealLine GetLoc2RealLine(TExpandedLine Index) const { return FCodeLines.GetLineIndex(Index) + 1; }
    bool LocIsBlankOrCommentLine(TExpandedLine Index) const { return FCodeLines.IsBlankOrCommentLine(Index); }
    std::string_view Loc2SourceLine(TExpandedLine Index) const { return FCodeLines.GetSourceLine(Index); }
    bool ReportSectionIsSuppressed(TExpandedLine Index, TDgxReport Report, std::int64_t Section) const {
        return FCodeLines.ReportSectionIsSuppressed(Index, Report, Section);
    }
    bool SuppressesNoReportSection(TExpandedLine Index) const {
        return FCodeLines.SuppressesNoReportSection(Index);
    }
    bool IsTotallySuppressedLine(TExpandedLine Index) const {
        return FCodeLines.IsTotallySuppressedLine(Index);
    }
    bool ScopedEnums(TExpandedLine Line) const { return FCodeLines.ScopedEnums(Line); }
    // The 1-based line of a form line in the form file.
    TRealLine FormLine2RealLine(std::int32_t Index) const { return FFormLines.GetLineIndex(Index) + 1; }
    // For a line from an include file that file's path; for a line of the module file the module's
    // qualified name; "???" when the line's file is unknown. Valid while the module lives.
    std::string_view GetLoc2Path(TExpandedLine Index) const;
    // The path of the file that holds the line: empty when the line has no file, "???" beyond the
    // module's files.
    std::string LocFilePath(TExpandedLine Index) const;

private:
    friend class TSourceModuleList;

    // --- loading (source_file_loading.cpp)
    void DecideReported();
    void LoadSourceFile(const std::string& Path);
    void LoadFormFile(const std::string& Path);
    // Steps that every file read into the module takes: progress, line count, encoding, searched
    // strings. Returns the file's number.
    std::int32_t TakeFile(const std::string& Path, const TSourceText& Text);
    // --- IIncludeHost
    void AddExpandedLine(std::string Text, std::int32_t FileIndex, std::int32_t LineIndex) override;
    const TSourceText& OpenIncludeFile(const std::string& Path, TSourceText& Storage,
                                       std::int32_t& FileIndex) override;
    void IncludeFileNotFound(const std::string& Name, std::int32_t IncludingFileIndex) override;
    // The code lines view the expansion's lines and the texts that TakeFile hands them until they are
    // concluded.
    void AddExpansionLines(const std::shared_ptr<const TFileExpansion>& Expansion, std::size_t First,
                           std::size_t Count, std::int32_t FileIndex) override;
    std::shared_ptr<const TFileExpansion>* ExpansionSlot(const TSourceText& Text) override;

    // --- examination (module_examination.cpp)
    bool IsInScope() const;
    bool Locate(std::string& FoundPath, bool& Skip, TModuleIndex& SkipIndex);
    void TakeQualifiedName(const std::string& QualifiedName);
    void ParseInterfaceUses();
    void ParseImplementationUses();
    void ParseUnitInterface();
    void ParseUnitImplementation();
    void ReleaseParserEarly();
    void ParseFormFile();
    void ExamineForm();
    // The module of uses entry Index of List (creating and examining it when the run has none of that
    // name yet); stores its index with the entry. Nil when the entry names no module.
    TSourceModule* UsedModule(const TModuleUses& Uses, bool Intf, std::int32_t Index);
    // Brings the interface of a used module that is loaded up to date before this module's own needs it.
    void NeedInterfaceOf(TSourceModule& Used);
    // Adds the uses names of the level-0 module to the names that may be parsed.
    void AllowUses(const IAutoStringList& Names) const;
    TModuleParser& Parser();
    // The expanded lines as one text, as the parser reads them.
    std::string_view ParseText() const { return FCodeLines.Text(); }
    void FreeParser();
    void SetReported(bool Value);
    void UpdateProgress(std::string_view Header, std::string_view Detail) const;

    TSourceModuleList& FList;
    const TModuleRunContext& FRun;

    bool FIsSystem = false;
    std::string FName;
    std::string FNamespace;
    // The unit whose uses clause named this one first: its scope is searched for this one's file.
    std::string FUsingUnit;
    std::string FPath;
    bool FDelphiDPK = false;
    bool FDelphiDPR = false;
    // Levels grow with every unit in a chain of uses; a project's chains can be hundreds long.
    std::int32_t FLevel = 0;
    bool FCodeLoaded = false;
    bool FSkipped = false;
    bool FFormBinary = false;
    std::string FFormExtension;
    bool FFormLoaded = false;
    std::string FFormPath;
    bool FFormUsed = false;
    IAutoStringList FSourcePaths;
    IAutoStringList FExtraPaths;
    TCodeLines FFormLines;
    std::int32_t FNumFiles = 0;
    bool FReported = false;
    TCodeLines FCodeLines;
    std::unique_ptr<TModuleParser> FCodeParser;
    TModuleIndex FModuleIndex = kNoModule;
    // The module's position in the list: its index, unless it turned out to be a module already listed.
    std::int32_t FListIndex = -1;
    TModuleUses FUses;
    // The search folders and the files that searches leave out, made by MakeSearchLists at the first
    // search: most modules of a run are units that it names and never looks for. FUsesInFolder is the
    // folder of the file that a program names for the unit ("uses U in 'src\U.pas'"), searched last.
    IAutoStringList FSearchDirsList;
    std::string FMainFileDir;
    IAutoStringList FExcludedFilesList;
    std::optional<std::string> FUsesInFolder;
    bool FSearchListsMade = false;
    void MakeSearchLists();
    TSourceCodeRefs* FSourceRefs = nullptr;
    IDynPointerArray FInterfacedIds;
    bool FUsesIntfDone = false;
    bool FUsesImplDone = false;
    bool FImplDone = false;
    bool FIntfDone = false;
    std::int32_t FCurrLine = 0;
    std::int32_t FImplementationLine = 0;
    std::vector<TSubprogramCode> FSubprogramCode;
    bool FEmptyInterface = false;
    IAutoStringList FFilesNotFound;
};

} // namespace rux

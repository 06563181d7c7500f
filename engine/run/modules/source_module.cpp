#include "engine/run/modules/source_module.h"

#include <array>
#include <memory>

#include "engine/model/analysis_globals.h"
#include "engine/run/modules/source_module_list.h"
#include "engine/run/modules/uses_in_units.h"
#include "foundation/ascii_case.h"
#include "foundation/file_utils.h"
#include "foundation/pointer_payload.h"
#include "foundation/semicolon_lists.h"

namespace rux {
namespace {

TCodeScanOptions ScanOptionsOf(const TAnalysisGlobals* g) {
    TCodeScanOptions options;
    if (!g) return options;
    options.BreakOnMissingInc = g->BreakOnMissingInc();
    options.SuppressedLines = g->SuppressedLines();
    options.SuppressedLineMarker = g->SuppressedLineMarker();
    return options;
}

// Interface declarations of a unit: a few dozen to thousands. The list starts empty and grows by this
// step (its storage doubling underneath), so that the many small units of a project do not each clear
// and fault in room for a thousand.
constexpr std::int32_t kInterfacedIdsStep = 64;

// The module's source paths, extra paths and files not found, in one allocation that each of the three
// shares: most modules of a run are units that it names and never reads, which leave all three empty.
std::array<IAutoStringList, 3> NewPathLists() {
    struct TLists {
        TAutoStringList Lists[3];
    };
    const auto lists = std::make_shared<TLists>();
    return {IAutoStringList(lists, &lists->Lists[0]), IAutoStringList(lists, &lists->Lists[1]),
            IAutoStringList(lists, &lists->Lists[2])};
}

} // namespace

TSourceModule::TSourceModule(TSourceModuleList& List, std::int32_t Level, TDelphiSourceFileType SourceType,
                             std::string_view Name, std::string_view Path)
    : FList(List), FRun(List.Context()), FIsSystem(SameTextAscii(Name, "System")), FName(Name), FPath(Path),
      FDelphiDPK(SourceType == TDelphiSourceFileType::sfPackage),
      FDelphiDPR(SourceType == TDelphiSourceFileType::sfProject), FLevel(Level), FFormLines(nullptr, nullptr),
      FCodeLines(this, FRun.DirHandler, ScanOptionsOf(FRun.Globals)), FUses(TModuleUses::CreateEmpty()),
      FMainFileDir(FRun.MainFileDir) {
    std::array<IAutoStringList, 3> pathLists = NewPathLists();
    FSourcePaths = std::move(pathLists[0]);
    FExtraPaths = std::move(pathLists[1]);
    FFilesNotFound = std::move(pathLists[2]);
    if (FPath.empty()) {
        // A unit that a program names with its file ("uses U in 'src\U.pas'") is read from that file by
        // every module that uses it, and the folder of that file is searched for what it includes.
        if (std::optional<std::string> inPath = UsesInUnits().PathOf(FName)) {
            FPath = IsRelativePath(*inPath) ? CombineCanonical(FMainFileDir, *inPath) : *inPath;
            FUsesInFolder = std::string(ExtractFileDir(FPath));
        }
    }
    FInterfacedIds = TDynPointerArray::Create(0, kInterfacedIdsStep);
}

void TSourceModule::MakeSearchLists() {
    if (FSearchListsMade) return;
    FSearchListsMade = true;
    FSearchDirsList = NewAutoStringList();
    FExcludedFilesList = NewAutoStringList();
    FSearchDirsList->Add(FMainFileDir);
    if (const TAnalysisGlobals* g = FRun.Globals) {
        SemicolonTextToStrings(g->SearchDirs(), *FSearchDirsList, false);
        SemicolonTextToStrings(g->ExcludedFiles(), *FExcludedFilesList, false);
    }
    if (FUsesInFolder) FSearchDirsList->Add(*FUsesInFolder);
}

TSourceModule::~TSourceModule() = default;

std::string TSourceModule::FileNameOfIndex(std::int32_t FileIndex) const {
    if (FileIndex < 0 || FileIndex >= FSourcePaths->Count()) return {};
    return FSourcePaths->Get(FileIndex);
}

std::string TSourceModule::FirstSourcePath() const {
    return FSourcePaths->Count() > 0 ? FSourcePaths->Get(0) : std::string();
}

void TSourceModule::SetFormFile(std::string_view Extension, std::string_view Path) {
    FFormExtension = Extension;
    FFormPath = Path;
    FFormUsed = true;
}

void TSourceModule::AddExtraPath(std::string_view Path) {
    FExtraPaths->Add(Path);
}

std::string TSourceModule::DfmName() const {
    return std::string(ExtractFileName(FFormPath));
}

std::int32_t TSourceModule::NumTotSourceLines() const {
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < FSourcePaths->Count(); ++i)
        total += PtrToInt(FSourcePaths->GetObject(i));
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
}

void TSourceModule::NoteSubprogramCodeEnds(const TAbsSubprog* Sub, TExpandedLine Line) {
    for (auto it = FSubprogramCode.rbegin(); it != FSubprogramCode.rend(); ++it)
        if (it->Sub == Sub) {
            it->Ends = Line;
            return;
        }
}

std::string_view TSourceModule::GetLoc2Path(TExpandedLine Index) const {
    const std::int32_t file = FCodeLines.GetFileIndex(Index);
    if (file == 0) return QualifiedName();
    if (file < 0 || file >= FSourcePaths->Count()) return "???";
    return FSourcePaths->Get(file);
}

std::string TSourceModule::LocFilePath(TExpandedLine Index) const {
    const std::int32_t file = FCodeLines.GetFileIndex(Index);
    if (file < 0) return {};
    if (file >= FSourcePaths->Count()) return "???";
    return FSourcePaths->Get(file);
}

void TSourceModule::AfterAllParsing() {
    if (!FIsSystem) FreeParser();
    FSearchListsMade = true;
    FSearchDirsList.reset();
    FExcludedFilesList.reset();
    FInterfacedIds.reset();
}

} // namespace rux

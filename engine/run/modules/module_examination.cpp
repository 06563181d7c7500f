// TSourceModule::Examine and its passes: a module is located and loaded, its uses clauses read, the
// interfaces of the units that its interface uses parsed before its own, then the units of its
// implementation uses clause, its implementation (reported modules, or all when the run parses
// completely) and last its form file. So every identifier that a declaration can name exists before the
// declaration is parsed.
//
// Circular interface references are found on the run's stack of interface waits: a module whose
// interface waits for the interfaces it uses is on it, and a unit whose interface is needed while it is
// itself waiting further up, with only interface dependencies in between, closes a cycle. Waits for an
// implementation (which may legally use a unit whose interface is still open) cut the stack: what lies
// below them is not part of the chain.
#include "engine/model/analysis_globals.h"
#include "engine/run/modules/source_module.h"
#include "engine/run/modules/source_module_list.h"
#include "engine/run/project/namespace_handler.h"
#include "engine/run/project/source_paths.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/windows_path.h"
#include "foundation/pointer_payload.h"

namespace rux {
namespace {

// A run without globals is treated as one that parses all files.
TFilesParsed FilesParsedOf(const TAnalysisGlobals* g) {
    return g ? g->FilesParsed() : TFilesParsed::fpAllFiles;
}

// Every level of uses that the examination follows nests its calls once more. Real projects stay far
// below this; a chain of generated units deeper than it would exhaust the stack instead.
constexpr std::size_t kMaxWaitDepth = 4096;

// Holds one entry on the run's stack of interface waits for the time of a scope.
class TWaitScope {
public:
    TWaitScope(std::vector<TSourceModuleList::TInterfaceWait>& Waits, const TSourceModule& Module,
               bool Implementation)
        : FWaits(Waits) {
        // The check stands before the push. If it throws, the destructor does not run, so the
        // stack keeps the entries it had. With 4096 entries present, the next one is refused.
        if (FWaits.size() >= kMaxWaitDepth)
            throw EOwnHandledError("Units nested too deeply (more than " + std::to_string(kMaxWaitDepth) +
                                   " levels of uses) at " + Module.Name());
        FWaits.push_back({&Module, Implementation});
    }
    // Runs on exceptions too. Scopes nest strictly, so the last entry is the one that this scope
    // pushed.
    ~TWaitScope() { FWaits.pop_back(); }
    // A copy would pop a second entry that belongs to another scope.
    TWaitScope(const TWaitScope&) = delete;
    TWaitScope& operator=(const TWaitScope&) = delete;

private:
    std::vector<TSourceModuleList::TInterfaceWait>& FWaits;
};

} // namespace

// Decides whether the module takes part in the run at all; the parse passes below ask this first
// and do nothing when it is false.
bool TSourceModule::IsInScope() const {
    if (FIsSystem) return false;
    switch (FilesParsedOf(FRun.Globals)) {
    case TFilesParsed::fpOnlyMainFile:
        return FLevel == 0;
    case TFilesParsed::fpOnlyMainFileAndRef: {
        if (FLevel == 0) return true;
        // AllowUses fills this list from the uses clauses of the level 0 module, so the answer for
        // other modules depends on those clauses having been read.
        const TStringList& allowed = *FList.FAllowedList;
        if (allowed.IndexOf(FName) >= 0) return true;
        // An allowed name may be qualified while FName is still short: "System.SysUtils" ends with
        // "SysUtils" and admits it.
        for (const std::string& entry : allowed)
            if (entry.ends_with(FName)) return true;
        return false;
    }
    case TFilesParsed::fpAllFiles:
        break;
    }
    return true;
}

// Makes the parser on first use and returns the same one until FreeParser. The setup takes the
// module's state at that moment, so name, index and reported flag must be settled before the first
// call. After FreeParser a call would start again with a new parser that has seen no source.
TModuleParser& TSourceModule::Parser() {
    if (!FCodeParser) {
        if (!FRun.ParserFactory) throw EInternalError("No code parser is bound to the run");
        TModuleParserSetup setup;
        if (FRun.Globals) setup.Compiler = FRun.Globals->Compiler();
        setup.ModuleName = FName;
        setup.ModuleIndex = FModuleIndex;
        setup.Reported = FReported;
        setup.SourceRefs = FSourceRefs;
        // The parser works on this module's own lists, which the examination walks after
        // ParseForUses.
        setup.Uses = &FUses;
        setup.InterfacedIds = FInterfacedIds;
        setup.Structures = FRun.Structures;
        FCodeParser = FRun.ParserFactory(setup);
        if (!FCodeParser) throw EInternalError("The code parser of " + FName + " could not be made");
        FCodeParser->SetReported(FReported);
    }
    return *FCodeParser;
}

void TSourceModule::FreeParser() {
    FCodeParser.reset();
}

// Unlike FreeParser this keeps the parser object, so IsMainModule and ParseFormFile can still be
// called on it.
void TSourceModule::ReleaseParserEarly() {
    if (FCodeParser) FCodeParser->ReleaseEarly();
}

// Finds the module's source file, by its path if it has one, else by trying its possible names.
// Skip can be set even when a file is found; Examine heeds it only when none is.
bool TSourceModule::Locate(std::string& FoundPath, bool& Skip, TModuleIndex& SkipIndex) {
    MakeSearchLists();
    const TAnalysisGlobals* g = FRun.Globals;
    TSourceSearchContext search;
    if (g) {
        search.Compiler = g->Compiler();
        search.ExcludedSearchDirs = g->ExcludedSearchDirs().get();
    }
    Skip = false;
    SkipIndex = kNoModule;
    // A module with a path is searched by that path alone; no namespace is tried and the module is
    // not renamed.
    if (!FPath.empty()) {
        // "..\lib\A.pas" and "C:A.pas" count as holding a folder, plain "A.pas" does not.
        const bool holdsFolder = FPath.find(':') != std::string::npos ||
                                 FPath.find('\\') != std::string::npos ||
                                 FPath.find('/') != std::string::npos;
        return LocateSourceFile(FPath, FMainFileDir, *FSearchDirsList, false, holdsFolder, FoundPath,
                                FExcludedFilesList.get(), search);
    }
    std::vector<std::string> candidates;
    if (const INamespaceHandler& handler = FRun.NamespaceHandler) {
        std::int32_t index = kNoModule;
        handler->LoadPossibleNamespaces(FName, Skip, index, FUsingUnit);
        SkipIndex = index;
        candidates = handler->PossibleNames();
    } else {
        candidates.push_back(FName);
    }
    // The first candidate with a file wins, so the order of the handler's names decides between
    // units of the same short name.
    for (const std::string& candidate : candidates) {
        if (!LocateSourceFile(candidate, FMainFileDir, *FSearchDirsList, true, false, FoundPath,
                              FExcludedFilesList.get(), search))
            continue;
        if (!SameTextAscii(candidate, FName)) TakeQualifiedName(candidate);
        return true;
    }
    return false;
}

// Gives the module its qualified name and replaces the short one in the lists that already mention
// it, so that later lookups by name still find this module.
void TSourceModule::TakeQualifiedName(const std::string& QualifiedName) {
    FNamespace = QualifiedName;
    auto rename = [&](const IAutoStringList& list) {
        if (!list) return;
        for (std::int32_t i = 0; i < list->Count(); ++i)
            if (SameTextAscii(list->Get(i), FName)) list->Put(i, QualifiedName);
    };
    for (const std::unique_ptr<TSourceModule>& other : FList.FModules) {
        if (other.get() == this || !other->FCodeParser) continue;
        rename(other->FUses.UsesIntf);
        rename(other->FUses.UsesImpl);
    }
    // Without this, a listed "SysUtils" would no longer match the module once it is called
    // "System.SysUtils", and IsInScope would turn false in the middle of the examination.
    rename(FList.FAllowedList);
    // try_emplace leaves an existing entry alone, so the module that registered the name first
    // keeps it.
    FList.FIndexByQualifiedName.try_emplace(AsciiLowerCase(QualifiedName), FModuleIndex);
    // Must come last: rename compares the list entries with the old FName, and with the new one it
    // would miss the short names.
    FName = QualifiedName;
}

void TSourceModule::AllowUses(const IAutoStringList& Names) const {
    TStringList& allowed = *FList.FAllowedList;
    for (const std::string& name : *Names)
        if (allowed.IndexOf(name) < 0) allowed.Add(name);
}

// Turns one entry of a uses clause into its module. A name not in the list yet gets a new module,
// which is examined at once, so this call can recurse through a whole tree of units. An empty name
// gives null.
TSourceModule* TSourceModule::UsedModule(const TModuleUses& Uses, bool Intf, std::int32_t Index) {
    const IAutoStringList& names = Intf ? Uses.UsesIntf : Uses.UsesImpl;
    const IAutoStringList& lines = Intf ? Uses.UsesIntfLines : Uses.UsesImplLines;
    const IAutoStringList& namespaces = Intf ? Uses.UsesIntfNamespaces : Uses.UsesImplNamespaces;
    // A copy, because Examine below can rename entries of this very list through
    // TakeQualifiedName.
    const std::string name = names->Get(Index);
    if (name.empty()) return nullptr;
    TSourceModule* used = nullptr;
    bool created = false;
    if (const std::int32_t existing = FList.IndexOf(name); existing >= 0) {
        used = FList.GetSrcModule(existing);
    } else {
        used = &FList.CreateModule(FLevel + 1, TDelphiSourceFileType::sfUnit, name, "");
        // Set before Examine, since Locate hands it to the namespace handler.
        used->FUsingUnit = QualifiedName();
        used->Examine();
        created = true;
    }
    const TModuleIndex index = used->FModuleIndex;
    // Examine reads this index back later to reach the used module without a search by name.
    if (Index < names->Count()) names->PutObject(Index, IntToPtr(index));
    if (lines && Index < lines->Count()) lines->PutObject(Index, IntToPtr(index));
    if (created && !used->FNamespace.empty() && namespaces && Index < namespaces->Count())
        namespaces->Put(Index, used->FNamespace);
    // A unit that turned out to be another one already loaded (skipped, or the same file under a second
    // name) is brought up to date through the module that holds its code.
    if (index != kNoModule && index != used->FListIndex)
        if (TSourceModule* holder = FList.GetSrcModule(index)) used = holder;
    return used;
}

// Walks the waits from the newest down. With A waiting for B, B for C, and C now needing A, the
// walk passes C and B, meets A and throws. If B's entry were an implementation wait, the walk
// would stop there and A would not be reached.
void TSourceModule::NeedInterfaceOf(TSourceModule& Used) {
    for (auto it = FList.FWaits.rbegin(); it != FList.FWaits.rend(); ++it) {
        if (it->Implementation) break;
        if (it->Module == &Used)
            throw EOwnHandledError("Circular reference between " + FName + " and " + Used.FName);
    }
}

// Takes the module through all its passes, and calls itself through UsedModule for units not seen
// before. The passes return at once when their part is done, so it does no harm that several users
// ask for the same unit.
void TSourceModule::Examine() {
    TAnalysisGlobals* g = FRun.Globals;
    const bool startModule = FLevel == 0;
    // Each start module begins with an empty list, which its own uses clauses then fill.
    if (startModule) FList.FAllowedList->Clear();
    if (IsInScope()) {
        std::string found;
        bool skip = false;
        TModuleIndex skipIndex = kNoModule;
        const bool located = Locate(found, skip, skipIndex);
        // The uses clause may spell the file's folders in another case than the disk does.
        if (located) found = PathAsOnHost(found);
        // The unit is left without source and points to the index that the namespace handler
        // supplied.
        if (!located && skip) {
            FSkipped = true;
            FModuleIndex = skipIndex;
            return;
        }
        TModuleIndex sameFile = kNoModule;
        if (located && FList.PathAlreadyExamined(found, sameFile)) {
            // The file was already taken up under another name. This module loads nothing, and
            // UsedModule goes on with the one that holds the code.
            FModuleIndex = sameFile;
        } else if (located) {
            FSourcePaths->Add(found);
            FList.NoteFirstSourcePath(*this);
            FNumFiles = 1;
            FCurrLine = 0;
            // Has to precede the first call of Parser(), which passes FReported on to the new
            // parser.
            DecideReported();
            LoadSourceFile(found);
            FCodeLines.ConcludeAdding();
            ParseInterfaceUses();
            // In this mode both uses clauses must be read before any used unit is examined,
            // because IsInScope checks those units against the names collected here. The later
            // call is left out for the same case.
            if (startModule && !IsMainModuleSource() &&
                FilesParsedOf(g) == TFilesParsed::fpOnlyMainFileAndRef)
                ParseImplementationUses();

            {
                const TWaitScope wait(FList.FWaits, *this, false);
                for (std::int32_t i = 0; i < FUses.UsesIntf->Count(); ++i) {
                    // Asked before UsedModule, which adds a missing unit to the list and would
                    // make the answer true. A new unit has just been through Examine; a known one
                    // may still lack its interface and is brought on below.
                    const bool known = FList.IndexOf(FUses.UsesIntf->Get(i)) >= 0;
                    TSourceModule* used = UsedModule(FUses, true, i);
                    if (known && used && used->FCodeLoaded) {
                        used->ParseInterfaceUses();
                        used->ParseUnitInterface();
                    }
                }
            }
            ParseUnitInterface();

            // Stays false when the source has no lines, and then neither the implementation nor
            // its uses are followed.
            if (FIntfDone) {
                // Marked as an implementation wait, so a unit handled below may need an interface
                // that is still open further down the stack without this counting as a cycle.
                const TWaitScope wait(FList.FWaits, *this, true);
                for (std::int32_t i = 0; i < FUses.UsesIntf->Count(); ++i) {
                    const TModuleIndex index =
                        static_cast<TModuleIndex>(PtrToInt(FUses.UsesIntf->GetObject(i)));
                    TSourceModule* used = FList.GetSrcModule(index);
                    // Passes over units whose interface is not finished, since their
                    // implementation cannot be parsed yet, and those that are complete.
                    if (!used || !used->FCodeLoaded || !used->FIntfDone || used->FImplDone) continue;
                    used->ParseImplementationUses();
                    used->ParseUnitImplementation();
                    used->ReleaseParserEarly();
                }
                if (!(startModule && FilesParsedOf(g) == TFilesParsed::fpOnlyMainFileAndRef))
                    ParseImplementationUses();
                for (std::int32_t i = 0; i < FUses.UsesImpl->Count(); ++i) {
                    const bool known = FList.IndexOf(FUses.UsesImpl->Get(i)) >= 0;
                    TSourceModule* used = UsedModule(FUses, false, i);
                    // A known unit may be at any stage, so all four passes are requested in order;
                    // those already done return without work.
                    if (known && used && used->FCodeLoaded) {
                        used->ParseInterfaceUses();
                        used->ParseUnitInterface();
                        used->ParseImplementationUses();
                        used->ParseUnitImplementation();
                        used->ReleaseParserEarly();
                    }
                }
                ParseUnitImplementation();
                ReleaseParserEarly();
            }
            ExamineForm();
        } else {
            FFilesNotFound->Add(FName);
        }
    }
    // A unit whose implementation was left out keeps its parser, and so does one whose form was
    // parsed.
    if (FIntfDone && FImplDone && !FFormLoaded) FreeParser();
}

void TSourceModule::ParseInterfaceUses() {
    if (!IsInScope() || FIntfDone) return;
    // A program, library or package has no implementation part. Setting both flags now makes the
    // later implementation passes return at once.
    if (IsMainModuleSource()) {
        FImplDone = true;
        FUsesImplDone = true;
    }
    // Makes repeated calls harmless: the clause is read once, and a module without lines is left
    // alone.
    if (FUsesIntfDone || FCodeLines.Count() == 0) return;
    Parser().ParseForUses(ParseText(), true, FDelphiDPR, FDelphiDPK);
    FUsesIntfDone = true;
    // A unit file may hold a program, library or package: it has no implementation part.
    if (Parser().IsMainModule()) {
        FImplDone = true;
        FUsesImplDone = true;
    }
    // Just the start module widens the set of allowed names; clauses of deeper units do not.
    if (FLevel == 0) AllowUses(FUses.UsesIntf);
}

void TSourceModule::ParseImplementationUses() {
    if (!IsInScope() || FImplDone || IsMainModuleSource()) return;
    // Normally the interface has to be done before this clause is read. The start module is exempt
    // in this mode, as its names are needed before the units it uses are examined.
    const bool early = FLevel == 0 && FilesParsedOf(FRun.Globals) == TFilesParsed::fpOnlyMainFileAndRef;
    if (!(early || FIntfDone) || FUsesImplDone || FCodeLines.Count() == 0) return;
    Parser().ParseForUses(ParseText(), false, FDelphiDPR, FDelphiDPK);
    FUsesImplDone = true;
    if (FLevel == 0) AllowUses(FUses.UsesImpl);
}

// Parses the interface after those of the units it uses. It calls itself for each known unit that
// is not done yet, so the deepest dependency is finished first.
void TSourceModule::ParseUnitInterface() {
    if (!IsInScope() || FIntfDone || FCodeLines.Count() == 0) return;
    // The second test catches a unit file that holds a program, which shows only after its uses
    // clause has been parsed.
    if (IsMainModuleSource() || (FCodeParser && FCodeParser->IsMainModule())) {
        FImplDone = true;
        FUsesImplDone = true;
        UpdateProgress("Parsing main module: ", FName);
    } else {
        UpdateProgress("Parsing unit interface: ", FName);
    }
    {
        const TWaitScope wait(FList.FWaits, *this, false);
        for (std::int32_t i = 0; i < FUses.UsesIntf->Count(); ++i) {
            const bool known = FList.IndexOf(FUses.UsesIntf->Get(i)) >= 0;
            TSourceModule* used = UsedModule(FUses, true, i);
            if (!known || !used || !used->FCodeLoaded || used->FIntfDone) continue;
            // Catches the direct cycle of two units by name: if A uses B and the interface of B,
            // still open, uses A, neither can go first. Longer cycles are left to NeedInterfaceOf.
            for (const std::string& name : *used->FUses.UsesIntf)
                if (SameTextAscii(name, FName))
                    throw EOwnHandledError("Circular reference between " + FName + " and " + used->FName);
            // Must come before the recursion below, which would otherwise run round the cycle
            // until the wait limit stops it.
            NeedInterfaceOf(*used);
            used->ParseInterfaceUses();
            used->ParseUnitInterface();
        }
    }
    // A unit examined in the loop may use this one in its implementation and so have had this
    // interface parsed already. Without the test it would be parsed twice.
    if (FIntfDone) return;
    Parser().ParseInterface(ParseText(), FModuleIndex, FDelphiDPR, FDelphiDPK);
    // Entered after ParseInterface returns, so the list holds the interfaces in the order in which
    // they were finished.
    if (FRun.Globals && FRun.Globals->OrderParsed())
        FRun.Globals->OrderParsed()->AddObject(FName, IntToPtr(FModuleIndex));
    FIntfDone = true;
}

// Parses the implementation part once the interface is done, after making sure that the interfaces
// from both uses clauses are there.
void TSourceModule::ParseUnitImplementation() {
    if (!IsInScope() || FImplDone || IsMainModuleSource() || !FIntfDone || FCodeLines.Count() == 0) return;
    const bool complete = FRun.Globals && FRun.Globals->CompleteParsing();
    // FImplDone stays false here, so the unit does not pass for complete and Examine does not free
    // its parser.
    if (!FReported && !complete) return;
    {
        // An implementation wait, since units that use each other from their implementations are
        // legal.
        const TWaitScope wait(FList.FWaits, *this, true);
        for (const bool intf : {true, false}) {
            const IAutoStringList& names = intf ? FUses.UsesIntf : FUses.UsesImpl;
            for (std::int32_t i = 0; i < names->Count(); ++i) {
                const bool known = FList.IndexOf(names->Get(i)) >= 0;
                TSourceModule* used = UsedModule(FUses, intf, i);
                if (!known || !used || !used->FCodeLoaded || used->FIntfDone) continue;
                used->ParseInterfaceUses();
                used->ParseUnitInterface();
            }
        }
    }
    // The loops above can lead back to this unit and finish it, as in the interface pass.
    if (FImplDone) return;
    UpdateProgress("Parsing unit implementation: ", FName);
    TModuleParser& parser = Parser();
    parser.ParseImplementation(ParseText());
    // Taken over before the early release, so InInterfacePart does not depend on the parser later
    // on.
    FImplementationLine = parser.ImplementationLine();
    ReleaseParserEarly();
    FImplDone = true;
}

void TSourceModule::ExamineForm() {
    const TAnalysisGlobals* g = FRun.Globals;
    // Programs and other main modules are turned away along with units without a form. The source
    // path is tested because the form's file name is derived from it.
    if (!g || g->Compiler() == TCompilerVersion::BP7 || !FFormUsed || !IsInScope() ||
        g->FilesParsedMode() != TSourceDfmMode::fpFormAndCode || IsMainModuleSource() ||
        (FCodeParser && FCodeParser->IsMainModule()) || FSourcePaths->Count() == 0)
        return;
    MakeSearchLists();
    TSourceSearchContext search;
    search.Compiler = g->Compiler();
    search.ExcludedSearchDirs = g->ExcludedSearchDirs().get();
    // The form is expected beside the unit's own file: "C:\P\Main.pas" with the extension ".dfm"
    // gives "C:\P\Main.dfm".
    const std::string formFile = ChangeFileExt(FSourcePaths->Get(0), FFormExtension);
    if (!LocateSourceFile(formFile, FMainFileDir, *FSearchDirsList, false, true, FFormPath,
                          FExcludedFilesList.get(), search)) {
        FFilesNotFound->Add(FFormPath);
        return;
    }
    LoadFormFile(FFormPath);
    UpdateProgress("Parsing form file: ", DfmName());
    ParseFormFile();
}

void TSourceModule::ParseFormFile() {
    Parser().ParseFormFile(FFormLines.SaveToText(), FModuleIndex, DfmName());
    // Tells the end of Examine to keep the parser, whose symbols the form's values were resolved
    // against.
    FFormLoaded = true;
}

} // namespace rux

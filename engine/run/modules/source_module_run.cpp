/*
 * Sets up the module list of one analysis run and makes it reachable for the rest of the engine.
 * The constructor installs the location queries, the parser services and the current list, keeping
 * what each replaced; the destructor puts those back. Runs that overlap must therefore end in the
 * reverse order of their creation.
 */
#include "engine/run/modules/source_module_run.h"

#include <atomic>

#include "engine/run/modules/source_module.h"
#include "engine/run/project/namespace_handler.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/platform/windows_path.h"

namespace rux {

namespace {

std::atomic<const TSourceModuleList*> GCurrentModules{nullptr};

} // namespace

const TSourceModuleList* CurrentSourceModules() {
    return GCurrentModules.load(std::memory_order_acquire);
}

TDelphiSourceFileType SourceTypeOfPath(std::string_view Path) {
    const std::string_view ext = ExtractFileExt(Path);
    if (SameTextAscii(ext, ".dpr")) return TDelphiSourceFileType::sfProject;
    if (SameTextAscii(ext, ".dpk")) return TDelphiSourceFileType::sfPackage;
    return TDelphiSourceFileType::sfUnit;
}

TSourceModuleRun::TSourceModuleRun(TModuleRunContext Context)
    : FModules(std::make_shared<TSourceModuleList>(std::move(Context))), FQueries(*FModules),
      FHostServices(*FModules) {
    // Thrown before anything is installed, since the destructor does not run after a failed
    // constructor and could not undo it.
    if (!FModules->Context().Globals) throw EInternalError("Source modules need the analysis globals");
    if (const INamespaceHandler& handler = FModules->Context().NamespaceHandler) {
        // The handler may outlive this run. A weak pointer neither keeps the list alive nor
        // dangles: once the list is gone, lookups answer -1.
        std::weak_ptr<TSourceModuleList> weak = FModules;
        handler->SetModuleLookup([weak](std::string_view Name) {
            const std::shared_ptr<TSourceModuleList> list = weak.lock();
            return list ? list->IndexOf(Name) : -1;
        });
    }
    FPreviousQueries = RunQueriesSlot().Install(&FQueries);
    FPreviousHostServices = ParserHostServicesSlot().Install(&FHostServices);
    FPreviousModules = GCurrentModules.exchange(FModules.get(), std::memory_order_acq_rel);
}

TSourceModuleRun::~TSourceModuleRun() {
    // Runs before the members are destroyed, so the slots stop pointing at FQueries and
    // FHostServices while both still exist.
    GCurrentModules.store(FPreviousModules, std::memory_order_release);
    ParserHostServicesSlot().Install(FPreviousHostServices);
    RunQueriesSlot().Install(FPreviousQueries);
}

TSourceModule& TSourceModuleRun::ExamineStartModule(const std::string& MainPath) {
    // "Main.dpr" in whatever folder gives the name "Main".
    const std::string name(ExtractFileName(ChangeFileExt(MainPath, "")));
    TSourceModule& start = FModules->CreateModule(0, SourceTypeOfPath(MainPath), name, MainPath);
    start.Examine();
    return start;
}

void TSourceModuleRun::AfterAllParsing() {
    for (std::int32_t i = 0; i < FModules->Count(); ++i)
        FModules->GetSrcModule(i)->AfterAllParsing();
}

} // namespace rux

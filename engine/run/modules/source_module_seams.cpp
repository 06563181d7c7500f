// The run's seams of the source modules: the module list and the parser's services made in the
// preparation, the parse from the start module, the modules that were never loaded, the location and
// suppression queries, and the modules' steps after the parse and after the reports.
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/module_element.h"
#include "engine/predefined/element_pools.h"
#include "engine/run/analysis/code_handler.h"
#include "engine/run/analysis/run_seams.h"
#include "engine/run/modules/code_parser_binding.h"
#include "engine/run/modules/duplicate_lines.h"
#include "engine/run/modules/source_module.h"
#include "engine/run/modules/source_module_run.h"
#include "engine/run/modules/uses_in_units.h"
#include "foundation/platform/windows_path.h"

namespace rux {
namespace {

// The modules of the running analysis; nil between runs. Without them (the passes run on their own)
// every module but System counts as reported and no line as suppressed.
const TSourceModuleList* RunModules() {
    return CurrentSourceModules();
}

} // namespace

void SeamPrepareRunServices(TCodeHandler& Handler) {
    TModuleRunContext context;
    context.Globals = &Handler.Globals();
    context.MainFileDir = ExtractFileDir(Handler.MainPath());
    context.DirHandler = Handler.DirHandler();
    context.NamespaceHandler = Handler.NamespaceHandler();
    context.Structures = &Handler.Structures();
    context.AllSourceObjects = Handler.AllSourceObjects();
    context.ParserFactory = CodeParserFactory();
    // A second preparation replaces the first run's modules (and their installed services) first.
    Handler.SetSourceModules(nullptr);
    Handler.SetSourceModules(std::make_unique<TSourceModuleRun>(std::move(context)));
}

void SeamResetSourceModuleUses() {
    UsesInUnits().Clear();
}

void SeamExamineStartModule(TCodeHandler& Handler) {
    if (TSourceModuleRun* modules = Handler.SourceModules()) modules->ExamineStartModule(Handler.MainPath());
}

void SeamAddModulesNotLoaded(TCodeHandler& Handler) {
    const TSourceModuleRun* modules = Handler.SourceModules();
    if (!modules) return;
    TIdList& list = *Handler.Globals().AllIds().ModulesList;
    const TSourceModuleList& m = modules->Modules();
    for (std::int32_t i = 0; i < m.Count(); ++i)
        if (!m.GetSrcModuleLoaded(i))
            list.AddId(TakePooledModule(m.GetCodeName(i), UndefinedLoc, TElementFlags::efUnit_Module));
}

std::string SeamModuleFirstSourcePath(TModuleIndex Module) {
    const TSourceModuleList* m = RunModules();
    return m ? m->GetMainPath(Module) : std::string();
}

bool SeamModuleReported(TModuleIndex Module) {
    const TSourceModuleList* m = RunModules();
    if (!m) return Module != kNoModule && Module != kPredefinedModule;
    return TSourceLocationQueries(*m).ModuleReportedOfIndex(Module);
}

bool SeamLineSilenced(TLoc Loc, TDgxReport Report, std::int64_t Section) {
    const TSourceModuleList* m = RunModules();
    return m && TSourceLocationQueries(*m).LineSilenced(Loc, Report, Section);
}

bool SeamLineSilencedForAllReports(TLoc Loc) {
    const TSourceModuleList* m = RunModules();
    return m && TSourceLocationQueries(*m).LineSilencedForAllReports(Loc);
}

bool SeamDeclarationSilencedForAllReports(const TAbsElement* Element) {
    const TSourceModuleList* m = RunModules();
    return m && TSourceLocationQueries(*m).IsElementDeclTotallySuppressed(Element);
}

bool SeamIsElementDeclSuppressed(const TAbsElement* Element, TDgxReport Report, std::int64_t Section) {
    const TSourceModuleList* m = RunModules();
    return m && TSourceLocationQueries(*m).IsElementDeclSuppressed(Element, Report, Section);
}

bool SeamIsElementDeclTotallySuppressed(const TAbsElement* Element) {
    const TSourceModuleList* m = RunModules();
    return m && TSourceLocationQueries(*m).IsElementDeclTotallySuppressed(Element);
}

void SeamFilterDuplicateLines(TCodeHandler& Handler) {
    const IAutoStringList& lines = Handler.Globals().DuplicateLines();
    if (const TSourceModuleRun* modules = Handler.SourceModules(); modules && lines)
        FilterDuplicateLines(*lines, modules->Queries());
}

void SeamAfterAllParsing(TCodeHandler& Handler) {
    if (TSourceModuleRun* modules = Handler.SourceModules()) modules->AfterAllParsing();
}

void SeamReleaseRunModel(TCodeHandler& Handler) {
    Handler.SetSourceModules(nullptr);
}

} // namespace rux

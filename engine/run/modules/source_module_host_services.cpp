/*
 * Answers the parser's questions about modules and stores what it reports, by turning a module
 * index into an entry of the run's module list and forwarding the call. ModuleOf is the common
 * step: where it finds no module, a question gets null or false and a report is dropped. Unit file
 * paths and buffer arguments bypass the list.
 */
#include "engine/run/modules/source_module_host_services.h"

#include "engine/checks/buffer_arguments.h"
#include "engine/model/analysis_globals.h"
#include "engine/model/elements/subprogram.h"
#include "engine/run/modules/source_module.h"
#include "engine/run/modules/source_module_list.h"
#include "engine/run/modules/uses_in_units.h"
#include "engine/run/project/namespace_handler.h"

namespace rux {

TSourceModule* TSourceModuleHostServices::ModuleOf(TModuleIndex Module) const {
    return Module < 0 ? nullptr : FModules.GetSrcModule(Module);
}

TModuleIndex TSourceModuleHostServices::ModuleIndexOfName(std::string_view Name) const {
    return FModules.ModuleIndexOfName(Name);
}

const TDynPointerArray* TSourceModuleHostServices::InterfacedIdsOfModule(TModuleIndex Module) const {
    const TSourceModule* m = ModuleOf(Module);
    return m ? m->InterfacedIds().get() : nullptr;
}

bool TSourceModuleHostServices::ScopedEnumsAt(TModuleIndex Module, TExpandedLine Line) const {
    const TSourceModule* m = ModuleOf(Module);
    return m && m->ScopedEnums(Line);
}

void TSourceModuleHostServices::NoteSubprogramCodeBegins(TModuleIndex Module, const TAbsSubprog* Sub,
                                                         TExpandedLine Line) {
    if (TSourceModule* m = ModuleOf(Module)) m->AddSubprogramCode({Line, Line, Sub});
}

void TSourceModuleHostServices::NoteSubprogramCodeEnds(TModuleIndex Module, const TAbsSubprog* Sub,
                                                       TExpandedLine Line) {
    if (TSourceModule* m = ModuleOf(Module)) m->NoteSubprogramCodeEnds(Sub, Line);
}

void TSourceModuleHostServices::NoteEmptyInterface(TModuleIndex Module) {
    if (TSourceModule* m = ModuleOf(Module)) m->SetEmptyInterface(true);
}

void TSourceModuleHostServices::SetCurrentUnitDefaultNamespace(std::string_view Namespace) {
    // Without a handler the namespace is dropped.
    if (const INamespaceHandler& handler = FModules.Context().NamespaceHandler)
        handler->SetCurrentUnitDefaultNamespace(std::string(Namespace));
}

void TSourceModuleHostServices::AddUsesInUnit(std::string_view UnitName, std::string_view Path) {
    UsesInUnits().Add(UnitName, Path);
}

bool TSourceModuleHostServices::IsBufferArgument(const TAbsSubprog* Sub, int32_t ArgIndex) const {
    // The qualifier is needed: the bare name would find this method first and call itself without
    // end.
    return rux::IsBufferArgument(Sub, ArgIndex);
}

} // namespace rux

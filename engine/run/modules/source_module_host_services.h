// What the parser asks of the run, answered from the run's source modules: module indexes by name, the
// interface declarations and scoped-enumeration switches of a module, the code ranges of subprograms,
// empty interfaces, the current unit's scope and the "uses ... in" files; and the checks' buffer arguments.
#pragma once

#include "engine/parser/parser_host_services.h"

namespace rux {

class TSourceModule;
class TSourceModuleList;

class TSourceModuleHostServices final : public TParserHostServices {
public:
    explicit TSourceModuleHostServices(TSourceModuleList& Modules) : FModules(Modules) {}

    TModuleIndex ModuleIndexOfName(std::string_view Name) const override;
    const TDynPointerArray* InterfacedIdsOfModule(TModuleIndex Module) const override;
    bool ScopedEnumsAt(TModuleIndex Module, TExpandedLine Line) const override;
    void NoteSubprogramCodeBegins(TModuleIndex Module, const TAbsSubprog* Sub, TExpandedLine Line) override;
    void NoteSubprogramCodeEnds(TModuleIndex Module, const TAbsSubprog* Sub, TExpandedLine Line) override;
    void NoteEmptyInterface(TModuleIndex Module) override;
    void SetCurrentUnitDefaultNamespace(std::string_view Namespace) override;
    void AddUsesInUnit(std::string_view UnitName, std::string_view Path) override;
    // From the checks' table of library routines with buffer arguments.
    bool IsBufferArgument(const TAbsSubprog* Sub, int32_t ArgIndex) const override;

private:
    TSourceModule* ModuleOf(TModuleIndex Module) const;

    TSourceModuleList& FModules;
};

} // namespace rux

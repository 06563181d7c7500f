// What the parser asks of the layers above it: the run's source modules (their names, interface
// declarations, scoped-enumeration switches and subprogram code ranges), the namespace handler, the
// process-wide lists of "uses ... in" files, and the checks' table of buffer arguments. The run installs
// its answers (TScopedService) for the time of an analysis; tests install fakes over small in-memory
// modules. The fallback answers as for a run without any loaded module.
//
// An installed instance also carries the run's indexes over the identifier lists, so that they live
// exactly as long as the run that filled the lists; the fallback keeps none and walks the lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/services/service_slot.h"
#include "engine/model/source_location.h"
#include "engine/parser/id_list_index.h"

namespace rux {

class TAbsSubprog;
class TCloneCodeManager;
class TDynPointerArray;

class TParserHostServices {
public:
    TParserHostServices() = default;
    virtual ~TParserHostServices() = default;
    TParserHostServices(const TParserHostServices&) = delete;
    TParserHostServices& operator=(const TParserHostServices&) = delete;

    // The index of the first source module of the run's module list whose name equals Name (ignoring
    // case), -1 when none is loaded.
    virtual TModuleIndex ModuleIndexOfName(std::string_view /*Name*/) const { return kNoModule; }
    // The interface declarations of a module (the elements that other modules import), nil when the
    // module is unknown.
    virtual const TDynPointerArray* InterfacedIdsOfModule(TModuleIndex /*Module*/) const { return nullptr; }
    // Scoped enumerations ({$SCOPEDENUMS ON}) are in force at the line of the module.
    virtual bool ScopedEnumsAt(TModuleIndex /*Module*/, TExpandedLine /*Line*/) const { return false; }
    // The body of a subprogram (or module block) begins at Line: the module appends it to its list of
    // subprograms with code, with Line as its first and, until NoteSubprogramCodeEnds, last code line.
    virtual void NoteSubprogramCodeBegins(TModuleIndex /*Module*/, const TAbsSubprog* /*Sub*/,
                                          TExpandedLine /*Line*/) {}
    // The body of a subprogram with code ends at Line (the module's list of subprograms with code).
    virtual void NoteSubprogramCodeEnds(TModuleIndex /*Module*/, const TAbsSubprog* /*Sub*/,
                                        TExpandedLine /*Line*/) {}
    // The unit's interface part is empty (interface directly followed by implementation).
    virtual void NoteEmptyInterface(TModuleIndex /*Module*/) {}
    // The scope part of the name of the unit being parsed ("Vcl" for Vcl.Forms).
    virtual void SetCurrentUnitDefaultNamespace(std::string_view /*Namespace*/) {}
    // A "uses Name in 'Path'" entry of a program.
    virtual void AddUsesInUnit(std::string_view /*UnitName*/, std::string_view /*Path*/) {}
    // Scope is a unit scope of the run (Vcl in Vcl.Forms), so that Forms names the unit Vcl.Forms.
    virtual bool IsUnitScope(std::string_view /*Scope*/) const { return false; }
    // The value argument ArgIndex (0-based) of the called routine is an output buffer.
    virtual bool IsBufferArgument(const TAbsSubprog* /*Sub*/, int32_t /*ArgIndex*/) const { return false; }
    // The run's collector of the reported subprograms' code tokens; nil when no check asks for them.
    virtual TCloneCodeManager* CloneCodeManager() const { return nullptr; }

    // The identifier-list indexes of this run; nil for the fallback, whose callers walk the lists.
    virtual TIdListIndexes* ListIndexes() { return &FIndexes; }

private:
    TIdListIndexes FIndexes;
};

TServiceSlot<TParserHostServices>& ParserHostServicesSlot();
inline TParserHostServices& ParserHostServices() {
    return ParserHostServicesSlot().Get();
}

} // namespace rux

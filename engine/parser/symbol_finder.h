// PSymbolFinder: which element an identifier denotes where the parser meets it. Four sources combine:
// the module's symbol table (predefined identifiers, used units, own and local declarations), the
// members of the type that steers the lookup after a point, the types of the objects of enclosing with
// statements, and the members of the class of the method being parsed. It also finds implementations
// for declarations, generic instances, nested types and the declarations of a named module, and keeps
// the local symbols of subprograms in step with the parser context's subprogram stack.
//
// Each code parser owns one finder; the form-file parser borrows it (InDFM). No lookup throws: a missing
// name gives nil.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/model/elements/abs_element.h"
#include "engine/model/source_location.h"
#include "engine/parser/symbol_table.h"
#include "foundation/exceptions.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsBaseElement;
class TAbsElement;
class TAbsPascalVariable;
class TAbsSubprog;
class TAbsTypedElement;
class TCodeStructures;
class TParserContext;
class TPascalFunction;
class TPascalProcedure;
class TPascalPropertyInstance;
class TPascalType;
class TRefRegistrator;
class TStringList;
class TWithStack;

// An element found for a type name slot that holds no type.
class EInvalidCast : public ERuxError {
public:
    EInvalidCast() : ERuxError("Invalid class typecast") {}
};

class TSymbolFinder {
public:
    // Structures receives the anomalies of with statements (may be nil).
    TSymbolFinder(TParserContext& Context, TRefRegistrator* RefRegistrator, TCodeStructures* Structures);

    TSymbolTable& SymbolTable() { return FSymbolTable; }
    TRefRegistrator* RefRegistrator() const { return FRefRegistrator; }
    void SetInDFM(bool V) { FInDFM = V; }
    // Module indexes of all used units in the order added.
    std::span<const TModuleIndex> UsesList() const { return FUsesList; }

    void AddSymbol(TAbsElement* Obj) { FSymbolTable.AddSymbol(Obj); }
    void RemoveSymbol(const TAbsElement* Obj) { FSymbolTable.RemoveSymbol(Obj); }
    void SetModIndex(TModuleIndex M) { FSymbolTable.SetModIndex(M); }
    bool InSymbolTable(int32_t NameKey) const { return FSymbolTable.GetSymbol(NameKey) != nullptr; }
    // A member of the class of the outermost method being parsed or of the type of a with object: a name
    // of the scope, which no symbol table holds, and which hides a unit of the same name. Looks only.
    bool IsMemberOfScope(int32_t NameKey, const TWithStack* WithStack) const;
    bool ExistsReplaced(int32_t NameKey, int32_t& StartIndex, TAbsElement*& Obj) const {
        return FSymbolTable.ExistsReplaced(NameKey, StartIndex, Obj);
    }
    // The interface symbols of every listed module (the entry objects are module indexes).
    void AddSymbolsFromUsesList(const TStringList& UsesList);
    // In local scope: the pending locals of the current subprogram enter the table, in registration
    // order, and the pending list is emptied.
    void PushPendingLocalSymbols();
    void PopLocalSymbols(int32_t NumToPop);

    // The table's element of the key, which must be a type: nil for an empty slot, EInvalidCast for a
    // slot that holds anything else.
    TPascalType* FindStrucTuredType(int32_t NameKey) const;
    // A member type of Owner with the key, else of its outer types in turn.
    TPascalType* FindInnerType(int32_t NameKey, TPascalType* Owner) const;
    TPascalFunction* FindLocalForwardFunc(std::string_view Name, const TAbsSubprog* CurrSub) const;
    TPascalProcedure* FindLocalForwardProc(std::string_view Name, const TAbsSubprog* CurrSub) const;
    TAbsSubprog* FindImplementedMethod(int32_t NameKey, TPascalIdKind Kind, TPascalType* Owner,
                                       int32_t NumGenParameters, bool ForceIsClassMethod) const;
    TAbsSubprog* FindImplementedSub(int32_t NameKey, TPascalIdKind Kind, TModuleIndex ModIndex);
    TAbsBaseElement* ExistsGenericInstance(const TAbsBaseElement& GenericTemplate,
                                           std::span<TPascalType* const> Types) const;
    TPascalPropertyInstance* CreatePropertyInstance(TAbsBaseElement* Member, TAbsPascalVariable* StrucVar);

    // The lookup: see the header comment of the implementation for the order of the sources.
    // NameAfterDot tells that the name is written after a dot: what stands before the dot qualifies
    // it, so that a with statement around it cannot make it ambiguous.
    TAbsElement* FindSymbol(int32_t NameKey, bool& IsSelf, const TWithStack* WithStack = nullptr,
                            TModuleIndex ForceModIndex = -1, bool ForceSymbolTableUse = false,
                            bool ForceIsType = false, bool NameAfterDot = false);

    // Elements of a module by name, as unit-qualified names find them.
    TAbsElement* FindInModule(int32_t NameKey, TModuleIndex ModIndex) const;

private:
    TAbsElement* FindSymbolOf(int32_t NameKey, bool& IsSelf, const TWithStack* WithStack,
                              TModuleIndex ForceModIndex, bool ForceSymbolTableUse, bool ForceIsType,
                              bool NameAfterDot);
    // Most elements found are neither methods nor members met inside a with block: they are taken as
    // found, inline.
    TAbsElement* FinalSteps(TAbsElement* Q, int32_t NameKey, const TWithStack* WithStack, bool NameAfterDot) {
        if (!Q || (!Q->IsMethod() && !(WithStack && FStructures && Q->IsMember()))) return Q;
        return FinalStepsOfMember(Q, NameKey, WithStack, NameAfterDot);
    }
    [[gnu::noinline]] TAbsElement* FinalStepsOfMember(TAbsElement* Q, int32_t NameKey,
                                                      const TWithStack* WithStack, bool NameAfterDot);
    TAbsBaseElement* FindTypeMember(int32_t NameKey, const TAbsSubprog* CallingSub, bool& Stop,
                                    const TWithStack* WithStack, TAbsTypedElement* T);
    TAbsBaseElement* FindWithTypeMember(int32_t NameKey, const TAbsSubprog* CallingSub, bool& Stop,
                                        const TWithStack* WithStack);
    TAbsBaseElement* NewFieldInstance(TAbsBaseElement* Member, TAbsPascalVariable* StrucVar);
    TAbsBaseElement* InstanceFor(TAbsBaseElement* Member, TAbsPascalVariable* Var, bool Reuse,
                                 bool KeepOther);

    TParserContext& FContext;
    bool FInDFM = false;
    TRefRegistrator* FRefRegistrator;
    TCodeStructures* FStructures;
    TSymbolTable FSymbolTable;
    std::vector<TModuleIndex> FUsesList;
    std::vector<TAbsSubprog*> FCandidates; // reused buffer
    // The name key of "self" once the name table has it; keys stay while the finder lives.
    int32_t FSelfKey = -1;
};
using ISymbolFinder = std::shared_ptr<TSymbolFinder>;

} // namespace rux

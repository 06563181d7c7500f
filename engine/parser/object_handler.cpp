/*
 * Turns declarations into elements of the code model while the parser reads them. Each Add method
 * takes an element from its pool and appends it to the identifier list of its kind; depending on
 * kind and scope, it also registers the element as a symbol and records it among the interfaced
 * identifiers. Methods without a name parameter use the current token, so they must be called
 * while the parser still stands on the identifier. The declaration context supplies the class
 * member marker, which the member methods read and then pop. AddAnObject selects one of these
 * methods by element class.
 */
#include "engine/parser/object_handler.h"

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/module_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/jump_label.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/symbol_finder.h"
#include "engine/predefined/element_pools.h"
#include "foundation/exceptions.h"

namespace rux {

namespace {

// Raises EInternalError when there are no analysis globals or their lists are not initialized, so
// callers can use the result unchecked.
TIdentifierLists& Lists() {
    TAnalysisGlobals* g = AnalysisGlobals();
    if (!g || !g->AllIds().Initialized()) throw EInternalError("No identifier lists to add a declaration to");
    return g->AllIds();
}

} // namespace

TObjectHandler::TObjectHandler(TParserContext& Context, TRefRegistrator* RefRegistrator,
                               TSymbolFinder* SymbolFinder)
    : FContext(Context), FRefRegistrator(RefRegistrator), FSymbolFinder(SymbolFinder) {}

// Must be read before the marker is popped, which is why the member methods create their element
// first and pop afterwards.
bool TObjectHandler::ClassMemberFlag() const {
    return FContext.InMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
}

// Does nothing outside the interface scope, or when the context has no list of interfaced
// identifiers.
void TObjectHandler::Interfaced(TAbsBaseElement* Obj) {
    if (FContext.CurrScope() != TElementFlags::efInterfaced_Scope) return;
    if (const IDynPointerArray& ids = FContext.InterfacedIds()) ids->Add(Obj);
}

TPascalConstant* TObjectHandler::AddConst(TLoc Loc, TPascalType* ClassOwner, bool IsResource) {
    TPascalConstant* c = TakePooledConstant(FContext.CurrTokenString(), Loc, FContext.CurrScope(),
                                            TPascalKindOfType::ktUnknown);
    c->SetIsResourceString(IsResource);
    Lists().ConstsList->AddId(c);
    // A constant declared inside a class goes only into the constants list; its bare name does not
    // become a symbol of the surrounding scope.
    if (!ClassOwner) {
        FContext.RegisterSymbol(c);
        Interfaced(c);
    }
    // The resource string context ends with each constant, so it has to be set again for the next
    // one.
    FContext.PopMinorDeclType(TMinorDeclType::dtResourceString);
    return c;
}

TPascalConstant* TObjectHandler::AddEnumConst(TLoc Loc, TAbsBaseElement* Owner) {
    TPascalConstant* c = TakePooledConstant(FContext.CurrTokenString(), Loc, FContext.CurrScope(),
                                            TPascalKindOfType::ktUnknown);
    c->SetIsEnumerated(true);
    // The IsTyped test guards the downcast; with a null or untyped Owner the constant stays
    // without an owner here.
    if (Owner && Owner->IsTyped()) c->SetOwner(static_cast<TAbsTypedElement*>(Owner));
    Lists().ConstsList->AddId(c);
    // Where scoped enumerations are on at the line of the declaration, the value is not visible by
    // its bare name, so it is neither registered nor listed as interfaced.
    if (!ParserHostServices().ScopedEnumsAt(Loc.GetModule(), Loc.GetLine())) {
        FContext.RegisterSymbol(c);
        Interfaced(c);
    }
    return c;
}

// Unlike AddVar, this does not register a symbol. A type with a ClassOwner is also kept out of the
// interfaced identifiers.
TPascalType* TObjectHandler::AddType(std::string_view Name, TPascalType* ClassOwner, TLoc Loc) {
    TPascalType* t = TakePooledType(Name, Loc, FContext.CurrScope(), TPascalKindOfType::ktUnknown);
    Lists().TypesList->AddId(t);
    if (!ClassOwner) Interfaced(t);
    return t;
}

TPascalVariable* TObjectHandler::AddVar(TLoc Loc) {
    TPascalVariable* v = TakePooledVariable(FContext.CurrTokenString(), Loc, FContext.CurrScope());
    Lists().VarsList->AddId(v);
    FContext.RegisterSymbol(v);
    Interfaced(v);
    return v;
}

// A field is reached through its structure, so it goes into the fields list alone and is not
// registered as a symbol.
TPascalField* TObjectHandler::AddField(TLoc Loc, std::string_view Name, TElementFlags StrucScope,
                                       bool IsClassData) {
    TPascalField* f = TakePooledField(Name, Loc, FContext.CurrScope(), StrucScope, IsClassData);
    Lists().FieldsList->AddId(f);
    return f;
}

TPascalProperty* TObjectHandler::AddProperty(std::string_view Name, TLoc Loc, TElementFlags StrucScope) {
    TPascalProperty* p = TakePooledProperty(Name, Loc, FContext.CurrScope(), StrucScope, ClassMemberFlag());
    Lists().PropsList->AddId(p);
    // The marker applies to one member; left in place, it would make the next member a class
    // member too.
    FContext.PopMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
    return p;
}

// The parameter itself always gets the local scope, whatever scope is being parsed. The context's
// scope only decides whether it is registered as a symbol.
TPascalParameter* TObjectHandler::AddParameter(TLoc Loc, TElementFlags TypeOfParam) {
    TPascalParameter* p =
        TakePooledParameter(FContext.CurrTokenString(), Loc, TElementFlags::efLocal_Scope, TypeOfParam);
    Lists().ParamsList->AddId(p);
    const TElementFlags scope = FContext.CurrScope();
    // Headings of the interface part register their parameters when the implementation is parsed.
    if (scope != TElementFlags::efSystem_Scope && scope != TElementFlags::efInterfaced_Scope)
        FContext.RegisterSymbol(p);
    return p;
}

// For a parameter that already exists: it is entered in the parameter list and linked with Sub in
// both directions. No symbol is registered here.
void TObjectHandler::AdoptParameter(TPascalParameter* P, TAbsSubprog* Sub) {
    Lists().ParamsList->AddId(P);
    P->SetSubProgOwner(Sub);
    Sub->AddParam(P);
}

TJumpLabel* TObjectHandler::AddLabel(TLoc Loc) {
    TJumpLabel* l = TakePooledJumpLabel(FContext.CurrTokenString(), Loc, FContext.CurrScope());
    Lists().LabelsList->AddId(l);
    FContext.RegisterSymbol(l);
    return l;
}

// A module takes the given ModuleType where other elements take the current scope, and it is not
// registered as a symbol here.
TModule* TObjectHandler::AddModule(std::string_view Name, TLoc Loc, TElementFlags ModuleType) {
    TModule* m = TakePooledModule(Name, Loc, ModuleType);
    Lists().ModulesList->AddId(m);
    return m;
}

TAbsSubprog* TObjectHandler::AddProc(std::string_view Name, TLoc Loc) {
    TPascalProcedure* p = TakePooledProcedure(Name, Loc, FContext.CurrScope());
    Lists().ProcsList->AddId(p);
    // Routines are registered through the symbol finder and not through the context; without a
    // finder the routine is only in its list.
    if (FSymbolFinder) FSymbolFinder->AddSymbol(p);
    return p;
}

TAbsSubprog* TObjectHandler::AddFunc(std::string_view Name, TLoc Loc) {
    TPascalFunction* f = TakePooledFunction(Name, Loc, FContext.CurrScope());
    Lists().FuncsList->AddId(f);
    if (FSymbolFinder) FSymbolFinder->AddSymbol(f);
    return f;
}

TPascalConstructor* TObjectHandler::AddConstructor(std::string_view Name, TLoc Loc,
                                                   TElementFlags StrucScope) {
    TPascalConstructor* c =
        TakePooledConstructor(Name, Loc, FContext.CurrScope(), ClassMemberFlag(), StrucScope);
    Lists().ConstructorsList->AddId(c);
    // Popped only now because ClassMemberFlag was read for the constructor above.
    FContext.PopMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
    return c;
}

TPascalDestructor* TObjectHandler::AddDestructor(std::string_view Name, TLoc Loc, TElementFlags StrucScope) {
    TPascalDestructor* d =
        TakePooledDestructor(Name, Loc, FContext.CurrScope(), ClassMemberFlag(), StrucScope);
    Lists().DestructorsList->AddId(d);
    FContext.PopMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
    return d;
}

TPascalStrucProcedure* TObjectHandler::AddStrucProcedure(std::string_view Name, TLoc Loc,
                                                         TElementFlags StrucScope) {
    TPascalStrucProcedure* p =
        TakePooledStrucProcedure(Name, Loc, FContext.CurrScope(), ClassMemberFlag(), StrucScope);
    Lists().StrucProcsList->AddId(p);
    FContext.PopMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
    return p;
}

// OwnerIsInterface is handed on to the pooled function; apart from that the steps are those of
// AddStrucProcedure.
TPascalStrucFunction* TObjectHandler::AddStrucFunction(std::string_view Name, TLoc Loc,
                                                       TElementFlags StrucScope, bool OwnerIsInterface) {
    TPascalStrucFunction* f = TakePooledStrucFunction(Name, Loc, FContext.CurrScope(), ClassMemberFlag(),
                                                      StrucScope, OwnerIsInterface);
    Lists().StrucFuncsList->AddId(f);
    FContext.PopMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
    return f;
}

// Operators of a record are chained as overloads: the new one is linked to the latest operator
// already listed for the same Owner, and the name plays no part in that search. With a null Owner,
// or one that is not a record, the operator is only added to the list. Overloads may be null;
// otherwise it receives both ends of the new link.
TPascalOperator* TObjectHandler::AddStrucOperator(std::string_view Name, TLoc Loc, TElementFlags StrucScope,
                                                  TPascalType* Owner,
                                                  std::vector<TAbsBaseElement*>* Overloads) {
    TPascalOperator* op = TakePooledOperator(Name, Loc, FContext.CurrScope(), StrucScope);
    TIdList& operators = *Lists().OperatorsList;
    if (Owner && Owner->IsRecord()) {
        TAbsElement* prev = nullptr;
        // The index answers directly; without it the list is walked from the end, so both ways
        // yield the last operator of this Owner.
        if (TIdListIndexes* indexes = ParserHostServices().ListIndexes()) {
            prev = indexes->Of(operators).LastWithOwner(operators, Owner);
        } else {
            for (int32_t i = operators.NumItems() - 1; i >= 0 && !prev; --i) {
                TAbsElement* e = operators.GetListValue(i);
                // The type test has to come first, since Owner is read through a downcast.
                if (e && e->IsAbsBaseElementType() && static_cast<TAbsBaseElement*>(e)->Owner() == Owner)
                    prev = e;
            }
        }
        // Links are made pairwise. If A and B are already listed for the record, adding C links B
        // with C and appends B, then C, to Overloads.
        if (prev && prev->IsSubprog()) {
            auto* p = static_cast<TAbsSubprog*>(prev);
            p->SetOverloadedBy(op);
            p->SetDirective(TDirective::pdOverload, true);
            if (Overloads) Overloads->push_back(p);
            op->SetOverloads(p);
            op->SetDirective(TDirective::pdOverload, true);
            if (Overloads) Overloads->push_back(op);
        }
    }
    // Added after the search, so that the search sees earlier operators only.
    operators.AddId(op);
    return op;
}

// Single entry point for callers that hold only an element class. It has no owner to pass on, so
// types and constants are handled as if declared outside a class.
TAbsBaseElement* TObjectHandler::AddAnObject(TElementClass ElementClass, std::string_view Name, TLoc Loc,
                                             TElementFlags ClassScope, bool OwnerIsInterface) {
    switch (ElementClass) {
    case TElementClass::ecPascalType:
        return AddType(Name, nullptr, Loc);
    case TElementClass::ecPascalStrucProcedure:
        return AddStrucProcedure(Name, Loc, ClassScope);
    case TElementClass::ecPascalStrucFunction:
        return AddStrucFunction(Name, Loc, ClassScope, OwnerIsInterface);
    case TElementClass::ecPascalField:
        return AddField(Loc, Name, ClassScope, false);
    case TElementClass::ecPascalConstructor:
        return AddConstructor(Name, Loc, ClassScope);
    case TElementClass::ecPascalDestructor:
        return AddDestructor(Name, Loc, ClassScope);
    case TElementClass::ecPascalOperator:
        // With a null Owner the overload linking is skipped.
        return AddStrucOperator(Name, Loc, ClassScope, nullptr, nullptr);
    case TElementClass::ecPascalProperty:
        return AddProperty(Name, Loc, ClassScope);
    case TElementClass::ecPascalConstant:
        // Name is not used here; the constant is named after the current token.
        return AddConst(Loc, nullptr, false);
    default:
        // An element class without a case raises ERuxError, so the caller never gets a null
        // element for it.
        throw ERuxError("ERROR in AddObject");
    }
}

} // namespace rux

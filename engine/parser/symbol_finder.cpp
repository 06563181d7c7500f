// The lookup order of FindSymbol, in short: after a point, members of the steering type, then of the
// with types, come first. In a plain position a local symbol comes first, then a member of the steering
// type (inside with blocks the steer stack still holds the with types), then, for a name that the table
// lacks, the with types. Members of the class of the outermost method being parsed (with its ancestors
// and the class helpers of the used units) come before a non-local element of the table. In the table
// the module's own declaration of a name is never displaced; among the used units a later unit displaces
// an earlier one and the predefined identifiers.
#include "engine/parser/symbol_finder.h"

#include <string>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/member_name_keys.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/code_structures.h"
#include "engine/parser/class_queries.h"
#include "engine/parser/current_subprog.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/with_stack.h"
#include "foundation/ascii_case.h"
#include "foundation/string_list.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

TIdentifierLists* AllIds() {
    TAnalysisGlobals* g = AnalysisGlobals();
    return g && g->AllIds().Initialized() ? &g->AllIds() : nullptr;
}

TPascalType* AsType(TAbsElement* E) {
    return E && E->IsExactlyType() ? static_cast<TPascalType*>(E) : nullptr;
}

} // namespace

TSymbolFinder::TSymbolFinder(TParserContext& Context, TRefRegistrator* RefRegistrator,
                             TCodeStructures* Structures)
    : FContext(Context), FRefRegistrator(RefRegistrator), FStructures(Structures) {}

void TSymbolFinder::AddSymbolsFromUsesList(const TStringList& UsesList) {
    FSymbolTable.AddFromUsesList(UsesList);
    for (int32_t i = 0; i < UsesList.Count(); ++i)
        FUsesList.push_back(
            static_cast<TModuleIndex>(reinterpret_cast<std::intptr_t>(UsesList.GetObject(i))));
}

void TSymbolFinder::PushPendingLocalSymbols() {
    if (FContext.CurrScope() != TElementFlags::efLocal_Scope) return;
    TCurrentSubProg* rec = FContext.TopSubProgRecord();
    if (!rec) return;
    for (TAbsElement* e : rec->PendingLocals())
        FSymbolTable.AddLocalSymbol(e);
    rec->PendingLocals().clear();
}

void TSymbolFinder::PopLocalSymbols(int32_t NumToPop) {
    // A subprogram without body never had its locals pushed; they are pushed now so that the pop
    // removes exactly what was registered.
    PushPendingLocalSymbols();
    FSymbolTable.PopLocalSymbols(NumToPop);
}

TPascalType* TSymbolFinder::FindStrucTuredType(int32_t NameKey) const {
    TAbsElement* e = FSymbolTable.GetSymbol(NameKey);
    if (!e) return nullptr;
    if (!e->IsExactlyType()) throw EInvalidCast();
    return static_cast<TPascalType*>(e);
}

TPascalType* TSymbolFinder::FindInnerType(int32_t NameKey, TPascalType* Owner) const {
    const TPascalType* t = Owner;
    for (int step = 0; t && step < kMaxLinkChain; ++step) {
        TAbsBaseElement* m = t->GetTypeMember(NameKey, nullptr, FUsesList, true, -1, false);
        if (m && m->IsExactlyType()) return static_cast<TPascalType*>(m);
        t = t->NestedOuter();
    }
    return nullptr;
}

namespace {
template <class T>
T* FindLocalForward(const TIdList* List, std::string_view Name, const TAbsSubprog* CurrSub) {
    if (!List || !CurrSub) return nullptr;
    const TModuleIndex module = CurrSub->ModuleIndex();
    for (int32_t i = List->NumItems() - 1; i >= 0; --i) {
        TAbsElement* e = List->GetListValue(i);
        if (!e) continue;
        if (e->ModuleIndex() != module) return nullptr;
        if (!e->IsSubprog()) continue;
        auto* s = static_cast<TAbsSubprog*>(e);
        if (s->IsForward() && s->SubProgOwner() == CurrSub && SameTextAscii(s->Name(), Name))
            return static_cast<T*>(s);
    }
    return nullptr;
}
} // namespace

TPascalFunction* TSymbolFinder::FindLocalForwardFunc(std::string_view Name,
                                                     const TAbsSubprog* CurrSub) const {
    TIdentifierLists* ids = AllIds();
    return ids ? FindLocalForward<TPascalFunction>(ids->FuncsList.get(), Name, CurrSub) : nullptr;
}

TPascalProcedure* TSymbolFinder::FindLocalForwardProc(std::string_view Name,
                                                      const TAbsSubprog* CurrSub) const {
    TIdentifierLists* ids = AllIds();
    return ids ? FindLocalForward<TPascalProcedure>(ids->ProcsList.get(), Name, CurrSub) : nullptr;
}

TAbsSubprog* TSymbolFinder::FindImplementedMethod(int32_t NameKey, TPascalIdKind Kind, TPascalType* Owner,
                                                  int32_t NumGenParameters, bool ForceIsClassMethod) const {
    if (!Owner) return nullptr;
    if (NumGenParameters > 0) {
        NameKey =
            KeyOfName(AsciiLowerCase(NameOfKey(NameKey) + "<" + std::to_string(NumGenParameters) + ">"));
        if (NameKey < 0) return nullptr;
    }
    auto asSub = [](TAbsBaseElement* e) {
        return e && e->IsSubprog() ? static_cast<TAbsSubprog*>(e) : nullptr;
    };
    if (TAbsBaseElement* m = Owner->GetImplementedMethod(NameKey, Kind, ForceIsClassMethod)) return asSub(m);
    TIdentifierLists* ids = AllIds();
    if (!ids) return nullptr;
    for (TAbsElement* e : *ids->TypesList) {
        TPascalType* t = AsType(e);
        if (t && t != Owner && t->IsTypeAlias(Owner))
            return asSub(t->GetImplementedMethod(NameKey, Kind, ForceIsClassMethod));
    }
    return nullptr;
}

TAbsSubprog* TSymbolFinder::FindImplementedSub(int32_t NameKey, TPascalIdKind /*Kind*/,
                                               TModuleIndex ModIndex) {
    bool isSelf = false;
    TAbsElement* e = FindSymbol(NameKey, isSelf);
    if (!e || !e->IsSubprog() || e->ModuleIndex() != ModIndex) return nullptr;
    auto* s = static_cast<TAbsSubprog*>(e);
    if (s->Implemented() && !s->IsInterfaced()) return nullptr;
    return s;
}

TAbsBaseElement* TSymbolFinder::ExistsGenericInstance(const TAbsBaseElement& GenericTemplate,
                                                      std::span<TPascalType* const> Types) const {
    const std::string full = TAbsBaseElement::GetGenericInstanceFullName(GenericTemplate, Types);
    const int32_t key = KeyOfName(full);
    if (key < 0) return nullptr;
    TAbsElement* e = FSymbolTable.GetSymbol(key);
    return e && e->IsAbsBaseElementType() ? static_cast<TAbsBaseElement*>(e) : nullptr;
}

TPascalPropertyInstance* TSymbolFinder::CreatePropertyInstance(TAbsBaseElement* Member,
                                                               TAbsPascalVariable* StrucVar) {
    if (!Member || !StrucVar || !Member->IsExactlyProperty()) return nullptr;
    TPascalPropertyInstance* inst = static_cast<TPascalProperty*>(Member)->CreatePropertyInstance(StrucVar);
    if (inst) {
        if (TIdentifierLists* ids = AllIds()) ids->PropertyInstancesList->AddId(inst);
    }
    return inst;
}

TAbsBaseElement* TSymbolFinder::NewFieldInstance(TAbsBaseElement* Member, TAbsPascalVariable* StrucVar) {
    if (!Member || !StrucVar || !Member->IsExactlyField()) return nullptr;
    TPascalFieldInstance* inst = static_cast<TPascalField*>(Member)->CreateFieldInstance(StrucVar);
    if (inst) {
        if (TIdentifierLists* ids = AllIds()) ids->FieldInstancesList->AddId(inst);
    }
    return inst;
}

// A field or property member reached through Var: its instance for that variable. With Reuse the
// variable's existing instance of the name is taken before a new one is made, so that every access to
// one member of one variable, written with a point or inside a with statement, lands in one instance.
// Any other member is kept when KeepOther is set, else dropped.
TAbsBaseElement* TSymbolFinder::InstanceFor(TAbsBaseElement* Member, TAbsPascalVariable* Var, bool Reuse,
                                            bool KeepOther) {
    if (Member->IsExactlyField()) {
        if (Reuse)
            if (TAbsBaseElement* inst = Var->GetFieldInstance(Member->NameKey())) return inst;
        return NewFieldInstance(Member, Var);
    }
    if (Member->IsExactlyProperty()) {
        if (Reuse)
            if (TAbsBaseElement* inst = Var->GetPropertyInstance(Member->NameKey())) return inst;
        return CreatePropertyInstance(Member, Var);
    }
    return KeepOther ? Member : nullptr;
}

TAbsBaseElement* TSymbolFinder::FindTypeMember(int32_t NameKey, const TAbsSubprog* CallingSub, bool& Stop,
                                               const TWithStack* WithStack, TAbsTypedElement* T) {
    Stop = false;
    if (!T || !T->HasSource()) return nullptr;
    if (!T->IsExactlyType()) {
        Stop = FContext.CurrToken() != TToken::toRightPar;
        return nullptr;
    }
    const auto* type = static_cast<const TPascalType*>(T);
    const bool typecasted = FContext.PeekSteerPurpose() == TPurpose::puTypecasted;
    // A name no member list holds is spared the argument count and the walk through the type.
    TAbsBaseElement* m = MayBeMemberNameKey(NameKey)
                             ? type->GetTypeMember(NameKey, CallingSub, FUsesList, true,
                                                   FContext.ExpectedNumCallParams(), typecasted)
                             : nullptr;
    if (m) {
        const bool instanceMember = !m->IsNestedType() && !m->IsNestedConstant() && !m->IsClassVar() &&
                                    !m->IsSubprog() && !m->IsExactlyConstant();
        if (instanceMember && !FContext.InPropertyDeclaration()) {
            TAbsBaseElement* last = FContext.LastFound();
            // The token after a member (F(E.Name, X), E.Name + S) is read before the member is looked up,
            // and a comma or an operator forgets the element before the point: the member is then no
            // member of a with object either.
            const bool forgottenAfterDot = !last && FContext.Prev2Token() == TToken::toDot &&
                                           (parser_context_detail::TokenBit(FContext.CurrToken()) &
                                            parser_context_detail::kTokensForgettingLastFound);
            const bool throughVar =
                last && last->IsAnyVariableKind() &&
                (T == last->PasType() ||
                 (last->IsTyped() && T == static_cast<TAbsTypedElement*>(last)->BaseType())) &&
                T->IsStructure();
            if (throughVar) {
                if (!((m->IsExactlyField() && last->IsExactlyField()) ||
                      (m->IsExactlyProperty() && last->IsExactlyProperty())))
                    m = InstanceFor(m, static_cast<TAbsPascalVariable*>(last), true, true);
            } else if (WithStack && WithStack->Count() > 0 && !forgottenAfterDot) {
                // The object of the with entry whose type supplied the member; the oldest entry's when
                // none did.
                int32_t at = WithStack->Count() - 1;
                while (at > 0 && WithStack->PeekType(at) != T)
                    --at;
                TAbsBaseElement* v = WithStack->PeekItem(at);
                // As after a point, a property of an object that is a property stays the property itself,
                // and so does any member of an element of an array property (with Items[I] do).
                const bool propertyOfProperty =
                    v && ((v->IsExactlyProperty() && m->IsExactlyProperty()) ||
                          ((v->IsExactlyProperty() || v->IsExactlyPropertyInstance()) && !v->PasType()));
                if (!propertyOfProperty && v && v->IsAnyVariableKind()) {
                    // The instance of an earlier access is the same member only when the variable's own
                    // type supplied it (an inner with type can supply a namesake).
                    const bool ownType = T == v->PasType() ||
                                         (v->IsTyped() && T == static_cast<TAbsTypedElement*>(v)->BaseType());
                    m = InstanceFor(m, static_cast<TAbsPascalVariable*>(v), ownType, false);
                } else if (!propertyOfProperty && !(v && (v->IsExactlyType() || v->IsAnyFunction()))) {
                    // A function's result (with GetTree do) supplies its members as they are.
                    m = nullptr;
                }
            }
        }
        Stop = true;
        return m;
    }
    if (FInDFM) return nullptr;
    int numGeneric = 0;
    if (FContext.NextToken() == TToken::toLeftChevron && FContext.PossibleGenericsUse(numGeneric, true)) {
        const int32_t key =
            KeyOfName(AsciiLowerCase(NameOfKey(NameKey) + "<" + std::to_string(numGeneric) + ">"));
        if (key >= 0 && key != NameKey) return FindTypeMember(key, CallingSub, Stop, WithStack, T);
    }
    return nullptr;
}

TAbsBaseElement* TSymbolFinder::FindWithTypeMember(int32_t NameKey, const TAbsSubprog* CallingSub, bool& Stop,
                                                   const TWithStack* WithStack) {
    bool anyStop = false;
    for (int32_t i = WithStack->Count() - 1; i >= 0; --i) {
        TAbsTypedElement* t = WithStack->PeekType(i);
        if (!t || !t->IsExactlyType()) continue;
        bool stop = false;
        TAbsBaseElement* r = FindTypeMember(NameKey, CallingSub, stop, WithStack, t);
        anyStop = anyStop || stop;
        if (r) {
            Stop = true;
            return r;
        }
    }
    Stop = anyStop;
    return nullptr;
}

bool TSymbolFinder::IsMemberOfScope(int32_t NameKey, const TWithStack* WithStack) const {
    if (!MayBeMemberNameKey(NameKey)) return false;
    const TCurrentSubProg* bottom = FContext.GetBottomSubprogsStack();
    const TAbsSubprog* callingSub = bottom ? bottom->Sub() : nullptr;
    const auto has = [&](const TAbsTypedElement* T) {
        return T && T->IsExactlyType() &&
               static_cast<const TPascalType*>(T)->GetTypeMember(NameKey, callingSub, FUsesList, true, -1,
                                                                 false);
    };
    if (callingSub && has(callingSub->Owner())) return true;
    if (WithStack)
        for (int32_t i = WithStack->Count() - 1; i >= 0; --i)
            if (has(WithStack->PeekType(i))) return true;
    return false;
}

TAbsElement* TSymbolFinder::FindInModule(int32_t NameKey, TModuleIndex ModIndex) const {
    TIdentifierLists* ids = AllIds();
    if (!ids) return nullptr;
    TIdListIndexes* indexes = ParserHostServices().ListIndexes();
    auto findIn = [&](const TIdList* list) -> TAbsElement* {
        if (!list) return nullptr;
        if (indexes) return indexes->Of(*list).FirstInModule(*list, ModIndex, NameKey);
        for (TAbsElement* e : *list)
            if (e && e->NameKey() == NameKey && e->ModuleIndex() == ModIndex) return e;
        return nullptr;
    };
    if (FContext.InMinorDeclType(TMinorDeclType::dtTypeSpecification)) return findIn(ids->TypesList.get());
    for (const TIdList* list : {ids->ConstsList.get(), ids->TypesList.get(), ids->VarsList.get(),
                                ids->FuncsList.get(), ids->ProcsList.get()})
        if (TAbsElement* e = findIn(list)) return e;
    return nullptr;
}

TAbsElement* TSymbolFinder::FindSymbol(int32_t NameKey, bool& IsSelf, const TWithStack* WithStack,
                                       TModuleIndex ForceModIndex, bool ForceSymbolTableUse, bool ForceIsType,
                                       bool NameAfterDot) {
    if (NameKey == -1) return nullptr;
    IsSelf = false;
    if (FContext.InAttribute()) {
        const std::string name = NameOfKey(NameKey);
        if (!EndsWithTextAscii(name, "attribute")) {
            const int32_t key = KeyOfName(AsciiLowerCase(name + "Attribute"));
            if (key >= 0) {
                if (TAbsElement* hit = FindSymbolOf(key, IsSelf, WithStack, ForceModIndex,
                                                    ForceSymbolTableUse, ForceIsType, NameAfterDot))
                    return FinalSteps(hit, key, WithStack, NameAfterDot);
            }
        }
    }
    TAbsElement* q = FindSymbolOf(NameKey, IsSelf, WithStack, ForceModIndex, ForceSymbolTableUse, ForceIsType,
                                  NameAfterDot);
    return FinalSteps(q, NameKey, WithStack, NameAfterDot);
}

TAbsElement* TSymbolFinder::FindSymbolOf(int32_t NameKey, bool& IsSelf, const TWithStack* WithStack,
                                         TModuleIndex ForceModIndex, bool ForceSymbolTableUse,
                                         bool ForceIsType, bool NameAfterDot) {
    TPascalType* steer = FContext.CurrSteerType();
    TCurrentSubProg* bottom = FContext.GetBottomSubprogsStack();
    const TAbsSubprog* callingSub = bottom ? bottom->Sub() : nullptr;

    // A unit-qualified name is the unit's, also where a type steers the lookup (System.Sqrt in the
    // arguments of a function of a record that declares Sqrt); one that the unit's lists do not hold
    // (a generic type of a unit that was not parsed) goes on to the other sources.
    if (ForceModIndex != -1) {
        if (!steer) return FindInModule(NameKey, ForceModIndex);
        if (TAbsElement* inUnit = FindInModule(NameKey, ForceModIndex)) return inUnit;
    }

    // A nested type of the class or record being declared, or of its outer types.
    if (FContext.InMinorDeclType(TMinorDeclType::dtTypeDeclaration) && FContext.CurrClassRecordType()) {
        TPascalType* owner = FContext.CurrClassRecordType();
        TAbsBaseElement* m = owner->GetTypeMember(NameKey, nullptr, FUsesList, true, -1, false);
        if (m && m->IsExactlyType()) return m;
        if (TPascalType* inner = FindInnerType(NameKey, owner->NestedOuter())) return inner;
    }

    TAbsElement* q = nullptr;
    const TToken curr = FContext.CurrToken();
    // In a property declaration the names after read, write and the like are members; a type named there
    // (the property's type, TFunc<PTypeInfo, Pointer>) is looked up as any type is.
    const bool dotted = curr == TToken::toDot || FContext.PrevToken() == TToken::toDot ||
                        FContext.Prev2Token() == TToken::toDot ||
                        (FContext.InPropertyDeclaration() && !ForceIsType);
    if (dotted) {
        bool stop = false;
        TAbsBaseElement* r = FindTypeMember(NameKey, callingSub, stop, WithStack, steer);
        // A name after a point is a member of the type before it, also where that type does not show it
        // (TMyItem(Sender).Tag with TMyItem's ancestor in a unit not found): not a with object's namesake.
        const bool memberOfSteer = NameAfterDot && steer && steer->IsExactlyType() && steer->HasSource();
        if (!r && WithStack && !memberOfSteer) r = FindWithTypeMember(NameKey, callingSub, stop, WithStack);
        if (stop) return r;
        // A member of a type without source cannot be known; a name that heads the designator (X in
        // X.Member) is no member of the steering type and is looked up in the scope.
        const bool afterDot = FContext.PrevToken() == TToken::toDot || FContext.Prev2Token() == TToken::toDot;
        if (!r && steer && !steer->HasSource() && (afterDot || FContext.InPropertyDeclaration()))
            return nullptr;
        q = (ForceSymbolTableUse || FContext.PrevToken() != TToken::toDot) ? FSymbolTable.GetSymbol(NameKey)
                                                                           : r;
        // A member named after a point belongs to what stands before it. When that does not show it (a
        // member of an ancestor declared in a unit that was not found, a string helper's IsEmpty, the Add of
        // a generic list without source) it is neither a local of the routine that names it (Stream.Size is
        // not the local Size, Cases.Add not the nested Add), nor a routine of the scope (the intrinsic
        // Delete), nor a member of the method's own class. The values of an enumeration named through its
        // type (TAlign.alTop) are the exception.
        if (NameAfterDot && !ForceSymbolTableUse)
            return steer && steer->IsEnumType() && q && !q->IsAnyVariableKind() && !q->IsSubprog() ? q : r;
        if (q && q->IsLocal()) return q;
    } else {
        q = FSymbolTable.GetSymbol(NameKey);
        if (q) {
            if (q->IsLocal()) {
                // A with statement opens a scope inside the routine's: a member of its object hides a
                // local declared before it (with Tags[I] do case Kind of reads the tag's Kind).
                if (WithStack && WithStack->Count() > 0 &&
                    q->DeclarationBeginsLoc() < WithStack->PeekLocation(WithStack->Count() - 1)) {
                    bool stop = false;
                    if (TAbsBaseElement* r = FindWithTypeMember(NameKey, callingSub, stop, WithStack))
                        return r;
                }
                return q;
            }
            // A type named where only types are looked for is the one the scope declares, not a
            // namesake among the members of a type read before it.
            if (steer && !(ForceIsType && q->IsExactlyType())) {
                bool stop = false;
                if (TAbsBaseElement* r = FindTypeMember(NameKey, callingSub, stop, WithStack, steer))
                    return r;
            }
            // A member of a with object hides a routine or variable of the same name declared outside
            // the method (with Add do Assign(Source) calls the item's Assign, not the file routine).
            if (WithStack) {
                bool stop = false;
                if (TAbsBaseElement* r = FindWithTypeMember(NameKey, callingSub, stop, WithStack)) return r;
            }
        } else {
            bool stop = false;
            TAbsBaseElement* r = FindTypeMember(NameKey, callingSub, stop, WithStack, steer);
            if (!r && WithStack) r = FindWithTypeMember(NameKey, callingSub, stop, WithStack);
            q = r;
            if (stop) return q;
        }
    }

    // Members of the class of the outermost method being parsed.
    if (ForceIsType && q && q->IsExactlyType()) return q;
    if (!callingSub) return q;
    TAbsTypedElement* owner = callingSub->Owner();
    TPascalType* c = owner && owner->IsExactlyType() ? static_cast<TPascalType*>(owner) : nullptr;
    if (c && FSelfKey < 0) FSelfKey = KeyOfName("self");
    if (c && NameKey == FSelfKey) {
        IsSelf = true;
        return c;
    }
    if (c && FContext.InMinorCodeType(TMinorCodeType::mtInInherited)) c = AsType(c->Owner());
    // Most names in a method's code are no member names at all: they need not be looked for in the class.
    if (!c || !MayBeMemberNameKey(NameKey)) return q;
    const bool typecasted = FContext.PeekSteerPurpose() == TPurpose::puTypecasted;
    TAbsBaseElement* r =
        c->GetTypeMember(NameKey, callingSub, FUsesList, true, FContext.ExpectedNumCallParams(), typecasted);
    if (!r) return q;
    if (r->IsSubprog() && r->IsOverloaded()) {
        auto* sub = static_cast<TAbsSubprog*>(r);
        const int32_t n = FContext.NumCallParams();
        if (CallParamCountFits(sub, n)) return sub;
        FCandidates.clear();
        CollectOverloadsForCall(sub, n, sub->NumGenericArgs(), FCandidates);
        return FCandidates.empty() ? q : FCandidates.front();
    }
    return r;
}

TAbsElement* TSymbolFinder::FinalStepsOfMember(TAbsElement* Q, int32_t NameKey, const TWithStack* WithStack,
                                               bool NameAfterDot) {
    if (Q->IsMethod()) {
        auto* member = static_cast<TAbsBaseElement*>(Q);
        const TAbsTypedElement* owner = member->Owner();
        if (owner && owner->IsIntfOrDIntfType()) {
            TAbsSubprog* impl = nullptr;
            if (FindSingleImplementerMember(member, impl) && impl) Q = impl;
        }
    }
    if (WithStack && FStructures && !NameAfterDot && Q->IsMember() && FSymbolTable.GetSymbol(NameKey)) {
        const TAbsTypedElement* owner = static_cast<TAbsBaseElement*>(Q)->Owner();
        if (owner && WithStack->HasItem(owner)) {
            FStructures->AmbiguousWithObj.push_back(Q);
            FStructures->AmbiguousWithLoc.AddLocation(FContext.Location());
        }
    }
    return Q;
}

} // namespace rux

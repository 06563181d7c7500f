/*
 * Each entry point builds a set of kinds for the resolved element and ends in a reference on that
 * element's own list. Arguments pass through AddArgumentRef, which sorts them into AddReadRef or
 * AddSetRef; those two also handle plain reads and assignments. After the element has its
 * reference, MemberLink edits the last reference of the element found before it, so that order
 * matters. The parser context is the shared state: the last found element, the current subprogram,
 * the section and the active minor code types steer nearly every decision. A call of an overloaded
 * routine gets no reference here, only a record that LinkResolvedOverload can complete later.
 */
#include "engine/parser/ref_registrator.h"

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/code_structures.h"
#include "engine/parser/class_queries.h"
#include "engine/parser/overload_call.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/predefined/intrinsic_routines.h"

namespace rux {

namespace {

// A function's name stands for its result inside its own body and the routines nested in it only.
bool InBodyOf(const TAbsBaseElement* Function, const TAbsSubprog* Current) {
    // Current itself is tested first, so the function's own body counts as well as routines nested
    // in it. The step limit ends the walk even if the owner links form a loop.
    for (int steps = 0; Current && steps < kMaxLinkChain; Current = Current->SubProgOwner(), ++steps)
        if (Current == Function) return true;
    return false;
}

// The entry objects of a uses list are module indexes.
int32_t FirstEntryOfModule(const IAutoStringList& Uses, TModuleIndex Module) {
    // Without a list the answer is -1, which callers treat like a module that is not listed.
    return Uses ? Uses->IndexOfObject(reinterpret_cast<void*>(static_cast<std::intptr_t>(Module))) : -1;
}

} // namespace

// The lists and status arrays are held by shared handles moved in here, while the context and the
// raw pointers are only borrowed and must outlive this object.
TRefRegistrator::TRefRegistrator(TParserContext& Context, TOverloadCallsStack* OverloadCalls,
                                 TModuleIndex ModIndex, bool Reported, TCodeStructures* Structures,
                                 IAutoStringList UsesImpl, IAutoStringList UsesIntf,
                                 IUsesStatusArray StatusUsesImpl, IUsesStatusArray StatusUsesIntf)
    : FContext(Context), FOverloadCalls(OverloadCalls), FModIndex(ModIndex), FReported(Reported),
      FStructures(Structures), FUsesImpl(std::move(UsesImpl)), FUsesIntf(std::move(UsesIntf)),
      FStatusUsesImpl(std::move(StatusUsesImpl)), FStatusUsesIntf(std::move(StatusUsesIntf)) {}

// Asked for every reference: inline in this file.
[[gnu::always_inline]] inline bool TRefRegistrator::InWithBlockAsMember(const TAbsBaseElement* Obj) const {
    return Obj->IsMember() && FContext.InMinorCodeType(TMinorCodeType::mtWithBlock);
}

[[gnu::always_inline]] inline void TRefRegistrator::MemberLink(TAbsBaseElement* Obj) {
    const bool strucMember =
        Obj->IsExactlyField() || Obj->IsExactlyFieldInstance() || Obj->IsMethod() || Obj->IsExactlyProperty();
    TAbsBaseElement* last = FContext.LastFound();
    // LinkMemberToLastFound uses the last found element without testing it, so this test is its
    // precondition.
    if (!last) return;
    // A record variable's property is reached through its instance: the checks ask whether it was written
    // through a setter.
    if (strucMember || (Obj->IsExactlyPropertyInstance() && last->TypeKind() == TPascalKindOfType::ktRecord))
        LinkMemberToLastFound(Obj);
}

void TRefRegistrator::AddDeclarationBegins(TLoc Loc, TAbsBaseElement* Obj) {
    if (Obj) Obj->SetDeclarationBeginsLoc(Loc);
}

void TRefRegistrator::AddImplementationBegins(TLoc Loc, TAbsSubprog* Sub) {
    if (!Sub) return;
    Sub->SetImplemented(true);
    Sub->SetImplementationBeginsLoc(Loc);
    Sub->SetCodeBeginsLoc(Loc);
}

// Goes straight to AddRefToElement, so unlike AddReadRef it records no overloaded call, links no
// member and also adds references to predefined elements. The declared name is passed, as no
// source spelling is at hand.
void TRefRegistrator::AddPlainRead(TLoc Loc, TAbsBaseElement* Obj, bool IsAsmCode, bool IsSafeRead) {
    if (!Obj) return;
    TKindSet kind{TKindType::kfRead};
    if (IsAsmCode) kind.Include(TKindType::kfAsmCode);
    if (IsSafeRead) kind.Include(TKindType::kfSafeRead);
    AddRefToElement(Loc, Obj, Obj->Name(), kind);
    MarkUnitUsed(Obj->ModuleIndex());
}

namespace {

// The reference kind of an argument given to a parameter of the kind Flags (value: ValueKind).
TKindSet ArgumentKindOf(TElementFlags Flags, TKindType ValueKind) {
    using enum TKindType;
    switch (Flags) {
    case TElementFlags::efVar_Param:
    case TElementFlags::efUntypedVar_Param:
        return TKindSet{kfVarParam};
    case TElementFlags::efOut_Param:
    case TElementFlags::efUntypedOut_Param:
        return TKindSet{kfOutParam};
    case TElementFlags::efConst_Param:
    case TElementFlags::efUntypedConst_Param:
        return TKindSet{kfConstParam};
    case TElementFlags::efValue_Param:
        return TKindSet{ValueKind};
    // An unlisted kind becomes kfUnkParam, which AddArgumentRef registers as a read.
    default:
        return TKindSet{kfUnkParam};
    }
}

} // namespace

void TRefRegistrator::AddParamRef(TLoc Loc, TAbsBaseElement* Obj, TPascalParameter* Param,
                                  std::string_view Name, int32_t ParamNum, TKindSet Through) {
    if (!Obj) return;
    using enum TKindType;
    // A value parameter of a routine that writes into the buffer it gets is set through.
    const bool Buffer = Param && Param->ParamType() == TElementFlags::efValue_Param &&
                        ParserHostServices().IsBufferArgument(Param->SubProgOwner(), ParamNum);
    // For example, a var parameter reached with kfNotSelf gives {kfVarParam, kfNotSelf} and ends
    // as a set, while a value parameter gives kfValParam and ends as a read unless the routine
    // writes into that buffer.
    const TKindSet kind = (Param ? ArgumentKindOf(Param->ParamType(), Buffer ? kfOutParam : kfValParam)
                                 : TKindSet{kfUnkParam}) |
                          Through;
    FContext.SetCurrParam(Param);
    AddArgumentRef(Loc, Obj, kind, Param, Name, ParamNum);
}

void TRefRegistrator::AddParamRefOfKind(TLoc Loc, TAbsBaseElement* Obj, TElementFlags ParamKind,
                                        std::string_view Name, TKindSet Through) {
    if (!Obj) return;
    FContext.SetCurrParam(nullptr);
    // With no formal parameter at hand there is no buffer test. The number -1 can never be the
    // first argument, so an active Inc or Dec step is popped but not applied.
    AddArgumentRef(Loc, Obj, ArgumentKindOf(ParamKind, TKindType::kfValParam) | Through, nullptr, Name, -1);
}

void TRefRegistrator::AddArgumentRef(TLoc Loc, TAbsBaseElement* Obj, TKindSet kind, TPascalParameter* Param,
                                     std::string_view Name, int32_t ParamNum) {
    using enum TKindType;
    // The kinds of the way the argument is reached, without those of the parameter.
    const TKindSet through = kind - TKindSet{kfValParam, kfConstParam, kfUnkParam, kfOutParam, kfVarParam};
    if (FContext.InMinorCodeType(TMinorCodeType::mtDec) &&
        IncDecStep(TMinorCodeType::mtDec, Loc, Obj, Param, Name, ParamNum, through))
        return;
    if (FContext.InMinorCodeType(TMinorCodeType::mtInc) &&
        IncDecStep(TMinorCodeType::mtInc, Loc, Obj, Param, Name, ParamNum, through))
        return;
    // The read kinds are tested first, so a set holding both kfRead and kfVarParam is registered
    // as a read.
    if (kind.Contains(kfValParam) || kind.Contains(kfConstParam) || kind.Contains(kfUnkParam) ||
        kind.Contains(kfRead))
        AddReadRef(Loc, Obj, kind, FContext.LastFound(), Name);
    else if (kind.Contains(kfVarParam) || kind.Contains(kfOutParam) || kind.Contains(kfSet))
        AddSetRef(Loc, Obj, kind, Name);
    // The calls above can return without marking the unit, namely for an overloaded routine that
    // is only recorded and for a predefined element that is set.
    MarkUnitUsed(Obj->ModuleIndex());
}

bool TRefRegistrator::IncDecStep(TMinorCodeType CodeType, TLoc Loc, TAbsBaseElement* Obj,
                                 TPascalParameter* Param, std::string_view Name, int32_t ParamNum,
                                 TKindSet Through) {
    using enum TKindType;
    // Popped before anything else, even when this argument is not the stepped one, so that the
    // arguments after it are not taken for it.
    FContext.PopMinorCodeType(CodeType);
    // In Inc(X, N) only X, number 0, is both read and set; N is left to the ordinary path of
    // AddArgumentRef.
    if (ParamNum != 0) return false;
    AddReadRef(Loc, Obj, TKindSet{kfRead, kfAssignSource} | Through, FContext.LastFound(), Name);
    if (Obj->NumRefs() > 0) {
        // LastRef is changed as a copy and must be stored back. Tag4 names Obj itself, because the
        // stepped variable is both source and target.
        TRef r = Obj->LastRef();
        r.Kind.Include(kfAssignSource);
        r.Tag3 = Param;
        r.Tag4 = Obj;
        Obj->SetLastRef(r);
    }
    // The set must follow the read: each block here tags the last reference, so the source mark
    // has to be placed before the set is appended.
    AddSetRef(Loc, Obj, TKindSet{kfSet} | Through, Name);
    if (Obj->NumRefs() > 0) {
        TRef r = Obj->LastRef();
        r.Kind.Include(kfAssignTarget);
        r.Tag3 = Param;
        r.Tag4 = Obj;
        Obj->SetLastRef(r);
    }
    MarkUnitUsed(Obj->ModuleIndex());
    return true;
}

void TRefRegistrator::TypecastMark(const TAbsBaseElement* Obj, TKindSet& Kind) const {
    if (FContext.PrevToken() == TToken::toSymbol && FContext.CurrToken() != TToken::toRightBrack &&
        FContext.NumTypecasts() > 0 && (Obj->IsExactlyVariable() || Obj->IsExactlyParameter()) &&
        !Kind.Contains(TKindType::kfAlsoMemberAccess))
        Kind.Include(TKindType::kfTypecasted);
}

// The kind goes onto the target's latest set, so the assignment's left side must have been
// registered before its right side is read. A target that is itself the prior element is skipped.
void TRefRegistrator::ClassRefToLastAssigned(const TAbsBaseElement* Prior) {
    TAbsBaseElement* target = FContext.LastAssigned();
    if (target && target != Prior && FContext.InMinorCodeType(TMinorCodeType::mtRightSideOfAssignment) &&
        target->IsAnyVariableKind())
        static_cast<TAbsPascalVariable*>(target)->AddToLatestSet(TKindType::kfClassRef);
}

void TRefRegistrator::AddReadRef(TLoc Loc, TAbsBaseElement* Obj, TKindSet Kind, TAbsBaseElement* Prior,
                                 std::string_view Name) {
    if (!Obj) return;
    if (Obj->IsOverloaded() && Obj->IsSubprog()) {
        // Which overload is called is known only when the arguments have been seen.
        TAbsSubprog* caller = FContext.CurrSubProg();
        auto* sub = static_cast<TAbsSubprog*>(Obj);
        if (FOverloadCalls && !FOverloadCalls->ExistsCall(sub, caller)) {
            TOverloadCall* call = FOverloadCalls->Add(sub, caller);
            TAbsBaseElement* last = FContext.LastFound();
            // The receiver's reference is kept by index, since more references may be appended
            // before the overload is chosen. With three references the index is 2.
            if (last && last->NumRefs() > 0 && IsMemberOfLastFound(Obj))
                call->SetReceiver(last, last->NumRefs() - 1);
        }
        return;
    }
    Kind.Include(TKindType::kfRead);
    if (Prior && Prior->IsClassRef()) {
        Kind.Include(TKindType::kfClassRef);
        ClassRefToLastAssigned(Prior);
    }
    TypecastMark(Obj, Kind);
    // Predefined elements collect no references, but the member link and the unit mark below still
    // apply to them.
    if (!Obj->PreDefined()) AddRefToElement(Loc, Obj, Name, Kind);
    // Must come after the reference is added, because the link compares the member's last
    // reference with that of the element before it.
    MemberLink(Obj);
    if (Obj->IsClassRef()) ClassRefToLastAssigned(Prior);
    MarkUnitUsed(Obj->ModuleIndex());
}

void TRefRegistrator::WithBlockOwnerRead(TLoc Loc, const TAbsBaseElement* Obj, TKindSet Kind) {
    TAbsTypedElement* owner = Obj->Owner();
    // One owner reference per location is enough: Inc(Field) in a with block reads and then sets
    // Field at the same place, and the set finds the owner already noted.
    if (!owner || owner->HasRefAtLoc(Loc)) return;
    // Setting a field only reads the object that holds it, so {kfSet} becomes {kfRead, kfImplicit,
    // kfAlsoMemberAccess} for the owner. Kind is a copy, so the member's own kinds stay as they
    // are.
    Kind.Exclude(TKindType::kfSet);
    Kind.Include(TKindType::kfRead);
    Kind.Include(TKindType::kfImplicit);
    Kind.Include(TKindType::kfAlsoMemberAccess);
    owner->AddRef(Loc, Kind, &FContext);
}

// Does not test for predefined elements; AddReadRef does so before calling. An empty Name skips
// the spelling check.
void TRefRegistrator::AddRefToElement(TLoc Loc, TAbsBaseElement* Obj, std::string_view Name, TKindSet Kind) {
    if (!Obj) return;
    Obj->AddRef(Loc, Kind, &FContext);
    if (!Name.empty()) CheckNameCase(Loc, Obj, Name);
    if (InWithBlockAsMember(Obj)) WithBlockOwnerRead(Loc, Obj, Kind);
}

void TRefRegistrator::AddSetRef(TLoc Loc, TAbsBaseElement* Obj, TKindSet Kind, std::string_view Name) {
    if (!Obj) return;
    if (!Obj->PreDefined()) {
        if (Obj->IsAnyFunction() && !InBodyOf(Obj, FContext.CurrSubProg())) {
            // Elsewhere no function can be set: a call taken for a target (an argument of an overloaded
            // member of a with object) is read.
            AddReadRef(Loc, Obj, TKindSet{}, FContext.LastFound(), Name);
            return;
        }
        // In its own body F := 1 sets the result variable, if there is one, and the function gets
        // no reference of its own.
        if (Obj->IsAnyFunction()) {
            auto* fn = static_cast<TPascalFunction*>(Obj);
            if (fn->ResultVar()) fn->ResultVar()->AddRef(Loc, TKindSet{TKindType::kfSet}, &FContext);
            fn->SetNameAsResult(true);
        } else {
            TypecastMark(Obj, Kind);
            Kind.Include(TKindType::kfSet);
            Obj->AddRef(Loc, Kind, &FContext);
            if (!Name.empty()) CheckNameCase(Loc, Obj, Name);
            if (InWithBlockAsMember(Obj)) WithBlockOwnerRead(Loc, Obj, Kind);
        }
        MarkUnitUsed(Obj->ModuleIndex());
    }
    MemberLink(Obj);
}

// True if the last element shares a class hierarchy with the member's owner, has the owner as its
// type, or is a pointer variable, for which the owner is not compared at all.
bool TRefRegistrator::IsMemberOfLastFound(const TAbsBaseElement* Obj) const {
    const TAbsBaseElement* last = FContext.LastFound();
    const TAbsTypedElement* owner = Obj->Owner();
    return last && owner &&
           (InSameClassHierarchy(last, owner) || last->PasType() == owner || last->IsPointerVar());
}

void TRefRegistrator::LinkResolvedOverload(TAbsBaseElement* Receiver, int32_t RefIndex, TAbsSubprog* Chosen) {
    if (!Receiver || !Chosen || RefIndex < 0 || RefIndex >= Receiver->NumRefs()) return;
    TRefList& refs = Receiver->Refs();
    TRef v = refs[RefIndex];
    // A reference that already names a member keeps it, so the first link wins.
    if (v.Tag2) return;
    if (!v.IsIs()) v.Kind.Include(TKindType::kfAlsoMemberAccess);
    v.Tag2 = Chosen;
    refs.SetLocation(RefIndex, v);
}

void TRefRegistrator::LinkMemberToLastFound(TAbsBaseElement* Obj) {
    TAbsBaseElement* last = FContext.LastFound();
    if (last->NumRefs() == 0 || !Obj->Owner()) return;
    const TAbsTypedElement* owner = Obj->Owner();
    const bool linked = IsMemberOfLastFound(Obj);
    // A member of a helper of the element's type (an enumeration's, a string's) reached through it: the
    // member is noted, but the element is no structure whose member is accessed.
    const bool helped = !linked && last->PasType() && owner->IsExactlyType() &&
                        static_cast<const TPascalType*>(owner)->Helps() == last->PasType();
    if (!linked && !helped) return;
    // A member without references, such as a predefined one, is compared as an empty reference.
    const TRef m = Obj->NumRefs() > 0 ? Obj->LastRef() : TRef{};
    TRef v = last->LastRef();
    if (!v.Compatible(m) || (helped && v.IsCreated())) return;
    if (!v.IsIs() && linked) v.Kind.Include(TKindType::kfAlsoMemberAccess);
    v.Tag2 = Obj;
    last->SetLastRef(v);
}

void TRefRegistrator::CheckNameCase(TLoc Loc, const TAbsBaseElement* Obj, std::string_view Name) {
    if (!FReported || !FStructures || !Obj) return;
    if (Obj->WarnIsBadNameCase(Name)) FStructures->BadCaseElements.AddLocation(std::string(Name), Loc, Obj);
}

void TRefRegistrator::MarkUnitUsed(TModuleIndex ModIndex) {
    // A module's own elements and those with index -1 belong to no uses entry.
    if (ModIndex == FModIndex || ModIndex == -1) return;
    int group = 0;
    switch (FContext.CurrSection()) {
    case TProjectSection::psMainModule:
    case TProjectSection::psInterface:
        group = 1;
        break;
    case TProjectSection::psImplementation:
    case TProjectSection::psInitialization:
    case TProjectSection::psFinalization:
        group = 2;
        break;
    default:
        return;
    }
    // Most references go to a few units: a unit marked before in the same situation is not looked up in
    // the uses lists again.
    const TMarkedFor now{group, FUsesIntf ? FUsesIntf->Count() : -1, FUsesImpl ? FUsesImpl->Count() : -1};
    // The counts are part of the key, so a list that grows drops the marks. Changed indexes with
    // equal counts go unnoticed here, which is why ForgetMarkedUnits exists.
    if (now != FMarkedFor) {
        FMarkedFor = now;
        FMarkedUnits.clear();
    }
    const auto slot = static_cast<std::size_t>(ModIndex);
    // The sign is tested before slot is used, as a negative index would turn into a huge slot.
    if (ModIndex >= 0 && slot < FMarkedUnits.size() && FMarkedUnits[slot]) return;
    if (group == 1) {
        const int32_t i = FirstEntryOfModule(FUsesIntf, ModIndex);
        if (i >= 0 && FStatusUsesIntf) FStatusUsesIntf->Set(i, usUsedFromInterface);
    } else {
        const int32_t j = FirstEntryOfModule(FUsesImpl, ModIndex);
        // A unit listed in both clauses is credited to the implementation entry; the interface
        // entry is tried only if that one is absent.
        if (j >= 0) {
            if (FStatusUsesImpl) FStatusUsesImpl->Set(j, usUsedFromImplementation);
        } else {
            const int32_t i = FirstEntryOfModule(FUsesIntf, ModIndex);
            // Use from the interface is the stronger status and is never lowered by a later use
            // from the implementation.
            if (i >= 0 && FStatusUsesIntf && FStatusUsesIntf->Get(i) != usUsedFromInterface)
                FStatusUsesIntf->Set(i, usUsedFromImplementation);
        }
    }
    if (ModIndex < 0) return;
    if (slot >= FMarkedUnits.size()) FMarkedUnits.resize(slot + 1);
    // Set even if neither list holds the unit, which spares that fruitless search next time. Index
    // 5 in a vector of 3 grows it to 6 first.
    FMarkedUnits[slot] = true;
}

} // namespace rux

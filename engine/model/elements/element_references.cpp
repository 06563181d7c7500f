// Reference recording: what an element records when the parser meets an identifier that resolves to
// it. The base operation derives further kinds from the parser's state, links an assignment source
// with its target and appends one reference; the element classes filter, redirect or forward.
#include <algorithm>
#include <vector>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/parser_services.h"
#include "engine/model/services/predefined_queries.h"
#include "engine/model/structures/jump_label.h"
#include "engine/model/well_known_names.h"

namespace rux {

namespace {

using KT = TKindType;

// The properties whose references are being forwarded on this thread. A property reached again
// while it is on the chain (a read accessor that is a property of the same chain) ends the
// forwarding; the guard pops its entry on every way out, exceptions included.
thread_local std::vector<const TPascalProperty*> GForwardingChain;

// A guard must live as long as the forwarding it protects, so each user holds it as a named local.
// Guards end in reverse order of their creation, which is why popping the last entry removes
// exactly the one this guard pushed.
class TForwardingGuard {
public:
    explicit TForwardingGuard(const TPascalProperty* P) {
        // False when P is already on the chain; nothing is pushed then, and the destructor leaves
        // the outer entry alone. If property A reads through B and B through A, the chain grows to
        // A, B, and the second A stops there.
        FEntered = std::find(GForwardingChain.begin(), GForwardingChain.end(), P) == GForwardingChain.end();
        if (FEntered) GForwardingChain.push_back(P);
    }
    ~TForwardingGuard() {
        if (FEntered) GForwardingChain.pop_back();
    }
    // A copy would pop the same entry a second time.
    TForwardingGuard(const TForwardingGuard&) = delete;
    TForwardingGuard& operator=(const TForwardingGuard&) = delete;
    bool Entered() const { return FEntered; }

private:
    bool FEntered;
};

// Add goes in only as a substitute: {kfSet, kfImplicit} with kfSet replaced by kfRead becomes
// {kfRead, kfImplicit}, but a set without kfSet stays as it is and gains no kfRead.
void Replace(TKindSet& Kind, KT Remove, KT Add) {
    if (!Kind.Contains(Remove)) return;
    Kind.Exclude(Remove);
    Kind.Include(Add);
}

// Links the innermost subprogram being parsed with an accessor that it calls.
void LinkCall(TAbsBaseElement* Accessor, const IParserContext* Context) {
    // Callers pass accessors without checking their kind: a field, a null accessor or code outside
    // any subprogram simply yields no link. The IsSubprog test also justifies the downcast below.
    if (!Accessor || !Accessor->IsSubprog() || !Context || Context->SubProgsStackCount() == 0) return;
    TAbsSubprog* caller = Context->CurrSubProg();
    if (!caller) return;
    auto* callee = static_cast<TAbsSubprog*>(Accessor);
    // The call is entered on both ends, so that walking from caller to callee and back gives the
    // same picture; change the two calls together.
    caller->AddCallIfNew(callee);
    callee->AddCalledByIfNew(caller);
}

// A method of an interface is called through the single class that implements it, or not at all.
TAbsBaseElement* ResolveAccessor(TAbsBaseElement* Accessor) {
    // Whatever is not a plain method of a structure comes back unchanged, null included.
    if (!Accessor || !(Accessor->IsExactlyStrucProcedure() || Accessor->IsExactlyStrucFunction()))
        return Accessor;
    const TAbsTypedElement* owner = Accessor->Owner();
    if (!owner || !owner->IsExactlyType()) return Accessor;
    const TPascalKindOfType k = owner->PasTypeKind();
    if (k != TPascalKindOfType::ktInterface && k != TPascalKindOfType::ktDispInterface) return Accessor;
    TAbsSubprog* impl = nullptr;
    // Null here means that no single implementer was found; the caller then records neither a
    // reference nor a call.
    return FindSingleImplementerMember(Accessor, impl) ? impl : nullptr;
}

// Null when the thread of work has no analysis globals; callers then still create the instance but
// enter it in no list. The pointer does not pass ownership.
TIdList* InstancesList(bool Fields) {
    TAnalysisGlobals* g = AnalysisGlobals();
    if (!g) return nullptr;
    return Fields ? g->AllIds().FieldInstancesList.get() : g->AllIds().PropertyInstancesList.get();
}

// The field instance of StrucVar for field F, created (and entered in the run's list) when missing.
TPascalFieldInstance* FieldInstanceFor(TAbsPascalVariable* StrucVar, TPascalField* F) {
    // An existing instance is reused, so the references to one field of one variable gather in one
    // place instead of being split over several instances.
    if (const auto* list = StrucVar->FieldInstances())
        for (TPascalFieldInstance* i : *list)
            if (i && i->StrucField() == F) return i;
    TPascalFieldInstance* inst = F->CreateFieldInstance(StrucVar);
    if (TIdList* l = InstancesList(true)) l->AddId(inst);
    return inst;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

void TAbsBaseElement::AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    RecordRef(Loc, Kind, Context);
}

// Kind is passed by reference on purpose: the kinds derived here go back to the caller, and
// VariableAddRef bases later steps on them. AddRef overrides take it by value, so the changes end
// there.
void TAbsBaseElement::RecordRef(TLoc Loc, TKindSet& Kind, const IParserContext* Context) {
    NoteWritten();
    // Done before the Declared test, so the owning class or record is kept even when the member
    // itself records nothing.
    if (IsMember() && FOwner && (FOwner->IsClass() || FOwner->IsRecord())) FOwner->SetMustKeep(true);
    if (!Declared()) return;

    TAbsElement* tag1 = nullptr;
    TAbsElement* tag3 = nullptr;
    TAbsElement* tag4 = nullptr;
    if (Context) {
        const TRefRecordingState st = Context->RefRecordingState();
        const TToken token = st.CurrToken;
        // The parser may already stand on the bracket or still on the symbol before it, so A[i] is
        // recognised in both positions.
        if (token == TToken::toLeftBrack ||
            (token == TToken::toSymbol && Context->PeekNextTokenNoFill() == TToken::toLeftBrack))
            Kind.Include(KT::kfElementFollows);
        if (token == TToken::toCaret) Kind.Include(KT::kfDereferenced);
        // Merged before the tests below, which must see these kinds too.
        Kind |= st.PositionKinds;

        if (IsStrucMember() && st.AnySteerType) {
            const TAbsSubprog* sub = Context->CurrSubProg();
            if (sub && FOwner && sub->Owner() == FOwner) {
                const TAbsBaseElement* last = Context->LastFound();
                if (!last) last = st.PassedObjectBeforePoint;
                // Marks a member reached through another object inside a method of the same
                // structure. A variable as the last found element gives kfNotSelf; a type or a
                // parameter does not. The dot before the name counts only when there is no last
                // element at all.
                if ((last && !last->IsExactlyType() && !last->IsExactlyParameter()) ||
                    (!last && Context->PrevToken() == TToken::toDot))
                    Kind.Include(KT::kfNotSelf);
            }
        }

        // A read that needs no earlier assignment. With kfAlsoMemberAccess, Rec.X on a record is
        // safe, while Obj.X on a class variable is not, because it follows the reference held in
        // Obj. The safe context and the comparison also require kfRead; the address operator
        // tested below does not.
        const bool safe =
            Kind.Contains(KT::kfRead) &&
            ((Kind.Contains(KT::kfAlsoMemberAccess) && TypeKind() != TPascalKindOfType::ktClass) ||
             st.SafeContext ||
             ((token == TToken::toEquals || token == TToken::toLeftChevron ||
               token == TToken::toRightChevron) &&
              IsObjectTypedVariable(this)));
        if (safe || st.AfterAt) Kind.Include(KT::kfSafeRead);

        if (Kind.Contains(KT::kfRead)) {
            bool source = Kind.Contains(KT::kfAssignSource);
            // A routine named in a typed constant's value is stored in the constant: constant
            // expressions call no routine of the program.
            if (!source && st.InTypedConstValue && IsSubprog()) {
                Kind.Include(KT::kfAssignSource);
                source = true;
            }
            // Constructors and types are left out here, but still count as a source when the
            // caller passed kfAssignSource.
            if (!source && !IsExactlyConstructor() && !IsExactlyType() &&
                Context->LastSymbolIsAssignSource()) {
                Kind.Include(KT::kfAssignSource);
                source = true;
            }
            if (source) {
                // May be null; the target kind is then ktUnknown and no back link is made.
                TAbsBaseElement* target = Context->LastAssigned();
                tag4 = target;
                // A static array given whole to a pointer (P := Buffer, a character array to a PChar) hands
                // on its address, as @Buffer does: it may be filled through the pointer.
                const TPascalKindOfType targetKind =
                    target ? target->TypeKind() : TPascalKindOfType::ktUnknown;
                if (IsAnyVariableKind() && TypeKind() == TPascalKindOfType::ktArrayStat &&
                    (targetKind == TPascalKindOfType::ktPAnsiChar ||
                     targetKind == TPascalKindOfType::ktPWideChar ||
                     targetKind == TPascalKindOfType::ktPointer) &&
                    (token == TToken::toSemicolon || token == TToken::toSymbol)) {
                    Kind.Include(KT::kfAfterAt);
                    Kind.Include(KT::kfSafeRead);
                }
                // For X := Y, the last reference of X receives Y in Tag4, and Y's own reference
                // receives X through tag4. This relies on X having been recorded first. It also
                // has to run before the new reference is appended: in X := X the last entry is
                // still the one from the left side. The entry is copied, changed and written back.
                if (target && target->FHasRefs && target->FRefs.Count() > 0) {
                    const int last = target->FRefs.Count() - 1;
                    TRef r = target->FRefs[last];
                    r.Kind.Include(KT::kfAssignTarget);
                    r.Tag4 = this;
                    target->FRefs.SetLocation(last, r);
                }
            }
        }

        if (st.InLeftSideOfAssignment || token == TToken::toAssignment) {
            Kind.Include(KT::kfInAssignLeftSide);
            // T(X) := V sets X; T(P.F) := V and T(P^.F) := V set what P leads to, and P is only read.
            if (Kind.Contains(KT::kfRead) && Kind.Contains(KT::kfTypecasted) &&
                !Kind.Contains(KT::kfAlsoMemberAccess) && token != TToken::toDot && token != TToken::toCaret)
                Replace(Kind, KT::kfRead, KT::kfSet);
        }

        if (Kind.Contains(KT::kfSet)) Kind.Include(KT::kfAssignTarget);
        // X := True; not A[True] := Y, whose index is the literal.
        if (st.NextIsTrueFalse && token == TToken::toAssignment) Kind.Include(KT::kfBool);

        // In F(X.M) the argument is M, so X is not tied to the parameter.
        if (HasParamKind(Kind) && !Kind.Contains(KT::kfAlsoMemberAccess)) {
            TPascalParameter* param = Context->CurrParam();
            tag3 = param;
            if (IsExactlyVariable()) PredefinedQueries().MarkCreatedOrFreedArgument(param, Kind);
        }
        if (Kind.Contains(KT::kfTypecasted)) tag1 = Context->BottomTypecast();

        // Must follow the kfSet test above, which adds kfAssignTarget for any element. The branch
        // without a context removes it as well, since the caller may have passed it in.
        if (IsSubprog()) Kind.Exclude(KT::kfAssignTarget);
    } else if (IsSubprog()) {
        Kind.Exclude(KT::kfAssignTarget);
    }

    Refs().FinalAddReference(this, Loc, NormalizeParamKinds(Kind), nullptr, tag1, nullptr, tag3, tag4);
}

// ---------------------------------------------------------------------------------------------------

void TJumpLabel::AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    // A colon after the label means that it is being defined: L: stores the location and adds no
    // reference, whereas goto L is recorded below.
    if (Context && Context->CurrToken() == TToken::toColon) {
        SetLabelLocation(Loc);
        return;
    }
    RecordRef(Loc, Kind, Context);
}

void TAbsSubprog::AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    SubprogAddRef(Loc, Kind, Context);
}

void TAbsSubprog::SubprogAddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    // A set is dropped here. For functions, FunctionAddRef has already turned it into a result
    // location; for property writers, the forwarding code changes kfSet to kfRead beforehand, or
    // the call would be lost at this point.
    if (Kind.Contains(KT::kfSet)) return;
    // Before the body has been parsed, references from outside declarations and bodies are not
    // recorded (a call site of the heading itself, say).
    const bool record = !Context || Implemented() ||
                        Context->MajorCodeType() == TMajorCodeType::ctDeclaration ||
                        Context->SubProgsStackCount() > 0;
    if (record) RecordRef(Loc, Kind, Context);
}

void TPascalFunction::AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    FunctionAddRef(Loc, Kind, Context);
}

void TPascalFunction::FunctionAddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    // An assignment to the function's name sets its result.
    if (Kind.Contains(KT::kfSet)) {
        AddResultSetLocation(Loc);
        return;
    }
    SubprogAddRef(Loc, Kind, Context);
}

void TPascalStrucFunction::AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    FunctionAddRef(Loc, Kind, Context);
    // Set whether or not the filter above recorded the reference.
    if (Context && Context->InMinorCodeType(TMinorCodeType::mtInInherited)) SetCalledAsFunc(true);
}

// ---------------------------------------------------------------------------------------------------

void TAbsPascalVariable::AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    VariableAddRef(Loc, Kind, Context);
}

// Two kind sets are in use: k collects what the steps and RecordRef derive, while Kind keeps what
// the caller passed for the last step. A member access leaves early; otherwise the order is
// recording, default property, function result, then known fields.
void TAbsPascalVariable::VariableAddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    TKindSet k = Kind;
    const bool structure = IsStructureKind(PasTypeKind());

    // X.M, X^.M and TFoo(X).M reach a member of X; in F(X).M the member is one of what F answers.
    if (structure && Context &&
        (Context->CurrToken() == TToken::toDot ||
         (Context->PeekNextTokenNoFill() == TToken::toDot &&
          (Context->CurrToken() != TToken::toRightPar || Context->BottomTypecast())))) {
        k.Include(KT::kfRead);
        k.Include(KT::kfAlsoMemberAccess);
        RecordRef(Loc, k, Context);
        if (IsExactlyFieldInstance()) static_cast<TPascalFieldInstance*>(this)->CopyImplicitSets();
        // Leaving here keeps X.M := 1 from counting as an assignment to the whole of X: no result
        // location is added and no other field of X is marked as set.
        return;
    }

    if (Context && Context->InMinorCodeType(TMinorCodeType::mtInInherited) &&
        (IsExactlyField() || IsExactlyFieldInstance() || IsExactlyProperty()))
        k.Include(KT::kfNotSelf);
    // In for X in List the loop assigns X, so its read becomes a set before it is recorded.
    if (Context && Context->InMinorDeclType(TMinorDeclType::dtForLoopHeader) &&
        Context->CurrKeyword() == TCodeKind::sIn)
        Replace(k, KT::kfRead, KT::kfSet);

    RecordRef(Loc, k, Context);

    // An indexed access through the default property of a class (List[i]).
    const TPascalType* type = PasType();
    if (Context && type && type->IsClassType() && type->DefaultProperty() &&
        Context->CurrToken() == TToken::toLeftBrack) {
        TPascalProperty* prop = type->DefaultProperty();
        // These kinds described List, whereas the instance needs those of List[i]. For List[i] :=
        // V it gets kfSet and forwards to the write accessor; for B := List[i] it gets kfRead and
        // kfAssignSource. The changed k also reaches the result test below, so Result[i] := V adds
        // a result location.
        k.Exclude(KT::kfRead);
        k.Exclude(KT::kfSet);
        k.Include(Context->InMinorCodeType(TMinorCodeType::mtLeftSideOfAssignment) ? KT::kfSet : KT::kfRead);
        if (Context->InMinorCodeType(TMinorCodeType::mtRightSideOfAssignment)) k.Include(KT::kfAssignSource);
        // One instance per variable and property name, created at the first indexed access.
        TPascalPropertyInstance* inst = GetPropertyInstance(prop->NameKey());
        if (!inst) {
            inst = prop->CreatePropertyInstance(this);
            if (TIdList* l = InstancesList(false)) l->AddId(inst);
        }
        inst->AddRef(Loc, k, Context);
    }

    // A parameter of unknown kind counts as a possible set.
    if (Context && (k.Contains(KT::kfSet) || k.Contains(KT::kfUnkParam))) {
        const TAbsSubprog* owner = SubProgOwner();
        TAbsSubprog* f = Context->CurrSubProg();
        const auto isFunction = [](const TAbsElement* e) { return e && e->IsAnyFunction(); };
        if (isFunction(owner) && isFunction(f)) {
            // For a BP7 target the key is -1, so the test for Result cannot succeed and only the
            // function's own name is left.
            const int32_t resultKey = IsBP7Target() ? -1 : WellKnownNameKey(TWellKnownName::wnResult);
            if ((resultKey > 0 && NameKey() == resultKey) || NameKey() == f->NameKey())
                static_cast<TPascalFunction*>(f)->AddResultSetLocation(Loc);
        }
    }

    if (IsExactlyFieldInstance()) static_cast<TPascalFieldInstance*>(this)->CopyImplicitSets();

    // Setting a record or object sets its known fields.
    if (Kind.Contains(KT::kfSet) && structure && FFieldInstances) {
        TKindSet implicit = Kind;
        implicit.Include(KT::kfImplicit);
        // A copy, because the nested AddRef calls may reach code that adds instances, which would
        // invalidate the iteration.
        const std::vector<TPascalFieldInstance*> instances = *FFieldInstances;
        for (TPascalFieldInstance* i : instances)
            if (i) i->AddRef(Loc, implicit, Context);
    }
}

// Gives a new field instance the sets its variable had before the field was first mentioned, so
// that R := S followed by a read of R.F finds F set. It acts only while the instance has exactly
// one reference; once sets are copied in, further calls do nothing.
void TPascalFieldInstance::CopyImplicitSets() {
    NoteWritten();
    const TRefList* own = RefsOrNil();
    if (!own || own->Count() != 1) return;
    const TAbsTypedElement* owner = Owner();
    const TRefList* ownerRefs = owner ? owner->RefsOrNil() : nullptr;
    if (!ownerRefs) return;
    // Copied before the list changes, since each insertion moves the entry it came from.
    const TLoc at = (*own)[0].Loc;
    TRefList& refs = Refs();
    // Running backwards while inserting at the front keeps the order. With owner sets at 10, 20
    // and 40 and the first own reference at 30, 40 is skipped, then 20 and 10 go in front, giving
    // 10, 20, 30.
    for (int i = ownerRefs->Count() - 1; i >= 0; --i) {
        const TRef& r = (*ownerRefs)[i];
        if (!r.IsSet() || at < r.Loc) continue;
        TRef copy = r;
        copy.Kind.Include(KT::kfImplicit);
        copy.Kind.Exclude(KT::kfCreated);
        copy.Tag2 = nullptr;
        refs.InsertFirst(copy);
    }
}

void TPascalField::AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    FieldAddRef(Loc, Kind, Context);
}

void TPascalField::FieldAddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    // A field of a class object reads memory that the constructor zeroed.
    if (IsExactlyField() && Owner() && Owner()->PasTypeKind() == TPascalKindOfType::ktClass &&
        Kind.Contains(KT::kfRead))
        Kind.Include(KT::kfSafeRead);
    VariableAddRef(Loc, Kind, Context);
}

void TPascalConstant::AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    // An untyped constant cannot be changed, so a var parameter is recorded as a value parameter
    // and a set as a read. Typed constants keep their kinds and behave like variables.
    if (!TypedConstant()) {
        Replace(Kind, KT::kfVarParam, KT::kfValParam);
        Kind.Exclude(KT::kfSet);
        Kind.Include(KT::kfRead);
    }
    VariableAddRef(Loc, Kind, Context);
}

// ---------------------------------------------------------------------------------------------------

void TPascalProperty::AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    // Takes Kind by value, so the accessors are given the caller's kinds without those derived
    // while recording the property.
    FieldAddRef(Loc, Kind, Context);
    ForwardToAccessors(Loc, Kind, Context);
}

void TPascalProperty::ForwardToAccessors(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    const TForwardingGuard guard(this);
    if (!guard.Entered()) return;
    TKindSet k = Kind;
    k.Include(KT::kfImplicit);
    if (k.Contains(KT::kfRead) && FReadObj) {
        FReadObj->AddRef(Loc, k, Context);
        LinkCall(FReadObj, Context);
    }
    if (k.Contains(KT::kfSet) && FWriteObj) {
        // A write method is called, not assigned, hence kfRead; a write field really receives the
        // value and keeps kfSet. A property with both kinds goes to both accessors.
        if (FWriteObj->IsSubprog()) {
            TKindSet w = k;
            Replace(w, KT::kfSet, KT::kfRead);
            FWriteObj->AddRef(Loc, w, Context);
            LinkCall(FWriteObj, Context);
        } else if (FWriteObj->IsExactlyField()) {
            FWriteObj->AddRef(Loc, k, Context);
        }
    }
    if (Loc.GetModule() != ModuleIndex()) FUsedFromOtherUnit = true;
}

void TPascalPropertyInstance::AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    // Unlike in TPascalProperty::AddRef, the kinds derived here flow back into Kind and reach the
    // accessors.
    RecordRef(Loc, Kind, Context);
    if (FProp) ForwardToAccessors(Loc, Kind, Context);
}

void TPascalPropertyInstance::ForwardToAccessors(TLoc Loc, TKindSet Kind, const IParserContext* Context) {
    NoteWritten();
    TPascalProperty* p = FProp;
    if (!p) return;
    // The guard holds the property, not this instance, so instances of one property on different
    // variables share a single entry and cannot forward in a circle.
    const TForwardingGuard guard(p);
    if (!guard.Entered()) return;
    TAbsTypedElement* owner = Owner();
    // Null when the owner is no variable; a field accessor is then recorded on the field alone.
    auto* var = owner && owner->IsAnyVariableKind() ? static_cast<TAbsPascalVariable*>(owner) : nullptr;
    TKindSet k = Kind;
    k.Include(KT::kfImplicit);

    const auto forward = [&](TAbsBaseElement* accessor, TKindSet kind, bool isWrite) {
        if (!accessor) return;
        if (accessor->IsSubprog()) {
            TAbsBaseElement* target = ResolveAccessor(accessor);
            if (!target) return;
            if (isWrite) Replace(kind, KT::kfSet, KT::kfRead);
            target->AddRef(Loc, kind, Context);
            LinkCall(target, Context);
        } else if (accessor->IsExactlyField()) {
            accessor->AddRef(Loc, kind, Context);
            // The field and its instance on this variable both get the reference: with Count
            // reading FCount, List.Count is recorded on FCount itself and on the FCount of List.
            if (var) FieldInstanceFor(var, static_cast<TPascalField*>(accessor))->AddRef(Loc, kind, Context);
        }
    };
    if (k.Contains(KT::kfRead)) forward(p->ReadObj(), k, false);
    if (k.Contains(KT::kfSet)) forward(p->WriteObj(), k, true);
    // The instance belongs to the variable's unit; the property's own unit is the one that counts.
    if (Loc.GetModule() != p->ModuleIndex()) p->SetUsedFromOtherUnit(true);
}

} // namespace rux

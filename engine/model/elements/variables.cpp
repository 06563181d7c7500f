/*
 * Implements the value-holding elements: how they copy, reset and print themselves, and how they
 * answer questions about their references. Most queries read the element's reference list through
 * RefsOrNil and take a missing list as no references, while the Register methods rewrite the
 * newest entry of that list. A structured variable also keeps lists of plain pointers to its field
 * and property instances. The Create methods take an instance from the pool, describe it from the
 * field or property and its variable, and link it both ways. Methods here that change an element
 * call NoteWritten before anything else, and new ones must do the same.
 */
#include "engine/model/elements/variables.h"

#include <algorithm>

#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/services/predefined_queries.h"
#include "foundation/exceptions.h"

namespace rux {

namespace {

// The clamp matters because the cast is to an unsigned type: an Indent of -1 would otherwise
// become a huge length and the string constructor would throw.
std::string PadOf(int Indent) {
    return std::string(static_cast<std::size_t>(std::max(Indent, 0)), ' ');
}

// Copies the list but not the instances: both lists then point to the same objects, whose Owner
// stays what it was. When From is null, To is left as it stands.
template <typename T>
void CopyInstances(std::unique_ptr<std::vector<T*>>& To, const std::unique_ptr<std::vector<T*>>& From) {
    if (!From) return;
    To = std::make_unique<std::vector<T*>>(*From);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TAbsPascalVariable

TAbsPascalVariable::~TAbsPascalVariable() = default;

// Drops the two lists only. The instances they point to are not deleted here, since the lists hold
// plain pointers to objects taken from the pools.
void TAbsPascalVariable::Clear() {
    NoteWritten();
    TAbsTypedElement::Clear();
    FLastSetAs = nullptr;
    FFieldInstances.reset();
    FPropertyInstances.reset();
}

void TAbsPascalVariable::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                               const IParserContext* Context) {
    NoteWritten();
    // This check has to come before the static_cast below, which is valid only for a source of a
    // variable kind. Any variable kind will do, so a subclass has to test for its own kind again
    // before it reads its own fields.
    if (!Source.IsAnyVariableKind()) throw EInternalError("Invalid class typecast in Clone");
    TAbsTypedElement::Clone(Source, ObjHandler, Loc, Context);
    const auto& src = static_cast<const TAbsPascalVariable&>(Source);
    FLastSetAs = src.FLastSetAs;
    CopyInstances(FFieldInstances, src.FFieldInstances);
    CopyInstances(FPropertyInstances, src.FPropertyInstances);
}

void TAbsPascalVariable::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsTypedElement::DebugDisplay(SL, Indent);
    if (FLastSetAs) SL.push_back(PadOf(Indent) + "LastSetAs=" + ElementRefText(FLastSetAs));
    if (ExceptionVar()) SL.push_back(PadOf(Indent) + "ExceptionVar=1");
}

// A type recorded as the last one assigned wins over the declared type. FLastSetAs may be any
// element, so IsExactlyType guards the cast; for a null or a non-type the inherited answer is
// used.
TPascalType* TAbsPascalVariable::SteeringType() const {
    if (FLastSetAs && FLastSetAs->IsExactlyType()) return static_cast<TPascalType*>(FLastSetAs);
    return TAbsTypedElement::SteeringType();
}

bool TAbsPascalVariable::UsedOutsideUnit() const {
    return TAbsBaseElement::UsedOutsideUnit();
}

// Beyond the inherited answer, one reference must be both a set and a class reference. A set and a
// separate class reference do not add up to true.
bool TAbsPascalVariable::AnyRefThruClassRef() const {
    return TAbsBaseElement::AnyRefThruClassRef() ||
           AnyRef([](const TRef& r) { return r.IsSet() && r.IsClassRef(); });
}

// Turning the flag on also rewrites the newest reference, so call it right after the loop
// variable's reference has been recorded. Later on, the newest reference could be some other read,
// and that one would become a set. Turning the flag off does not bring the read back.
void TAbsPascalVariable::SetIsForLoopVar(bool On) {
    NoteWritten();
    SetFlag(TElementFlags::efIsForLoopVar, On);
    if (!On || NumRefs() == 0) return;
    TRef last = LastRef();
    if (!last.IsRead()) return;
    last.Kind.Exclude(TKindType::kfRead);
    last.Kind.Include(TKindType::kfSet);
    // LastRef was taken as a copy, so the changed entry has to be stored again at index Count() -
    // 1; without this the list would keep the read.
    Refs().SetLocation(Refs().Count() - 1, last);
}

// The test is a plain function pointer, so only lambdas without captures can be passed, here and
// to AnyRef. A null list counts as 0.
int32_t TAbsPascalVariable::CountRefs(bool (*Test)(const TRef&)) const {
    const TRefList* refs = RefsOrNil();
    return refs ? static_cast<int32_t>(std::count_if(refs->begin(), refs->end(), Test)) : 0;
}

bool TAbsPascalVariable::AnyRef(bool (*Test)(const TRef&)) const {
    const TRefList* refs = RefsOrNil();
    return refs && std::any_of(refs->begin(), refs->end(), Test);
}

bool TAbsPascalVariable::IsSet() const {
    return RefsOrNil() && RefsOrNil()->IsSet();
}
bool TAbsPascalVariable::IsPassedAsVarParam() const {
    return RefsOrNil() && RefsOrNil()->HasVarParam();
}
int32_t TAbsPascalVariable::NumRead() const {
    return RefsOrNil() ? RefsOrNil()->GetNumReads() : 0;
}
int32_t TAbsPascalVariable::NumSet() const {
    return RefsOrNil() ? RefsOrNil()->GetNumSet() : 0;
}
bool TAbsPascalVariable::IsCreated() const {
    return AnyRef([](const TRef& r) { return r.IsCreated(); });
}
// Asks for a set that is not also a creation. A variable whose single set was tagged by
// RegisterCreated is created but not purely set; a second, ordinary assignment makes both answers
// true.
bool TAbsPascalVariable::IsSetPure() const {
    return AnyRef([](const TRef& r) { return r.IsSet() && !r.IsCreated(); });
}
bool TAbsPascalVariable::IsSetWithoutCondition() const {
    return AnyRef([](const TRef& r) { return r.IsSetWithoutCondition(); });
}
bool TAbsPascalVariable::IsPassedAsOutParam() const {
    return AnyRef([](const TRef& r) { return r.IsOutParam(); });
}
bool TAbsPascalVariable::IsPassedAsUnkParam() const {
    return AnyRef([](const TRef& r) { return r.IsUnkParam(); });
}
int32_t TAbsPascalVariable::NumOutParam() const {
    return CountRefs([](const TRef& r) { return r.IsOutParam(); });
}
int32_t TAbsPascalVariable::NumUnkParam() const {
    return CountRefs([](const TRef& r) { return r.IsUnkParam(); });
}
int32_t TAbsPascalVariable::NumVarParam() const {
    return CountRefs([](const TRef& r) { return r.IsVarParam(); });
}
// Together with NumUnkParam_NoLoop this splits NumUnkParam by whether the reference lies in a
// loop: of 3 such references with 1 inside a loop, this gives 1 and the other gives 2.
int32_t TAbsPascalVariable::NumUnkParam_Loop() const {
    return CountRefs([](const TRef& r) { return r.IsUnkParam() && r.InLoop(); });
}
int32_t TAbsPascalVariable::NumUnkParam_NoLoop() const {
    return CountRefs([](const TRef& r) { return r.IsUnkParam() && !r.InLoop(); });
}
// A reference of the unknown parameter kind rules out the answer, just as a second read does. With
// 1 read and 1 such reference both this and IsUnkRefOnce are false; with 1 read and none of the
// other kind only this one is true.
bool TAbsPascalVariable::IsReadOnce() const {
    return NumRead() == 1 && NumUnkParam() == 0;
}
bool TAbsPascalVariable::IsUnkRefOnce() const {
    return NumUnkParam() == 1 && NumRead() == 0;
}

bool TAbsPascalVariable::AnyFieldSet() const {
    if (!FFieldInstances) return false;
    // The list may hold null entries, so each pointer is tested before use; the lookups by name
    // below do the same.
    return std::any_of(FFieldInstances->begin(), FFieldInstances->end(),
                       [](const TPascalFieldInstance* i) { return i && i->IsSet(); });
}

bool TAbsPascalVariable::HasAnyFields() const {
    return PasType() && PasType()->HasField();
}

// Starts at the owner, so a parameter does not count as its own owner. The limit of kMaxLinkChain
// steps makes the walk end even when the owner links form a cycle.
bool TAbsPascalVariable::HasParameterOwner() const {
    int steps = 0;
    for (const TAbsTypedElement* o = Owner(); o && steps < kMaxLinkChain; o = o->Owner(), ++steps)
        if (o->IsExactlyParameter()) return true;
    return false;
}

// Must run while the reference of the assignment is still the newest one, as that is the entry
// that gets tagged.
void TAbsPascalVariable::RegisterCreated(TAbsBaseElement* TheConstructor, TAbsTypedElement* TheType) {
    NoteWritten();
    // Done ahead of the early returns, so the type counts as instantiated even when the variable
    // has no reference or when only an item of it receives the object.
    if (TheType) TheType->SetClassInstantiated(true);
    if (NumRefs() == 0) return;
    TRef last = LastRef();
    // O['x'] := TX.Create: an item of O's default array property gets the new object, not O.
    if (last.IsElementFollows()) return;
    last.Kind.Include(TKindType::kfCreated);
    // Tag2 is overwritten only when a constructor is given; a null one leaves the earlier tag in
    // place.
    if (TheConstructor) last.Tag2 = TheConstructor;
    Refs().SetLocation(Refs().Count() - 1, last);
}

void TAbsPascalVariable::RegisterFreed() {
    NoteWritten();
    if (NumRefs() == 0) return;
    TRef last = LastRef();
    last.Kind.Include(TKindType::kfFreed);
    Refs().SetLocation(Refs().Count() - 1, last);
}

// Searches backwards, as reads may have followed the set. With the references set, read, read it
// starts at index 2, passes two reads and adds Kind to index 0. Older sets stay untouched, and
// without any set nothing changes.
void TAbsPascalVariable::AddToLatestSet(TKindType Kind) {
    NoteWritten();
    if (NumRefs() == 0) return;
    TRefList& refs = Refs();
    for (int i = refs.Count() - 1; i >= 0; --i) {
        if (!refs[i].IsSet()) continue;
        TRef r = refs[i];
        r.Kind.Include(Kind);
        refs.SetLocation(i, r);
        return;
    }
}

// The list is made on the first call, so a null list means no instance yet. Duplicates are not
// checked: a caller that wants one instance per name has to ask GetFieldInstance first.
void TAbsPascalVariable::AddFieldInstance(TPascalFieldInstance* Obj) {
    NoteWritten();
    if (!FFieldInstances) FFieldInstances = std::make_unique<std::vector<TPascalFieldInstance*>>();
    FFieldInstances->push_back(Obj);
}

void TAbsPascalVariable::AddPropertyInstance(TPascalPropertyInstance* Obj) {
    NoteWritten();
    if (!FPropertyInstances) FPropertyInstances = std::make_unique<std::vector<TPascalPropertyInstance*>>();
    FPropertyInstances->push_back(Obj);
}

// A linear search by name key in the order of adding, so the earliest instance wins if two share a
// name.
TPascalFieldInstance* TAbsPascalVariable::GetFieldInstance(int32_t NameKey) const {
    if (!FFieldInstances) return nullptr;
    for (TPascalFieldInstance* i : *FFieldInstances)
        if (i && i->NameKey() == NameKey) return i;
    return nullptr;
}

TPascalPropertyInstance* TAbsPascalVariable::GetPropertyInstance(int32_t NameKey) const {
    if (!FPropertyInstances) return nullptr;
    for (TPascalPropertyInstance* i : *FPropertyInstances)
        if (i && i->NameKey() == NameKey) return i;
    return nullptr;
}

// Decides in stages: types without members and records with no field left to check count as set;
// then the whole fixed part must be set; then either no variant has been begun or one variant
// branch is complete. For a fixed Tag, branch 1 with A and B and branch 2 with C, setting Tag and
// C gives true, while Tag and A gives false.
bool TAbsPascalVariable::AllFieldsSet(const TRefList* Refs, TLoc EndLoc) const {
    const TPascalType* type = PasType();
    if (!type || !type->HasMembers()) return true;
    std::vector<TPascalField*> fields;
    int32_t numBranches = 0;
    type->Members().CopyNonManagedFieldsToList(fields, numBranches);
    // A field of a type that is not known (of a unit that was not found) may be managed, and set by the
    // compiler: it is not asked for.
    std::erase_if(fields,
                  [](const TPascalField* f) { return f->TypeKind() == TPascalKindOfType::ktUnknown; });
    if (fields.empty()) return true;
    // There are fields to check but none was ever reached through this variable, so none can have
    // been set by itself.
    if (!FFieldInstances) return false;

    // A field is set when one of its instances on this variable has a reference that passes three
    // tests: it lies no later than EndLoc, its location also occurs in Refs, and the instance's
    // own list considers it set. Several instances may stand for the same field, so the search
    // goes on after one that fails.
    const auto fieldIsSet = [&](const TPascalField* f) {
        for (const TPascalFieldInstance* inst : *FFieldInstances) {
            if (!inst || inst->StrucField() != f) continue;
            const TRefList* own = inst->RefsOrNil();
            if (!own) continue;
            for (int i = 0; i < own->Count(); ++i) {
                const TRef& r = (*own)[i];
                // A reference exactly at EndLoc still counts; only later ones are passed over.
                if (EndLoc < r.Loc) continue;
                // Either the location or the original location may match in Refs. With a null Refs
                // no reference passes, so a record with fixed fields to check comes out as not
                // set.
                if (!Refs || (!Refs->HasRefAtLoc(r.Loc) && !Refs->HasRefAtOrgLoc(r.Loc))) continue;
                if (own->IsConsideredSet(i, inst)) return true;
            }
        }
        return false;
    };

    // Remembers that the record has a fixed part at all. Without one, the shortcut for records
    // that begin no variant is not taken, and a complete branch is required.
    bool anyFixed = false;
    for (const TPascalField* f : fields) {
        if (f->CaseBranchIndex() != 0) continue;
        if (!fieldIsSet(f)) return false;
        anyFixed = true;
    }
    if (numBranches == 0) return true;
    // The fixed part, its tag among it, is set and no variant is begun: the value holds no variant
    // (Result.VType := vtNull).
    if (anyFixed && std::none_of(fields.begin(), fields.end(), [&](const TPascalField* f) {
            return f->CaseBranchIndex() != 0 && fieldIsSet(f);
        }))
        return true;
    // Branches are numbered from 1, because 0 marks the fixed part. One complete branch is enough,
    // since variants share storage. A branch whose fields were all removed above counts as
    // complete, as nothing in it is left to fail.
    for (int32_t branch = 1; branch <= numBranches; ++branch) {
        bool all = true;
        for (const TPascalField* f : fields)
            if (f->CaseBranchIndex() == branch && !fieldIsSet(f)) {
                all = false;
                break;
            }
        if (all) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// TPascalField

void TPascalField::Clear() {
    NoteWritten();
    TAbsPascalVariable::Clear();
    FCaseBranchIndex = 0;
}

void TPascalField::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                         const IParserContext* Context) {
    NoteWritten();
    TAbsPascalVariable::Clone(Source, ObjHandler, Loc, Context);
    // The inherited Clone accepts any variable kind, so the source may lack a branch index. The
    // cast is made only for the field family; otherwise the index keeps its present value.
    if (element_class::IsFieldFamily(Source.ElementClass()))
        FCaseBranchIndex = static_cast<const TPascalField&>(Source).FCaseBranchIndex;
}

void TPascalField::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsPascalVariable::DebugDisplay(SL, Indent);
    if (FCaseBranchIndex > 0)
        SL.push_back(PadOf(Indent) + "CaseBranchIndex=" + std::to_string(FCaseBranchIndex));
}

// A field follows its owner: when the owning type is used outside the unit, its fields count as
// used there too, even without such a reference of their own.
bool TPascalField::UsedOutsideUnit() const {
    if (TAbsPascalVariable::UsedOutsideUnit()) return true;
    return Owner() && Owner()->UsedOutsideUnit();
}

bool TPascalField::GetUsedInInterface() const {
    if (TAbsPascalVariable::GetUsedInInterface()) return true;
    return Owner() && (Owner()->UsedOutsideUnit() || Owner()->GetUsedInInterface());
}

// StrucVar must not be null. The instance takes its name and type from this field, but its
// location, scope and subprogram owner from the variable, so its references are kept apart from
// those of the field itself.
TPascalFieldInstance* TPascalField::CreateFieldInstance(TAbsPascalVariable* StrucVar) {
    NoteWritten();
    TPascalFieldInstance* inst = PredefinedQueries().TakePooledFieldInstance(
        Name(), StrucVar->DeclarationBeginsLoc(), StrucVar->Scope());
    // The mark is inherited down the chain. In P.F.G with P a property instance, F gets it because
    // its variable is a property instance, and G gets it because F already carries it.
    inst->SetHasPropInOwnerChain((StrucVar->IsExactlyFieldInstance() &&
                                  static_cast<TPascalFieldInstance*>(StrucVar)->HasPropInOwnerChain()) ||
                                 StrucVar->IsExactlyPropertyInstance());
    inst->SetPasType(PasType());
    inst->SetPasTypeKind(PasTypeKind());
    inst->SetOwner(StrucVar);
    inst->SetScope(StrucVar->Scope());
    inst->SetSubProgOwner(StrucVar->SubProgOwner());
    StrucVar->AddFieldInstance(inst);
    inst->SetStrucField(this);
    // The instance now refers to this field by a plain pointer, so the field is marked to be kept.
    SetMustKeep(true);
    return inst;
}

// ---------------------------------------------------------------------------------------------------
// TPascalFieldInstance

void TPascalFieldInstance::Clear() {
    NoteWritten();
    TPascalVariable::Clear();
    FStrucField = nullptr;
    FHasPropInOwnerChain = false;
}

void TPascalFieldInstance::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                                 const IParserContext* Context) {
    NoteWritten();
    TPascalVariable::Clone(Source, ObjHandler, Loc, Context);
    if (Source.IsExactlyFieldInstance())
        FStrucField = static_cast<const TPascalFieldInstance&>(Source).FStrucField;
}

void TPascalFieldInstance::DebugDisplay(TDebugLines& SL, int Indent) const {
    TPascalVariable::DebugDisplay(SL, Indent);
    if (FHasPropInOwnerChain) SL.push_back(PadOf(Indent) + "HasPropInOwnerChain=1");
    if (FStrucField) SL.push_back(PadOf(Indent) + "StrucField=" + ElementRefText(FStrucField));
}

// For field C of field B of variable A, the name starts as C, becomes B.C at the field instance B,
// and ends at A, whose own QualifiedName supplies everything in front. The first owner that is not
// a field instance therefore ends the walk.
std::string TPascalFieldInstance::QualifiedName() const {
    // Built from the owners outwards without recursion, so that a cyclic owner chain ends.
    std::string s = Name();
    int steps = 0;
    for (const TAbsTypedElement* o = Owner(); o && steps < kMaxLinkChain; ++steps) {
        if (!o->IsExactlyFieldInstance()) {
            s = o->QualifiedName() + "." + s;
            break;
        }
        s = o->Name() + "." + s;
        o = o->Owner();
    }
    return s;
}

bool TPascalFieldInstance::AnyOwnerUsed() const {
    int steps = 0;
    for (const TAbsTypedElement* o = Owner(); o && steps < kMaxLinkChain; o = o->Owner(), ++steps) {
        // The owners' own Used would walk the chain again; their base answer is enough here.
        if (o->IsExactlyFieldInstance() ? o->TAbsBaseElement::Used() : o->Used()) return true;
    }
    return false;
}

// Using a record as a whole uses its parts: an instance without references of its own is used as
// soon as some owner is.
bool TPascalFieldInstance::Used() const {
    return TPascalVariable::Used() || AnyOwnerUsed();
}

// ---------------------------------------------------------------------------------------------------
// TPascalProperty

void TPascalProperty::Clear() {
    NoteWritten();
    TPascalField::Clear();
    FImplInterfaceProperty = nullptr;
    FReadObj = nullptr;
    FWriteObj = nullptr;
    FUsedFromOtherUnit = false;
}

// Besides copying the accessors, this replaces a generic type parameter in the property's type by
// the argument of the new owner. The clone's Owner() must therefore be in place by the time the
// inherited Clone returns; without one the parameter type stays.
void TPascalProperty::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                            const IParserContext* Context) {
    NoteWritten();
    TPascalField::Clone(Source, ObjHandler, Loc, Context);
    if (!Source.IsExactlyProperty()) return;
    const auto& src = static_cast<const TPascalProperty&>(Source);
    FImplInterfaceProperty = src.FImplInterfaceProperty;
    FReadObj = src.FReadObj;
    FWriteObj = src.FWriteObj;
    const TAbsTypedElement* srcOwner = src.Owner();
    if (!srcOwner || !srcOwner->GenericParams() || !Owner()) return;
    const TTypeList& params = *srcOwner->GenericParams();
    const TTypeList* args = Owner()->GenericArgs();
    // Parameters and arguments match by position. With parameters K and V, a property of base type
    // V and arguments Integer and string, the match is at index 1 and the base type becomes
    // string. If the argument list is missing or too short, the base type is left alone.
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i] != BaseType()) continue;
        if (args && i < args->size()) SetBaseType((*args)[i]);
        break;
    }
}

void TPascalProperty::DebugDisplay(TDebugLines& SL, int Indent) const {
    TPascalField::DebugDisplay(SL, Indent);
    const std::string pad = PadOf(Indent);
    if (FImplInterfaceProperty)
        SL.push_back(pad + "ImplInterfaceProperty=" + ElementRefText(FImplInterfaceProperty));
    if (FReadObj) SL.push_back(pad + "ReadObj=" + ElementRefText(FReadObj));
    if (FWriteObj) SL.push_back(pad + "WriteObj=" + ElementRefText(FWriteObj));
    SL.push_back(pad + "UsedFromOtherUnit=" + (FUsedFromOtherUnit ? "1" : "0"));
}

// Works like CreateFieldInstance but leaves the property-in-chain mark alone, since field
// instances made below read the property from the kind of their variable.
TPascalPropertyInstance* TPascalProperty::CreatePropertyInstance(TAbsPascalVariable* StrucVar) {
    NoteWritten();
    TPascalPropertyInstance* inst = PredefinedQueries().TakePooledPropertyInstance(
        Name(), StrucVar->DeclarationBeginsLoc(), StrucVar->Scope());
    inst->SetPasType(PasType());
    inst->SetPasTypeKind(PasTypeKind());
    inst->SetOwner(StrucVar);
    inst->SetScope(StrucVar->Scope());
    inst->SetSubProgOwner(StrucVar->SubProgOwner());
    StrucVar->AddPropertyInstance(inst);
    inst->SetProp(this);
    SetMustKeep(true);
    return inst;
}

// Collects the ancestor chain afresh on each call and keeps no result, so its cost grows with the
// depth of the hierarchy. The type reported through found is not used.
TAbsBaseElement* TPascalProperty::FindOverriddenProperty() const {
    if (!Owner()) return nullptr;
    std::vector<TAbsTypedElement*> chain;
    CollectAncestorChain(Owner(), chain);
    TPascalType* found = nullptr;
    return FindMemberInAncestorList(this, chain, 1, found);
}

// ---------------------------------------------------------------------------------------------------
// TPascalPropertyInstance

void TPascalPropertyInstance::Clear() {
    NoteWritten();
    TPascalVariable::Clear();
    FProp = nullptr;
}

void TPascalPropertyInstance::DebugDisplay(TDebugLines& SL, int Indent) const {
    TPascalVariable::DebugDisplay(SL, Indent);
    SL.push_back(PadOf(Indent) + "Prop=" + ElementRefText(FProp));
}

// ---------------------------------------------------------------------------------------------------
// TPascalParameter

bool TPascalParameter::IsAtLocation(TLoc Loc) const {
    if (TAbsPascalVariable::IsAtLocation(Loc)) return true;
    const TAbsSubprog* s = SubProgOwner();
    return s && LocBetween(Loc, s->ImplementationBeginsLoc(), s->CodeBeginsLoc());
}

// Searches by address, not by name, so a clone that is not itself in the list gives -1. The first
// parameter has index 0.
int32_t TPascalParameter::ParamIndex() const {
    const TAbsSubprog* s = SubProgOwner();
    if (!s || !s->Params()) return -1;
    const TParamList& params = *s->Params();
    const auto it = std::find(params.begin(), params.end(), this);
    return it == params.end() ? -1 : static_cast<int32_t>(it - params.begin());
}

bool TPascalParameter::AnyVarOrOut() const {
    switch (ParamType()) {
    case TElementFlags::efVar_Param:
    case TElementFlags::efUntypedVar_Param:
    case TElementFlags::efOut_Param:
    case TElementFlags::efUntypedOut_Param:
        return true;
    default:
        return false;
    }
}

bool TPascalParameter::IsUntyped() const {
    const TElementFlags t = ParamType();
    return t == TElementFlags::efUntypedConst_Param || t == TElementFlags::efUntypedVar_Param ||
           t == TElementFlags::efUntypedOut_Param;
}

// Names and passing kinds must agree before types are looked at. Two parameters without a type
// element are compared by type kind alone; otherwise the same type or an alias settles it, and the
// element types decide the rest.
bool TPascalParameter::SameOverloadParam(const TPascalParameter& Param) const {
    if (NameKey() != Param.NameKey() || ParamType() != Param.ParamType()) return false;
    const TPascalType* a = PasType();
    const TPascalType* b = Param.PasType();
    if (!a && !b) return PasTypeKind() == Param.PasTypeKind();
    if (a == b) return true;
    if (a && b && a->IsTypeAlias(b)) return true;
    // Two separately declared types are the same parameter type when they are of one kind with the
    // same element type (two "array of Integer"); types without any element type differ.
    if (PasTypeKind() != Param.PasTypeKind()) return false;
    // As soon as one side has a base type element, both must have the same one. Only when neither
    // has is the base kind compared, and there an unknown kind never matches, not even another
    // unknown.
    if (BaseType() || Param.BaseType()) return BaseType() == Param.BaseType();
    return BaseTypeKind() != TPascalKindOfType::ktUnknown && BaseTypeKind() == Param.BaseTypeKind();
}

bool TPascalParameter::SubprogBelongsToInterface() const {
    const TAbsSubprog* s = SubProgOwner();
    return s && s->Owner() && s->Owner()->PasTypeKind() == TPascalKindOfType::ktInterface;
}

// ---------------------------------------------------------------------------------------------------
// TPascalConstant

void TPascalConstant::Clear() {
    NoteWritten();
    TAbsPascalVariable::Clear();
    FEnumOrdinal = 0;
    // -1 stands for no value, because 0 is not reserved and could be a real key.
    FValueKey = -1;
}

void TPascalConstant::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                            const IParserContext* Context) {
    NoteWritten();
    TAbsPascalVariable::Clone(Source, ObjHandler, Loc, Context);
    // Another variable kind may be the source; then only the inherited data is copied, and the
    // ordinal and value key stay as they were.
    if (!Source.IsExactlyConstant()) return;
    const auto& src = static_cast<const TPascalConstant&>(Source);
    FEnumOrdinal = src.FEnumOrdinal;
    FValueKey = src.FValueKey;
}

void TPascalConstant::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsPascalVariable::DebugDisplay(SL, Indent);
    SL.push_back(PadOf(Indent) + "EnumOrdinal=" + std::to_string(FEnumOrdinal));
    SL.push_back(PadOf(Indent) + "ValueKey=" + std::to_string(FValueKey));
}

// An enumeration value counts as used in the interface when its owner is used there or outside the
// unit. Other constants need a use of their own, even when they have an owner.
bool TPascalConstant::GetUsedInInterface() const {
    if (TAbsPascalVariable::GetUsedInInterface()) return true;
    return IsEnumerated() && Owner() && (Owner()->UsedOutsideUnit() || Owner()->GetUsedInInterface());
}

} // namespace rux

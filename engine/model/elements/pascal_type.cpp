/*
 * Answers questions about a Pascal type through its links: the owner slot holds the ancestor,
 * PasType the aliased type, FHelps and FHelpedBy tie helpers to the types they extend, and two
 * lists separate ordinary from class-level members. Registration sorts elements into these lists,
 * and lookups combine them with ancestors and helpers. For an instance of a generic type, Clone
 * copies members and links, and ReplaceMemberType then swaps a type parameter for its argument.
 * The walks here along ancestor, alias and overload links stop after kMaxLinkChain steps, so that
 * cyclic declarations cannot hang them.
 */
#include "engine/model/elements/pascal_type.h"

#include <algorithm>
#include <atomic>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/member_name_keys.h"
#include "engine/model/elements/record_layout.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/parser_services.h"
#include "engine/model/services/predefined_queries.h"
#include "engine/model/well_known_names.h"
#include "foundation/exceptions.h"

namespace rux {

namespace {

std::atomic<TPascalType*> GRootClass{nullptr};
std::atomic<TPascalType*> GRootInterface{nullptr};

// Type debug texts show the members of member types at most this deep.
constexpr int kMaxDebugIndent = 40;

bool Contains(const std::vector<TPascalType*>& L, const TPascalType* T) {
    return std::find(L.begin(), L.end(), T) != L.end();
}

// Nil also when the element is owned by something other than a type, so the IsMethodOf queries
// answer false for plain routines.
const TPascalType* OwnerType(const TAbsElement* E) {
    if (!E || !E->IsAbsBaseElementType()) return nullptr;
    const TAbsTypedElement* o = static_cast<const TAbsBaseElement*>(E)->Owner();
    return o && o->IsExactlyType() ? static_cast<const TPascalType*>(o) : nullptr;
}

// Takes at most four names; further ones would be ignored without notice. The span covers just the
// n keys filled in, so the zeros left in the array are not compared.
bool HasClassName(const TPascalType& T, std::initializer_list<TWellKnownName> Names) {
    int32_t keys[4] = {0, 0, 0, 0};
    std::size_t n = 0;
    for (TWellKnownName name : Names)
        if (n < 4) keys[n++] = WellKnownNameKey(name);
    return TypeOrAncestorHasNameKey(&T, std::span<const int32_t>(keys, n));
}

} // namespace

TPascalType* PredefRootClass() {
    return GRootClass.load(std::memory_order_acquire);
}
TPascalType* PredefRootInterface() {
    return GRootInterface.load(std::memory_order_acquire);
}
// The release store pairs with the acquire load in the getter: a thread that sees the pointer also
// sees what was written to the type before it was published. The type should therefore be filled
// in before this call.
void SetPredefRootClass(TPascalType* T) {
    GRootClass.store(T, std::memory_order_release);
}
void SetPredefRootInterface(TPascalType* T) {
    GRootInterface.store(T, std::memory_order_release);
}

// Both lists get this type as owner because their searches climb to the ancestor through it.
TPascalType::TPascalType()
    : TAbsTypedElement(TElementClass::ecPascalType), FClassMembers(true, this), FMembers(false, this) {}

TPascalType::TPascalType(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
    : TAbsTypedElement(TElementClass::ecPascalType, AName, ADeclarationBegins, AScope),
      FClassMembers(true, this), FMembers(false, this) {}

TPascalType::~TPascalType() = default;

void TPascalType::Clear() {
    NoteWritten();
    TAbsTypedElement::Clear();
    // Clearing the lists drops the pointers and destroys no element, as the lists do not own them.
    FClassMembers.Clear();
    FMembers.Clear();
    FEventProperties.clear();
    FHelpedBy.clear();
    FInterfaces.clear();
    FParentTypeArgs.clear();
    FRoutineParamKinds.clear();
    FRoutineParamTypes.clear();
    FRoutineResultType = nullptr;
    FHasRoutineSignature = false;
    FRoutineIsFunction = false;
    FRoutineIsReference = false;
    FRoutineIsOfObject = false;
    FPackedRecord = false;
    FUnseen = false;
    FDefaultProperty = nullptr;
    FHelps = nullptr;
}

std::string TPascalType::QualifiedName() const {
    return Name();
}

// Follows aliases to the type at their end: for A = B and B = C it returns C. A type without a
// PasType, or one that points to itself, is its own bottom type, so the result is not null.
TPascalType* TPascalType::BottomType() const {
    const TPascalType* t = this;
    for (int steps = 0; steps < kMaxLinkChain; ++steps) {
        TPascalType* next = t->PasType();
        if (!next || next == t) break;
        t = next;
    }
    return const_cast<TPascalType*>(t);
}

void TPascalType::SetOwner(TAbsTypedElement* AOwner) {
    NoteWritten();
    StoreOwner(AOwner);
}

// For a class or interface this also replaces the ancestor with the predefined root, so an
// explicit ancestor has to be set after the kind, or it is lost.
void TPascalType::SetPasTypeKind(TPascalKindOfType Kind) {
    NoteWritten();
    TAbsTypedElement::SetPasTypeKind(Kind);
    // Without predefined roots (targets that declare none) the ancestor is left as it is.
    if (Kind == TPascalKindOfType::ktClass) {
        TPascalType* root = PredefRootClass();
        // The root itself is left out; otherwise it would become its own ancestor.
        if (root && root != this) StoreOwner(root);
    } else if (Kind == TPascalKindOfType::ktInterface) {
        TPascalType* root = PredefRootInterface();
        if (root && root != this) StoreOwner(root);
    }
}

// The owner slot serves as the ancestor link; an owner that is not a type counts as no ancestor.
TPascalType* TPascalType::Ancestor() const {
    TAbsTypedElement* o = Owner();
    return o && o->IsExactlyType() ? static_cast<TPascalType*>(o) : nullptr;
}

void TPascalType::RegisterMember(TAbsBaseElement* Element) {
    NoteWritten();
    if (!Element) return;
    // Decides which list later lookups must search. A nested constant goes to the class-level
    // list, any other constant to the ordinary one, and operators are class-level, which
    // HasOperator relies on.
    const bool classLevel = Element->IsClassMethod() || Element->IsClassVar() || Element->IsClassProp() ||
                            Element->IsExactlyOperator() ||
                            (Element->IsExactlyConstant() && Element->IsNestedConstant()) ||
                            Element->IsClassType();
    (classLevel ? FClassMembers : FMembers).AddOrReplace(Element->NameKey(), Element);
}

void TPascalType::RemoveMember(int32_t NameKey) {
    NoteWritten();
    if (FMembers.ExistsMember(NameKey))
        FMembers.RemoveFirst(NameKey);
    else if (FClassMembers.ExistsMember(NameKey))
        FClassMembers.RemoveFirst(NameKey);
}

// Appends the ordinary members of this type alone: class-level and inherited ones are left out.
void TPascalType::GetMembers(std::vector<TAbsBaseElement*>& L) const {
    L.insert(L.end(), FMembers.Items().begin(), FMembers.Items().end());
}

// The order of the search decides which of several members of one name wins. Normally helpers come
// first, then the type's own and inherited members, then class-level ones, and last the type that
// this one helps. With SteerTypeIsTypecasted the ordinary members go before the helpers, and a hit
// there skips the helpers altogether.
TAbsBaseElement* TPascalType::GetTypeMember(int32_t NameKey, const TAbsSubprog* CallingSub,
                                            std::span<const TModuleIndex> UsesList, bool AllowHelpers,
                                            int32_t ForceNumCallParams, bool SteerTypeIsTypecasted) const {
    // Whatever this finds, in the type's own lists, its ancestors' or its helpers', a member list holds.
    if (!MayBeMemberNameKey(NameKey)) return nullptr;
    TAbsBaseElement* found = nullptr;
    if (SteerTypeIsTypecasted)
        FMembers.GetMember(NameKey, found, TPascalIdKind::ikUnknown, ForceNumCallParams, true);

    if (!found && AllowHelpers) {
        std::vector<TPascalType*> helpers;
        GetHelpedBy(helpers);
        std::vector<TAbsBaseElement*> answers;
        // A helper for an ancestor gives way to a member declared below the type it helps: the
        // search meets the descendant's own member first.
        TAbsBaseElement* own = nullptr;
        // Found here just to judge which helper members it hides; it is not the answer yet. After
        // a typecast this search is not needed, as the same one has already come back empty.
        if (!SteerTypeIsTypecasted)
            FMembers.GetMember(NameKey, own, TPascalIdKind::ikUnknown, ForceNumCallParams, true);
        // The type a member is found at: a helper's member at the type the helper helps.
        auto levelOf = [](const TAbsBaseElement* m) -> const TAbsTypedElement* {
            // Example: for a method of a helper for TBase the level is TBase, not the helper, so
            // that it can be compared with the level of an ordinary member.
            const TAbsTypedElement* owner = m ? m->Owner() : nullptr;
            const TPascalType* helped =
                owner && owner->IsExactlyType() ? static_cast<const TPascalType*>(owner)->Helps() : nullptr;
            return helped ? helped : owner;
        };
        // In a helper's own methods the helper's members come first.
        auto hiddenByOwn = [&](const TAbsBaseElement* m) {
            if (own && IsHelper()) return m != own;
            const TAbsTypedElement* level = levelOf(own);
            // DescendsFrom takes the ancestor first. If TChild declares Foo and a helper for TBase
            // also has Foo, the level of own, TChild, descends from TBase, and the helper's Foo is
            // hidden. A helper for TChild itself stays visible and wins.
            return m != own && level && DescendsFrom(levelOf(m), level);
        };
        for (const TPascalType* h : helpers) {
            if (h == this) continue;
            // AllowHelpers is false so that the helper does not look back through FHelps into the
            // helped type, which would lead round in a circle and credit the helper with members
            // that are not its own.
            if (TAbsBaseElement* m =
                    h->GetTypeMember(NameKey, CallingSub, UsesList, false, ForceNumCallParams, false))
                answers.push_back(m);
        }
        // A helper for a nearer ancestor comes before one for a farther; of two for one type the later.
        auto distance = [&](const TAbsBaseElement* m) {
            // Counts the steps up from this type: with TC below TB below TA, a helper for TB is at
            // 1 and one for TA at 2 when asked on TC. A level that is not on the chain gets the
            // largest value and so comes last.
            const TAbsTypedElement* level = levelOf(m);
            int steps = 0;
            for (const TPascalType* t = this; t && steps < kMaxLinkChain; t = t->Ancestor(), ++steps)
                if (t == level) return steps;
            return kMaxLinkChain;
        };
        auto pick = [&](TModuleIndex module) -> TAbsBaseElement* {
            TAbsBaseElement* best = nullptr;
            int bestDistance = 0;
            // Runs from the last answer to the first and replaces the best one just for a strictly
            // smaller distance, so of two answers at the same distance the later is kept.
            for (auto it = answers.rbegin(); it != answers.rend(); ++it) {
                TAbsBaseElement* m = *it;
                const TAbsTypedElement* owner = m->Owner();
                // Skips a member that the helper merely inherits from a type which is also an
                // ancestor of this one: this type reaches it without the helper.
                if (!owner || DescendsFrom(owner, this) || m->ModuleIndex() != module || hiddenByOwn(m))
                    continue;
                const int d = distance(m);
                if (!best || d < bestDistance) {
                    best = m;
                    bestDistance = d;
                }
            }
            return best;
        };
        if (!answers.empty()) {
            // Modules are asked in order of precedence: the type's own, the caller's, then the
            // uses list from its last unit to its first. A nearer helper in a later-asked module
            // therefore loses to a farther one in an earlier module, and a helper in none of them
            // has no effect.
            if (TAbsBaseElement* m = pick(ModuleIndex())) return m;
            if (CallingSub)
                if (TAbsBaseElement* m = pick(CallingSub->ModuleIndex())) return m;
            for (auto it = UsesList.rbegin(); it != UsesList.rend(); ++it)
                if (TAbsBaseElement* m = pick(*it)) return m;
        }
    }

    if (!SteerTypeIsTypecasted)
        FMembers.GetMember(NameKey, found, TPascalIdKind::ikUnknown, ForceNumCallParams, true);

    // Visibility is checked just when the caller is known and the type is a structure; without a
    // CallingSub a private member is found as well.
    const bool filter = CallingSub && IsStructureKind(PasTypeKind());
    // An inaccessible hit counts as none, so the search goes on to the class-level list.
    if (found && filter && !found->IsAccessibleMember(CallingSub)) found = nullptr;
    if (!found) {
        FClassMembers.GetMember(NameKey, found, TPascalIdKind::ikUnknown, ForceNumCallParams, true);
        if (found && filter && !found->IsAccessibleMember(CallingSub)) found = nullptr;
    }
    // Lets the methods of a helper reach the members of the type it helps. Passing false for
    // AllowHelpers keeps that type from asking its helpers, this one among them, again.
    if (!found && AllowHelpers && FHelps)
        found = FHelps->GetTypeMember(NameKey, CallingSub, UsesList, false, ForceNumCallParams, false);
    return found;
}

// Finds the declaration that a method body belongs to, among inherited members too. With
// ForceIsClassMethod the ordinary list is passed over; otherwise the class-level list is the
// fallback.
TAbsBaseElement* TPascalType::GetImplementedMethod(int32_t NameKey, TPascalIdKind Kind,
                                                   bool ForceIsClassMethod) const {
    TAbsBaseElement* found = nullptr;
    if (!ForceIsClassMethod) {
        FMembers.GetMember(NameKey, found, Kind, -1, true);
        const bool wrongProc = found && found->IsExactlyStrucProcedure() && Kind == TPascalIdKind::ikFunc;
        const bool wrongFunc = found && found->IsExactlyStrucFunction() && Kind == TPascalIdKind::ikProc;
        // The newest entry may be a procedure where a function is wanted, or the reverse, while an
        // overload of the right sort exists; the first such overload is taken.
        if (wrongProc || wrongFunc) {
            std::vector<TAbsSubprog*> candidates;
            CollectOverloadCandidates(static_cast<TAbsSubprog*>(found), candidates);
            // Reset before the loop, so that without a fitting overload the class-level list is
            // still tried instead of returning the wrong sort.
            found = nullptr;
            for (TAbsSubprog* c : candidates)
                if ((wrongProc && c->IsExactlyStrucFunction()) ||
                    (wrongFunc && c->IsExactlyStrucProcedure())) {
                    found = c;
                    break;
                }
        }
    }
    if (!found) FClassMembers.GetMember(NameKey, found, Kind, -1, true);
    return found;
}

// Takes the oldest constructor that fits, unlike GetMember, which prefers the newest, and does not
// look at ancestors.
TPascalConstructor* TPascalType::GetConstructor(int32_t NumParams) const {
    for (TAbsBaseElement* e : FMembers.Items())
        if (e && e->IsExactlyConstructor() &&
            CallParamCountFits(static_cast<const TAbsSubprog*>(e), NumParams))
            return static_cast<TPascalConstructor*>(e);
    return nullptr;
}

// Judges by the newest class-level entry of the name, inherited ones included; if that is not an
// operator, the answer is false.
bool TPascalType::HasOperator(int32_t NameKey) const {
    TAbsBaseElement* found = nullptr;
    return FClassMembers.GetMember(NameKey, found, TPascalIdKind::ikUnknown, -1, true) &&
           found->IsExactlyOperator();
}

// With no caller and an empty uses list, visibility is not checked, and of the interface's helpers
// just those in its own module count. Interfaces that an ancestor of this type lists are not
// asked.
bool TPascalType::MemberExistsInInterface(int32_t NameKey) const {
    return std::any_of(FInterfaces.begin(), FInterfaces.end(), [&](const TPascalType* intf) {
        return intf && intf != this && intf->GetTypeMember(NameKey, nullptr, {}, true, -1, false) != nullptr;
    });
}

// Hands the helper down to the descendants known at this moment. A type declared later does not
// get an entry of its own; GetHelpedBy finds the helper for it by climbing the ancestors.
void TPascalType::AddHelpedBy(TPascalType* Helper) {
    NoteWritten();
    std::vector<const TPascalType*> visited;
    AddHelpedByGuarded(Helper, visited);
}

void TPascalType::AddHelpedByGuarded(TPascalType* Helper, std::vector<const TPascalType*>& Visited) {
    NoteWritten();
    // Helpers are not helped themselves, and the walk does not go on below one.
    if (!Helper || Helper == this || IsHelper()) return;
    // Ancestor cycles in broken code would lead back here.
    if (std::find(Visited.begin(), Visited.end(), this) != Visited.end()) return;
    Visited.push_back(this);
    // A second call with the same helper adds a second entry; GetHelpedBy filters out such
    // duplicates.
    FHelpedBy.push_back(Helper);
    const TAnalysisGlobals* g = AnalysisGlobals();
    // Without a type list the descendants cannot be found, and the entry stays with this type
    // alone.
    if (!g || !g->AllIds().TypesList) return;
    std::vector<TPascalType*> descendants;
    CollectDirectDescendants(this, *g->AllIds().TypesList, descendants);
    for (TPascalType* d : descendants)
        d->AddHelpedByGuarded(Helper, Visited);
}

// Helpers of the type itself come first, then those of each ancestor in turn. Since helpers are
// also handed down, the same one can turn up at several levels; it is added once, at the nearest.
void TPascalType::GetHelpedBy(std::vector<TPascalType*>& L) const {
    const TPascalType* t = this;
    for (int steps = 0; t && steps < kMaxLinkChain; ++steps, t = t->Ancestor()) {
        for (TPascalType* h : t->FHelpedBy)
            if (h && h != this && !Contains(L, h)) L.push_back(h);
    }
}

// A method of a helper counts as the type's own when the helper stands in FHelpedBy.
bool TPascalType::IsMethodOfMe(const TAbsElement* Method) const {
    const TPascalType* owner = OwnerType(Method);
    return owner && (owner == this || Contains(FHelpedBy, owner));
}

bool TPascalType::IsMethodOfMeOrAncestor(const TAbsElement* Method) const {
    const TPascalType* owner = OwnerType(Method);
    if (!owner) return false;
    const TPascalType* t = this;
    // Starts at this type itself, so its own methods and those of its helpers count too.
    for (int steps = 0; t && steps < kMaxLinkChain; ++steps, t = t->Ancestor())
        if (owner == t || Contains(t->FHelpedBy, owner)) return true;
    return false;
}

bool TPascalType::IsMethodOfMeOrDescendant(const TAbsElement* Method) const {
    const TPascalType* owner = OwnerType(Method);
    if (!owner) return false;
    // DescendsFrom has the ancestor as first argument: the question is whether the method's owner
    // lies below this type.
    return owner == this || Contains(FHelpedBy, owner) || DescendsFrom(this, owner);
}

// Looks at direct links alone: either type aliases the other, or both alias the same third one.
// With A = B and B = C, A and B are aliases and so are B and C, but A and C are not; BottomType is
// the way to compare whole chains.
bool TPascalType::IsTypeAlias(const TPascalType* RefType) const {
    if (!RefType) return false;
    // Two types that alias nothing are not aliases of each other (Integer and string, two classes);
    // counting them as aliases made unrelated overloads equal and unrelated classes lookup fallbacks.
    return RefType == PasType() || (PasType() && RefType->PasType() == PasType()) ||
           RefType->PasType() == this;
}

// The alias shares the element objects of Typ, which keep their owner, and loses the entries it
// had. Members that Typ gains later do not reach the alias.
void TPascalType::SetMembersFromTypeAlias(const TPascalType* Typ) {
    NoteWritten();
    if (!Typ || Typ == this) return;
    FMembers.Assign(Typ->FMembers);
    FClassMembers.Assign(Typ->FClassMembers);
}

// Replaces direct uses of OldType, compared by pointer, in member types, base types, function
// results and parent type arguments. A type that merely contains OldType, such as an array of it,
// is left alone. It also moves the default property, by name, from the template's element to this
// type's own copy.
void TPascalType::ReplaceMemberType(TPascalType* OldType, TPascalType* NewType) {
    NoteWritten();
    auto replace = [&](TAbsBaseElement* e) {
        if (!e) return;
        if (e->PasType() == OldType) e->SetPasType(NewType);
        if (e->IsTyped()) {
            auto* typed = static_cast<TAbsTypedElement*>(e);
            if (typed->BaseType() == OldType) typed->SetBaseType(NewType);
        }
        if (e->IsAnyFunction()) {
            TPascalVariable* result = static_cast<TPascalFunction*>(e)->ResultVar();
            if (result->PasType() == OldType) result->SetPasType(NewType);
        }
        // The parameters of a copied method are its template's own (the copy shares them): giving them
        // the type argument would change the generic declaration for every other instance.
        if (e->IsExactlyProperty() && FDefaultProperty && FDefaultProperty->Name() == e->Name())
            FDefaultProperty = static_cast<TPascalProperty*>(e);
    };
    // Replacing a type may register nothing, but copy the lists anyway so that a setter with side
    // effects cannot invalidate the walk.
    const std::vector<TAbsBaseElement*> members = FMembers.Items();
    for (TAbsBaseElement* e : members)
        replace(e);
    // For a class declared as TFoo<T> = class(TBar<T>), this turns the argument recorded for TBar
    // from T into the actual type.
    for (auto& entry : FParentTypeArgs)
        std::replace(entry.second.begin(), entry.second.end(), OldType, NewType);
    const std::vector<TAbsBaseElement*> classMembers = FClassMembers.Items();
    for (TAbsBaseElement* e : classMembers)
        replace(e);
}

// One managed field sets the first flag; the second needs every field to be managed. Of two fields
// with one managed, the record gets just efRecordWithManagedField. The flags are set here but not
// taken back, so a later call cannot undo an earlier result.
void TPascalType::CheckManagedFields() {
    NoteWritten();
    int fields = 0;
    int managed = 0;
    for (TAbsBaseElement* e : FMembers.Items()) {
        // A property holds nothing of its own: only the fields say what the compiler initialises.
        if (!e || e->ElementClass() != TElementClass::ecPascalField) continue;
        ++fields;
        if (e->IsManaged()) {
            ++managed;
            SetFlag(TElementFlags::efRecordWithManagedField, true);
        }
    }
    // A record without fields (only methods, say) is not managed.
    if (fields > 0 && managed == fields) SetFlag(TElementFlags::efManagedRecord, true);
}

// A result of 0 can also mean that the record could not be laid out.
int32_t TPascalType::GetTotalMembersSize() const {
    TRecordLayout layout;
    return LayOutRecord(*this, layout) ? layout.Size : 0;
}

// Equal locations ask for a reference at exactly that place, different ones for a reference
// between them. The methods are those of the ordinary list, with their overloads.
bool TPascalType::MethodCalledAt(TLoc BeginLoc, TLoc EndLoc) const {
    auto calledIn = [&](const TAbsSubprog* sub) {
        // A method of a generic instance may have no references of its own; then those of the
        // template's method are used, reached by the link that CloneMembers sets.
        const TRefList* refs = sub->RefsOrNil();
        if ((!refs || refs->Count() == 0) && sub->BaseGenericType())
            refs = sub->BaseGenericType()->RefsOrNil();
        if (!refs) return false;
        for (const TRef& r : *refs)
            if (BeginLoc == EndLoc ? r.Loc == BeginLoc : LocBetween(r.Loc, BeginLoc, EndLoc)) return true;
        return false;
    };
    for (const TAbsBaseElement* e : FMembers.Items()) {
        if (!e || !e->IsSubprog()) continue;
        const auto* sub = static_cast<const TAbsSubprog*>(e);
        for (int steps = 0; sub && steps < kMaxLinkChain; ++steps, sub = sub->Overloads()) {
            if (calledIn(sub)) return true;
            // Overloads may be linked in a ring; the walk ends before it comes back to where it
            // began.
            if (sub->Overloads() == e) break;
        }
    }
    return false;
}

// True if a member of either list has a form reference, or if the type or an ancestor is named
// TForm.
bool TPascalType::IsClassWithFormRef() const {
    if (!IsClass()) return false;
    const auto formRef = [](const TAbsBaseElement* e) { return e && e->FormRef(); };
    if (std::any_of(FMembers.Items().begin(), FMembers.Items().end(), formRef) ||
        std::any_of(FClassMembers.Items().begin(), FClassMembers.Items().end(), formRef))
        return true;
    return HasClassName(*this, {TWellKnownName::wnTForm});
}

// This and the queries below compare name keys along the ancestor chain, so a type of the same
// name from another unit counts as well.
bool TPascalType::IsBevelClass() const {
    return HasClassName(*this, {TWellKnownName::wnTBevel});
}
// In the VCL, check boxes and radio buttons also descend from TButtonControl, so they answer true
// here too. A caller that tells them apart must ask the narrower questions first.
bool TPascalType::IsButtonClass() const {
    return HasClassName(
        *this, {TWellKnownName::wnTButton, TWellKnownName::wnTButtonControl, TWellKnownName::wnTSpeedButton});
}
bool TPascalType::IsCheckBoxClass() const {
    return HasClassName(*this, {TWellKnownName::wnTCustomCheckBox});
}
bool TPascalType::IsLabelClass() const {
    return HasClassName(*this, {TWellKnownName::wnTLabel});
}
bool TPascalType::IsMenuItemClass() const {
    return HasClassName(*this, {TWellKnownName::wnTMenuItem});
}
bool TPascalType::IsRadioButtonClass() const {
    return HasClassName(*this, {TWellKnownName::wnTRadioButton});
}
bool TPascalType::IsStaticTextClass() const {
    return HasClassName(*this, {TWellKnownName::wnTStaticText, TWellKnownName::wnTCustomStaticText});
}

// Meant for a fresh object: members are replaced, but helpers and interfaces are added to those
// already there.
void TPascalType::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                        const IParserContext* Context) {
    NoteWritten();
    // Checked before the cast below, which verifies nothing itself.
    if (!Source.IsExactlyType()) throw EInternalError("Invalid class typecast in Clone");
    TAbsTypedElement::Clone(Source, ObjHandler, Loc, Context);
    const auto& src = static_cast<const TPascalType&>(Source);
    CloneMembers(src, ObjHandler);
    // Still points to the source's property; ReplaceMemberType later swaps in the copy of the same
    // name.
    FDefaultProperty = src.FDefaultProperty;
    FHelps = src.FHelps;
    FHelpedBy.insert(FHelpedBy.end(), src.FHelpedBy.begin(), src.FHelpedBy.end());
    FRoutineParamKinds = src.FRoutineParamKinds;
    FRoutineParamTypes = src.FRoutineParamTypes;
    FRoutineResultType = src.FRoutineResultType;
    FHasRoutineSignature = src.FHasRoutineSignature;
    FRoutineIsFunction = src.FRoutineIsFunction;
    FRoutineIsReference = src.FRoutineIsReference;
    FRoutineIsOfObject = src.FRoutineIsOfObject;
    FPackedRecord = src.FPackedRecord;
    for (TPascalType* intf : src.FInterfaces)
        AddInterface(intf);
    FParentTypeArgs = src.FParentTypeArgs;
}

// The result points into FParentTypeArgs, so it should not be held across a SetParentTypeArgs
// call, which may move the entries. Nil means that nothing was recorded for the parent.
const TTypeList* TPascalType::ParentTypeArgs(const TPascalType* Parent) const {
    for (const auto& [parent, args] : FParentTypeArgs)
        if (parent == Parent) return &args;
    return nullptr;
}

// Keeps one entry per parent: a second call for the same parent replaces its arguments.
void TPascalType::SetParentTypeArgs(const TPascalType* Parent, TTypeList Args) {
    for (auto& [parent, args] : FParentTypeArgs)
        if (parent == Parent) {
            args = std::move(Args);
            return;
        }
    FParentTypeArgs.emplace_back(Parent, std::move(Args));
}

// The type's list is extended before the index is told, because the index checks its candidates
// against that list. Without analysis globals the list alone is updated.
void TPascalType::AddInterface(TPascalType* Intf) {
    NoteWritten();
    FInterfaces.push_back(Intf);
    if (TAnalysisGlobals* g = AnalysisGlobals()) g->Implementers().NoteInterfaceAdded(this, Intf);
}

// Source must be another object, since this type's lists are emptied before the source's are read.
// Without an ObjHandler nothing is copied, and both lists end up empty.
void TPascalType::CloneMembers(const TPascalType& Source, IElementFactory* ObjHandler) {
    NoteWritten();
    const bool ownerIsInterface = Source.PasTypeKind() == TPascalKindOfType::ktInterface;
    const bool fromTemplate = Source.GenericParams() != nullptr;
    auto cloneList = [&](const TMembers& from) {
        // The source's list is copied first: registering a clone must not touch the list being walked.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const std::vector<TAbsBaseElement*> entries = from.Items();
        for (TAbsBaseElement* m : entries) {
            if (!m || !ObjHandler) continue;
            TAbsBaseElement* n = ObjHandler->AddAnObject(
                m->ElementClass(), m->Name(), m->DeclarationBeginsLoc(), m->ClassScope(), ownerIsInterface);
            if (!n) continue;
            n->Clone(*m, ObjHandler, m->DeclarationBeginsLoc(), nullptr);
            // Set after Clone, so that no owner taken over from the source element can remain.
            n->SetOwner(this);
            // Links the copy to the template's member, which lets MethodCalledAt fall back on the
            // references recorded there.
            if (fromTemplate) n->SetBaseGenericType(m);
        }
    };
    FMembers.Clear();
    cloneList(Source.FMembers);
    FClassMembers.Clear();
    cloneList(Source.FClassMembers);
}

// Member texts nest by two columns per level, and the indent limit ends the descent: from indent
// 0, members are expanded 20 levels deep, which also stops types that contain each other.
void TPascalType::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsTypedElement::DebugDisplay(SL, Indent);
    // A negative indent would become a huge length in the conversion to size_t, so it is raised to
    // 0.
    const std::string pad(static_cast<std::size_t>(std::max(Indent, 0)), ' ');
    if (FDefaultProperty) SL.push_back(pad + "DefaultProperty=" + ElementNameText(FDefaultProperty));
    if (FHelps) SL.push_back(pad + "Helps=" + ElementNameText(FHelps));
    for (std::size_t i = 0; i < FHelpedBy.size(); ++i)
        SL.push_back(pad + "HelpedBy[" + std::to_string(i) + "]=" + ElementNameText(FHelpedBy[i]));
    for (std::size_t i = 0; i < FInterfaces.size(); ++i)
        SL.push_back(pad + "Interfaces[" + std::to_string(i) + "]=" + ElementNameText(FInterfaces[i]));
    const std::size_t budget = DebugTextBudget();
    auto members = [&](const TMembers& list, const char* label) {
        // A budget of 0 means no limit. The size is tested before each member, so the text can
        // exceed the budget by what one member adds.
        for (int32_t i = 0; i < list.Count() && (!budget || DebugLinesBytes(SL) <= budget); ++i) {
            const TAbsBaseElement* m = list.Item(i);
            SL.push_back(pad + label + "[" + std::to_string(i) + "]=" + ElementNameText(m));
            if (m && m != this && Indent < kMaxDebugIndent) m->DebugDisplay(SL, Indent + 2);
        }
    };
    members(FMembers, "M");
    members(FClassMembers, "CM");
    if (FDefaultProperty) SL.push_back(pad + "DefaultProperty=" + ElementNameText(FDefaultProperty));
    for (std::size_t i = 0; i < FEventProperties.size(); ++i)
        SL.push_back(pad + "EventProperties[" + std::to_string(i) +
                     "]=" + ElementNameText(FEventProperties[i]));
}

} // namespace rux

#include "engine/parser/class_queries.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/parser/parser_host_services.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

bool OwnerQualifies(const TAbsSubprog* E, const TAbsSubprog* Sub) {
    const TAbsTypedElement* eo = E->Owner();
    const TAbsTypedElement* so = Sub->Owner();
    if (eo == so) return true;
    return eo && so && DescendsFrom(eo, so);
}

// D, a method of a class that descends from A's, takes A's parameters again (their names aside): a call
// through D's class reaches D, and A is hidden from it. A parameter of a type not known hides nothing.
bool HidesAncestorOverload(const TAbsSubprog* D, const TAbsSubprog* A) {
    const TAbsTypedElement* own = D->Owner();
    const TAbsTypedElement* ancestor = A->Owner();
    if (!own || !ancestor || own == ancestor || !own->IsExactlyType() || !ancestor->IsExactlyType() ||
        D->NumParameters() != A->NumParameters() || !DescendsFrom(ancestor, own))
        return false;
    for (int32_t i = 0; i < D->NumParameters(); ++i) {
        const TPascalParameter* p = D->GetParam(i);
        const TPascalParameter* q = A->GetParam(i);
        if (!p || !q || !p->PasType() || p->ParamType() != q->ParamType() ||
            p->PasType() != TypeSeenFromDescendant(q->PasType(), static_cast<const TPascalType*>(ancestor),
                                                   static_cast<const TPascalType*>(own)))
            return false;
    }
    return true;
}

// Sub's owner (nil for a subprogram without one), then the owners on its chain of Owner links, each
// once: the owners of Sub's overloads and of the methods it overrides.
void CollectOwnerChain(const TAbsSubprog* Sub, std::vector<const TAbsElement*>& Owners) {
    Owners.clear();
    const TAbsElement* a = Sub->Owner();
    Owners.push_back(a);
    for (int steps = 0; a && a->IsAbsBaseElementType() && steps < kMaxLinkChain; ++steps) {
        a = static_cast<const TAbsBaseElement*>(a)->Owner();
        if (!a || std::find(Owners.begin(), Owners.end(), a) != Owners.end()) break;
        Owners.push_back(a);
    }
}

// The lists that the namesake searches below fill: kept per thread and reused, so that a search does
// not allocate them anew; a search that starts while another one of the thread holds them (none calls
// the other back today) takes lists of its own.
class TSearchLists {
public:
    TSearchLists() : FShared(!Busy()) {
        if (FShared) Busy() = true;
    }
    ~TSearchLists() {
        if (FShared) Busy() = false;
    }
    TSearchLists(const TSearchLists&) = delete;
    TSearchLists& operator=(const TSearchLists&) = delete;
    std::vector<TAbsElement*>& Named() { return FShared ? Kept().Named : FNamed; }
    std::vector<const TAbsElement*>& Owners() { return FShared ? Kept().Owners : FOwners; }

private:
    struct TKept {
        std::vector<TAbsElement*> Named;
        std::vector<const TAbsElement*> Owners;
    };
    static TKept& Kept() {
        thread_local TKept kept;
        return kept;
    }
    static bool& Busy() {
        thread_local bool busy = false;
        return busy;
    }
    bool FShared;
    std::vector<TAbsElement*> FNamed;
    std::vector<const TAbsElement*> FOwners;
};

} // namespace

const TPascalType* RootAncestorOf(const TPascalType* T) {
    const TPascalType* root = PredefRootClass();
    if (!T || T == root) return T;
    const TPascalType* curr = T;
    for (int step = 0; step < kMaxLinkChain; ++step) {
        const TAbsTypedElement* anc = curr->Owner();
        if (!anc || !anc->IsExactlyType()) return T;
        if (anc == root) return curr;
        curr = static_cast<const TPascalType*>(anc);
        if (curr == T) return T;
    }
    return T;
}

int AncestorDistance(const TPascalType* From, const TPascalType* To) {
    if (!From || !To) return kUnknownAncestry;
    const TPascalType* root = PredefRootClass();
    const TPascalType* to = To->BottomType();
    const TPascalType* curr = From->BottomType();
    // A class named but never declared (of a unit that was not found) may be any class.
    auto declared = [](const TPascalType* T) { return T->HasSource() || T->PreDefined(); };
    const bool toDeclared = declared(to);
    for (int d = 0; d < kMaxLinkChain && curr; ++d) {
        if (curr == to) return d;
        if (curr == root) return toDeclared ? kNotAnAncestor : kUnknownAncestry;
        if (!declared(curr)) return kUnknownAncestry;
        const TPascalType* next = curr->Ancestor();
        curr = next ? next->BottomType() : nullptr;
    }
    return kUnknownAncestry;
}

bool InSameClassHierarchy(const TAbsElement* E, const TAbsElement* Other) {
    if (!E || !Other || !E->IsAbsBaseElementType() || !Other->IsAbsBaseElementType()) return false;
    const TPascalType* a = static_cast<const TAbsBaseElement*>(E)->BottomType();
    const TPascalType* b = static_cast<const TAbsBaseElement*>(Other)->BottomType();
    if (!a || !b) return false;
    if (a == b || a->BaseType() == b || b->BaseType() == a) return true;
    const TPascalType* root = PredefRootClass();
    if (root && (a == root || b == root)) return true;
    return RootAncestorOf(a) == RootAncestorOf(b);
}

void CollectOverloadsForCall(const TAbsSubprog* Sub, int32_t NumCallParams, int32_t NumGenericArgs,
                             std::vector<TAbsSubprog*>& List) {
    if (!Sub) return;
    int32_t key = Sub->NameKey();
    if (Sub->NumGenericArgs() > 0) {
        std::string name = Sub->Name();
        const std::size_t lt = name.find('<');
        if (lt != std::string::npos) name.resize(lt);
        key = InternName(AsciiLowerCase(name + "<" + std::to_string(Sub->NumGenericArgs()) + ">"));
    }
    const TIdList* own = nullptr;
    const TIdList* complement = nullptr;
    ListsOfSubprogClass(Sub, own, complement);
    TIdListIndexes* indexes = ParserHostServices().ListIndexes();
    TSearchLists lists;
    std::vector<TAbsElement*>& named = lists.Named();
    std::vector<const TAbsElement*>& owners = lists.Owners();
    owners.clear();
    if (indexes) CollectOwnerChain(Sub, owners);
    auto consider = [&](TAbsElement* e) {
        if (!e || e == Sub || !e->IsSubprog() || e->NameKey() != key || !e->IsOverloaded()) return;
        auto* s = static_cast<TAbsSubprog*>(e);
        if (OwnerQualifies(s, Sub) && s->NumGenericArgs() == NumGenericArgs &&
            (NumCallParams == kAnyCallParamCount || CallParamCountFits(s, NumCallParams)))
            List.push_back(s);
    };
    const std::size_t first = List.size();
    for (const TIdList* list : {own, complement}) {
        if (!list) continue;
        if (indexes) {
            named.clear();
            indexes->Of(*list).AllWithKeyOwnedBy(*list, key, owners, named);
            for (TAbsElement* e : named)
                consider(e);
        } else {
            for (TAbsElement* e : *list)
                consider(e);
        }
    }
    // An ancestor's overload that Sub or another overload found redeclares is out of the call's reach
    // (whatever hides a hidden one hides what it hides, so the order of removal does not matter).
    for (std::size_t i = first; i < List.size();) {
        const TAbsSubprog* s = List[i];
        const bool hidden = HidesAncestorOverload(Sub, s) ||
                            std::any_of(List.begin() + static_cast<std::ptrdiff_t>(first), List.end(),
                                        [s](const TAbsSubprog* d) { return HidesAncestorOverload(d, s); });
        if (hidden)
            List.erase(List.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

TPascalType* CollectionItemType(std::string_view Generic, const std::vector<TPascalType*>& Args) {
    const bool list =
        Args.size() == 1 && (SameTextAscii(Generic, "TList") || SameTextAscii(Generic, "TObjectList"));
    const bool dictionary = Args.size() == 2 && (SameTextAscii(Generic, "TDictionary") ||
                                                 SameTextAscii(Generic, "TObjectDictionary"));
    return list || dictionary ? Args.back() : nullptr;
}

bool OverridesOverloadedMethod(const TAbsSubprog* Sub) {
    const TAnalysisGlobals* g = AnalysisGlobals();
    if (!Sub || !g) return false;
    TIdListIndexes* indexes = ParserHostServices().ListIndexes();
    if (!indexes) return Sub->IsOverriddenOverloaded(g->AllIds());
    if (!Sub->HasDirective(TDirective::pdOverride)) return false;
    TSearchLists lists;
    std::vector<TAbsElement*>& named = lists.Named();
    std::vector<const TAbsElement*>& owners = lists.Owners();
    CollectOwnerChain(Sub, owners);
    for (const TIdList* list : OverriddenNamesakeLists(Sub, g->AllIds())) {
        if (!list) continue;
        named.clear();
        indexes->Of(*list).AllWithKeyOwnedBy(*list, Sub->NameKey(), owners, named);
        for (const TAbsElement* e : named)
            if (IsAncestorNamesake(Sub, e) && e->IsOverloaded()) return true;
    }
    return false;
}

} // namespace rux

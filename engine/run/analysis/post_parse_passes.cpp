#include "engine/run/analysis/post_parse_passes.h"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/checks/method_queries.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/base_expression.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/position_map.h"
#include "engine/predefined/kept_predefined.h"
#include "engine/run/analysis/run_seams.h"
#include "foundation/ascii_case.h"
#include "foundation/platform/windows_path.h"
#include "foundation/string_table.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

using TListField = std::unique_ptr<TIdList> TIdentifierLists::*;
using IL = TIdentifierLists;

TAbsBaseElement* AsBase(TAbsElement* E) {
    return E && E->IsAbsBaseElementType() ? static_cast<TAbsBaseElement*>(E) : nullptr;
}

bool HasOwner(const TAbsBaseElement* E) {
    return E->Owner() != nullptr;
}
// IsOverriding with the target asked once per pass instead of once per element.
bool HasOverrideDirective(const TAbsBaseElement* E) {
    return E->HasDirective(TDirective::pdOverride);
}
bool IsVirtualMethod(const TAbsBaseElement* E) {
    return E->IsVirtual();
}
auto Overrides() {
    return IsBP7Target() ? IsVirtualMethod : HasOverrideDirective;
}

// The base elements of a list that a pass can act on (those that Keep accepts), by name key, in list
// order, as the list held them when grouped: per name key its first and last position, and per position
// the next one with the same key. The groups are made at the first question (most passes ask none), of
// the entries the list held when the grouping was asked for; the passes that group change no entry of
// the list they group, nor what Keep tests. Leaving out the entries that a pass skips anyway spares
// hashing most of a list (the methods of the predefined units are rarely overrides).
class TNameKeyGroups {
public:
    using TKeep = bool (*)(const TAbsBaseElement*);
    TNameKeyGroups(const TIdList& List, TKeep Keep) : FList(List), FKeep(Keep), FCount(List.NumItems()) {}

    // Calls F(Position, Element) for each kept element with the name key, in list order.
    template <class F> void ForEach(std::int32_t NameKey, F f) {
        if (!FMade) Make();
        const std::int32_t* group = FGroupOf.Find(static_cast<std::uint32_t>(NameKey));
        if (!group) return;
        for (std::int32_t at = FGroups[static_cast<std::size_t>(*group)].First; at >= 0;
             at = FNext[static_cast<std::size_t>(at)])
            f(at, FElements[static_cast<std::size_t>(at)]);
    }

private:
    void Make() {
        FMade = true;
        const auto count = static_cast<std::size_t>(FCount);
        FElements.resize(count);
        FNext.assign(count, -1);
        for (std::int32_t i = 0; i < FCount; ++i) {
            TAbsBaseElement* b = AsBase(FList.GetListValue(i));
            if (!b || !FKeep(b)) continue;
            FElements[static_cast<std::size_t>(i)] = b;
            const auto [group, fresh] = FGroupOf.TryEmplace(static_cast<std::uint32_t>(b->NameKey()),
                                                            static_cast<std::int32_t>(FGroups.size()));
            if (fresh) {
                FGroups.push_back({i, i});
            } else {
                TGroup& g = FGroups[static_cast<std::size_t>(*group)];
                FNext[static_cast<std::size_t>(g.Last)] = i;
                g.Last = i;
            }
        }
    }

    struct TKeyHash {
        std::uint64_t operator()(std::uint64_t K) const { return HashBits(K); }
    };
    struct TGroup {
        std::int32_t First;
        std::int32_t Last;
    };
    const TIdList& FList;
    TKeep FKeep;
    std::int32_t FCount;
    bool FMade = false;
    TPositionMap<std::uint64_t, TKeyHash> FGroupOf;
    std::vector<TGroup> FGroups;
    std::vector<std::int32_t> FNext;
    std::vector<TAbsBaseElement*> FElements;
};

constexpr TListField kThirdPartySources[] = {
    &IL::ConstsList,      &IL::TypesList,      &IL::FuncsList,      &IL::ProcsList,     &IL::ConstructorsList,
    &IL::DestructorsList, &IL::StrucFuncsList, &IL::StrucProcsList, &IL::OperatorsList, &IL::VarsList,
    &IL::FieldsList,      &IL::PropsList,      &IL::ParamsList};

constexpr TListField kClassRefMembers[] = {&IL::ConstructorsList, &IL::DestructorsList, &IL::StrucProcsList,
                                           &IL::StrucFuncsList,   &IL::OperatorsList,   &IL::PropsList,
                                           &IL::FieldsList};

constexpr TListField kDescendantNamesakeLists[] = {
    &IL::StrucProcsList,  &IL::StrucFuncsList, &IL::PropsList, &IL::ConstructorsList,
    &IL::DestructorsList, &IL::OperatorsList,  &IL::FieldsList};

constexpr TListField kMethodLists[] = {&IL::ConstructorsList, &IL::DestructorsList, &IL::StrucProcsList,
                                       &IL::StrucFuncsList};

constexpr TListField kFilteredLists[] = {
    &IL::ConstsList,         &IL::DfmObjectsList,   &IL::ModulesList,
    &IL::TypesList,          &IL::ModuleBlocksList, &IL::FuncsList,
    &IL::ProcsList,          &IL::ConstructorsList, &IL::DestructorsList,
    &IL::StrucFuncsList,     &IL::StrucProcsList,   &IL::OperatorsList,
    &IL::LabelsList,         &IL::VarsList,         &IL::FieldsList,
    &IL::FieldInstancesList, &IL::PropsList,        &IL::PropertyInstancesList,
    &IL::ParamsList};

constexpr TListField kGenericSubprogLists[] = {
    &IL::ProcsList,        &IL::FuncsList,       &IL::StrucFuncsList, &IL::StrucProcsList,
    &IL::ConstructorsList, &IL::DestructorsList, &IL::OperatorsList};

// What a pass answers for the kept predefined elements that a list starts with, saved for the kept set.
// A pass that looks first at an entry's class and shape (name key, predefined and declared flags), which
// stay as built while no run changes them (KeptPrefixAsBuiltShape), tells from these alone which entries
// it must ask in every run, and what the others give.
struct TKeptAnswer {
    std::int32_t Count = 0;           // the kept entries it answers for; 0: none yet
    std::vector<std::int32_t> Asked;  // the positions asked in every run, in list order
    std::vector<std::size_t> Before;  // per asked position, how many of Listed come before it
    std::vector<TAbsElement*> Listed; // what the other entries give, in list order

    template <class TAsk, class TGives>
    void Make(const TIdList& List, std::int32_t N, const TAsk& Ask, const TGives& Gives) {
        Count = N;
        Asked.clear();
        Before.clear();
        Listed.clear();
        for (std::int32_t i = 0; i < N; ++i) {
            TAbsElement* e = List.GetListValue(i);
            if (Ask(e)) {
                Asked.push_back(i);
                Before.push_back(Listed.size());
            } else if (Gives(e)) {
                Listed.push_back(e);
            }
        }
    }
};

// A pass's answers for its N lists. Context is whatever else they depend on (the same in every run of a
// kept set as a rule).
template <std::size_t N> struct TKeptAnswers {
    std::uint64_t Set = 0;
    std::int32_t Context = 0;
    std::array<TKeptAnswer, N> Lists;
    std::vector<TAbsElement*> Scratch;

    // The answer for list F, which starts with the kept entries Kept; made anew when Made is false.
    TKeptAnswer& For(std::size_t F, const TKeptListPrefix& Kept, std::int32_t AContext, bool& Made) {
        if (Set != Kept.Set || Context != AContext) {
            for (TKeptAnswer& a : Lists)
                a.Count = 0;
            Set = Kept.Set;
            Context = AContext;
        }
        Made = Lists[F].Count == Kept.Count;
        return Lists[F];
    }
};

// Calls Visit for each entry of List, in list order, but for the kept entries whose class and shape
// tell that Ask is false (Ask must tell by these alone when it is false); List is the pass's list F.
template <std::size_t N, class TAsk, class TVisit>
void ForEachAsked(const TIdList& List, TKeptAnswers<N>& Answers, std::size_t F, const TAsk& Ask,
                  const TVisit& Visit) {
    std::int32_t from = 0;
    if (const TKeptListPrefix kept = KeptPrefixAsBuiltShape(List); kept.Count > 0) {
        bool made = false;
        TKeptAnswer& answer = Answers.For(F, kept, 0, made);
        if (!made) answer.Make(List, kept.Count, Ask, [](const TAbsElement*) { return false; });
        for (const std::int32_t i : answer.Asked)
            Visit(List.GetListValue(i));
        from = kept.Count;
    }
    for (std::int32_t i = from; i < List.NumItems(); ++i)
        Visit(List.GetListValue(i));
}

TKeptAnswers<std::size(kThirdPartySources)>& KeptThirdPartyAnswers() {
    static TKeptAnswers<std::size(kThirdPartySources)> answers;
    return answers;
}

} // namespace

void CollectThirdPartyIds(TIdentifierLists& Ids, std::string_view MainFileDir, bool AlsoSubFolders) {
    // Whether a module's folder lies inside the main file's, asked once per module.
    std::unordered_map<TModuleIndex, bool> insideByModule;
    auto inside = [&](TModuleIndex Module) {
        const auto [it, fresh] = insideByModule.try_emplace(Module, false);
        if (fresh) {
            const std::string folder = ExtractFileDir(SeamModuleFirstSourcePath(Module));
            it->second = SamePathText(folder, MainFileDir) ||
                         (AlsoSubFolders && StartsWithTextAscii(folder, MainFileDir));
        }
        return it->second;
    };
    const auto collect = [&](TAbsElement* E) {
        if (!E || !E->Declared() || !E->IsInterfaced()) return;
        const TModuleIndex module = E->ModuleIndex();
        if (module == kNoModule || !inside(module)) Ids.ThirdPartyIds->AddId(E);
    };
    const auto declared = [](const TAbsElement* E) { return E && E->Declared(); };
    for (std::size_t f = 0; f < std::size(kThirdPartySources); ++f)
        ForEachAsked(*(Ids.*kThirdPartySources[f]), KeptThirdPartyAnswers(), f, declared, collect);
}

void ShareClassReferenceRefs(TIdentifierLists& Ids) {
    if (IsBP7Target()) return;
    for (TListField field : kClassRefMembers) {
        const TIdList& list = *(Ids.*field);
        TNameKeyGroups groups(list, HasOwner);
        for (TAbsElement* item : list) {
            TAbsBaseElement* p = AsBase(item);
            if (!p || !p->Owner() || !p->AnyRefThruClassRef() || !p->RefsOrNil()) continue;
            std::vector<TRef> shared;
            for (const TRef& r : *p->RefsOrNil())
                if (r.IsClassRef() && (r.IsRead() || r.IsSet())) shared.push_back(r);
            if (shared.empty()) continue;
            groups.ForEach(p->NameKey(), [&](std::int32_t, TAbsBaseElement* q) {
                if (q == p || !q->Owner() || !DescendsFrom(p->Owner(), q->Owner())) return;
                if (q->HasFlag(TElementFlags::efStrictPrivate_Member)) return;
                for (const TRef& r : shared) {
                    if (q->IsPrivateMember() && q->ModuleIndex() != r.Loc.GetModule()) continue;
                    q->AddRef(r.Loc, r.Kind, nullptr);
                }
            });
        }
    }
}

void MarkDescendantNamesakesUsed(TIdentifierLists& Ids) {
    std::vector<TAbsElement*> found;
    for (TListField field : kDescendantNamesakeLists) {
        const TIdList& list = *(Ids.*field);
        for (std::int32_t i = 0; i < list.NumItems(); ++i) {
            TAbsBaseElement* member = AsBase(list.GetListValue(i));
            if (!member || !member->AnyRefThruClassRef()) continue;
            found.clear();
            FindNamesakesInDescendants(member, found, list, i + 1);
            for (TAbsElement* e : found)
                e->SetPossiblyUsed(true);
        }
    }
}

void ShareOverrideReads(TIdentifierLists& Ids) {
    if (IsBP7Target()) return;
    // The methods of each class, for the test whether a read lies in another method's code; made for
    // the first method that is read (before it, the pass changes nothing).
    std::unordered_map<const TAbsTypedElement*, std::vector<const TAbsSubprog*>> methodsOf;
    bool methodsMade = false;
    auto makeMethods = [&] {
        methodsMade = true;
        for (TListField field : {&IL::StrucProcsList, &IL::StrucFuncsList, &IL::ConstructorsList,
                                 &IL::DestructorsList, &IL::OperatorsList})
            for (TAbsElement* e : *(Ids.*field))
                if (e && e->IsSubprog() && static_cast<TAbsSubprog*>(e)->Owner())
                    methodsOf[static_cast<TAbsSubprog*>(e)->Owner()].push_back(static_cast<TAbsSubprog*>(e));
    };

    for (TListField field : kMethodLists) {
        const TIdList& list = *(Ids.*field);
        TNameKeyGroups groups(list, Overrides());
        for (TAbsElement* item : list) {
            TAbsBaseElement* p = AsBase(item);
            if (!p || !p->IsSubprog() || !p->Declared() || p->PreDefined() || !p->IsVirtual() || !p->IsRead())
                continue;
            const TAbsTypedElement* owner = p->Owner();
            if (!owner || !owner->IsExactlyType()) continue;
            const auto* ownerType = static_cast<const TPascalType*>(owner);
            if (!methodsMade) makeMethods();
            const auto methods = methodsOf.find(owner);
            std::vector<TRef> reads;
            for (const TRef& r : *p->RefsOrNil()) {
                if (!r.IsRead() || r.Loc.GetModule() != p->ModuleIndex() || methods == methodsOf.end())
                    continue;
                for (const TAbsSubprog* other : methods->second)
                    if (other != p && LocInSubprogCode(r.Loc, other)) {
                        reads.push_back(r);
                        break;
                    }
            }
            if (reads.empty()) continue;
            groups.ForEach(p->NameKey(), [&](std::int32_t, TAbsBaseElement* q) {
                if (q == p || !q->IsOverriding() || q->Owner() == owner ||
                    !ownerType->IsMethodOfMeOrDescendant(q))
                    return;
                for (const TRef& r : reads)
                    q->AddRef(r.Loc, r.Kind, nullptr);
            });
        }
    }
    for (TListField field : kMethodLists)
        for (TAbsElement* e : *(Ids.*field))
            if (TAbsBaseElement* b = AsBase(e); b && b->IsAbstractMethod()) b->ClearRefs();
}

void DropSuppressedCaseEntries(TCodeStructures& Structures) {
    std::vector<TBadCaseElement>& entries = Structures.BadCaseElements.Elements();
    for (TBadCaseElement& entry : entries)
        std::erase_if(entry.BadCaseLocations(), [](const TBadCaseLocation& l) {
            return SeamLineSilenced(l.Location, TDgxReport::prInconsistentCase, 0);
        });
    std::erase_if(entries, [](const TBadCaseElement& e) { return e.BadCaseLocations().empty(); });
}

void MarkThreadExecuteUsed(TIdentifierLists& Ids) {
    const std::int32_t execute = WellKnownNameKey(TWellKnownName::wnExecute);
    const std::int32_t thread = WellKnownNameKey(TWellKnownName::wnTThread);
    for (TAbsElement* e : *Ids.StrucProcsList) {
        TAbsBaseElement* b = AsBase(e);
        if (!b || b->NameKey() != execute || !b->IsOverriding()) continue;
        if (b->Owner() && b->Owner()->IsDescendantByName(thread)) b->SetPossiblyUsed(true);
    }
}

void MarkOverridingNamesakesUsed(TIdentifierLists& Ids) {
    for (TListField field : {&IL::StrucProcsList, &IL::StrucFuncsList}) {
        const TIdList& list = *(Ids.*field);
        TNameKeyGroups groups(list, Overrides());
        for (std::int32_t i = 0; i < list.NumItems(); ++i) {
            TAbsBaseElement* method = AsBase(list.GetListValue(i));
            if (!method || !method->HasDirective(TDirective::pdVirtual)) continue;
            // Ancestors' namesakes among the earlier elements, descendants' among the later ones.
            groups.ForEach(method->NameKey(), [&](std::int32_t at, TAbsBaseElement*) {
                TAbsElement* e = list.GetListValue(at);
                const bool namesake =
                    at < i ? IsAncestorNamesake(method, e) : at > i && IsDescendantNamesake(method, e);
                if (namesake && e->IsOverriding()) e->SetPossiblyUsed(true);
            });
        }
    }
}

void MarkUnknownInterfaceImplementersUsed(TIdentifierLists& Ids) {
    std::unordered_map<const TAbsTypedElement*, bool> unknownInterface;
    // A class's methods mostly follow each other in a list: the last answer is asked first.
    const TAbsTypedElement* lastOwner = nullptr;
    bool lastAnswer = false;
    const auto namesUnknownInterface = [&](const TAbsTypedElement* Owner) {
        if (Owner == lastOwner) return lastAnswer;
        lastOwner = Owner;
        const auto known = unknownInterface.find(Owner);
        if (known != unknownInterface.end()) return lastAnswer = known->second;
        bool any = false;
        if (Owner->IsExactlyType())
            for (const TPascalType* intf : static_cast<const TPascalType*>(Owner)->Interfaces())
                any = any || (intf && !intf->Declared());
        unknownInterface.emplace(Owner, any);
        return lastAnswer = any;
    };
    for (TListField field : {&IL::StrucProcsList, &IL::StrucFuncsList})
        for (TAbsElement* e : *(Ids.*field)) {
            TAbsBaseElement* method = AsBase(e);
            if (!method || !method->Owner() || method->IsClassMethod()) continue;
            if (namesUnknownInterface(method->Owner())) method->SetPossiblyUsed(true);
        }
}

void DropSuppressedAmbiguousUnitRefs(TCodeStructures& Structures, bool SuppressedLines) {
    TLocList& locs = Structures.AmbiguousUnitRefLoc;
    std::vector<TAbsElement*>& objs = Structures.AmbiguousUnitRefObj;
    std::vector<std::string>& units = Structures.AmbiguousUnitRefUnits;
    const int n = std::min({locs.Count(), static_cast<int>(objs.size()), static_cast<int>(units.size())});
    if (SuppressedLines) {
        for (int i = 0; i < n; ++i) {
            const TLoc loc = locs[i];
            if (loc.GetModule() == kNoModule) continue;
            if (SeamLineSilenced(loc, TDgxReport::prStrongWarnings, 2) || Trim(units[i]).ends_with(',')) {
                objs[i] = nullptr;
                locs.SetLocation(i, TLoc{});
                units[i].clear();
            }
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        if (locs[i].GetModule() != kNoModule) continue;
        locs.Delete(i);
        objs.erase(objs.begin() + i);
        units.erase(units.begin() + i);
    }
}

bool AcceptedId(const TAbsElement* E, bool ShowLocalIds, bool SuppressedLines) {
    if (!E || !E->Declared()) return false;
    if (E->IsExactlyModule()) return SeamModuleReported(E->DeclarationBeginsLoc().GetModule());
    if (E->IsExactlyDfmObject()) return !E->PreDefined() && SeamModuleReported(E->ModuleIndex());
    if (E->PreDefined() || !SeamModuleReported(E->ModuleIndex()) || !E->IsAbsBaseElementType()) return false;
    if (E->HasFlag(TElementFlags::efLocal_Scope) && !ShowLocalIds) return false;
    return !SuppressedLines || !SeamDeclarationSilencedForAllReports(E);
}

namespace {

// A predefined element that the filter drops is listed among the predefined elements unless it is a
// parameter, an entry of the module blocks, the generic placeholder, or a member or nested declaration
// of one of System's types: ToString, QueryInterface or MoveNext are names of TObject, IInterface or an
// enumerator, which a class of the code declares again without hiding anything of unit System.
bool ListedPredefined(const TAbsElement* E, bool ModuleBlocks, std::int32_t Placeholder) {
    return !E->IsExactlyParameter() && !E->IsMember() && !E->IsNestedType() && !E->IsNestedConstant() &&
           !ModuleBlocks && E->NameKey() != Placeholder;
}

TKeptAnswers<std::size(kFilteredLists)>& KeptFilterAnswers() {
    static TKeptAnswers<std::size(kFilteredLists)> answers;
    return answers;
}

} // namespace

void FilterAcceptedIds(TIdentifierLists& Ids, bool ShowLocalIds, bool SuppressedLines,
                       std::vector<TAbsElement*>& Predefined) {
    Predefined.clear();
    const std::int32_t placeholder = WellKnownNameKey(TWellKnownName::wnT);
    // Drops E unless it is accepted (true).
    const auto keep = [&](TAbsElement* E, bool ModuleBlocks) {
        // Most entries are predefined, and of those only a module can be accepted.
        const bool predefined = E && E->PreDefined();
        if ((!predefined || E->IsExactlyModule()) && AcceptedId(E, ShowLocalIds, SuppressedLines))
            return true;
        if (predefined && ListedPredefined(E, ModuleBlocks, placeholder)) Predefined.push_back(E);
        return false;
    };
    // A predefined element other than a module is never accepted.
    const auto ask = [](const TAbsElement* E) { return !(E && E->PreDefined() && !E->IsExactlyModule()); };
    auto& answers = KeptFilterAnswers();
    for (std::size_t f = 0; f < std::size(kFilteredLists); ++f) {
        const TListField field = kFilteredLists[f];
        const bool moduleBlocks = field == &IL::ModuleBlocksList;
        TIdList& list = *(Ids.*field);
        std::int32_t from = 0;
        // The kept entries: the ones that the run may accept are asked, the others are dropped and give
        // their saved part of the predefined elements, in list order.
        if (const TKeptListPrefix kept = KeptPrefixAsBuiltShape(list); kept.Count > 0) {
            bool made = false;
            TKeptAnswer& answer = answers.For(f, kept, placeholder, made);
            if (!made)
                answer.Make(list, kept.Count, ask, [&](const TAbsElement* E) {
                    return ListedPredefined(E, moduleBlocks, placeholder);
                });
            std::vector<TAbsElement*>& accepted = answers.Scratch;
            accepted.clear();
            std::size_t listed = 0;
            for (std::size_t k = 0; k < answer.Asked.size(); ++k) {
                Predefined.insert(Predefined.end(),
                                  answer.Listed.begin() + static_cast<std::ptrdiff_t>(listed),
                                  answer.Listed.begin() + static_cast<std::ptrdiff_t>(answer.Before[k]));
                listed = answer.Before[k];
                TAbsElement* e = list.GetListValue(answer.Asked[k]);
                if (keep(e, moduleBlocks)) accepted.push_back(e);
            }
            Predefined.insert(Predefined.end(), answer.Listed.begin() + static_cast<std::ptrdiff_t>(listed),
                              answer.Listed.end());
            list.ReplaceFront(kept.Count, accepted);
            from = static_cast<std::int32_t>(accepted.size());
        }
        bool dropped = false;
        for (std::int32_t i = from; i < list.NumItems(); ++i) {
            if (keep(list.GetListValue(i), moduleBlocks)) continue;
            list.SetListValue(i, nullptr);
            dropped = true;
        }
        if (dropped) list.RemoveNilPointers();
    }
}

TPredefinedIdentifiers PredefinedIdentifiersByName(const std::vector<TAbsElement*>& Elements) {
    TPredefinedIdentifiers byName;
    for (TAbsElement* e : Elements)
        byName.emplace(e->Name(), e);
    return byName;
}

void DropInterfaceParams(TIdentifierLists& Ids) {
    TIdList& list = *Ids.ParamsList;
    bool dropped = false;
    for (std::int32_t i = 0; i < list.NumItems(); ++i) {
        TAbsElement* e = list.GetListValue(i);
        if (e && e->IsExactlyParameter() && static_cast<TPascalParameter*>(e)->SubprogBelongsToInterface()) {
            list.SetListValue(i, nullptr);
            dropped = true;
        }
    }
    if (dropped) list.RemoveNilPointers();
}

namespace {

using TResultOwners = std::unordered_map<const TAbsElement*, TPascalFunction*>;

// Records R of an instance on the instance's owner and, through instances, further up.
void RecordOnOwner(const TAbsBaseElement* Instance, TRef R, const TResultOwners& Results) {
    for (int depth = 0; depth < kMaxLinkChain && Instance; ++depth) {
        TAbsTypedElement* owner = Instance->Owner();
        if (!owner || owner == Instance) return;
        const bool ownerIsProperty = owner->IsExactlyPropertyInstance();
        TRefList& refs = owner->Refs();
        if (const int at = refs.FindRefIndexAtLoc(R.Loc); at >= 0) {
            if (ownerIsProperty) {
                TKindSet kind = refs.GetKind(at);
                kind.Exclude(TKindType::kfAlsoMemberAccess);
                refs.SetKind(at, kind);
            }
            if (owner->IsResultVar())
                if (const auto f = Results.find(owner); f != Results.end())
                    f->second->AddResultSetLocation(R.Loc);
            return;
        }
        if (ownerIsProperty) R.Kind.Exclude(TKindType::kfAlsoMemberAccess);
        refs.InsertByLine(R);
        if (!owner->IsExactlyFieldInstance() && !ownerIsProperty) return;
        Instance = owner;
    }
}

bool HasFieldInstances(const TAbsElement* E) {
    const auto* v = static_cast<const TAbsPascalVariable*>(E);
    return v->FieldInstances() && !v->FieldInstances()->empty();
}

} // namespace

void PropagateInstanceRefs(TIdentifierLists& Ids) {
    TResultOwners results;
    for (TListField field : {&IL::FuncsList, &IL::StrucFuncsList, &IL::OperatorsList, &IL::ConstructorsList})
        for (TAbsElement* e : *(Ids.*field))
            if (e && element_class::IsFunctionFamily(e->ElementClass()))
                if (auto* f = static_cast<TPascalFunction*>(e); f->ResultVar()) results[f->ResultVar()] = f;

    for (TListField field : {&IL::FieldInstancesList, &IL::PropertyInstancesList}) {
        for (bool withFields : {false, true}) {
            for (TAbsElement* e : *(Ids.*field)) {
                TAbsBaseElement* instance = AsBase(e);
                if (!instance || !instance->IsAnyVariableKind() || HasFieldInstances(e) != withFields)
                    continue;
                const TRefList* refs = instance->RefsOrNil();
                if (!refs) continue;
                // By index over the entries there at the start, each one copied: recording on an
                // owner never changes the instance's own list, but stay safe if it appended to it.
                for (int i = 0, n = refs->Count(); i < n; ++i)
                    if (const TRef r = (*refs)[i]; !r.IsImplicit()) RecordOnOwner(instance, r, results);
            }
        }
    }
}

namespace {

bool FirstExpressionIsAssignment(const TRef& R) {
    return R.Expression1() != nullptr && R.Expression1()->Typ() == TExprType::exAssignment;
}

// The recorded assignment (its source) names the element: a reference that follows the target on its
// line can be a read of that source. One that it does not name belongs to a later statement of the line.
bool AssignmentNames(const TBaseExpression* Assignment, const TAbsElement* E) {
    if (!Assignment || !Assignment->IsTree()) return true;
    const auto* x = static_cast<const TExpression*>(Assignment);
    const TObjectView objects = x->RawObjects();
    const TStringKeyView keys = x->RawStringsKey();
    const TExprTokenView tokens = x->RawTokens();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] == E) return true;
        if (objects[i] || tokens[i] == TExprToken::etConstString || keys[i] == 0) continue;
        if (KeyOfName(TextOfKey(keys[i])) == E->NameKey()) return true;
    }
    return false;
}

void OrderAssignments(TAbsBaseElement* E) {
    if (!E || !E->RefsOrNil()) return;
    // In place: a swapped entry moves on with the scan, as it would with copies.
    const std::span<TRef> refs = E->Refs().GetList();
    for (std::size_t i = 0; i + 1 < refs.size(); ++i) {
        TRef& r = refs[i];
        TRef& next = refs[i + 1];
        if (!r.IsSetClean() || r.IsForInit1() || !r.IsAssignTarget() || next.Loc != r.Loc || next.IsSet())
            continue;
        const TBaseExpression* assignment = FirstExpressionIsAssignment(r)      ? r.Expression1()
                                            : FirstExpressionIsAssignment(next) ? next.Expression1()
                                                                                : nullptr;
        // The source is read before the target is set (X := X + 1), unless the read is a later
        // statement's on the same line (X := TX.Create; X.Run).
        if (assignment && AssignmentNames(assignment, E)) std::swap(r, next);
    }
    for (std::size_t i = 0; i < refs.size(); ++i)
        refs[i].IndexInList = static_cast<std::uint16_t>(i);
}

} // namespace

void OrderAssignmentRefs(TIdentifierLists& Ids) {
    for (TListField field : {&IL::ConstsList, &IL::VarsList, &IL::FieldsList, &IL::FieldInstancesList,
                             &IL::PropsList, &IL::PropertyInstancesList, &IL::ParamsList})
        for (TAbsElement* e : *(Ids.*field))
            OrderAssignments(AsBase(e));
    for (TListField field : {&IL::FuncsList, &IL::StrucFuncsList, &IL::OperatorsList})
        for (TAbsElement* e : *(Ids.*field))
            if (e && element_class::IsFunctionFamily(e->ElementClass()))
                OrderAssignments(static_cast<TPascalFunction*>(e)->ResultVar());
}

namespace {

// A copy that the model made of a generic type for one list of type arguments, or a member of such a
// copy: its template is the declaration that the source holds.
bool IsGenericInstanceCopy(const TAbsBaseElement* E) {
    if (!E || !E->BaseGenericType() || E->BaseGenericType() == E) return false;
    if (E->HasGenericArgs()) return true;
    const TAbsTypedElement* owner = E->Owner();
    return owner && owner->HasGenericArgs() && owner->BaseGenericType() != nullptr;
}

constexpr TListField kGenericMemberLists[] = {&IL::ConstsList, &IL::TypesList, &IL::VarsList, &IL::FieldsList,
                                              &IL::PropsList};

void FoldCopyRefs(const TAbsBaseElement* Copy, TAbsBaseElement* Template) {
    const TRefList* refs = Copy->RefsOrNil();
    if (!refs) return;
    TRefList& into = Template->Refs();
    // A copy starts with the references its template had when it was made; the others are the uses
    // of this instance.
    for (int r = 0, n = refs->Count(); r < n; ++r)
        if (const TRef ref = (*refs)[r]; into.FindRefIndexAtLoc(ref.Loc) < 0) into.InsertByLine(ref);
}

} // namespace

void FoldGenericInstanceCopies(TIdentifierLists& Ids) {
    // The methods of a copy stay until the generic instances are removed; their calls are the
    // template's calls already, their references are the template's from here on.
    for (TListField field : kGenericSubprogLists)
        for (TAbsElement* e : *(Ids.*field))
            if (TAbsBaseElement* copy = AsBase(e);
                IsGenericInstanceCopy(copy) && copy->BaseGenericType()->IsSubprog()) {
                TAbsBaseElement* templ = copy->BaseGenericType();
                FoldCopyRefs(copy, templ);
                if (copy->HasFlag(TElementFlags::efCalledAsFunc) && templ->IsAnyFunction())
                    static_cast<TPascalFunction*>(templ)->SetCalledAsFunc(true);
            }
    for (TListField field : kGenericMemberLists) {
        TIdList& list = *(Ids.*field);
        bool dropped = false;
        for (std::int32_t i = 0; i < list.NumItems(); ++i) {
            TAbsBaseElement* copy = AsBase(list.GetListValue(i));
            if (!IsGenericInstanceCopy(copy)) continue;
            TAbsBaseElement* templ = copy->BaseGenericType();
            FoldCopyRefs(copy, templ);
            if (copy->PossiblyUsed()) templ->SetPossiblyUsed(true);
            list.SetListValue(i, nullptr);
            dropped = true;
        }
        if (dropped) list.RemoveNilPointers();
    }
}

void RekeyGenericTypes(TIdentifierLists& Ids) {
    for (TAbsElement* e : *Ids.TypesList) {
        TAbsBaseElement* type = AsBase(e);
        if (!type || !type->GenericParams()) continue;
        std::string name = type->Name();
        if (const std::size_t lt = name.find('<'); lt != std::string::npos) name.resize(lt);
        // The name interns in lower case; its capitals stay the element's spelling.
        type->SetName(name + type->GetGenericTypeFullName());
    }
}

void RemoveGenericInstances(TIdentifierLists& Ids) {
    for (TListField field : kGenericSubprogLists) {
        TIdList& list = *(Ids.*field);
        bool dropped = false;
        for (std::int32_t i = 0; i < list.NumItems(); ++i) {
            const TAbsBaseElement* e = AsBase(list.GetListValue(i));
            bool generic = false;
            const TAbsBaseElement* link = e;
            for (int depth = 0; link && depth < kMaxLinkChain && !generic; ++depth) {
                generic = link->HasGenericArgs();
                link = link->Owner();
            }
            if (generic) {
                list.SetListValue(i, nullptr);
                dropped = true;
            }
        }
        if (dropped) list.RemoveNilPointers();
    }
}

void DropSuppressedLocations(TCodeStructures& Structures) {
    for (TLocList* list : {&Structures.BadObjCreate, &Structures.BoolCompare, &Structures.DangerExits,
                           &Structures.DangerRaises})
        for (int i = list->Count() - 1; i >= 0; --i) {
            const TLoc loc = (*list)[i];
            if (loc.GetModule() != kNoModule && SeamLineSilencedForAllReports(loc)) list->Delete(i);
        }
}

} // namespace rux

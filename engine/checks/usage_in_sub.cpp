#include "engine/checks/usage_in_sub.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/checks/buffer_arguments.h"
#include "engine/checks/code_paths_handler.h"
#include "engine/checks/element_refs.h"
#include "engine/checks/seen_keys.h"
#include "engine/checks/usage_scratch.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/structures/case_structure.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/structure_queries.h"
#include "engine/predefined/intrinsic_routines.h"

namespace rux {

namespace {

using enum TKindType;

bool InCode(TLoc Loc, const TAbsSubprog* Sub) {
    return LocBetween(Loc, Sub->CodeBeginsLoc(), Sub->CodeEndsLoc());
}

bool AnyRefInCode(const TAbsBaseElement* E, const TAbsSubprog* Sub) {
    const TRefList* refs = E ? E->RefsOrNil() : nullptr;
    return refs && std::any_of(refs->begin(), refs->end(), [&](const TRef& r) { return InCode(r.Loc, Sub); });
}

const TAbsSubprog* AsSubprog(const TAbsElement* E) {
    return E && E->IsSubprog() ? static_cast<const TAbsSubprog*>(E) : nullptr;
}

const TAbsSubprog* AsMethod(const TAbsElement* E) {
    return E && E->IsSubprog() && E->IsMethod() ? static_cast<const TAbsSubprog*>(E) : nullptr;
}

// The field whose instance Obj is; nil for anything but a field instance.
const TAbsPascalVariable* StrucFieldOf(const TAbsPascalVariable* Obj) {
    return Obj && Obj->IsExactlyFieldInstance() ? static_cast<const TPascalFieldInstance*>(Obj)->StrucField()
                                                : nullptr;
}

// What the path does first with the parameter. A record parameter whose member is written first is
// taken as filled by the routine, as routines that fill a record passed to them do, field by field. Its
// address taken (@Dest, @Dest.Buffer) or a method of the record called on it (Dest.Init) may read or set
// it there, which the path does not show.
enum class TFirstUse { fuNone, fuRead, fuThroughAddress };

// An address handed to a test (IsZero(@Dest, SizeOf(Dest)), a function answering a Boolean) is looked
// at there: the test reads what it points to. A procedure or another function given an address
// (Fill(@Dest, 32), WriteMax(@Dest[1], 255)) is taken to fill it, unless the question is whether the
// routine may read the parameter at all: then only a buffer that a library routine fills is filled.
bool AddressGivenToTest(const TRef& R) {
    if (!R.IsAfterAt() || R.IsSet() || !R.Tag3 || !R.Tag3->IsExactlyParameter()) return false;
    const TAbsSubprog* S = static_cast<const TPascalParameter*>(R.Tag3)->SubProgOwner();
    return S && S->IsAnyFunction() &&
           static_cast<const TPascalFunction*>(S)->ResultVar()->PasTypeKind() == TPascalKindOfType::ktBoolean;
}

// A var argument for a parameter that is not known: the routine called is a procedural variable or an
// event, whose code cannot be seen.
bool VarArgumentOfUnseenRoutine(const TRef& R) {
    return R.IsVarParam() && (!R.Tag3 || !R.Tag3->IsExactlyParameter());
}

// ForwardMayRead answers for a var argument of P that goes on to a routine that can be seen whether
// that routine may read it, where the question is whether P may be read at all.
template <class TForwardMayRead>
TFirstUse ParamFirstUse(const TRefList& L, const TAbsPascalVariable* P, bool AnyAddressMayRead,
                        const TForwardMayRead& ForwardMayRead) {
    for (int i = 0; i < L.Count(); ++i) {
        const TRef& r = L[i];
        if (AddressGivenToTest(r) || (AnyAddressMayRead && r.IsAfterAt() && !r.IsSet()))
            return TFirstUse::fuThroughAddress;
        // Handed on to code that cannot be seen: it may read the value there.
        if (AnyAddressMayRead && (VarArgumentOfUnseenRoutine(r) || r.IsUnkParam()))
            return TFirstUse::fuThroughAddress;
        // Handed on to a routine that may read it (a constructor that keeps the buffer's address).
        if (AnyAddressMayRead && r.IsVarParam() && ForwardMayRead(r)) return TFirstUse::fuThroughAddress;
        if (L.IsConsideredSet(i, P)) return TFirstUse::fuNone;
        if (r.IsAfterAt() || RecordMethodCalled(r, P)) return TFirstUse::fuThroughAddress;
        if (P->IsRecord() && r.InAssignLeftSide() && (r.IsAlsoMemberAccess() || r.IsElementFollows()))
            return TFirstUse::fuNone;
        // High, Low, Length or SizeOf of a static array asks its type, not what it holds.
        if (r.IsSafeRead() && P->TypeKind() == TPascalKindOfType::ktArrayStat) continue;
        if (r.IsRead()) return TFirstUse::fuRead;
        if (r.IsSet()) return TFirstUse::fuNone;
    }
    return TFirstUse::fuNone;
}

// A call placeholder: the references inside the called routine replace it later.
TRef CallPlaceholder(const TRef& Q, TAbsElement* Called) {
    TRef r = Q;
    r.Tag1 = Called;
    r.IndexInList = kMagicRefIndex;
    r.Kind.Exclude(kfCalledLocal);
    r.Kind.Include(kfCallsLocal);
    return r;
}

// The list takes the way the path ends: at most one of the three flags.
void CopyPathEnd(const TCodePath& P, TRefList& T) {
    if (P.HasExit)
        T.SetHasExit(true);
    else if (P.HasHalt)
        T.SetHasHalt(true);
    else if (P.HasRaise)
        T.SetHasRaise(true);
}

void BitmapKey(const TRefListBitmap& B, std::string& Key) {
    Key.resize(static_cast<std::size_t>(B.WordCount()) * 2);
    for (int i = 0; i < B.WordCount(); ++i) {
        const std::uint16_t w = B.AsWord(i);
        Key[2 * static_cast<std::size_t>(i)] = static_cast<char>(w & 0xFF);
        Key[2 * static_cast<std::size_t>(i) + 1] = static_cast<char>(w >> 8);
    }
}

// A set of subprograms for the walks over calls: most hold a handful, kept in place without allocating;
// a larger one moves into a hash set.
class TSubprogSet {
public:
    // False when S is in the set already.
    bool Insert(const TAbsSubprog* S) {
        if (FLarge.empty()) {
            const auto end = FSmall.begin() + FSmallCount;
            if (std::find(FSmall.begin(), end, S) != end) return false;
            if (FSmallCount < FSmall.size()) {
                FSmall[FSmallCount++] = S;
                return true;
            }
            FLarge.insert(FSmall.begin(), end);
        }
        return FLarge.insert(S).second;
    }

private:
    std::array<const TAbsSubprog*, 16> FSmall{};
    std::size_t FSmallCount = 0;
    std::unordered_set<const TAbsSubprog*> FLarge;
};

// Read and Readln without a text file read into their first argument: a variable of a kind they read
// a value into (a number, a character or a string) is set by them. An element of an array (Readln(A[I]))
// is of the array's element type.
bool ReadsIntoFirstArgument(const TAbsSubprog* O, const TAbsPascalVariable* Obj, const TRef& R) {
    using PKT = TPascalKindOfType;
    if (!IsIntrinsicRoutineVar(O, TIntrinsicRoutine::irRead) &&
        !IsIntrinsicRoutineVar(O, TIntrinsicRoutine::irReadln))
        return false;
    PKT kind = Obj->TypeKind();
    if (R.IsElementFollows() && (kind == PKT::ktArrayStat || kind == PKT::ktArrayDyn)) {
        // A variable of an array type of its own (A: array[0..3] of Integer) holds the element type.
        const TAbsPascalVariable* own =
            Obj->IsExactlyFieldInstance() ? static_cast<const TPascalFieldInstance*>(Obj)->StrucField() : Obj;
        const TPascalType* element = Obj->PasType() ? Obj->PasType()->BaseType()
                                     : own          ? own->BaseType()
                                                    : nullptr;
        for (int depth = 0; element && element->IsArray() && depth < kMaxLinkChain; ++depth)
            element = element->BaseType();
        if (element) kind = element->PasTypeKind();
    }
    switch (kind) {
    case PKT::ktInt8:
    case PKT::ktInt16:
    case PKT::ktInt32:
    case PKT::ktInt64:
    case PKT::ktUInt8:
    case PKT::ktUInt16:
    case PKT::ktUInt32:
    case PKT::ktUInt64:
    case PKT::ktFloat:
    case PKT::ktAnsiChar:
    case PKT::ktWideChar:
    case PKT::ktSubRange:
    case PKT::ktAnsiString:
    case PKT::ktShortString:
    case PKT::ktUnicodeString:
    case PKT::ktWideString:
        return true;
    default:
        return false;
    }
}

// The else part of a conditional structure; for a case statement the last label's else block.
const TStrucBlock* ElsePartOf(const TStructure* C) {
    if (C->IsCaseStructure()) {
        const auto& labels = static_cast<const TCaseStructure*>(C)->CaseLabels();
        return labels.empty() || !labels.back() ? nullptr : labels.back()->ElseBlock();
    }
    if (!C->HasElseBlock()) return nullptr;
    return static_cast<const TCondStructure*>(C)->ElseBlock();
}

bool ExitBetween(const TStrucBlock* Block) {
    TLoc at;
    return Block && FindExitCallBetween(Block->StartLoc(), Block->StopLoc(), at);
}

// A copy of Refs with the placeholder of the call at C replaced by Called, the references of one path
// of the routine it calls: each at the call, where it stood kept, and marked as reached through it.
IRefList SplicedAtCall(const IRefList& Refs, const TRefList& Called, int C, const TRef& Call,
                       TRefList& Seen) {
    IRefList copy = TRefList::Create(8, 0);
    copy->Clone(Refs);
    for (int x = Called.Count() - 1; x >= 0; --x) {
        copy->Insert(Called[x], C + 1);
        TRef y = (*copy)[C + 1];
        y.OrgLoc = y.Loc;
        y.Loc = Call.Loc;
        y.Tag1 = Call.Tag1;
        Seen.AddIfNew(y);
        y.Kind.Exclude(kfCallsLocal);
        y.Kind.Include(kfCalledLocal);
        copy->SetLocation(C + 1, y);
    }
    copy->Delete(C);
    for (TRef& r : copy->GetList())
        if (std::find(Seen.begin(), Seen.end(), r) != Seen.end()) r.Kind.Include(kfCalledLocal);
    return copy;
}

// The list just added at Last and the lists before it are synchronised where one holds a call of a local
// routine and the other what such a call reached.
void SynchWithEarlierLists(TListOfRefLists& Combined, int Last, const TRefList& Added) {
    if (!Added.HasCallsOrCalledLocal() || Combined.Count() <= 1) return;
    const bool hasCalled = Added.HasCalledLocal();
    const bool hasCalls = Added.HasCallsLocal();
    for (int k = Last; k >= 1; --k) {
        if (hasCalled && Combined.GetList(k - 1)->HasCallsLocal()) Combined.SynchLists(Last, k - 1);
        if (Combined.GetList(k - 1)->HasCalledLocal() && hasCalls) Combined.SynchLists(k - 1, Last);
    }
}

// Takes out of L the placeholders of the calls that added nothing.
void DropUnexpandedCalls(TRefList& L, const std::vector<std::uint16_t>& Unexpanded) {
    for (int i = L.Count() - 1; i >= 0; --i)
        if (L[i].IsCallsLocal() &&
            std::find(Unexpanded.begin(), Unexpanded.end(), L[i].IndexInList) != Unexpanded.end())
            L.Delete(i);
}

// The lines of the lists' references inside Sub's code, as offsets from its first line, sorted, each once.
void RefLinesOfLists(const TListOfRefLists& Lists, const TAbsSubprog* Sub,
                     std::vector<std::int64_t>& RefLines) {
    RefLines.clear();
    const TLoc begins = Sub->CodeBeginsLoc();
    const TLoc ends = Sub->CodeEndsLoc();
    for (const IRefList& L : Lists.Lists())
        for (const TRef& r : *L)
            if (LocBetween(r.Loc, begins, ends))
                RefLines.push_back(static_cast<std::int64_t>(r.Loc.GetLine()) - begins.GetLine());
    std::sort(RefLines.begin(), RefLines.end());
    RefLines.erase(std::unique(RefLines.begin(), RefLines.end()), RefLines.end());
}

} // namespace

TUsageInSubAnalyzer::TUsageInSubAnalyzer(TCodeHandler* CH, TCodePathsHandler& CodePathsHandler)
    : FCodeHandler(CH), FCodePathsHandler(CodePathsHandler) {}

const TCodeStructures* TUsageInSubAnalyzer::Structures() const {
    return FCodePathsHandler.Structures();
}

bool TUsageInSubAnalyzer::UsedInSub(TListOfRefLists& ResultList, const TAbsPascalVariable* Obj,
                                    const TAbsSubprog* Sub, bool IncludeEmpty) {
    FTooComplex = false;
    FPathsCut = false;
    const int before = ResultList.Count();
    const bool used = BuildUsageLists(ResultList, Obj, Sub, IncludeEmpty, false);
    if (!FTooComplex) return used;
    while (ResultList.Count() > before)
        ResultList.Delete(ResultList.Count() - 1);
    return false;
}

bool TUsageInSubAnalyzer::BuildUsageLists(TListOfRefLists& ResultList, const TAbsPascalVariable* Obj,
                                          const TAbsSubprog* Sub, bool IncludeEmpty, bool Nested) {
    if (!Obj || !Sub || Sub->CodeBeginsLoc().IsUndefined()) return false;
    const TObjSub pair{Obj, Sub};
    if (Nested) {
        if (const auto done = FDone.find(pair); done != FDone.end()) {
            for (const IRefList& L : done->second.Lists)
                ResultList.Add(L);
            return done->second.Used;
        }
    }
    if (std::any_of(FStack.begin(), FStack.end(),
                    [&](const TObjSub& p) { return p.Obj == Obj && p.Sub == Sub; }))
        return false;
    FStack.push_back(pair);

    std::unordered_set<const TRefList*> before;
    if (Nested)
        for (const IRefList& L : ResultList.Lists())
            before.insert(L.get());

    const IRefList Refs = TRefList::Create(8, 0);
    bool result = false;
    if (CollectRefsInSub(Obj->RefsOrNil(), *Refs, Obj, Sub)) {
        Refs->ReplaceMagic();
        TListOfRefLists Combined;
        result = true;
        // Given up: the question's caller drops whatever this analyzer has added.
        if (!ExpandLocalCalls(Refs, Obj, Sub, Combined)) return false;
        AddListsOfPaths(ResultList, Combined, Obj, Sub, IncludeEmpty);
    } else {
        for (const auto& P : FCodePathsHandler.Process(Sub)) {
            const IRefList T = TRefList::Create(2, 0);
            CopyPathEnd(*P, *T);
            ResultList.Add(T);
        }
    }
    RemoveImpossibleCasePaths(ResultList, Obj, Sub);

    // Remembered, so that the pair answers alike wherever it is asked again in this question (the
    // visited pairs alone would answer false there, and the answer would depend on which call site
    // came first).
    if (Nested) {
        TDoneAnalysis& done = FDone[pair];
        done.Used = result;
        if (result)
            for (const IRefList& L : ResultList.Lists())
                if (L && !before.contains(L.get())) done.Lists.push_back(L);
    }
    return result;
}

bool TUsageInSubAnalyzer::ExpandLocalCalls(const IRefList& Refs, const TAbsPascalVariable* Obj,
                                           const TAbsSubprog* Sub, TListOfRefLists& Combined) {
    TListOfRefLists SubLists;
    TRefList Seen(8, 0);
    // Each call placeholder is expanded on a copy of the collected references of its own.
    const int n = Refs->Count();
    // The placeholders of calls that add nothing: a call that leads back into a routine being
    // analysed (a local routine recursing through a sibling) reaches the variable in another run of
    // that routine, or again in one already spliced in. Left in place, the placeholder would stand
    // as a read of the variable at the call.
    std::vector<std::uint16_t> unexpanded;
    for (int c = 0; c < n; ++c) {
        const TRef call = (*Refs)[c];
        const TAbsSubprog* called = AsSubprog(call.Tag1);
        if (!called || called == Sub) continue;
        const TAbsPascalVariable* target = Obj;
        if (called->IsMethod() && Obj->IsExactlyFieldInstance()) target = StrucFieldOf(Obj);
        if (FTooComplex) break;
        if (!BuildUsageLists(SubLists, target, called, false, true)) {
            // A call that answers false (a routine already being analysed further up) contributes
            // nothing: what it may have added must not be spliced in at the next call.
            SubLists.Clear();
            if (call.IsCallsLocal()) unexpanded.push_back(call.IndexInList);
            continue;
        }
        if (std::none_of(SubLists.Lists().begin(), SubLists.Lists().end(),
                         [](const IRefList& L) { return L && L->AnyItems(); })) {
            // Nothing to splice in (what the routine reached was all left out on the way).
            SubLists.Clear();
            if (call.IsCallsLocal()) unexpanded.push_back(call.IndexInList);
            continue;
        }
        for (const IRefList& L : SubLists.Lists()) {
            if (!L) continue;
            const IRefList copy = SplicedAtCall(Refs, *L, c, call, Seen);
            if (Combined.Exists(copy)) continue;
            if (Combined.Count() >= kMaxCombinedLists) {
                FTooComplex = true;
                break;
            }
            SynchWithEarlierLists(Combined, Combined.Add(copy), *copy);
        }
        SubLists.Clear();
    }
    if (FTooComplex) return false;
    if (!unexpanded.empty()) {
        DropUnexpandedCalls(*Refs, unexpanded);
        for (const IRefList& L : Combined.Lists())
            if (L) DropUnexpandedCalls(*L, unexpanded);
    }
    if (Combined.Count() == 0)
        Combined.Add(Refs);
    else if (Combined.Count() > 1)
        Combined.RemoveDuplicateLists();
    return true;
}

// The walk over the paths of one subprogram that turns the combined lists into one list per distinct
// path, with its storage and what it has seen so far.
struct TUsageInSubAnalyzer::TPathWalk {
    TPathWalk(const TUsageInSubAnalyzer& Analyzer, TListOfRefLists& ResultList,
              const TListOfRefLists& Combined, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
              bool IncludeEmpty, bool UniqueNumbers, bool PathsCut, TUsageScratch& Work)
        : Analyzer(Analyzer), ResultList(ResultList), Combined(Combined), Obj(Obj), Sub(Sub),
          IncludeEmpty(IncludeEmpty), UniqueNumbers(UniqueNumbers), PathsCut(PathsCut), Work(Work),
          B(Combined.MaxIndexInList() + 1) {}

    // Adds the list of path P made of the references of the combined list li, unless an earlier path
    // made the same.
    void TakeList(const TCodePath& P, std::size_t li);
    // Adds an empty list of path P: its ID and end.
    void AddEmpty(const TCodePath& P) {
        Scratch.Assign(None);
        Scratch.SetFlags(TRefListFlags{});
        Scratch.SetID(P.ID());
        CopyPathEnd(P, Scratch);
        const IRefList T = TRefList::Create(8, 0);
        T->Clone(&Scratch);
        ResultList.Add(T);
    }
    // A list that a finished path makes is no longer one that only unfinished paths made.
    static void Finished(const IRefList& L) {
        if (!L) return;
        TRefListFlags f = L->GetFlags();
        f.Set(TRefListFlag::rfUnfinishedOnly, false);
        L->SetFlags(f);
    }

    const TUsageInSubAnalyzer& Analyzer;
    TListOfRefLists& ResultList;
    const TListOfRefLists& Combined;
    const TAbsPascalVariable* Obj;
    const TAbsSubprog* Sub;
    const bool IncludeEmpty;
    const bool UniqueNumbers;
    const bool PathsCut;
    TUsageScratch& Work;
    // One bitmap serves every path: the bits a path set are cleared again after it.
    TRefListBitmap B;
    // Each path's references are gathered in one scratch list; most paths repeat a combination seen
    // before, and only a new one is copied into a list of its own. (The list is the question's own:
    // a copy takes the capacity of the list it copies.)
    TRefList Scratch{8, 0};
    const std::vector<TRef> None;
    // Where the enumeration stopped at its limit, the lists each class of path made, and per combined
    // list the lists made of each selection of its references, and the list of each key.
    std::vector<std::vector<IRefList>> ListsOfClass;
    std::vector<std::unordered_map<std::string, IRefList>> ListOfSelection;
    std::unordered_map<std::string, IRefList> ListOfKey;
};

void TUsageInSubAnalyzer::TPathWalk::TakeList(const TCodePath& P, std::size_t li) {
    const IRefList& L = Combined.Lists()[li];
    std::string& key = Work.Key;
    Scratch.Assign(None); // empties it and keeps its storage
    Scratch.SetFlags(TRefListFlags{});
    Scratch.SetID(P.ID());
    if (P.RefsUsed(*L, Scratch, Sub, B)) {
        std::string selection;
        if (UniqueNumbers) {
            BitmapKey(B, key);
            if (!Work.SeenSelections[li].Insert(key)) {
                if (PathsCut && !P.Cut)
                    if (const auto at = ListOfSelection[li].find(key); at != ListOfSelection[li].end())
                        Finished(at->second);
                for (const TRef& r : Scratch)
                    B.ClearRef(r.IndexInList);
                return;
            }
            if (PathsCut) selection = key;
        }
        Analyzer.FoldKnownIfConditions(Scratch, Obj, Sub, B);
        CopyPathEnd(P, Scratch);
        BitmapKey(B, key);
        for (const TRef& r : Scratch)
            B.ClearRef(r.IndexInList);
        if (!Work.SeenBitmaps.Insert(key) || Scratch.Count() == 0) {
            if (PathsCut) {
                const auto at = ListOfKey.find(key);
                const IRefList made = at != ListOfKey.end() ? at->second : IRefList();
                if (made && !P.Cut) Finished(made);
                if (made && UniqueNumbers) ListOfSelection[li].emplace(selection, made);
                if (made) ListsOfClass.back().push_back(made);
            }
            return;
        }
        if (PathsCut) {
            TRefListFlags f = Scratch.GetFlags();
            f.Set(TRefListFlag::rfUnfinishedOnly, P.Cut);
            Scratch.SetFlags(f);
            const IRefList T = TRefList::Create(8, 0);
            T->Clone(&Scratch);
            ResultList.Add(T);
            ListOfKey.emplace(key, T);
            if (UniqueNumbers) ListOfSelection[li].emplace(selection, T);
            ListsOfClass.back().push_back(T);
            return;
        }
    } else if (!IncludeEmpty) {
        return;
    } else {
        ++Work.EmptyCount.back();
        AddEmpty(P);
        return;
    }
    const IRefList T = TRefList::Create(8, 0);
    T->Clone(&Scratch);
    ResultList.Add(T);
}

void TUsageInSubAnalyzer::AddListsOfPaths(TListOfRefLists& ResultList, TListOfRefLists& Combined,
                                          const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
                                          bool IncludeEmpty) {
    // Recorded references all carry number 0: without numbering, every path would look alike to the
    // bitmaps below and collapse into the first one.
    const bool uniqueNumbers = Combined.SynchIndexInList();

    const TCodePathList& paths = FCodePathsHandler.Process(Sub);
    FPathsCut = FPathsCut || FCodePathsHandler.PathsCut(Sub);
    // The walk's storage is the handler's, kept between questions (a walk inside this one, which
    // nothing makes today, would take storage of its own).
    std::unique_ptr<TUsageScratch> own;
    TUsageScratch* work = &FCodePathsHandler.UsageScratch();
    if (work->InUse) {
        own = std::make_unique<TUsageScratch>();
        work = own.get();
    }
    work->InUse = true;
    struct TRelease {
        TUsageScratch* Work;
        ~TRelease() { Work->InUse = false; }
    } release{work};
    // Where the enumeration stopped at its limit, the paths it left unfinished come first and run
    // through both branches of the statements after the stop. A list that only they made is marked;
    // one that a finished path makes again (the same references, or the same class of path) is not.
    const bool pathsCut = FCodePathsHandler.PathsCut(Sub);
    TPathWalk walk(*this, ResultList, Combined, Obj, Sub, IncludeEmpty, uniqueNumbers, pathsCut, *work);
    // Paths that hold the same references are one: exact sets, so that no distinct combination is
    // ever taken for a seen one.
    work->SeenBitmaps.Clear();
    std::size_t longest = 0;
    for (const IRefList& L : Combined.Lists())
        longest = std::max(longest, static_cast<std::size_t>(L->Count()));
    walk.Scratch.Reserve(longest);
    // Per list, the sets of its references that paths took so far. With one number per location and
    // set of kinds, references of one number lie on a path alike, so the bits name the references a
    // path takes; a path that takes the same references of a list as an earlier path makes the same
    // list, whose combination is seen already: it is passed over before its conditions are folded.
    std::vector<TSeenKeys>& seenSelections = work->SeenSelections;
    const std::size_t selections = uniqueNumbers ? static_cast<std::size_t>(Combined.Count()) : 0;
    if (seenSelections.size() < selections) seenSelections.resize(selections);
    for (std::size_t li = 0; li < selections; ++li)
        seenSelections[li].Clear();
    // A path that gives every line of the lists' references the status that an earlier path gave it
    // takes the same references of every list as that path: its combinations are all seen already.
    // Only the empty lists of its own, when they are kept, remain to add: they carry the path's ID
    // and end.
    RefLinesOfLists(Combined, Sub, work->RefLines);
    const std::vector<std::uint32_t>& classes = work->Classes.AtLines(paths, work->RefLines);
    std::uint32_t classesMet = 0;
    if (pathsCut) walk.ListOfSelection.resize(Combined.Lists().size());
    // Per class met, when empty lists are kept: how many lists its first path took nothing of.
    std::vector<std::uint32_t>& emptyCount = work->EmptyCount;
    emptyCount.clear();
    for (std::size_t p = 0; p < paths.size(); ++p) {
        const auto& P = paths[p];
        const std::uint32_t pathClass = classes[p];
        if (pathClass < classesMet) {
            if (pathsCut && !P->Cut && pathClass < walk.ListsOfClass.size())
                for (const IRefList& L : walk.ListsOfClass[pathClass])
                    TPathWalk::Finished(L);
            if (!IncludeEmpty) continue;
            for (std::uint32_t e = 0; e < emptyCount[pathClass]; ++e)
                walk.AddEmpty(*P);
            continue;
        }
        ++classesMet;
        if (pathsCut) walk.ListsOfClass.emplace_back();
        if (IncludeEmpty) emptyCount.push_back(0);
        for (std::size_t li = 0; li < Combined.Lists().size(); ++li)
            walk.TakeList(*P, li);
    }
}

int TUsageInSubAnalyzer::ParamUsage(const TAbsPascalVariable* P, const TAbsSubprog* O,
                                    bool AnyAddressMayRead) {
    // A variable declared absolute on the parameter (a: TPointerDynArray absolute Dest) reads and sets it
    // under another name, which the parameter's own references do not show.
    if (P->IsAbsoluteSource()) return 3;
    // A routine of the project without a body to look into (a method of an interface, an abstract or
    // external routine) cannot be seen: it may read what it is given and set it. (What the run-time
    // library's routines do with theirs, their tables say.)
    if (O->CodeBeginsLoc().IsUndefined() && !O->PreDefined()) return 4;
    TListOfRefLists lists;
    // An untyped var parameter that the routine's code never names is reached another way (through a
    // variable absolute on it that the declaration did not tie to it): it may be read or set there.
    const bool untypedVar = P->IsExactlyParameter() && static_cast<const TPascalParameter*>(P)->ParamType() ==
                                                           TElementFlags::efUntypedVar_Param;
    if (!BuildUsageLists(lists, P, O, false, true)) return untypedVar ? 3 : 0;
    // A routine that gives the parameter first to a routine that is not known, itself or through
    // routines that forward it (a reference that this analysis marked so), may read it there or set it:
    // how it uses the parameter is not known either.
    for (const IRefList& L : lists.Lists()) {
        if (!L) continue;
        const auto first =
            std::find_if(L->begin(), L->end(), [](const TRef& r) { return r.IsRead() || r.IsSet(); });
        if (first != L->end() && first->IsUnkParam()) return 4;
    }
    // A parameter handed on from routine to routine is asked once along the chain: a cycle of routines
    // that forward it to each other reads nothing more.
    const auto forwardMayRead = [&](const TRef& r) {
        if (std::find(FForwarded.begin(), FForwarded.end(), P) != FForwarded.end()) return false;
        FForwarded.push_back(P);
        const TArgUse use = ArgumentUse(r, P, O, true);
        FForwarded.pop_back();
        return use == TArgUse::auRead || use == TArgUse::auReadAndSet || use == TArgUse::auThroughAddress ||
               use == TArgUse::auUnknown;
    };
    const auto firstIs = [&](TFirstUse Use) {
        return std::any_of(lists.Lists().begin(), lists.Lists().end(), [&](const IRefList& L) {
            return L && ParamFirstUse(*L, P, AnyAddressMayRead, forwardMayRead) == Use;
        });
    };
    if (!firstIs(TFirstUse::fuRead)) return firstIs(TFirstUse::fuThroughAddress) ? 3 : 0;
    // Read first and then set on some path; a member written, a method of the record called on it or
    // its address taken may set it as well.
    const auto setsLater = [&](const TRefList& L) {
        for (int i = 0; i < L.Count(); ++i)
            if (L[i].IsSet() || L.IsConsideredSet(i, P) || SetsPart(L[i], P) || L[i].IsAfterAt() ||
                RecordMethodCalled(L[i], P))
                return true;
        return false;
    };
    return std::any_of(lists.Lists().begin(), lists.Lists().end(),
                       [&](const IRefList& L) { return L && setsLater(*L); })
               ? 2
               : 1;
}

TUsageInSubAnalyzer::TArgUse TUsageInSubAnalyzer::ArgumentUse(const TRef& R, const TAbsPascalVariable* Obj,
                                                              const TAbsSubprog* Sub,
                                                              bool AnyAddressMayRead) {
    if (!R.Tag3 || !R.Tag3->IsExactlyParameter()) return TArgUse::auNone;
    const auto* P = static_cast<const TPascalParameter*>(R.Tag3);
    const TAbsSubprog* O = P->SubProgOwner();
    if (!O) return TArgUse::auNone;
    const std::int32_t index = P->ParamIndex();
    if (R.IsValParam()) return IsBufferArgument(O, index) ? TArgUse::auSet : TArgUse::auNone;
    if (!R.IsVarParam()) return TArgUse::auNone;
    if (IsIntrinsicRoutine(O)) {
        if (UpdatesFirstArgument(O, index)) return TArgUse::auReadAndSet;
        if (OnlyReadsFirstArgument(O, index) && !ReadsIntoFirstArgument(O, Obj, R)) return TArgUse::auRead;
        return TArgUse::auNone;
    }
    if (IsBufferArgument(O, index)) return TArgUse::auSet;
    if (O == Sub) return TArgUse::auNone;
    switch (ParamUsage(P, O, AnyAddressMayRead)) {
    case 1:
        return TArgUse::auRead;
    case 2:
        return TArgUse::auReadAndSet;
    case 3:
        return TArgUse::auThroughAddress;
    case 4:
        return TArgUse::auUnknown;
    default:
        return TArgUse::auNone;
    }
}

bool TUsageInSubAnalyzer::VarArgumentMayBeRead(const TRef& R, const TAbsPascalVariable* Obj,
                                               const TAbsSubprog* Sub) {
    if (!R.IsVarParam()) return false;
    const TArgUse use = ArgumentUse(R, Obj, Sub, true);
    return use == TArgUse::auRead || use == TArgUse::auReadAndSet || use == TArgUse::auThroughAddress ||
           use == TArgUse::auUnknown;
}

bool TUsageInSubAnalyzer::CollectRefsInSub(const TRefList* ObjRefs, TRefList& Target,
                                           const TAbsPascalVariable* Obj, const TAbsSubprog* Sub) {
    if (Sub->CodeBeginsLoc().IsUndefined()) return false;
    bool result = false;

    // 1. The variable's own references, with its arguments counted as the called routine uses them.
    if (ObjRefs) {
        for (const TRef& orig : *ObjRefs) {
            if (!InCode(orig.Loc, Sub)) continue;
            result = true;
            TRef R = orig;
            const TArgUse use = ArgumentUse(R, Obj, Sub, false);
            switch (use) {
            case TArgUse::auSet:
                R.ChangeReadToSet();
                break;
            case TArgUse::auRead:
                R.ChangeSetToRead();
                break;
            case TArgUse::auReadAndSet:
            case TArgUse::auThroughAddress: {
                TRef read = R;
                read.IndexInList = kMagicRefIndex;
                read.Kind.Exclude(kfSet);
                read.Kind.Exclude(kfAssignTarget);
                read.Kind.Exclude(kfCalledLocal);
                read.Kind.Include(kfRead);
                read.Kind.Include(kfCallsLocal);
                // What the routine does through the address it is given may read the value or set it: the
                // read is not plain.
                if (use == TArgUse::auThroughAddress) read.Kind.Include(kfAfterAt);
                Target.Add(read);
                break;
            }
            case TArgUse::auUnknown:
                // Handed on to a routine that cannot be seen: an argument of an unknown routine.
                R.Kind.Include(kfUnkParam);
                break;
            case TArgUse::auNone:
                break;
            }
            Target.Add(R);
        }
    }

    bool placeholders = false;
    // 2. Calls of nested routines and of siblings that use the variable.
    if (const TSubprogList* calls = Sub->Calls()) {
        TSubprogSet done;
        for (TAbsSubprog* E : *calls) {
            // Only local routines go into the set: it stays small in a routine that calls many others.
            if (!E || E == Sub) continue;
            if (!Sub->IsDirectLocalSubToMe(E) && !Sub->IsLocalSubSibling(E)) continue;
            if (!done.Insert(E)) continue;
            const TRefList* sites = E->RefsOrNil();
            if (!sites) continue;
            int uses = -1;
            for (const TRef& q : *sites) {
                if (!InCode(q.Loc, Sub)) continue;
                if (uses < 0) uses = UsedInLocalCalls(Obj, E) ? 1 : 0;
                if (uses == 0) break;
                Target.Add(CallPlaceholder(q, E));
                result = placeholders = true;
            }
        }
    }

    // 3. A field used by methods called on its object in this subprogram.
    if ((Obj->IsExactlyField() || Obj->IsExactlyFieldInstance()) && Obj->Owner()) {
        const TAbsPascalVariable* F = Obj->IsExactlyField() ? Obj : StrucFieldOf(Obj);
        const TRefList* ownerRefs = Obj->Owner()->RefsOrNil();
        if (F && ownerRefs) {
            std::unordered_map<const TAbsSubprog*, bool> uses;
            for (const TRef& q : *ownerRefs) {
                const TAbsSubprog* method = AsMethod(q.Tag2);
                // Calls made elsewhere in the program are not uses in this subprogram.
                if (!q.IsAlsoMemberAccess() || !method || !InCode(q.Loc, Sub)) continue;
                auto it = uses.find(method);
                if (it == uses.end()) it = uses.emplace(method, UsedInLocalCalls(F, method)).first;
                if (!it->second) continue;
                Target.Add(CallPlaceholder(q, q.Tag2));
                result = placeholders = true;
            }
        }
    }
    if (placeholders && Target.Count() > 1) Target.SortByLocIndex();
    return result;
}

bool TUsageInSubAnalyzer::UsedInLocalCalls(const TAbsPascalVariable* Obj, const TAbsSubprog* Sub) const {
    // A search over the call graph of local routines, each routine visited once; a worklist instead of
    // recursion, since a long chain of siblings must not exhaust the stack.
    struct TItem {
        const TAbsPascalVariable* Obj;
        const TAbsSubprog* Sub;
    };
    std::vector<TItem> work{{Obj, Sub}};
    TSubprogSet visited;
    while (!work.empty()) {
        const TItem item = work.back();
        work.pop_back();
        if (!item.Obj || !item.Sub || !visited.Insert(item.Sub)) continue;
        if (AnyRefInCode(item.Obj, item.Sub)) return true;
        const std::size_t mark = work.size();
        if (const TSubprogList* calls = item.Sub->Calls())
            for (const TAbsSubprog* E : *calls)
                if (E && E != item.Sub &&
                    (item.Sub->IsDirectLocalSubToMe(E) || item.Sub->IsLocalSubSibling(E)))
                    work.push_back({item.Obj, E});
        if (item.Obj->IsExactlyFieldInstance() && item.Obj->Owner())
            if (const TAbsPascalVariable* field = StrucFieldOf(item.Obj))
                if (const TRefList* ownerRefs = item.Obj->Owner()->RefsOrNil())
                    for (const TRef& q : *ownerRefs) {
                        const TAbsSubprog* method = AsMethod(q.Tag2);
                        if (q.IsAlsoMemberAccess() && method && method != item.Sub && InCode(q.Loc, item.Sub))
                            work.push_back({field, method});
                    }
        // Visit the calls in their order, as a recursive search would.
        std::reverse(work.begin() + static_cast<std::ptrdiff_t>(mark), work.end());
    }
    return false;
}

void TUsageInSubAnalyzer::FoldKnownIfConditions(TRefList& List, const TAbsPascalVariable* Obj,
                                                const TAbsSubprog* Sub, TRefListBitmap& Bitmap) const {
    int index = -1;
    List.FirstInIfCondition(index);
    while (index >= 0) {
        FoldIfCondition(List, index, Obj, Sub, Bitmap);
        List.NextInIfCondition(index + 1, index);
    }
    List.RemoveUndefined();
}

namespace {

// The checks of FoldIfCondition before it evaluates: a condition of Sub's module that still has no value,
// holds Obj, and follows an assignment of a known value.
bool CanFoldCondition(const TBaseExpression* E, const TBaseExpression* Assigned,
                      const TAbsPascalVariable* Obj, const TAbsSubprog* Sub) {
    if (!Assigned || Assigned->ValueType() == TExprValueType::vtUnknown) return false;
    if (!E || E->ValueType() != TExprValueType::vtUnknown || !E->IsTree()) return false;
    // A condition from a routine of another module (a method called on a field's object) may be in the
    // hands of another worker of the expression pass, which rewrites its arrays: only the values of
    // such expressions may be read, so it is not folded.
    if (E->Loc().GetModule() != Sub->CodeBeginsLoc().GetModule()) return false;
    const auto& objects = static_cast<const TExpression&>(*E).RawObjects();
    return std::find(objects.begin(), objects.end(), Obj) != objects.end();
}

// The condition evaluated on a private copy with the variable's last assigned value put in: 1 true,
// 0 false, -1 no boolean value.
int EvaluateFoldedCondition(const TBaseExpression* E, const TBaseExpression* Assigned,
                            const TAbsPascalVariable* Obj) {
    const std::unique_ptr<TExpression> clone = TExpression::CreateClone(static_cast<const TExpression&>(*E));
    if (!clone->ProcessedTokens().empty()) clone->SetExpressionValue(Obj, *Assigned);
    if (clone->HasRawHandledFunc()) clone->ResolveFunctions();
    if (clone->ProduceResult() && clone->ValueType() == TExprValueType::vtBoolean)
        return clone->FinalValue().VBoolean ? 1 : 0;
    return -1;
}

} // namespace

int TUsageInSubAnalyzer::FoldedConditionValue(const TFoldRead& Fold) {
    return CanFoldCondition(Fold.Condition, Fold.Assigned, Fold.Obj, Fold.Sub)
               ? EvaluateFoldedCondition(Fold.Condition, Fold.Assigned, Fold.Obj)
               : -1;
}

void TUsageInSubAnalyzer::FoldIfCondition(TRefList& List, int I, const TAbsPascalVariable* Obj,
                                          const TAbsSubprog* Sub, TRefListBitmap& Bitmap) const {
    const TRef R = List[I];
    int setIndex = -1;
    const TRef S = List.PrevSet(I, setIndex);
    if (setIndex < 0) return;
    const TBaseExpression* E = R.Expression1();
    const TBaseExpression* assigned = S.Expression1();
    int folded = -1;
    if (!CanFoldCondition(E, assigned, Obj, Sub)) {
        if (FFoldReads) FFoldReads->push_back({E, assigned, Obj, Sub, -1});
        return;
    }
    const auto known =
        std::find_if(FFoldedConditions.begin(), FFoldedConditions.end(), [&](const TFoldedCondition& f) {
            return f.Condition == E && f.Obj == Obj && f.Assigned == assigned;
        });
    if (known != FFoldedConditions.end()) {
        folded = known->Value;
    } else {
        folded = EvaluateFoldedCondition(E, assigned, Obj);
        FFoldedConditions.push_back({E, Obj, assigned, folded});
        if (FFoldReads) FFoldReads->push_back({E, assigned, Obj, Sub, folded});
    }
    if (folded < 0) return;
    const bool value = folded == 1;
    const TCodeStructures* structures = Structures();
    if (!structures) return;
    TStructure* C = nullptr;
    if (const auto at = FCondStructureAt.find(R.Loc.ModuleLine); at != FCondStructureAt.end()) {
        C = at->second;
    } else {
        if (!FindCondStructureAt(*structures, R.Loc, C)) C = nullptr;
        FCondStructureAt.emplace(R.Loc.ModuleLine, C);
    }
    if (!C) return;

    // Whether the branch that runs may leave the subprogram is the same for every later reference:
    // it is looked up once, when the first reference outside the statement asks.
    int leavesBranch = -1;
    for (int q = I + 1; q < List.Count(); ++q) {
        const TRef& Q = List[q];
        if (Q.Loc.IsUndefined()) continue;
        bool drop;
        if (Q.Loc > C->StopLoc() || Q.Loc < C->StartLoc()) {
            // After the statement: the branch that runs may have left the subprogram.
            if (leavesBranch < 0)
                leavesBranch = (value ? ExitBetween(C->MainBlock()) : ExitBetween(ElsePartOf(C))) ? 1 : 0;
            drop = leavesBranch == 1;
        } else
            drop = C->LocInMainBlock(Q.Loc) != value;
        if (!drop) continue;
        Bitmap.ClearRef(Q.IndexInList);
        List.SetLocation(q, EmptyRef);
    }
}

namespace {

bool RunsLineOf(const TCodePath& P, const TAbsSubprog* Sub, const TStrucBlock* Block, TLineStatus Shared) {
    if (!Block || Block->StartLoc().IsUndefined()) return false;
    const TLineStatus status = P.StatusAtLine(Sub, Block->StartLoc().GetLine());
    return status == TLineStatus::vsValid || status == TLineStatus::vsValidInFinally || status == Shared;
}

// The path enters a label or the else part of the case statement. Such a path is possible even when
// the references in that branch lie off it (a label's if without else, a loop that does not run).
bool TakesABranchOf(const TCodePath& P, const TCaseStructure& C, const TAbsSubprog* Sub) {
    const auto& labels = C.CaseLabels();
    if (std::any_of(labels.begin(), labels.end(), [&](const auto& label) {
            return label && RunsLineOf(P, Sub, label->MainBlock(), TLineStatus::vsValidIfMain);
        }))
        return true;
    return !labels.empty() && labels.back() && labels.back()->HasElseBlock() &&
           RunsLineOf(P, Sub, labels.back()->ElseBlock(), TLineStatus::vsValidIfElse);
}

} // namespace

void TUsageInSubAnalyzer::RemoveImpossibleCasePaths(TListOfRefLists& ResultList,
                                                    const TAbsPascalVariable* Obj, const TAbsSubprog* Sub) {
    const TCodeStructures* structures = Structures();
    const TRefList* objRefs = Obj->RefsOrNil();
    if (!structures || !objRefs || ResultList.Count() == 0) return;
    // The case statements that matter start in Sub's code, so they are those of Sub's module (also for a
    // variable declared in another unit).
    const TStructureStartOrder* starts = structures->StartsOf(TStructureType::stCase);
    if (!starts) return;
    std::vector<std::int32_t> inCode;
    starts->StartingBetween(Sub->CodeBeginsLoc().GetModule(), Sub->CodeBeginsLoc(), Sub->CodeEndsLoc(),
                            inCode);
    const auto& cases = structures->CaseStructures;
    std::vector<const TCaseStructure*> candidates;
    std::vector<TLoc> objLocs;
    for (const std::int32_t i : inCode) {
        const TCaseStructure* C = cases[static_cast<std::size_t>(i)].get();
        if (!C->MayCoverAllValues()) continue;
        if (objLocs.empty()) {
            objLocs.reserve(static_cast<std::size_t>(objRefs->Count()));
            for (const TRef& r : *objRefs)
                objLocs.push_back(r.Loc);
            std::sort(objLocs.begin(), objLocs.end());
        }
        if (C->RefsInAllLabels(objLocs)) candidates.push_back(C);
    }
    if (candidates.empty()) return;
    // Deepest statements first; within a level, in list order.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const TCaseStructure* a, const TCaseStructure* b) { return a->Level() > b->Level(); });
    const TCodePathList& paths = FCodePathsHandler.Process(Sub);
    for (const TCaseStructure* C : candidates) {
        // Labels that may cover every value (of an enumeration that is not known) leave out a path that
        // may be there: what holds on every path is then not known.
        const bool maybe = !C->CoversAllValues(nullptr, nullptr);
        for (int i = 0; i < ResultList.Count(); ++i) {
            const IRefList& L = ResultList.GetList(i);
            if (!L) continue;
            const TCodePath* P = FindCodePathByID(paths, L->GetID());
            if (P && P->IsValidLoc(C->StartLoc(), Sub) && !TakesABranchOf(*P, *C, Sub) &&
                !C->RefInAnyLabel(*L)) {
                ResultList.SetList(i, nullptr);
                FPathsCut = FPathsCut || maybe;
            }
        }
        for (int i = ResultList.Count() - 1; i >= 0; --i)
            if (!ResultList.GetList(i)) ResultList.Delete(i);
    }
}

} // namespace rux

#include "engine/checks/code_paths_handler.h"

#include <algorithm>
#include <string_view>

#include "engine/checks/kept_usages.h"
#include "engine/checks/known_flags.h"
#include "engine/checks/path_ref_lists.h"
#include "engine/checks/seen_keys.h"
#include "engine/checks/usage_scratch.h"
#include "engine/model/analysis_globals.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/services/element_facts.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/case_structure.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/jump_label.h"
#include "engine/model/structures/structure_queries.h"
#include "engine/predefined/intrinsic_routine.h"

namespace rux {

namespace {

const TStrucBlock* ElseBlockOf(const TCondStructure* S) {
    return S->HasElseBlock() ? S->ElseBlock() : nullptr;
}

// When the main block ends on the line where the else block starts, that line runs on both branches;
// its status tells which branch the path takes.
void ApplySharedLineRule(TValidLinesArray& Arr, const TAbsSubprog* Sub, const TCondStructure* S,
                         TLineStatus Status) {
    const TStrucBlock* elseBlock = ElseBlockOf(S);
    if (!elseBlock || S->MainBlock()->StopLoc() != elseBlock->StartLoc()) return;
    if (elseBlock->StartLoc().IsUndefined()) return;
    TCodePath::SetLineStatus(Arr, Sub, elseBlock->StartLoc().GetLine(), Status);
}

// When the block that an if or while statement skips starts on the line of the condition, the path
// that skips the block still evaluates the condition on that line.
void KeepConditionLine(TValidLinesArray& Arr, const TAbsSubprog* Sub, const TCondStructure* S) {
    if (!S->IsIfStructure() && !S->IsWhileStructure()) return;
    const TLoc start = S->StartLoc();
    const TLoc mainStart = S->MainBlock()->StartLoc();
    if (start.IsUndefined() || mainStart.IsUndefined() || start.GetLine() != mainStart.GetLine()) return;
    TCodePath::SetLineStatus(Arr, Sub, start.GetLine(), TLineStatus::vsValidCondition);
}

std::size_t LineCountOf(const TAbsSubprog* Sub) {
    const TLoc begins = Sub->CodeBeginsLoc();
    const TLoc ends = Sub->CodeEndsLoc();
    // A body that broken code left without a proper end still has its first line.
    if (ends.IsUndefined() || ends.GetModule() != begins.GetModule() || ends.GetLine() < begins.GetLine())
        return 1;
    const auto n = static_cast<std::size_t>(ends.GetLine() - begins.GetLine()) + 1;
    return std::min(n, TCodePathsHandler::kMaxLines);
}

// A call of a virtual method runs whatever the object's class puts in its place: an override may return
// where the method's own body only raises.
bool MayDispatchElsewhere(const TAbsSubprog* C) {
    return (C->IsVirtual() || C->IsOverriding()) && !C->HasDirective(TDirective::pdFinal);
}

// The reference of a routine calls it: it is not the routine's address taken (@F), a method pointer set
// to it (FOnCompare := DefaultCompare) or the routine handed on as an argument, unless written with its
// argument list.
bool CallsTheRoutine(const TRef& R) {
    if (R.Has(TKindType::kfWithArguments)) return true;
    for (const TKindType k :
         {TKindType::kfAfterAt, TKindType::kfAssignSource, TKindType::kfAssignTarget, TKindType::kfValParam,
          TKindType::kfConstParam, TKindType::kfVarParam, TKindType::kfOutParam, TKindType::kfUnkParam})
        if (R.Has(k)) return false;
    return true;
}

std::string_view MaskBytes(const TValidLinesArray& Arr) {
    return {reinterpret_cast<const char*>(Arr.data()), Arr.size()};
}

} // namespace

TCodePathsHandler::TCodePathsHandler(TCodeHandler* CH, const TCodeStructures* Structures)
    : FCodeHandler(CH), FExplicitStructures(Structures) {}

TCodePathsHandler::~TCodePathsHandler() = default;

TUsageAnswers& TCodePathsHandler::UsageAnswers() {
    if (!FUsageAnswers) FUsageAnswers = std::make_unique<TUsageAnswers>();
    return *FUsageAnswers;
}

TUsageScratch& TCodePathsHandler::UsageScratch() {
    if (!FUsageScratch) FUsageScratch = std::make_unique<TUsageScratch>();
    return *FUsageScratch;
}

TKeptUsages& TCodePathsHandler::KeptUsages() {
    if (!FKeptUsages) FKeptUsages = std::make_unique<TKeptUsages>();
    return *FKeptUsages;
}

const TCodeStructures* TCodePathsHandler::Structures() const {
    return FExplicitStructures ? FExplicitStructures : RunQueries().CodeStructures();
}

const TCodePathList& TCodePathsHandler::Process(const TAbsSubprog* Sub) {
    if (const TCodePathList* cached = CachedPathsOf(Sub)) return *cached;
    // The routines it calls are judged first (their paths built) while no build of Sub's is under way;
    // a cycle of calls may have built Sub's paths meanwhile.
    if (Sub && Sub->Calls()) {
        for (const TAbsSubprog* C : *Sub->Calls())
            NeverReturns(C);
        if (const TCodePathList* cached = CachedPathsOf(Sub)) return *cached;
    }
    Prepare(Sub);
    BuildPaths();
    return Paths();
}

bool TCodePathsHandler::NeverReturns(const TAbsSubprog* C) {
    if (!C || C->CodeBeginsLoc().IsUndefined() || MayDispatchElsewhere(C)) return false;
    if (const auto it = FNeverReturns.find(C); it != FNeverReturns.end()) return it->second;
    // A routine being judged that a call of its own brings back returns there, as far as that call can
    // tell; so does one judged too deep down a chain of calls. Neither answer is kept, nor is an answer
    // "returns" that rests on one (asked again from elsewhere, it may come out otherwise).
    if (FJudging.size() >= kMaxJudgedCalls ||
        std::find(FJudging.begin(), FJudging.end(), C) != FJudging.end()) {
        ++FUnsettled;
        return false;
    }
    const std::size_t unsettled = FUnsettled;
    FStructuresRecord = Structures();
    if (!FStructuresRecord) return false;
    FJudging.push_back(C);
    // Only a body that holds a raise, a call that never returns or a call of a routine that never
    // returns can end every path: the paths of the others are not built for the question.
    const TLoc begins = C->CodeBeginsLoc();
    const TLoc ends = C->CodeEndsLoc();
    const auto holds = [&](const std::vector<TLoc>& Locs) {
        const auto it = std::lower_bound(Locs.begin(), Locs.end(), begins);
        return it != Locs.end() && *it <= ends;
    };
    bool verdict = holds(SortedRaises()) || holds(FSortedRaises->NeverReturning);
    if (!verdict && C->Calls())
        verdict = std::any_of(C->Calls()->begin(), C->Calls()->end(),
                              [&](const TAbsSubprog* D) { return D != C && NeverReturns(D); });
    // The paths of a body with two try blocks that have an except part hold no path on which neither
    // except part runs (the twin made for one is not split for the other): the one that returns may be
    // missing.
    std::vector<TTryStructure*> trys;
    if (verdict && CollectTrysInSubprog(C, *FStructuresRecord, trys) &&
        std::count_if(trys.begin(), trys.end(),
                      [](const TTryStructure* T) { return T->ExceptLine() != -1; }) > 1)
        verdict = false;
    if (verdict) {
        const TCodePathList& paths = Process(C);
        verdict =
            !paths.empty() && !PathsCut(C) &&
            std::all_of(paths.begin(), paths.end(), [](const auto& P) { return P->HasRaise || P->HasHalt; });
    }
    FJudging.pop_back();
    if (verdict || FUnsettled == unsettled) FNeverReturns.emplace(C, verdict);
    return verdict;
}

bool TCodePathsHandler::PathsCutOf(const TAbsElement* Sub) const {
    return std::any_of(FCut.begin(), FCut.end(),
                       [Sub](const TAbsSubprog* S) { return static_cast<const TAbsElement*>(S) == Sub; });
}

const TCodePathList* TCodePathsHandler::CachedPathsOf(const TAbsSubprog* Sub) const {
    const auto it = FSubCache.find(Sub);
    return it == FSubCache.end() ? nullptr : &it->second;
}

void TCodePathsHandler::Prepare(const TAbsSubprog* Sub) {
    FSub = Sub;
    FStructuresRecord = Structures();
    FCurrPathID = 0;
    FPaths.clear();
    FLastPaths = nullptr;
    FStructures.clear();
    FLoops.clear();
    FSame = TSameConditions{};
    FInfeasible.clear();
    if (!Sub || Sub->CodeBeginsLoc().IsUndefined() || !FStructuresRecord) return;
    const TCodeStructures& cs = *FStructuresRecord;
    const TLoc begins = Sub->CodeBeginsLoc();
    const TLoc ends = Sub->CodeEndsLoc();
    const TModuleIndex module = begins.GetModule();

    if (FOrderRecord != FStructuresRecord) {
        FStartsInOrder.clear();
        FOrderRecord = FStructuresRecord;
    }
    const auto collect = [&](TStructureType type, const auto& list, const auto& take) {
        std::int32_t start = 0, stop = 0;
        if (!cs.GetStartStopIndexa(module, type, start, stop)) return;
        const auto last = std::min<std::int64_t>(stop, static_cast<std::int64_t>(list.size()) - 1);
        std::int64_t first = std::max(start, 0);
        if (first > last) return;
        const auto at = [&](std::int64_t i) { return list[static_cast<std::size_t>(i)].get(); };
        // The parser makes a module's structures in the order of their starts: the first that starts in
        // the body is then found by halving, and the walk ends at the first that starts after it. The
        // order is checked once per module and kind; without it every structure of the module is asked.
        const std::uint64_t key = static_cast<std::uint64_t>(type) << 32 | static_cast<std::uint32_t>(module);
        auto [order, made] = FStartsInOrder.try_emplace(key);
        if (made || order->second.Size != list.size()) {
            bool ordered = true;
            for (std::int64_t i = first; i <= last && ordered; ++i)
                ordered = at(i) && (i == first || !(at(i)->StartLoc() < at(i - 1)->StartLoc()));
            order->second = {list.size(), ordered};
        }
        if (!order->second.Ordered) {
            for (std::int64_t i = first; i <= last; ++i)
                if (const auto* s = at(i); s && StructureStartsBetween(begins, ends, s)) take(*s);
            return;
        }
        for (std::int64_t hi = last + 1; first < hi;) {
            const std::int64_t mid = first + (hi - first) / 2;
            if (at(mid)->StartLoc() < begins)
                first = mid + 1;
            else
                hi = mid;
        }
        for (std::int64_t i = first; i <= last && !(ends < at(i)->StartLoc()); ++i)
            if (StructureStartsBetween(begins, ends, at(i))) take(*at(i));
    };
    collect(TStructureType::stIf, cs.IfStructures, [&](const TIfStructure& s) { FStructures.push_back(&s); });
    // A case statement branches through its labels, each an if structure whose else block holds the next.
    collect(TStructureType::stCase, cs.CaseStructures, [&](const TCaseStructure& s) {
        for (const auto& label : s.CaseLabels())
            if (label) FStructures.push_back(label.get());
    });
    collect(TStructureType::stFor, cs.ForStructures, [&](const TForStructure& s) {
        FLoops.push_back(&s);
        if (!s.LoopsAtLeastOnce()) FStructures.push_back(&s);
    });
    collect(TStructureType::stWhile, cs.WhileStructures, [&](const TWhileStructure& s) {
        FLoops.push_back(&s);
        if (!s.LoopsAtLeastOnce()) FStructures.push_back(&s);
    });
    collect(TStructureType::stRepeat, cs.RepeatStructures,
            [&](const TRepeatStructure& s) { FLoops.push_back(&s); });
    // Block numbers follow the order in which the parser made the blocks: source order, outer first.
    std::stable_sort(FStructures.begin(), FStructures.end(),
                     [](const TCondStructure* a, const TCondStructure* b) { return a->ID() < b->ID(); });
    // Where goto may jump back, a value tested once may change before the same test comes again.
    if (FStructures.size() >= 2 && !FlowQueries().SubprogramDeclaresLabel(Sub))
        FSame = SameConditions(Sub, FStructures, FLoops, cs, FCodeHandler ? IfConditions() : nullptr);
}

bool TCodePathsHandler::RoomForAnotherPath() const {
    return FPaths.size() < FPathLimit;
}

bool TCodePathsHandler::AddPathsFrom(const TCondStructure* Parent, std::size_t StartIndex, std::int32_t Level,
                                     TValidLinesArray Lines, TDecisions Decisions) {
    FPaths.push_back(std::make_unique<TCodePath>(FCurrPathID++, std::move(Lines)));
    TCodePath& P = *FPaths.back();
    if (FPaths.size() - FInfeasible.size() > FEnumerationLimit) {
        P.Cut = true;
        return false;
    }

    const bool leafParent =
        Parent && (!Parent->HasElseBlock() || Parent->ElseBlock()->IsLeaf() || Parent->MainBlock()->IsLeaf());
    for (std::size_t i = StartIndex; i < FStructures.size(); ++i) {
        const TCondStructure* S = FStructures[i];
        const TStrucBlock* elseBlock = ElseBlockOf(S);
        // Whether this path reaches S at all, as it stands before S is handled.
        if (!P.IsValidIndex(MaskIndexOf(S->StartLoc()))) continue;
        const bool deeper = S->Level() > Level;
        if (!deeper && S->Level() != Level && !leafParent) {
            // Not branched on this path: S's shared line counts as the main block's.
            if (elseBlock) ApplySharedLineRule(P.ValidLines, FSub, S, TLineStatus::vsValidIfMain);
            continue;
        }
        // The condition of S is one that the path has tested before, on operands that kept their values:
        // it takes the branch it took there.
        const TSameCondition same = i < FSame.PerStructure.size() ? FSame.PerStructure[i] : TSameCondition{};
        const std::int8_t mainTaken = same.Negated ? -1 : 1;
        const std::int8_t known =
            same.Class >= 0 ? Decisions[static_cast<std::size_t>(same.Class)] : std::int8_t{0};
        // P stands for the path that enters S's main block; each recursive call makes the path that
        // skips it. Nothing changes P between taking the copy and branching, so the copy is taken only
        // where a branch is made.
        if (known != mainTaken) {
            TValidLinesArray alt = P.ValidLines;
            TCodePath::InvalidateBlock(alt, FSub, S->MainBlock());
            KeepConditionLine(alt, FSub, S);
            // The path into the else block takes its part of a line it shares with the main block
            // (if C then A := 1 else A := 0).
            if (elseBlock) ApplySharedLineRule(alt, FSub, S, TLineStatus::vsValidIfElse);
            TDecisions altDecisions = Decisions;
            if (same.Class >= 0)
                altDecisions[static_cast<std::size_t>(same.Class)] = static_cast<std::int8_t>(-mainTaken);
            // On the same level P leaves the else block before the branch is made: a path that the limit
            // cuts there keeps the main block alone.
            if (!deeper && elseBlock) TCodePath::InvalidateBlock(P.ValidLines, FSub, elseBlock);
            const bool room =
                AddPathsFrom(S, i + 1, deeper ? S->Level() : Level, std::move(alt), std::move(altDecisions));
            if (known != 0) {
                // The path cannot enter the main block: only the one that skips it goes on.
                FInfeasible.push_back(&P);
                P.ValidLines = TValidLinesArray();
                return room;
            }
            if (!room) {
                P.Cut = true;
                return false;
            }
        }
        if (same.Class >= 0) Decisions[static_cast<std::size_t>(same.Class)] = mainTaken;
        if (elseBlock) {
            TCodePath::InvalidateBlock(P.ValidLines, FSub, elseBlock);
            // The path must not get S's shared line back as the else block's.
            ApplySharedLineRule(P.ValidLines, FSub, S, TLineStatus::vsValidIfMain);
        }
    }
    return true;
}

void TCodePathsHandler::RemoveInfeasiblePaths() {
    if (FInfeasible.empty()) return;
    std::sort(FInfeasible.begin(), FInfeasible.end());
    std::erase_if(FPaths, [&](const std::unique_ptr<TCodePath>& P) {
        return std::binary_search(FInfeasible.begin(), FInfeasible.end(), P.get());
    });
    FInfeasible.clear();
}

bool TCodePathsHandler::SplitTryExceptPaths(const std::vector<TTryStructure*>& Trys) {
    // Only the paths of the enumeration are split: a twin made for one try block is not split again.
    const std::size_t n = FPaths.size();
    for (const TTryStructure* T : Trys) {
        if (T->ExceptLine() == -1) continue;
        const std::int64_t start = MaskIndexOf(T->StartLoc());
        for (std::size_t k = 0; k < n; ++k) {
            const TCodePath& P = *FPaths[k];
            if (!P.IsValidIndex(start)) continue;
            if (!RoomForAnotherPath()) return false;
            // The twin is the path on which no exception occurs: the except part does not run.
            TValidLinesArray lines = P.ValidLines;
            TCodePath::SetInValid(lines, FSub, T->ExceptLine(), T->StopLoc().GetLine());
            const bool cut = P.Cut;
            FPaths.push_back(std::make_unique<TCodePath>(FCurrPathID++, std::move(lines)));
            FPaths.back()->Cut = cut;
        }
    }
    return true;
}

void TCodePathsHandler::AdjustFinallyParts(TCodePath& P, const std::vector<TTryStructure*>& Trys) const {
    for (const TTryStructure* T : Trys) {
        if (T->FinallyLine() == -1 || T->StartLoc().IsUndefined()) continue;
        if (P.StatusAtLine(FSub, T->StartLoc().GetLine()) != TLineStatus::vsValid)
            TCodePath::SetInValid(P.ValidLines, FSub, T->FinallyLine(), T->StopLoc().GetLine());
    }
}

const TTryStructure* TCodePathsHandler::ExceptionBeforeJump(TCodePath& P, TLoc Loc, TLoc From,
                                                            const std::vector<TTryStructure*>& Trys,
                                                            TExpandedLine LastLine) const {
    const TTryStructure* inner = nullptr;
    for (const TTryStructure* T : Trys) {
        if (T->ExceptLine() == -1 || T->StartLoc().IsUndefined()) continue;
        if (From.IsDefined() && T->StartLoc() < From) continue;
        if (T->StartLoc() <= Loc && Loc.GetLine() < T->ExceptLine() &&
            P.StatusAtLine(FSub, T->ExceptLine()) != TLineStatus::vsInvalid &&
            (!inner || inner->StartLoc() < T->StartLoc()))
            inner = T;
    }
    if (inner)
        TCodePath::InvalidateLinesBetween(P.ValidLines, FSub, LineAfter(std::max(Loc.GetLine(), LastLine)),
                                          inner->ExceptLine() - 1);
    return inner;
}

bool TCodePathsHandler::EndPathsAt(TLoc Loc, TPathEnd End, const std::vector<TTryStructure*>* FinallyTrys,
                                   TExpandedLine LastLine, const std::vector<TTryStructure*>* Trys) {
    bool changed = false;
    const std::int64_t at = MaskIndexOf(Loc);
    for (const auto& p : FPaths) {
        TCodePath& P = *p;
        if (!P.IsValidIndex(at)) continue;
        if (Trys && ExceptionBeforeJump(P, Loc, TLoc{}, *Trys, LastLine)) {
            if (FinallyTrys) AdjustFinallyParts(P, *FinallyTrys);
            changed = true;
            continue;
        }
        switch (End) {
        case TPathEnd::peExit:
            P.HasExit = true;
            break;
        case TPathEnd::peHalt:
            P.HasHalt = true;
            P.HasExit = false;
            break;
        case TPathEnd::peRaise:
            P.HasRaise = true;
            P.HasHalt = false;
            P.HasExit = false;
            break;
        }
        const TExpandedLine next = LineAfter(std::max(Loc.GetLine(), LastLine));
        TCodePath::InvalidateLinesFrom(P.ValidLines, FSub, next);
        // Halt ends the program where it stands: no finally part runs after it either.
        if (End == TPathEnd::peHalt)
            TCodePath::SetInValid(P.ValidLines, FSub, next, FSub->CodeEndsLoc().GetLine());
        if (FinallyTrys) AdjustFinallyParts(P, *FinallyTrys);
        changed = true;
    }
    return changed;
}

TLoc TCodePathsHandler::CallLoc(const TRef& R) const {
    if (!R.Has(TKindType::kfInIfMain)) return R.Loc;
    // The call of an overloaded routine is placed where its arguments end, at the next token: the last
    // statement of a main block is then placed on the else that follows it, which may stand on a line of
    // its own or on the else block's first line. It ends the paths that take the main block, on its last
    // line.
    const TStrucBlock* best = nullptr;
    for (const TCondStructure* S : FStructures) {
        const TStrucBlock* elseBlock = ElseBlockOf(S);
        const TStrucBlock* main = S->MainBlock();
        if (!elseBlock || !main || elseBlock->StartLoc().IsUndefined() || main->StopLoc().IsUndefined() ||
            !(main->StopLoc() < R.Loc) || elseBlock->StartLoc() < R.Loc ||
            main->StopLoc().GetLine() == R.Loc.GetLine())
            continue;
        if (!best || best->StopLoc() < main->StopLoc()) best = main;
    }
    return best ? best->StopLoc() : R.Loc;
}

TExpandedLine TCodePathsHandler::CallLastLine(TLoc Loc) const {
    // The statement is noted at the first name of its designator (FList.Add), the reference at the
    // routine's own: they share the line.
    const std::vector<std::pair<TLoc, TLoc>>& calls = FSortedRaises->LongCalls;
    const auto sameLine = [](TLoc A, TLoc B) {
        return A.GetModule() != B.GetModule() ? A.GetModule() < B.GetModule() : A.GetLine() < B.GetLine();
    };
    auto it = std::lower_bound(calls.begin(), calls.end(), Loc,
                               [&](const std::pair<TLoc, TLoc>& e, TLoc l) { return sameLine(e.first, l); });
    TExpandedLine last = -1;
    for (; it != calls.end() && !sameLine(Loc, it->first); ++it)
        last = std::max(last, it->second.GetLine());
    return last;
}

const std::vector<TLoc>& TCodePathsHandler::SortedRaises() {
    // The record shares one sorted copy among the handlers of all workers; it is asked again only when
    // its lists grew since.
    if (FRaisesRecord != FStructuresRecord || !FSortedRaises ||
        FSortedRaises->Counts != TSortedRaises::CountsOf(*FStructuresRecord)) {
        FSortedRaises = FStructuresRecord->SortedRaises();
        FRaisesRecord = FStructuresRecord;
    }
    return FSortedRaises->Locations;
}

TExpandedLine TCodePathsHandler::RaiseLastLine(TLoc Loc) const {
    const std::vector<std::pair<TLoc, TLoc>>& longRaises = FSortedRaises->Long;
    const auto it = std::lower_bound(longRaises.begin(), longRaises.end(), Loc,
                                     [](const std::pair<TLoc, TLoc>& e, TLoc l) { return e.first < l; });
    return it != longRaises.end() && it->first == Loc ? it->second.GetLine() : Loc.GetLine();
}

const std::vector<std::pair<TLoc, bool>>& TCodePathsHandler::SortedLoopJumps() {
    if (FJumpsRecord != FStructuresRecord || !FSortedJumps ||
        FSortedJumps->Counts != TSortedLoopJumps::CountsOf(*FStructuresRecord)) {
        FSortedJumps = FStructuresRecord->SortedLoopJumps();
        FJumpsRecord = FStructuresRecord;
    }
    return FSortedJumps->Jumps;
}

namespace {

bool LoopsForever(const TLoopStructure* Loop) {
    if (Loop->IsWhileStructure()) return static_cast<const TWhileStructure*>(Loop)->LoopsAtLeastOnce();
    return Loop->IsRepeatStructure() && static_cast<const TRepeatStructure*>(Loop)->LoopsForever();
}

} // namespace

const TLoopStructure* TCodePathsHandler::InnermostLoopAt(TLoc Loc) const {
    const TLoopStructure* best = nullptr;
    for (const TLoopStructure* s : FLoops) {
        const TStrucBlock* body = s->MainBlock();
        if (body->StartLoc().IsUndefined() || body->StopLoc().IsUndefined() ||
            !LocBetween(Loc, body->StartLoc(), body->StopLoc()))
            continue;
        // Of two loops holding Loc, the inner one starts later.
        if (!best || best->StartLoc() < s->StartLoc()) best = s;
    }
    return best;
}

bool TCodePathsHandler::EndLoopRunAt(TLoc Loc, bool Break, const std::vector<TTryStructure*>& Trys) {
    const TLoopStructure* loop = nullptr;
    bool looked = false;
    bool changed = false;
    const std::int64_t at = MaskIndexOf(Loc);
    for (const auto& p : FPaths) {
        TCodePath& P = *p;
        if (!P.IsValidIndex(at)) continue;
        if (!looked) {
            loop = InnermostLoopAt(Loc);
            looked = true;
        }
        // A loop that only Break or Exit leaves (while True, until False) runs again after Continue:
        // the path does not go on after it, and the next run takes one of the other paths.
        if (!loop || (!Break && LoopsForever(loop))) return false;
        // An exception before the jump, caught inside the loop's body: the body goes on after the try
        // block. (Caught outside it, the loop is left either way.)
        if (ExceptionBeforeJump(P, Loc, loop->MainBlock()->StartLoc(), Trys)) {
            AdjustFinallyParts(P, Trys);
            changed = true;
            continue;
        }
        // The body ends on the line of the repeat statement's until: Continue still evaluates the
        // condition, Break does not.
        TExpandedLine last = loop->MainBlock()->StopLoc().GetLine();
        if (!Break && loop->IsRepeatStructure()) --last;
        TCodePath::InvalidateLinesBetween(P.ValidLines, FSub, LineAfter(Loc.GetLine()), last);
        AdjustFinallyParts(P, Trys);
        changed = true;
    }
    return changed;
}

namespace {

// A stretch of lines that a statement runs to its end once entered, and the line where the run goes on
// after it (past an else part that the branch skips).
struct TJumpRegion {
    TExpandedLine Start = -1;
    TExpandedLine Stop = -1;
    TExpandedLine Next = -1;
    // The last line, shared with the start of the else part that follows: the path takes the main
    // block's part of it.
    bool SharedStop = false;
};

void AddBranchRegions(std::vector<TJumpRegion>& Regions, const TCondStructure* S) {
    const TStrucBlock* main = S->MainBlock();
    if (!main || main->StartLoc().IsUndefined() || main->StopLoc().IsUndefined()) return;
    const TStrucBlock* elseBlock = ElseBlockOf(S);
    if (elseBlock && (elseBlock->StartLoc().IsUndefined() || elseBlock->StopLoc().IsUndefined()))
        elseBlock = nullptr;
    const TExpandedLine end = elseBlock ? std::max(elseBlock->StopLoc().GetLine(), main->StopLoc().GetLine())
                                        : main->StopLoc().GetLine();
    Regions.push_back({main->StartLoc().GetLine(), main->StopLoc().GetLine(), LineAfter(end),
                       elseBlock && elseBlock->StartLoc().GetLine() == main->StopLoc().GetLine()});
    if (elseBlock)
        Regions.push_back({elseBlock->StartLoc().GetLine(), elseBlock->StopLoc().GetLine(), LineAfter(end)});
}

void AddTryRegions(std::vector<TJumpRegion>& Regions, const TTryStructure* T) {
    if (T->StartLoc().IsUndefined() || T->StopLoc().IsUndefined()) return;
    const TExpandedLine stop = T->StopLoc().GetLine();
    const TExpandedLine after = LineAfter(stop);
    if (T->ExceptLine() != -1) {
        // The try part done, the except part is skipped.
        Regions.push_back({T->StartLoc().GetLine(), T->ExceptLine() - 1, after});
        Regions.push_back({T->ExceptLine(), stop, after});
    } else if (T->FinallyLine() != -1) {
        // The try part done, the finally part runs.
        Regions.push_back({T->StartLoc().GetLine(), T->FinallyLine() - 1, T->FinallyLine()});
        Regions.push_back({T->FinallyLine(), stop, after});
    }
}

} // namespace

bool TCodePathsHandler::ContinueAtLabel(TCodePath& P, TExpandedLine Jump, TExpandedLine Target,
                                        const std::vector<TTryStructure*>& Trys) const {
    // The statements that hold the label, innermost first: the run goes on from the label to the end of
    // each and on after it.
    std::vector<TJumpRegion> regions;
    for (const TCondStructure* S : FStructures)
        AddBranchRegions(regions, S);
    for (const TLoopStructure* L : FLoops)
        if (std::find(FStructures.begin(), FStructures.end(), L) == FStructures.end())
            AddBranchRegions(regions, L);
    for (const TTryStructure* T : Trys)
        AddTryRegions(regions, T);
    std::erase_if(regions, [&](const TJumpRegion& r) { return r.Start > Target || r.Stop < Target; });
    std::stable_sort(regions.begin(), regions.end(), [](const TJumpRegion& a, const TJumpRegion& b) {
        return a.Start != b.Start ? a.Start > b.Start : a.Stop < b.Stop;
    });

    TCodePath::InvalidateLinesFrom(P.ValidLines, FSub, LineAfter(Jump));
    const TExpandedLine last = FSub->CodeEndsLoc().GetLine();
    const auto run = [&](TExpandedLine From, TExpandedLine To, bool SharedStop) {
        for (TExpandedLine line = From; line <= To && line <= last; line = LineAfter(line))
            TCodePath::SetLineStatus(P.ValidLines, FSub, line,
                                     SharedStop && line == To ? TLineStatus::vsValidIfMain
                                                              : TLineStatus::vsValid);
    };
    TExpandedLine at = Target;
    regions.push_back({FSub->CodeBeginsLoc().GetLine(), last, LineAfter(last)});
    for (const TJumpRegion& r : regions) {
        if (at <= r.Stop) {
            // The run comes back to the jump: the path goes round a loop that the jump makes.
            if (at <= Jump && Jump <= r.Stop) {
                run(at, Jump, false);
                return false;
            }
            run(at, r.Stop, r.SharedStop);
        }
        at = std::max(at, r.Next);
        if (at > last) break;
    }
    return true;
}

bool TCodePathsHandler::FollowGotos(const std::vector<TTryStructure*>& Trys) {
    const TAnalysisGlobals* g = AnalysisGlobals();
    if (!g || !g->AllIds().LabelsList) return false;
    const TLoc begins = FSub->CodeBeginsLoc();
    const TLoc ends = FSub->CodeEndsLoc();
    struct TJump {
        TLoc Loc;
        TExpandedLine Target;
    };
    std::vector<TJump> jumps;
    for (const TAbsElement* e : *g->AllIds().LabelsList) {
        if (!e || !e->IsExactlyLabel()) continue;
        const auto* label = static_cast<const TJumpLabel*>(e);
        const TExpandedLine target = label->LabelLine();
        if (label->SubProgOwner() != FSub || target < begins.GetLine() || target > ends.GetLine()) continue;
        const TRefList* refs = label->RefsOrNil();
        if (!refs) continue;
        for (const TRef& r : *refs)
            // On the label's own line the goto stands beside it, or the reference is the label's place.
            if (LocBetween(r.Loc, begins, ends) && !r.Has(TKindType::kfInAnonymousCode) &&
                r.Loc.GetLine() != target)
                jumps.push_back({r.Loc, target});
    }
    if (jumps.empty()) return false;
    // A path that a jump brings to another goto takes that one too: the jumps are followed again until no
    // path reaches one it has not taken yet (a chain of a few jumps at most in real code).
    constexpr std::size_t kMaxPasses = 16;
    std::vector<std::vector<bool>> taken(FPaths.size(), std::vector<bool>(jumps.size(), false));
    bool changed = false;
    for (std::size_t pass = 0, progress = 1; progress && pass < kMaxPasses; ++pass) {
        progress = 0;
        for (std::size_t j = 0; j < jumps.size(); ++j) {
            const TExpandedLine jump = jumps[j].Loc.GetLine();
            const TExpandedLine target = jumps[j].Target;
            const std::int64_t at = MaskIndexOf(jumps[j].Loc);
            const std::int64_t to = MaskIndexOf(BuildLoc(jumps[j].Loc.GetModule(), target));
            for (std::size_t k = 0; k < FPaths.size(); ++k) {
                TCodePath& P = *FPaths[k];
                if (taken[k][j] || !P.IsValidIndex(at)) continue;
                taken[k][j] = true;
                ++progress;
                if (target > jump && P.IsValidIndex(to)) {
                    // A goto to a label further down on the path skips the lines in between.
                    if (LineAfter(jump) < target) {
                        TCodePath::InvalidateLinesBetween(P.ValidLines, FSub, LineAfter(jump), target - 1);
                        changed = true;
                    }
                    continue;
                }
                // The label lies behind the jump or in a branch that this path does not take (case A:
                // goto L; B: ... L: ...): the path goes on at the label, out of the statements that hold
                // it. The references along it no longer come in the order they run, so what holds on
                // every path is not known either.
                changed = true;
                FCut.insert(FSub);
                if (target < jump) P.OutOfOrder = true;
                if (ContinueAtLabel(P, jump, target, Trys)) continue;
                // A jump back that the run reaches again: the path goes round and leaves the loop that way
                // only on another path. It ends as one that halts.
                if (!P.HasRaise) {
                    P.HasHalt = true;
                    P.HasExit = false;
                }
            }
        }
    }
    return changed;
}

void TCodePathsHandler::EndPathsInEndlessLoops() {
    for (const TLoopStructure* loop : FLoops) {
        if (!LoopsForever(loop)) continue;
        const TLoc stop = loop->MainBlock()->StopLoc();
        // A loop on one line leaves no line to tell a Break from a run through the body.
        if (stop.IsUndefined() || loop->StartLoc().IsUndefined() ||
            stop.GetLine() <= loop->StartLoc().GetLine())
            continue;
        const std::int64_t at = MaskIndexOf(stop);
        for (const auto& p : FPaths) {
            TCodePath& P = *p;
            // A path that left the body (Break, Exit, raise) no longer runs its last line.
            if (!P.IsValidIndex(at) || P.HasHalt || P.HasRaise) continue;
            // It never goes on after the loop: it ends as one that halts, and like the paths that skip a
            // branch it keeps its lines (the checks that read along them see what they saw before).
            P.HasHalt = true;
            P.HasExit = false;
        }
    }
}

void TCodePathsHandler::RemoveDuplicatePaths() {
    // Of equal masks the last path stays; the others keep their order and IDs. The paths are filed from
    // the last one on in an open-addressing table of path indexes (kept for the next subprogram), each
    // mask hashed once and compared byte for byte where a hash meets an equal one.
    const std::size_t n = FPaths.size();
    std::size_t size = 16;
    while (size < 2 * n)
        size *= 2;
    FDuplicateSlots.assign(size, 0);
    FDuplicateHashes.resize(n);
    const std::size_t mask = size - 1;
    std::vector<bool> drop(n, false);
    bool any = false;
    for (std::size_t i = n; i-- > 0;) {
        const std::string_view bytes = MaskBytes(FPaths[i]->ValidLines);
        const std::size_t h = SeenKeyHash(bytes);
        FDuplicateHashes[i] = h;
        for (std::size_t at = h & mask;; at = (at + 1) & mask) {
            const std::uint32_t slot = FDuplicateSlots[at];
            if (slot == 0) {
                FDuplicateSlots[at] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            if (FDuplicateHashes[slot - 1] == h && MaskBytes(FPaths[slot - 1]->ValidLines) == bytes) {
                drop[i] = true;
                any = true;
                break;
            }
        }
    }
    if (!any) return;
    std::size_t i = 0;
    std::erase_if(FPaths, [&](const std::unique_ptr<TCodePath>&) { return drop[i++]; });
}

void TCodePathsHandler::BuildPaths() {
    if (!FSub || FSub->CodeBeginsLoc().IsUndefined()) {
        CacheCurrentPaths();
        return;
    }
    const TLoc begins = FSub->CodeBeginsLoc();
    const TLoc ends = FSub->CodeEndsLoc();
    FNumLines = LineCountOf(FSub);
    FFirstLine = begins.GetLine();
    const std::size_t byBudget = std::max<std::size_t>(kMaxMaskBytes / FNumLines, 1);
    FEnumerationLimit = std::min(kMaxEnumeratedPaths, byBudget - 1);
    FPathLimit = std::min(kMaxPaths, byBudget);

    bool cut = !AddPathsFrom(nullptr, 0, 0, TValidLinesArray(FNumLines, TLineStatus::vsValid),
                             TDecisions(static_cast<std::size_t>(FSame.Classes), 0));
    RemoveInfeasiblePaths();

    std::vector<TTryStructure*> trys;
    bool hasFinally = false;
    if (FStructuresRecord && CollectTrysInSubprog(FSub, *FStructuresRecord, trys)) {
        cut = !SplitTryExceptPaths(trys) || cut;
        hasFinally = MarkFinallyParts(trys);
    }
    const std::vector<TTryStructure*>* finallyTrys = hasFinally ? &trys : nullptr;
    const bool gotos = FlowQueries().SubprogramDeclaresLabel(FSub);

    bool changed = false;
    if (FStructuresRecord) {
        // Break and Continue first, in source order: a path that leaves the loop's body there reaches no
        // Exit or raise later in that body. Where labels allow goto, the lines after a jump may still run.
        if (!gotos) {
            const std::vector<std::pair<TLoc, bool>>& jumps = SortedLoopJumps();
            for (auto it = std::lower_bound(jumps.begin(), jumps.end(), std::pair<TLoc, bool>(begins, false));
                 it != jumps.end() && it->first <= ends; ++it)
                changed |= EndLoopRunAt(it->first, it->second, trys);
        }
        if (gotos) changed |= FollowGotos(trys);
        changed |= EndPathsAtExits(finallyTrys, trys);
    }
    changed |= EndPathsAtHalts();
    if (FStructuresRecord) changed |= EndPathsAtRaises(finallyTrys, trys);
    // After the jumps and the ends of paths: a path that left the loop's body has its last line no more.
    // Where labels allow goto, a path may leave the loop that way.
    // (Only the ends change, not the lines: no path becomes the twin of another.)
    if (FStructuresRecord && !gotos) EndPathsInEndlessLoops();
    if (changed) RemoveDuplicatePaths();
    // The report passes read the paths once every expression is processed: then the conditions of the
    // if statements tell which paths cannot run. (The expression pass's handlers have no run manager.)
    if (FCodeHandler && FStructuresRecord && !gotos) {
        DropPathsOfContradictingTests(FPaths, FSub, FStructures, FSame, FLoops, trys, *FStructuresRecord);
        DropPathsOfKnownFlags(FPaths, FSub, FStructures, FLoops, trys, SortedLoopJumps(), IfConditions());
    }
    if (cut) FCut.insert(FSub);
    CacheCurrentPaths();
}

bool TCodePathsHandler::MarkFinallyParts(const std::vector<TTryStructure*>& Trys) {
    bool any = false;
    for (const TTryStructure* T : Trys) {
        if (T->FinallyLine() == -1) continue;
        any = true;
        const std::int64_t start = MaskIndexOf(T->StartLoc());
        for (const auto& p : FPaths)
            if (p->IsValidIndex(start))
                TCodePath::SetValidInFinally(p->ValidLines, FSub, T->FinallyLine(), T->StopLoc().GetLine());
    }
    return any;
}

bool TCodePathsHandler::EndPathsAtExits(const std::vector<TTryStructure*>* FinallyTrys,
                                        const std::vector<TTryStructure*>& Trys) {
    // The run indexes the references of the intrinsic Exit by module.
    const TLoc begins = FSub->CodeBeginsLoc();
    const TLoc ends = FSub->CodeEndsLoc();
    const TElementFacts& facts = ElementFacts();
    const TAbsElement* exitProc = facts.IntrinsicRoutine(TIntrinsicRoutineRole::rrExit);
    const TRefList* refs = exitProc ? facts.Refs(exitProc) : nullptr;
    std::int32_t start = 0, stop = 0;
    if (!refs ||
        !FStructuresRecord->GetStartStopIndexa(begins.GetModule(), TStructureType::st_g_Exit, start, stop))
        return false;
    bool changed = false;
    const auto endAt = [&](int i) {
        const TLoc loc = (*refs)[i].Loc;
        // An Exit in an anonymous method leaves that method only.
        if ((*refs)[i].Has(TKindType::kfInAnonymousCode)) return;
        if (LocBetween(loc, begins, ends))
            changed |= EndPathsAt(loc, TPathEnd::peExit, FinallyTrys, -1, &Trys);
    };
    // The references of Exit in the subprogram's lines, from the order the record made of them; should
    // the list have changed since, it is walked.
    const TStructureStartOrder* order = FStructuresRecord->StartsOf(TStructureType::st_g_Exit);
    if (order && order->ListCount() == static_cast<std::size_t>(refs->Count())) {
        std::vector<std::int32_t> inLines;
        order->StartingBetween(begins.GetModule(), begins, ends, inLines);
        for (const std::int32_t i : inLines)
            endAt(i);
    } else {
        const int last = std::min(stop, refs->Count() - 1);
        for (int i = std::max(start, 0); i <= last; ++i)
            endAt(i);
    }
    return changed;
}

bool TCodePathsHandler::EndPathsAtHalts() {
    // Halt ends the program: no finally part runs.
    const TAbsElement* halt = IntrinsicRoutineVar(TIntrinsicRoutine::irHalt);
    if (!halt || !halt->IsAbsBaseElementType()) return false;
    const TRefList* refs = static_cast<const TAbsBaseElement*>(halt)->RefsOrNil();
    if (!refs) return false;
    bool changed = false;
    for (const TRef& r : *refs)
        if (LocBetween(r.Loc, FSub->CodeBeginsLoc(), FSub->CodeEndsLoc()) &&
            !r.Has(TKindType::kfInAnonymousCode))
            changed |= EndPathsAt(r.Loc, TPathEnd::peHalt, nullptr);
    return changed;
}

bool TCodePathsHandler::EndPathsAtRaises(const std::vector<TTryStructure*>* FinallyTrys,
                                         const std::vector<TTryStructure*>& Trys) {
    const TLoc begins = FSub->CodeBeginsLoc();
    const TLoc ends = FSub->CodeEndsLoc();
    bool changed = false;
    const std::vector<TLoc>& raises = SortedRaises();
    for (auto it = std::lower_bound(raises.begin(), raises.end(), begins); it != raises.end() && *it <= ends;
         ++it)
        changed |= EndPathsAt(*it, TPathEnd::peRaise, FinallyTrys, RaiseLastLine(*it), &Trys);
    // So does a call of a run-time library routine that never returns.
    const std::vector<TLoc>& neverReturning = FSortedRaises->NeverReturning;
    for (auto it = std::lower_bound(neverReturning.begin(), neverReturning.end(), begins);
         it != neverReturning.end() && *it <= ends; ++it)
        changed |= EndPathsAt(*it, TPathEnd::peRaise, FinallyTrys, -1, &Trys);
    // A call of a routine whose body only raises, or every path of whose body ends at a raise or at a
    // call that never returns (judged before the build, NeverReturns), ends the path like a raise
    // statement.
    const TSubprogList* calls = FSub->Calls();
    if (!calls) return changed;
    for (const TAbsSubprog* C : *calls) {
        if (!C || C->CodeBeginsLoc().IsUndefined() || MayDispatchElsewhere(C)) continue;
        const auto judged = FNeverReturns.find(C);
        if (judged == FNeverReturns.end() || !judged->second) {
            const TLoc firstLine =
                BuildLoc(C->DeclarationBeginsLoc().GetModule(), LineAfter(C->CodeBeginsLoc().GetLine()));
            const auto [lo, hi] = std::equal_range(raises.begin(), raises.end(), firstLine);
            if (lo == hi || !C->IsJustRaise(std::span<const TLoc>(lo, hi))) continue;
            // Its body goes on after that raise (if FList = nil then raise ...; and more): it does not
            // only raise.
            if (C->CodeEndsLoc().IsDefined() && C->CodeEndsLoc().GetLine() > LineAfter(RaiseLastLine(*lo)))
                continue;
        }
        if (const TRefList* refs = C->RefsOrNil())
            for (const TRef& r : *refs)
                if (LocBetween(r.Loc, begins, ends) && !r.Has(TKindType::kfInAnonymousCode) &&
                    CallsTheRoutine(r))
                    changed |=
                        EndPathsAt(CallLoc(r), TPathEnd::peRaise, FinallyTrys, CallLastLine(r.Loc), &Trys);
    }
    return changed;
}

const TIfConditions* TCodePathsHandler::IfConditions() {
    const TAnalysisGlobals* g = AnalysisGlobals();
    const TExprManager* manager = g ? g->ExprManager().get() : nullptr;
    if (!manager) return nullptr;
    if (!FIfConditions || FIfConditions->Manager() != manager || FIfConditions->Count() != manager->Count())
        FIfConditions = std::make_unique<TIfConditions>(*manager);
    return FIfConditions.get();
}

void TCodePathsHandler::CacheCurrentPaths() {
    TCodePathList& entry = FSubCache[FSub];
    entry = std::move(FPaths);
    FPaths.clear();
    FLastPaths = &entry;
}

} // namespace rux

#include "engine/checks/known_flags.h"

#include <algorithm>
#include <cstdint>

#include "engine/checks/element_refs.h"
#include "engine/checks/same_conditions.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/expressions/value_expressions.h"
#include "engine/model/structures/structure.h"
#include "engine/model/well_known_names.h"

namespace rux {

namespace {

using ET = TExprToken;

// The value a set gives the variable: True, False or not known.
enum class TFlagValue : std::int8_t { fvUnknown = -1, fvFalse = 0, fvTrue = 1 };

struct TFlagSet {
    TExpandedLine Line;
    TFlagValue Value;
};

struct TFlagTest {
    std::size_t Structure;
    const TAbsElement* Flag;
    // The main block runs when the flag is False.
    bool Negated;
};

bool InBody(const TLoopStructure* Loop, TExpandedLine Line) {
    const TStrucBlock* body = Loop->MainBlock();
    return LineIn(Line, body->StartLoc(), body->StopLoc());
}

// The variable the condition tests alone, and whether it tests its negation; nullptr for any other.
const TAbsElement* TestedVariable(const TExpression& E, bool& Negated) {
    const TExprTokenView tokens = E.RawTokens();
    const TObjectView objects = E.RawObjects();
    if (tokens.size() != objects.size()) return nullptr;
    const TAbsElement* found = nullptr;
    Negated = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const ET t = tokens[i];
        if (t == ET::etNone || t == ET::etLeftParen || t == ET::etRightParen) continue;
        if (t == ET::etNot && !found) {
            Negated = !Negated;
            continue;
        }
        if (found || !objects[i] || t == ET::etSubCall || t == ET::etCaret || t == ET::etDot ||
            t == ET::etLeftBracket)
            return nullptr;
        found = objects[i];
    }
    return found;
}

// The value the reference sets, where it is an assignment of True or False.
TFlagValue ValueSet(const TRef& R) {
    if (!R.IsAssignTarget() || R.IsMemberWritten()) return TFlagValue::fvUnknown;
    const TBaseExpression* source = R.Expression1();
    if (!source || source->Typ() != TExprType::exAssignment) return TFlagValue::fvUnknown;
    // A source of a constant value is folded into the value.
    if (source->ValueType() == TExprValueType::vtBoolean && !source->IsTree())
        return static_cast<const TBooleanExpression*>(source)->ValueAsBoolean() ? TFlagValue::fvTrue
                                                                                : TFlagValue::fvFalse;
    if (!source->IsTree()) return TFlagValue::fvUnknown;
    const auto* e = static_cast<const TExpression*>(source);
    const TExprTokenView tokens = e->RawTokens();
    const TObjectView objects = e->RawObjects();
    const TStringKeyView keys = e->RawStringsKey();
    if (tokens.size() != objects.size() || tokens.size() != keys.size()) return TFlagValue::fvUnknown;
    TFlagValue value = TFlagValue::fvUnknown;
    bool one = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == ET::etNone) continue;
        if (one || tokens[i] != ET::etConstBoolean || objects[i]) return TFlagValue::fvUnknown;
        one = true;
        if (keys[i] == PreparedTextKey(TPreparedText::ptTrue))
            value = TFlagValue::fvTrue;
        else if (keys[i] == PreparedTextKey(TPreparedText::ptFalse))
            value = TFlagValue::fvFalse;
        else
            return TFlagValue::fvUnknown;
    }
    return value;
}

// The sets of the flag in Sub's body by line (two sets of different values on one line are one of no
// known value); false when the flag is not one the paths can follow.
bool SetsOf(const TAbsElement* Flag, const TAbsSubprog* Sub, std::vector<TFlagSet>& Sets) {
    if (!Flag->IsExactlyVariable() || !Flag->IsLocal() || Flag->IsAbsolute() || SubProgOwnerOf(Flag) != Sub)
        return false;
    const TRefList* refs = RefsOf(Flag);
    if (!refs) return false;
    const TLoc begins = Sub->CodeBeginsLoc();
    const TLoc ends = Sub->CodeEndsLoc();
    using enum TKindType;
    Sets.clear();
    for (const TRef& r : *refs) {
        if (r.Kind.ContainsAny({kfVarParam, kfOutParam, kfAfterAt, kfUnkParam, kfAsmCode, kfInAnonymousCode}))
            return false;
        if (!MayChangeOperand(r)) continue;
        if (r.Loc.IsUndefined() || !LocBetween(r.Loc, begins, ends)) return false;
        Sets.push_back({r.Loc.GetLine(), ValueSet(r)});
    }
    std::sort(Sets.begin(), Sets.end(), [](const TFlagSet& A, const TFlagSet& B) { return A.Line < B.Line; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < Sets.size(); ++i) {
        if (out > 0 && Sets[out - 1].Line == Sets[i].Line) {
            if (Sets[out - 1].Value != Sets[i].Value) Sets[out - 1].Value = TFlagValue::fvUnknown;
            continue;
        }
        Sets[out++] = Sets[i];
    }
    Sets.resize(out);
    return true;
}

class TKnownFlags {
public:
    TKnownFlags(TCodePathList& Paths, const TAbsSubprog* Sub,
                std::span<const TCondStructure* const> Structures,
                std::span<const TLoopStructure* const> Loops, const std::vector<TTryStructure*>& Trys,
                const std::vector<std::pair<TLoc, bool>>& Jumps)
        : FPaths(Paths), FSub(Sub), FStructures(Structures), FLoops(Loops), FTrys(Trys), FJumps(Jumps) {}

    // Marks in Drop the paths on which the test goes against the flag's known value.
    void MarkPaths(const TFlagTest& Test, std::vector<bool>& Drop) {
        if (!SetsOf(Test.Flag, FSub, FSets)) return;
        const TCondStructure* S = FStructures[Test.Structure];
        if (S->MainBlock()->StartLoc().IsUndefined()) return;
        const TExpandedLine line = S->StartLoc().GetLine();
        const TExpandedLine mainLine = S->MainBlock()->StartLoc().GetLine();
        for (const TFlagSet& set : FSets)
            if (set.Line == line) return;
        // A set in a loop that holds the test reaches it in the loop's next run.
        for (const TLoopStructure* L : FLoops)
            if (InBody(L, line) && std::any_of(FSets.begin(), FSets.end(),
                                               [&](const TFlagSet& Set) { return InBody(L, Set.Line); }))
                return;
        for (std::size_t i = 0; i < FPaths.size(); ++i) {
            if (Drop[i]) continue;
            const TCodePath& P = *FPaths[i];
            const int taken = P.BranchTaken(FSub, line, mainLine);
            if (taken < 0) continue;
            const TFlagValue value = ValueAt(P, line);
            if (value == TFlagValue::fvUnknown) continue;
            const bool mainRuns = (value == TFlagValue::fvTrue) != Test.Negated;
            if ((taken == 1) != mainRuns) Drop[i] = true;
        }
    }

private:
    // The line starts a statement of several branches: whether a set on it ran, its status does not tell.
    bool StartsBranches(TExpandedLine Line) const {
        const auto starts = [Line](const TCondStructure* S) {
            return S && S->StartLoc().IsDefined() && S->StartLoc().GetLine() == Line;
        };
        return std::any_of(FStructures.begin(), FStructures.end(), starts) ||
               std::any_of(FLoops.begin(), FLoops.end(), starts);
    }

    // An exception may pass over the set at Line and still reach the test: the set is in a try block
    // that does not hold the test, or in the try part of one whose except or finally part holds it.
    bool InTryWithout(TExpandedLine Line, TExpandedLine Test) const {
        return std::any_of(FTrys.begin(), FTrys.end(), [&](const TTryStructure* T) {
            if (!LineIn(Line, T->StartLoc(), T->StopLoc())) return false;
            if (!LineIn(Test, T->StartLoc(), T->StopLoc())) return true;
            const TExpandedLine handler = T->FinallyLine() >= 0 ? T->FinallyLine() : T->ExceptLine();
            return handler >= 0 && Line < handler && Test >= handler;
        });
    }

    const TLoopStructure* InnermostLoopAt(TExpandedLine Line) const {
        const TLoopStructure* best = nullptr;
        for (const TLoopStructure* L : FLoops)
            if (InBody(L, Line) && (!best || best->MainBlock()->StartLoc() < L->MainBlock()->StartLoc()))
                best = L;
        return best;
    }

    // The path runs the loop's body (a line of it after the loop's own line).
    bool RunsBody(const TCodePath& P, const TLoopStructure* L) const {
        const TStrucBlock* body = L->MainBlock();
        TExpandedLine from = body->StartLoc().GetLine();
        if (L->StartLoc().IsDefined() && from == L->StartLoc().GetLine()) ++from;
        for (TExpandedLine l = from; l <= body->StopLoc().GetLine(); ++l)
            if (TCodePath::Runs(P.StatusAtLine(FSub, l))) return true;
        return false;
    }

    // Every path that runs the set at Line and reaches the test at Test runs a Break of L after it: the run
    // of L that set the flag there was the last.
    bool LeavesLoop(TExpandedLine Line, const TLoopStructure* L, TExpandedLine Test) const {
        std::vector<TExpandedLine> breaks;
        for (const auto& [loc, isBreak] : FJumps)
            if (isBreak && loc.IsDefined() && loc.GetLine() >= Line && InBody(L, loc.GetLine()) &&
                InnermostLoopAt(loc.GetLine()) == L)
                breaks.push_back(loc.GetLine());
        if (breaks.empty()) return false;
        for (const auto& path : FPaths) {
            const TCodePath& Q = *path;
            if (Q.StatusAtLine(FSub, Line) != TLineStatus::vsValid ||
                !TCodePath::Runs(Q.StatusAtLine(FSub, Test)))
                continue;
            if (std::none_of(breaks.begin(), breaks.end(), [&](TExpandedLine B) {
                    return Q.StatusAtLine(FSub, B) == TLineStatus::vsValid;
                }))
                return false;
        }
        return true;
    }

    // The flag's value at the test on P, where the sets tell it.
    TFlagValue ValueAt(const TCodePath& P, TExpandedLine Test) const {
        // The last set before the test that the path runs.
        auto last = FSets.end();
        for (auto it = FSets.begin(); it != FSets.end() && it->Line < Test; ++it) {
            const TLineStatus status = P.StatusAtLine(FSub, it->Line);
            if (status == TLineStatus::vsValid || status == TLineStatus::vsValidInFinally)
                last = it;
            else if (TCodePath::Runs(status))
                return TFlagValue::fvUnknown;
        }
        if (last == FSets.end() || last->Value == TFlagValue::fvUnknown || StartsBranches(last->Line) ||
            InTryWithout(last->Line, Test))
            return TFlagValue::fvUnknown;
        // The sets after it that the path passes over.
        for (auto it = last + 1; it != FSets.end() && it->Line < Test; ++it) {
            if (StartsBranches(it->Line) || InTryWithout(it->Line, Test)) return TFlagValue::fvUnknown;
            for (const TLoopStructure* L : FLoops)
                if (InBody(L, it->Line) && RunsBody(P, L) && !LeavesLoop(it->Line, L, Test))
                    return TFlagValue::fvUnknown;
        }
        return last->Value;
    }

    TCodePathList& FPaths;
    const TAbsSubprog* FSub;
    std::span<const TCondStructure* const> FStructures;
    std::span<const TLoopStructure* const> FLoops;
    const std::vector<TTryStructure*>& FTrys;
    const std::vector<std::pair<TLoc, bool>>& FJumps;
    std::vector<TFlagSet> FSets;
};

} // namespace

bool DropPathsOfKnownFlags(TCodePathList& Paths, const TAbsSubprog* Sub,
                           std::span<const TCondStructure* const> Structures,
                           std::span<const TLoopStructure* const> Loops,
                           const std::vector<TTryStructure*>& Trys,
                           const std::vector<std::pair<TLoc, bool>>& Jumps, const TIfConditions* Conditions) {
    if (Paths.size() < 2 || !Sub || Sub->CodeBeginsLoc().IsUndefined()) return false;
    if (std::any_of(Paths.begin(), Paths.end(), [](const auto& P) { return P->Cut; })) return false;
    std::vector<TFlagTest> tests;
    for (std::size_t i = 0; i < Structures.size(); ++i) {
        const TCondStructure* S = Structures[i];
        if (!S || !S->IsIfStructure() || S->StartLoc().IsUndefined()) continue;
        const TExpression* condition = ConditionOf(S, Conditions);
        if (!condition) continue;
        bool negated = false;
        if (const TAbsElement* flag = TestedVariable(*condition, negated))
            tests.push_back({i, flag, negated});
    }
    if (tests.empty()) return false;
    TKnownFlags flags(Paths, Sub, Structures, Loops, Trys, Jumps);
    std::vector<bool> drop(Paths.size(), false);
    for (const TFlagTest& T : tests)
        flags.MarkPaths(T, drop);
    const auto dropped = static_cast<std::size_t>(std::count(drop.begin(), drop.end(), true));
    if (dropped == 0 || dropped == Paths.size()) return false;
    std::size_t i = 0;
    std::erase_if(Paths, [&](const std::unique_ptr<TCodePath>&) { return drop[i++]; });
    return true;
}

} // namespace rux

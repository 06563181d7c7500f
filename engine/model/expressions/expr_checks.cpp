// The expression-level checks (redundant parentheses, mixed operators, float comparisons, constant
// conditions, omittable default arguments, repeated conditions, loop bounds to Count) and the queries
// other parts ask of folded expressions: possible values along code paths, common-subexpression
// candidates and nil tests.
#include "engine/model/expressions/expr_checks.h"

#include <algorithm>
#include <bit>
#include <ranges>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/typed_element.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/expressions/expression_elements.h"
#include "engine/model/services/expression_facts.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/predefined_queries.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/structure.h"
#include "engine/model/structures/structure_queries.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

using ET = TExprToken;

// Walks up chains that are acyclic in valid models; a broken one must not hang the pass.
constexpr int kMaxWalk = 100000;

// A bound whose last term is X.Count (or X.Count-1) adds further terms when a "+" or "-" stands outside
// brackets and parentheses before that term ("-1+List.Count" runs to Count - 1).
bool AddsToCountTerm(std::string_view text, std::size_t countTermEnd) {
    const std::size_t dot = text.substr(0, countTermEnd).rfind('.');
    int depth = 0;
    for (std::size_t i = 0; i < dot && dot != std::string_view::npos; ++i) {
        const char c = text[i];
        if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && depth > 0)
            --depth;
        else if ((c == '+' || c == '-') && depth == 0)
            return true;
    }
    return false;
}

const TAbsSubprog* AsSubprog(const TAbsElement* e) {
    return e && e->IsSubprog() ? static_cast<const TAbsSubprog*>(e) : nullptr;
}

// The check is selected and its section is not suppressed on the line; the caller has made sure that
// the line is not silenced for all reports.
// SilencesNoSection: the line is known to silence no check (LineSilencesNoSection).
bool SelectedAndAudible(const TExprManager& manager, TExprReport report, TLoc loc, TDgxReport kind,
                        int section, bool silencesNoSection) {
    return manager.SelectedReports().Contains(report) &&
           (silencesNoSection || !RunQueries().LineSilencedForSection(loc, kind, section));
}

} // namespace

void AddRemark(const TBaseExpression& E, const TCommentsBag& Comments, TExprCommentType Typ,
               std::string Detail) {
    auto cmt = std::make_unique<TExprComment>();
    cmt->Loc = E.Loc();
    cmt->Msg = RunQueries().SourceTextAtLoc(E.Loc(), true);
    cmt->Msg2 = std::move(Detail);
    cmt->Typ = Typ;
    Comments.AddTheComment(std::move(cmt));
}

void CheckWARN60Simple(const TBaseExpression& E, const TCommentsBag& Comments) {
    switch (E.Typ()) {
    case TExprType::exIfCondition:
    case TExprType::exUntilCondition:
    case TExprType::exWhileCondition:
        AddRemark(E, Comments, TExprCommentType::ctConstant);
        break;
    default:
        break;
    }
}

void CheckREDU21(const TBaseExpression& E, const TCommentsBag& Comments) {
    if (E.IsTree()) {
        const auto& tree = static_cast<const TExpression&>(E);
        if (tree.HasChildren()) {
            const TBaseExpressionArray& children = tree.Children();
            for (std::size_t c = children.size(); c-- > 0;) {
                const TBaseExpression& child = *children[c];
                const TAbsSubprog* sub = AsSubprog(child.ObjBefore());
                if (!child.HighestParam() || !sub || child.ParamIndex() == -1 || !sub->HasAnyDefaultParam())
                    continue;
                if (child.ParamIndex() < sub->NumNormalParameters() && sub->NumNormalParameters() != 0)
                    continue;
                CheckREDU21(child, Comments);
                return;
            }
            return;
        }
    }
    const TAbsSubprog* sub = AsSubprog(E.ObjBefore());
    if (!E.HighestParam() || !sub || !sub->HasAnyDefaultParam()) return;
    const std::int32_t index = E.ParamIndex();
    if (index < 0 || index >= sub->NumParameters()) return;
    if (index < sub->NumNormalParameters() && sub->NumNormalParameters() != 0) return;
    const TPascalParameter* param = sub->GetParam(index);
    if (!param || !param->IsDefaultParam() || param->Expressions().empty()) return;
    const TBaseExpression* defaultValue = param->Expressions().front();
    if (!defaultValue || defaultValue->ValueType() == TExprValueType::vtUnknown) return;
    if (defaultValue->ValueAsStringKey() == E.ValueAsStringKey())
        AddRemark(E, Comments, TExprCommentType::ctUnneededDefaultParams);
}

void TExpression::DoAnalyze(std::int32_t MyIndex, const TCommentsBag& Comments, TExprManager& Manager,
                            TFlowPaths* Paths) {
    if (Typ() == TExprType::exArrayHighDeclaration || Typ() == TExprType::exArrayLowDeclaration) return;
    if (ValueType() == TExprValueType::vtUnknown) {
        bool symbolic = false;
        for (ET t : ProcessedTokens())
            if (t == ET::etSymbol || t == ET::etConstSymbol || t == ET::etSubCall || t == ET::etType ||
                t == ET::etVar)
                symbolic = true;
        if (symbolic && HasRawDot() && Typ() != TExprType::exToCondition) return;
        if (RawTokens().size() == 1 && (RawTokens()[0] == ET::etSymbol || RawTokens()[0] == ET::etSubCall))
            return;
        if (Typ() == TExprType::exParam && ProcessedTokens().size() == 1 &&
            ProcessedTokens()[0] == ET::etSymbol)
            return;
    }
    const TLoc loc = Loc();
    // A line silenced for all reports silences every check below: asked once, not once per check.
    if (RunQueries().LineSilencedForAllReports(loc)) return;
    // Mostly the line silences no check either: then that is not asked check by check.
    const bool quiet = RunQueries().LineSilencesNoSection(loc);
    if (SelectedAndAudible(Manager, TExprReport::rsREDU19, loc, TDgxReport::prReduction, 19, quiet))
        CheckRedundantParens(Comments);
    if (SelectedAndAudible(Manager, TExprReport::rsWARN58, loc, TDgxReport::prWarnings, 58, quiet))
        CheckMixedOperators(Comments);
    if (std::ranges::any_of(ProcessedTokens(), IsRelationalToken) &&
        SelectedAndAudible(Manager, TExprReport::rsWARN59, loc, TDgxReport::prWarnings, 59, quiet))
        CheckFloatComparison(Comments);
    if (SelectedAndAudible(Manager, TExprReport::rsWARN60, loc, TDgxReport::prWarnings, 60, quiet))
        CheckWARN60(Comments, Paths);
    if (Typ() == TExprType::exParam &&
        SelectedAndAudible(Manager, TExprReport::rsREDU21, loc, TDgxReport::prReduction, 21, quiet))
        CheckREDU21(*this, Comments);
    if (Typ() == TExprType::exIfCondition && Structure() != nullptr &&
        SelectedAndAudible(Manager, TExprReport::rsREDU22, loc, TDgxReport::prReduction, 22, quiet))
        CheckRepeatedCondition(Comments, Manager);
    if (Typ() == TExprType::exToCondition &&
        SelectedAndAudible(Manager, TExprReport::rsSTWA7, loc, TDgxReport::prStrongWarnings, 7, quiet))
        CheckLoopBoundCount(MyIndex, Manager);
}

// --- WARN60 and possible values

namespace {

// The subprogram whose paths the possible values at Loc follow: the outermost one holding Loc.
const TAbsElement* PathsSubprogramAt(TLoc Loc) {
    const TAbsElement* found = FlowQueries().SubprogramAtLoc(Loc);
    if (found && found->IsAbsBaseElementType())
        if (const TAbsSubprog* top = static_cast<const TAbsBaseElement*>(found)->GetTopSubProgOwner())
            return top;
    return found;
}

} // namespace

void TExpression::CheckWARN60(const TCommentsBag& Comments, TFlowPaths* Paths) {
    if (Parent() != nullptr || Typ() != TExprType::exIfCondition) return;
    const TFlowQueries& flow = FlowQueries();
    const TAbsElement* sub = flow.SubprogramAtLoc(Loc());
    if (sub && flow.SubprogramDeclaresLabel(sub)) return;
    if (const TCodeStructures* structures = RunQueries().CodeStructures())
        if (WithinLoopBody(Loc(), *structures)) return;
    const TExprValueArray values = GetPossibleResults(Paths, {});
    // A value that every path built gives is not proven constant when some paths were left out.
    if (!values.empty() && Paths && Paths->PathsCutOf(PathsSubprogramAt(Loc()))) return;
    const bool ownBoolean = ValueType() == TExprValueType::vtBoolean;
    const bool report =
        (values.empty() && HasResult() && ownBoolean) ||
        (!values.empty() && ownBoolean && values.front().VType != TExprValueType::vtUnknown) ||
        (values.size() == 1 && values.front().VType != TExprValueType::vtUnknown);
    if (report) AddRemark(*this, Comments, TExprCommentType::ctConstant);
}

// The path lists of each element as the flow analysis made them, with the flags each list had then.
// The search only marks lists as handled; a list handed out again gets its first flags back, so it reads
// as a list just made.
struct TPathListsMemo {
    struct TEntry {
        const TAbsElement* Element;
        std::vector<IRefList> Lists;
        std::vector<TRefListFlags> Flags;
    };
    std::vector<TEntry> Entries;

    template <class Make> void Get(const TAbsElement* Element, std::vector<IRefList>& Lists, Make make) {
        for (const TEntry& e : Entries) {
            if (e.Element != Element) continue;
            for (std::size_t i = 0; i < e.Lists.size(); ++i)
                if (e.Lists[i]) e.Lists[i]->SetFlags(e.Flags[i]);
            Lists = e.Lists;
            return;
        }
        make(Lists);
        TEntry entry{Element, Lists, {}};
        entry.Flags.reserve(Lists.size());
        for (const IRefList& L : Lists)
            entry.Flags.push_back(L ? L->GetFlags() : TRefListFlags{});
        Entries.push_back(std::move(entry));
    }
};

TExprValueArray TExpression::GetPossibleResults(TFlowPaths* Paths, const TFirstLastArray& Limits) const {
    TExprValueArray answer;
    const TAbsElement* sub = PathsSubprogramAt(Loc());
    if (!sub) return answer;
    TPathListsMemo uses;
    CollectPossibleValues(sub, Paths, Limits, answer, uses);
    return answer;
}

namespace {

struct TPathUses {
    const TAbsElement* Element;
    std::vector<IRefList> Lists;
};

// Writes the value of the last assignment before the expression along one code path into the copies of
// Self; the assignment written, nil when none was. The second copy, which only the end values of for loops
// go into, is made at the first of them.
const TRef* SubstituteLastSet(TRefList& L, const TAbsElement* element, const TExpression& Self,
                              TExpression& first, std::unique_ptr<TExpression>& second, bool& forLoop) {
    const TLoc exprLoc = Self.Loc();
    L.SetHandled(true);
    const int at = L.FindRefIndexAtLoc(exprLoc);
    if (at < 0) return nullptr;
    const int prevSet = L.GetIndexPrevSet(at, element);
    if (prevSet < 0 || L.PassedToUnknownBetween(prevSet, at)) return nullptr;
    for (int k = std::min(at, L.Count() - 1); k >= prevSet; --k) {
        const TRef& r = L[k];
        if (r.Expression1() == nullptr || !r.IsSet() || r.InExcept()) continue;
        // Passed for a var or out parameter: the expression is the value handed in, not the one set.
        if (!r.IsSetClean()) return nullptr;
        first.SubstituteInTree(element, *r.Expression1());
        if (r.Expression1()->Typ() == TExprType::exAssignmentForLoop && r.Expression2() != nullptr &&
            r.Expression2()->Typ() == TExprType::exToCondition) {
            if (!second) second = TExpression::CreateTreeClone(Self);
            second->SubstituteInTree(element, *r.Expression2());
            forLoop = true;
        }
        return &r;
    }
    return nullptr;
}

// A while loop lies between the assignment Set and the expression at UseLoc, in the block that holds
// the expression, and its condition holds for the value assigned. Set is the last assignment on the
// path, so the value still holds when the loop is left; a loop without Break is left only when its
// condition is false, so the value cannot reach the expression along that path.
bool RuledOutByLoopExit(const TAbsElement* Element, const TRef& Set, TLoc UseLoc) {
    const TCodeStructures* cs = RunQueries().CodeStructures();
    std::int32_t start = 0, stop = 0;
    if (!cs || !cs->GetStartStopIndexa(UseLoc.GetModule(), TStructureType::stWhile, start, stop))
        return false;
    const auto& loops = cs->WhileStructures;
    const auto last = std::min<std::int64_t>(stop, static_cast<std::int64_t>(loops.size()) - 1);
    const TExpressionFacts& exprs = ExpressionFacts();
    for (std::int64_t i = std::max(start, 0); i <= last; ++i) {
        const TWhileStructure* W = loops[static_cast<std::size_t>(i)].get();
        if (!W || W->StartLoc().IsUndefined() || W->StopLoc().IsUndefined()) continue;
        if (W->StartLoc() <= Set.Loc || !(W->StopLoc() < UseLoc)) continue;
        // Only a loop in the block that holds the expression runs on every path that reaches it.
        if (const TStrucBlock* block = W->ParentBlock();
            block && !(block->StartLoc().IsDefined() && block->StopLoc().IsDefined() &&
                       LocBetween(UseLoc, block->StartLoc(), block->StopLoc())))
            continue;
        const TBaseExpression* condition = exprs.ExpressionForStructure(W);
        if (!condition || !condition->IsTree()) continue;
        const std::unique_ptr<TExpression> copy =
            TExpression::CreateTreeClone(static_cast<const TExpression&>(*condition));
        copy->SubstituteInTree(Element, *Set.Expression1());
        if (!copy->FoldTree()) continue;
        const TExprValue v = copy->FinalValue();
        if (v.VType != TExprValueType::vtBoolean || !v.VBoolean) continue;
        const auto inLoop = [W](TLoc L) { return LocBetween(L, W->StartLoc(), W->StopLoc()); };
        if (std::any_of(cs->LoopBreaks.begin(), cs->LoopBreaks.end(), inLoop)) continue;
        return true;
    }
    return false;
}

void AppendValue(const TExprValue& v, TExprValueArray& answer) {
    if (!ValueInArray(v, answer)) answer.push_back(v);
}

// The last assignment of an element that one path substituted.
struct TSubstitution {
    const TAbsElement* Element;
    const TRef* Set;
};

// The children of Parent that must be evaluated before Child under Delphi's short-circuit rules, and the
// value of theirs that leaves Child unevaluated: Parent is nothing but parenthesised groups joined by
// one kind of operator, "and" (a false group ends it) or "or" (a true one does), and Child is one of the
// groups. Any other shape (a "not", a comparison of the groups, mixed operators) gives no guard.
bool ShortCircuitGuards(const TExpression& Parent, const TBaseExpression& Child,
                        std::vector<const TExpression*>& Guards, bool& Deciding) {
    Guards.clear();
    const TExprTokenView tokens = Parent.RawTokens();
    ET joint = ET::etNone;
    int depth = 0;
    for (const ET t : tokens) {
        if (t == ET::etLeftParen) {
            ++depth;
        } else if (t == ET::etRightParen) {
            if (--depth < 0) return false;
        } else if (depth == 0) {
            if ((t != ET::etAnd && t != ET::etOr) || (joint != ET::etNone && joint != t)) return false;
            joint = t;
        }
    }
    if (joint == ET::etNone) return false;
    // Each child is the inside of one group: the tokens before and after it are its parentheses.
    const auto groupInside = [&](const TBaseExpression& C) {
        const std::int32_t first = C.FirstParentIndex();
        const std::int32_t last = C.LastParentIndex();
        if (first < 1 || last + 1 >= static_cast<std::int32_t>(tokens.size()) || first > last) return false;
        if (tokens[static_cast<std::size_t>(first - 1)] != ET::etLeftParen ||
            tokens[static_cast<std::size_t>(last) + 1] != ET::etRightParen)
            return false;
        int d = 0;
        for (std::int32_t i = 0; i < first; ++i) {
            const ET t = tokens[static_cast<std::size_t>(i)];
            if (t == ET::etLeftParen) ++d;
            if (t == ET::etRightParen) --d;
        }
        return d == 1;
    };
    if (!groupInside(Child)) return false;
    for (const auto& c : Parent.Children()) {
        if (!c || c.get() == &Child || c->LastParentIndex() >= Child.FirstParentIndex()) continue;
        if (!groupInside(*c)) continue;
        if (c->IsTree()) Guards.push_back(static_cast<const TExpression*>(c.get()));
    }
    Deciding = joint == ET::etOr;
    return !Guards.empty();
}

// The node is evaluated with the values the path substituted: no group that short-circuit evaluation
// reads before it ends the evaluation first ((I = -1) or (A[I] = 0) never reads A[-1]). EndValues
// takes the end values of for loops where the path set the element by one.
bool EvaluatedOnPath(const TExpression& Node, const std::vector<TSubstitution>& Subs, bool EndValues) {
    std::vector<const TExpression*> guards;
    const TBaseExpression* child = &Node;
    int steps = 0;
    for (const TExpression* parent = Node.Parent(); parent && steps < kMaxWalk;
         child = parent, parent = parent->Parent(), ++steps) {
        bool deciding = false;
        if (!ShortCircuitGuards(*parent, *child, guards, deciding)) continue;
        for (const TExpression* guard : guards) {
            const std::unique_ptr<TExpression> copy = TExpression::CreateTreeClone(*guard);
            bool any = false;
            for (const TSubstitution& s : Subs) {
                const TBaseExpression* value = s.Set->Expression1();
                if (EndValues && s.Set->Expression2() && value->Typ() == TExprType::exAssignmentForLoop &&
                    s.Set->Expression2()->Typ() == TExprType::exToCondition)
                    value = s.Set->Expression2();
                const auto& objects = copy->RawObjects();
                if (std::find(objects.begin(), objects.end(), s.Element) == objects.end()) continue;
                copy->SubstituteInTree(s.Element, *value);
                any = true;
            }
            if (!any) continue;
            if (!copy->FoldTree() || copy->ValueType() != TExprValueType::vtBoolean) continue;
            if (copy->FinalValue().VBoolean == deciding) return false;
        }
    }
    return true;
}

} // namespace

bool StretchIsInsideOf(TExprTokenView RootTokens, std::int32_t First, std::int32_t Last,
                       const TFirstLast& Limit) {
    if (First <= Limit.First || Last >= Limit.Last || First > Last) return false;
    const auto n = static_cast<std::int32_t>(RootTokens.size());
    const auto at = [&](std::int32_t i) {
        return i >= 0 && i < n ? RootTokens[static_cast<std::size_t>(i)] : ET::etNone;
    };
    std::int32_t opened = 0, closed = 0;
    for (std::int32_t i = Limit.First + 1; i < First; ++i, ++opened)
        if (at(i) != ET::etLeftParen) return false;
    for (std::int32_t i = Last + 1; i < Limit.Last; ++i, ++closed)
        if (at(i) != ET::etRightParen) return false;
    return opened == closed;
}

void TExpression::CollectPossibleValues(const TAbsElement* Sub, TFlowPaths* Paths,
                                        const TFirstLastArray& Limits, TExprValueArray& Answer,
                                        TPathListsMemo& Uses) const {
    Answer.clear();
    // Limits given, the values are those of the node that is one of them: a node that holds a limit
    // (the statement around an index) has values of its own that are none of the limit's, and a node
    // inside a limit is a part of it ((I + 3) in (I + 3) and 15), whose values the whole need not take.
    const TExpression* root = this;
    for (int steps = 0; root->Parent() && steps < kMaxWalk; ++steps)
        root = root->Parent();
    const auto stretchOf = [](const TExpression& node, std::int32_t& a, std::int32_t& b) {
        a = node.Parent() ? node.GetTopParentIndex(node.FirstParentIndex()) : 0;
        b = node.Parent() ? node.GetTopParentIndex(node.LastParentIndex()) : node.Count() - 1;
    };
    std::int32_t first = 0, last = 0;
    stretchOf(*this, first, last);
    const bool isLimit =
        !Limits.empty() && std::any_of(Limits.begin(), Limits.end(), [&](const TFirstLast& l) {
            return StretchIsInsideOf(root->RawTokens(), first, last, l);
        });
    // A child's search begins by emptying the answer, so only the last child followed leaves its values
    // in it. The searches before it change nothing that a later one reads (they work on copies, and the
    // flags of the path lists they mark are given back with the lists), so they are not made.
    const TExpression* followed = nullptr;
    for (auto it = FChildren.rbegin(); it != FChildren.rend() && !isLimit; ++it) {
        if (!(*it)->IsTree()) continue;
        const auto& child = static_cast<const TExpression&>(**it);
        bool follow = Limits.empty();
        if (!follow) {
            std::int32_t a = 0, b = 0;
            stretchOf(child, a, b);
            for (const TFirstLast& limit : Limits)
                if ((a <= limit.First && limit.Last <= b) ||
                    StretchIsInsideOf(root->RawTokens(), a, b, limit))
                    follow = true;
        }
        if (follow) {
            followed = &child;
            break;
        }
    }
    if (followed) followed->CollectPossibleValues(Sub, Paths, Limits, Answer, Uses);
    if (!Limits.empty() && !isLimit) return;
    std::vector<TPathUses> uses;
    const TFlowQueries& flow = FlowQueries();
    for (const TAbsElement* obj : RawObjects()) {
        if (!obj || !obj->IsLocal() || obj->IsArray()) continue;
        if (!obj->IsIntegerVariable() && !obj->IsEnumVariable() && !obj->IsObject()) continue;
        if (std::any_of(uses.begin(), uses.end(), [obj](const TPathUses& u) { return u.Element == obj; }))
            continue;
        TPathUses u{obj, {}};
        Uses.Get(obj, u.Lists,
                 [&](std::vector<IRefList>& Lists) { flow.KeptUsedInSub(Paths, obj, Sub, Lists); });
        uses.push_back(std::move(u));
    }
    if (uses.empty()) return;
    std::vector<TSubstitution> substituted;
    for (std::size_t k = 0; k < uses.size(); ++k) {
        for (const IRefList& L : uses[k].Lists) {
            if (!L || L->GetHandled()) continue;
            // Fresh copies for each path: a value substituted along another path must not stand for an
            // element that this path sets in a way the copies cannot show (through a var argument).
            const std::unique_ptr<TExpression> first = CreateTreeClone(*this);
            std::unique_ptr<TExpression> second;
            bool forLoop = false;
            const TRef* set = SubstituteLastSet(*L, uses[k].Element, *this, *first, second, forLoop);
            substituted.clear();
            if (set) substituted.push_back({uses[k].Element, set});
            for (std::size_t m = k + 1; m < uses.size(); ++m)
                for (const IRefList& other : uses[m].Lists)
                    if (other && !other->GetHandled() && other->GetID() == L->GetID())
                        if (const TRef* s =
                                SubstituteLastSet(*other, uses[m].Element, *this, *first, second, forLoop))
                            substituted.push_back({uses[m].Element, s});
            if (set && !forLoop && RuledOutByLoopExit(uses[k].Element, *set, Loc())) continue;
            first->FoldTree();
            if (EvaluatedOnPath(*this, substituted, false)) AppendValue(first->FinalValue(), Answer);
            if (forLoop && second->FoldTree() && EvaluatedOnPath(*this, substituted, true))
                AppendValue(second->FinalValue(), Answer);
        }
    }
}

// --- REDU19

namespace {

// The level of the token at i as REDU19 weighs it: "mod" and "as" are read as reserved words, yet they
// bind like "*" and "div", so (a + b) mod c needs its parentheses.
int ParenOperatorLevel(TExprTokenView Tokens, TStringKeyView Keys, std::int32_t i) {
    const ET t = Tokens[static_cast<std::size_t>(i)];
    if (t != ET::etKeyword) return PrecedenceLevel(t);
    const std::int32_t key = Keys[static_cast<std::size_t>(i)];
    if (key == 0 || !TextTable()) return 0;
    const std::string text = TextOfKey(key);
    return SameTextAscii(text, "mod") || SameTextAscii(text, "as") ? 2 : 0;
}

// A parenthesis right after a name opens an argument list or a cast, never a group: the name is a
// routine or procedural variable (or one the model does not know, such as a run-time library routine).
bool IsNameToken(ET t) {
    return t == ET::etSymbol || t == ET::etVar || t == ET::etConstSymbol || t == ET::etMathFunc ||
           t == ET::etType;
}

} // namespace

void TExpression::CheckRedundantParens(const TCommentsBag& Comments) const {
    if (Parent() != nullptr || !HasRawParens()) return;
    const TExprTokenView raw = RawTokens();
    const auto n = static_cast<std::int32_t>(raw.size());
    const auto at = [&raw](std::int32_t i) { return raw[static_cast<std::size_t>(i)]; };
    const auto level = [&](std::int32_t i) { return ParenOperatorLevel(raw, RawStringsKey(), i); };
    std::int32_t from = 0;
    while (true) {
        const std::int32_t open = FindLeftParenFrom(raw, from);
        if (open < 0) return;
        const std::int32_t close = FindClosingParen(raw, open + 1);
        if (close < 0) return;
        from = open + 1;
        if (open > 0 && at(open - 1) == ET::etGreater) continue;
        const bool symbolBefore = open > 0 && IsSymbolLikeToken(at(open - 1));
        if (close - open - 1 == 1 && !symbolBefore) break;
        // Double parentheses: the inner pair must be one group, not (a) or (b).
        if (close - open - 1 >= 2 && at(open + 1) == ET::etLeftParen && at(close - 1) == ET::etRightParen &&
            FindClosingParen(raw, open + 2) == close - 1)
            break;
        int inner = 0;
        for (std::int32_t k = open + 1; k < close; ++k)
            inner = std::max(inner, level(k));
        if (inner == 0) continue;
        // A group that is dereferenced, indexed or qualified, (P + 1)^ or (X as T).Y, needs its parentheses.
        if (close + 1 < n && (at(close + 1) == ET::etCaret || at(close + 1) == ET::etDot ||
                              at(close + 1) == ET::etLeftBracket))
            continue;
        const int before = open > 0 ? level(open - 1) : 0;
        const int after = close + 1 < n ? level(close + 1) : 0;
        // An operator of the group's own level before it binds first without the parentheses:
        // a - (b - c) is not a - b - c.
        if (before > inner && after >= inner) break;
        if (before != 0 || after != 0) continue;
        if (open == 0) break;
        if (IsNameToken(at(open - 1))) continue;
        break;
    }
    AddRemark(*this, Comments, TExprCommentType::ctRedundantParens);
}

// --- WARN58

void TExpression::CheckMixedOperators(const TCommentsBag& Comments) const {
    // A finding needs operators of two levels; most expressions hold operators of one level at most.
    unsigned levels = 0;
    for (ET t : RawTokens())
        levels |= 1u << PrecedenceLevel(t);
    if (std::popcount(levels & ~1u) < 2) return;
    // Scratch arrays of this thread, reused from call to call: the check runs for nearly every expression.
    // Bound once: every use of a thread-local variable of a shared library asks for its address anew.
    thread_local TExprTokenArray tReduced;
    thread_local TExprTokenArray tList;
    TExprTokenArray& reduced = tReduced;
    TExprTokenArray& list = tList;
    reduced.clear();
    list.clear();
    int depth = 0;
    for (ET t : RawTokens()) {
        if (t == ET::etLeftParen) {
            ++depth;
        } else if (t == ET::etRightParen) {
            if (depth == 0) continue;
            if (--depth == 0) reduced.push_back(ET::etSymbol);
        } else if (depth == 0) {
            reduced.push_back(t);
        }
    }
    for (std::size_t i = 0; i < reduced.size(); ++i) {
        const ET t = reduced[i];
        const bool sign = t == ET::etMinus || t == ET::etPlus;
        if (sign && (i == 0 || PrecedenceLevel(reduced[i - 1]) == 4)) continue;
        list.push_back(t);
    }
    struct TSeen {
        ET Token = ET::etNone;
        std::int32_t Pos = -1;
    };
    TSeen seen[5];
    TSeen pairFirst, pairSecond;
    bool found = false;
    const auto pick = [&]() {
        int levels = 0;
        for (int level = 1; level <= 4 && levels < 2; ++level) {
            if (seen[level].Pos < 0) continue;
            (levels == 0 ? pairFirst : pairSecond) = seen[level];
            ++levels;
        }
        if (levels == 2) return true;
        for (TSeen& s : seen)
            s = TSeen{};
        return false;
    };
    for (std::size_t i = 0; i < list.size() && !found; ++i) {
        const ET t = list[i];
        if (t == ET::etComma || IsRelationalToken(t)) {
            found = pick();
            continue;
        }
        if (const int level = PrecedenceLevel(t); level > 0)
            seen[level] = TSeen{t, static_cast<std::int32_t>(i)};
    }
    if (!found) found = pick();
    if (!found) return;
    if (IsBracketBetween(list, pairFirst.Pos, pairSecond.Pos)) return;
    const std::int32_t lo = std::min(pairFirst.Pos, pairSecond.Pos),
                       hi = std::max(pairFirst.Pos, pairSecond.Pos);
    for (std::int32_t k = lo + 1; k < hi; ++k) {
        const ET t = list[static_cast<std::size_t>(k)];
        if (t == ET::etLeftSubParen || t == ET::etRightSubParen) return;
    }
    std::string detail = "Mixing \"";
    detail += ExprTokenText(pairFirst.Token);
    detail += "\" and \"";
    detail += ExprTokenText(pairSecond.Token);
    detail += '"';
    AddRemark(*this, Comments, TExprCommentType::ctMixedOps, std::move(detail));
}

// --- WARN59

void TExpression::CheckFloatComparison(const TCommentsBag& Comments) const {
    const TPredefinedQueries& predefined = PredefinedQueries();
    const auto counts = [&](std::size_t i) {
        const ET t = ProcessedTokens()[i];
        if (t == ET::etConstFloat) return true;
        if (t != ET::etVar) return false;
        const TAbsElement* obj = RawObjects()[i];
        if (!obj || !obj->IsTyped()) return false;
        const auto* typed = static_cast<const TAbsTypedElement*>(obj);
        if (const TPascalType* bottom = typed->BottomType();
            bottom && predefined.IsPredefinedFloatType(bottom))
            return true;
        return typed->PasTypeKind() == TPascalKindOfType::ktFloat;
    };
    bool any = false;
    for (std::size_t i = 0; i < ProcessedTokens().size() && !any; ++i) {
        if (!IsRelationalToken(ProcessedTokens()[i])) continue;
        any = (i + 1 < ProcessedTokens().size() && counts(i + 1)) || (i > 0 && counts(i - 1));
    }
    if (!any) return;
    const std::int32_t epsilon = NameTable() ? KeyOfName("epsilon") : -1;
    for (const TAbsElement* obj : RawObjects())
        if (obj && epsilon >= 0 && obj->NameKey() == epsilon) return;
    AddRemark(*this, Comments, TExprCommentType::ctFloatCompare);
}

// --- REDU22

void TExpression::CheckRepeatedCondition(const TCommentsBag& Comments, TExprManager& Manager) const {
    const TStructure* own = Structure();
    if (!own || !own->IsIfStructure() || !own->IsLeafStructure() || own->IsTopStructure()) return;
    // A name the analysis could not resolve (a field of an ancestor in a unit not found) may be set
    // anywhere between the two tests.
    const TExprTokenView tokens = RawTokens();
    const TObjectView objects = RawObjects();
    for (std::size_t i = 0; i < tokens.size() && i < objects.size(); ++i)
        if (tokens[i] == ET::etSymbol && !objects[i]) return;
    const std::string text = RawStringsToString();
    int steps = 0;
    for (const TStructure* s = own->ParentStructure(); s != nullptr && steps < kMaxWalk;
         s = s->ParentStructure(), ++steps) {
        if (!s->IsIfStructure()) continue;
        const TBaseExpression* outer = Manager.GetExpressionForStructure(s);
        // The first expression of the structure is its condition only when that was recorded as one: an
        // argument in its block (Assert(X > 0)) is no enclosing test.
        if (!outer || !outer->IsTree() || outer->Typ() != TExprType::exIfCondition) continue;
        if (RunQueries().LineSilencedForSection(outer->Loc(), TDgxReport::prReduction, 22)) continue;
        if (static_cast<const TExpression*>(outer)->RawStringsToString() != text) continue;
        for (const TAbsElement* obj : RawObjects()) {
            if (!obj) continue;
            if (obj->IsAnyFunction()) return;
            if (obj->IsAbsBaseElementType() &&
                static_cast<const TAbsBaseElement*>(obj)->IsSetBetween(outer->Loc(), Loc()))
                return;
        }
        // Tested again after a call (a lock taken, a field read anew in double-checked locking): the
        // call may have changed the answer.
        if (CallMayChangeBetween(outer->Loc(), Loc())) return;
        AddRemark(*this, Comments, TExprCommentType::ctInconsistentConditions,
                  "Already checked in " + RunQueries().LocToText(outer->Loc()));
        return;
    }
}

// --- STWA7

void TExpression::CheckLoopBoundCount(std::int32_t MyIndex, TExprManager& Manager) const {
    const std::string text = RawStringsToString();
    const bool toCount = EndsWithTextAscii(text, ".Count") && !AddsToCountTerm(text, text.size());
    const bool toCountMinus1 = EndsWithTextAscii(text, ".Count-1") && !AddsToCountTerm(text, text.size() - 2);
    if (!toCount && !toCountMinus1) return;
    TStructure* structure = Structure();
    for (std::int32_t i = MyIndex - 1; i >= 0; --i) {
        const TBaseExpression* e = Manager.RawExpression(i);
        if (!e || e->Structure() != structure) return;
        if (e->Typ() != TExprType::exAssignmentForLoop || e->ValueType() != TExprValueType::vtInt64) continue;
        const std::int64_t start = e->ValueAsInt64();
        if (structure && structure->IsForStructure() &&
            ((start == 0 && toCount) || (start == 1 && toCountMinus1))) {
            auto* loop = static_cast<TForStructure*>(structure);
            const TLoc init = loop->LocForInit();
            if (init.IsDefined() &&
                !RunQueries().LineSilencedForSection(init, TDgxReport::prStrongWarnings, 7))
                loop->SetLoopVariableBadCondition(true);
        }
        return;
    }
}

// --- common subexpressions

namespace {

// A comma outside every bracket and parenthesis: the node is a list of arguments (of a call the model
// could not tell from a group), not one value that could be computed once.
bool IsGenericArgumentToken(ET t) {
    return t == ET::etSymbol || t == ET::etType || t == ET::etKeyword || t == ET::etDot || t == ET::etComma;
}

// The "<" at Open starts the type arguments of a generic name (V.AsType<TGuid>): a name stands before it
// and only names, points and commas (and nested argument lists) stand between it and its ">". Two
// comparisons in a row (a < b > c) are no Delphi expression.
bool OpensGenericArguments(TExprTokenView Tokens, std::size_t Open) {
    if (Open == 0 || Open >= Tokens.size() || Tokens[Open] != ET::etLess) return false;
    if (!IsSymbolLikeToken(Tokens[Open - 1])) return false;
    int depth = 0;
    for (std::size_t i = Open; i < Tokens.size(); ++i) {
        const ET t = Tokens[i];
        if (t == ET::etLess) {
            ++depth;
        } else if (t == ET::etGreater) {
            if (--depth == 0) return i > Open + 1;
        } else if (!IsGenericArgumentToken(t)) {
            return false;
        }
    }
    return false;
}

// The ">" at Close ends the type arguments of a generic name.
bool ClosesGenericArguments(TExprTokenView Tokens, std::size_t Close) {
    if (Close >= Tokens.size() || Tokens[Close] != ET::etGreater) return false;
    int depth = 0;
    for (std::size_t i = Close + 1; i-- > 0;) {
        const ET t = Tokens[i];
        if (t == ET::etGreater) {
            ++depth;
        } else if (t == ET::etLess) {
            if (--depth == 0) return OpensGenericArguments(Tokens, i);
        } else if (!IsGenericArgumentToken(t)) {
            return false;
        }
    }
    return false;
}

bool HoldsTopLevelComma(TExprTokenView Tokens) {
    int depth = 0;
    for (ET t : Tokens) {
        if (t == ET::etLeftParen || t == ET::etLeftSubParen || t == ET::etLeftBracket ||
            t == ET::etKnownFuncLParen)
            ++depth;
        else if (t == ET::etRightParen || t == ET::etRightSubParen || t == ET::etRightBracket ||
                 t == ET::etKnownFuncRParen)
            --depth;
        else if (t == ET::etComma && depth == 0)
            return true;
    }
    return false;
}

} // namespace

bool TExpression::IsPossibleCse() const {
    if (Typ() != TExprType::exNone && Typ() != TExprType::exAssignment && Typ() != TExprType::exIfCondition)
        return false;
    if (RawTokens().size() < 3 || IsParam() || IsElement()) return false;
    if (RawTokens().back() == ET::etCaret) return false;
    if (std::ranges::all_of(RawTokens(), [](ET t) { return t == ET::etSymbol || t == ET::etDot; }))
        return false;
    if ((RawTokens()[0] == ET::etMinus || RawTokens()[0] == ET::etPlus) && RawTokens()[1] == ET::etSymbol)
        return false;
    if (RawTokens()[0] == ET::etAddressOf || RawTokens()[0] == ET::etComma) return false;
    if (HoldsTopLevelComma(RawTokens())) return false;
    // A piece that the type arguments of a generic name cut off, as if they were comparisons: the name
    // (V.AsType of V.AsType<TGuid>), the arguments or what follows them.
    if (const TExpression* parent = Parent()) {
        const TExprTokenView whole = parent->RawTokens();
        const auto first = static_cast<std::size_t>(FirstParentIndex());
        const auto last = static_cast<std::size_t>(LastParentIndex());
        const auto generic = [&whole](std::size_t i) {
            return OpensGenericArguments(whole, i) || ClosesGenericArguments(whole, i);
        };
        if (generic(first) || generic(last) || generic(last + 1) || (first > 0 && generic(first - 1)))
            return false;
    }
    if (const TAbsElement* first = RawObjects()[0]) {
        if (first == IntrinsicFunction(TIntrinsicRoutineRole::rrAssigned) ||
            first == IntrinsicFunction(TIntrinsicRoutineRole::rrOrd) ||
            PredefinedQueries().CountsAsSafeReference(first) || first->IsExactlyType())
            return false;
    }
    return true;
}

void TExpression::AddCseCandidate(std::vector<std::pair<std::string, const TExpression*>>& SL) const {
    for (const auto& child : FChildren)
        if (child->IsTree()) static_cast<const TExpression&>(*child).AddCseCandidate(SL);
    if ((Parent() != nullptr || Typ() == TExprType::exAssignment) && IsPossibleCse())
        SL.emplace_back(RawStringsToString(), this);
}

namespace {

// The member written V.M := X, Inc(V.M) or passed as V.M to a var parameter lands in V's instance of M,
// while a read of V.M in an expression may stay with the declared member M: the instance's sets count.
bool MemberInstanceSetBetween(const TAbsElement* Var, const TAbsElement* Member, TLoc StartLoc,
                              TLoc StopLoc) {
    if (!Var || !Member || !Var->IsAnyVariableKind() || !Member->IsMember()) return false;
    const auto* v = static_cast<const TAbsPascalVariable*>(Var);
    const TAbsBaseElement* inst = v->GetFieldInstance(Member->NameKey());
    if (!inst) inst = v->GetPropertyInstance(Member->NameKey());
    return inst && inst != Member && inst->IsSetBetweenNotIncluding(StartLoc, StopLoc);
}

// An element written through the element (P[I] := X with P a pointer, Obj[I] := X through a default
// property): the element is only read there, but what its elements hold has changed.
bool ElementWrittenBetween(const TAbsElement* Obj, TLoc StartLoc, TLoc StopLoc) {
    if (!Obj || !Obj->IsAbsBaseElementType()) return false;
    const TRefList* refs = static_cast<const TAbsBaseElement*>(Obj)->RefsOrNil();
    return refs && std::any_of(refs->begin(), refs->end(), [&](const TRef& r) {
               return r.InAssignLeftSide() && r.IsElementFollows() && LocBetween(r.Loc, StartLoc, StopLoc);
           });
}

std::size_t SkipBlanks(std::string_view Text, std::size_t At) {
    while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t'))
        ++At;
    return At;
}

std::size_t SkipName(std::string_view Text, std::size_t At) {
    while (At < Text.size() && IsAsciiNameChar(Text[At]))
        ++At;
    return At;
}

// Past the rest of a designator that starts at At: further members, indexes and dereferences.
std::size_t SkipDesignatorTail(std::string_view Text, std::size_t At) {
    for (;;) {
        At = SkipBlanks(Text, At);
        if (At >= Text.size()) return At;
        if (Text[At] == '.') {
            At = SkipName(Text, SkipBlanks(Text, At + 1));
        } else if (Text[At] == '^') {
            ++At;
        } else if (Text[At] == '[' || Text[At] == '(') {
            int depth = 0;
            for (; At < Text.size(); ++At) {
                if (Text[At] == '[' || Text[At] == '(') ++depth;
                if ((Text[At] == ']' || Text[At] == ')') && --depth == 0) break;
            }
            if (At < Text.size()) ++At;
        } else {
            return At;
        }
    }
}

// The line of a member write through a variable whose type is not known assigns Var.Member (or a part of
// it): that member may have changed, while a record's other fields keep their values. A line on which no
// assignment to a member of Var shows does not tell which member was written, and counts.
bool LineWritesMember(TLoc Loc, std::string_view Var, std::string_view Member) {
    const std::string line = AsciiLowerCase(RunQueries().SourceTextAtLoc(Loc, false));
    const std::string var = AsciiLowerCase(Var);
    if (var.empty()) return true;
    bool anyWrite = false;
    for (std::size_t at = line.find(var); at != std::string::npos; at = line.find(var, at + 1)) {
        if ((at > 0 && IsAsciiNameChar(line[at - 1])) || SkipName(line, at) != at + var.size()) continue;
        std::size_t p = SkipBlanks(line, at + var.size());
        if (p >= line.size() || line[p] != '.') continue;
        p = SkipBlanks(line, p + 1);
        const std::size_t end = SkipName(line, p);
        if (end == p) continue;
        const std::size_t after = SkipDesignatorTail(line, end);
        if (line.compare(after, 2, ":=") != 0) continue;
        if (SameTextAscii(std::string_view(line).substr(p, end - p), Member)) return true;
        anyWrite = true;
    }
    return !anyWrite;
}

// A member written through Obj, a variable whose type is not known (V.M := X), between the two
// expressions: Obj may be a record that it changes. When the expression reads Obj.Member (Member at raw
// index MemberAt), only a write of that member counts.
bool MemberOfUnknownTypeWrittenBetween(const TExpression& Expr, std::size_t ObjAt, TLoc StartLoc,
                                       TLoc StopLoc) {
    const TAbsElement* obj = Expr.RawObjects()[ObjAt];
    if (!obj || !obj->IsAbsBaseElementType()) return false;
    const TRefList* refs = static_cast<const TAbsBaseElement*>(obj)->RefsOrNil();
    if (!refs) return false;
    const std::size_t memberAt = ObjAt + 2;
    const bool namesMember = memberAt < Expr.RawTokens().size() && Expr.RawTokens()[ObjAt + 1] == ET::etDot &&
                             !Expr.RawObjects()[memberAt];
    return std::any_of(refs->begin(), refs->end(), [&](const TRef& r) {
        if (!r.InAssignLeftSide() || !r.IsMemberWritten() || !LocBetween(r.Loc, StartLoc, StopLoc))
            return false;
        if (!namesMember) return true;
        const auto at = static_cast<std::int32_t>(ObjAt);
        const auto member = static_cast<std::int32_t>(memberAt);
        return LineWritesMember(r.Loc, Trim(TExpression::JoinRawTexts(Expr, at, at)),
                                Trim(TExpression::JoinRawTexts(Expr, member, member)));
    });
}

} // namespace

namespace {

// What a routine called elsewhere can change: anything but constants, types, units, intrinsic routines,
// local variables and the values of value and const parameters.
bool ReachableByCalls(const TAbsElement* Obj) {
    if (Obj->IsExactlyConstant() || Obj->IsExactlyType() || Obj->IsExactlyModule()) return false;
    if (Obj->IsSubprog()) return !Obj->Intrinsic();
    if (Obj->IsExactlyParameter()) return static_cast<const TPascalParameter*>(Obj)->AnyVarOrOut();
    if (Obj->IsExactlyVariable()) return !Obj->IsLocal();
    return true;
}

} // namespace

bool TExpression::CallMayChangeBetween(TLoc From, TLoc To) const {
    const TCodeStructures* structures = RunQueries().CodeStructures();
    if (!structures || !CallMayRunBetween(From, To, *structures)) return false;
    const TExprTokenView tokens = RawTokens();
    const TObjectView objects = RawObjects();
    const std::size_t n = std::min(tokens.size(), objects.size());
    // A member of a record that a local variable or a value parameter holds (R.Left, R.Rect.Top) is
    // storage of the routine's own, out of reach of the routines it calls.
    const auto inLocalRecord = [&](std::size_t At) {
        std::size_t base = At;
        while (base >= 2 && tokens[base - 1] == ET::etDot)
            base -= 2;
        if (base == At || !objects[base] || ReachableByCalls(objects[base])) return false;
        for (std::size_t j = base; j < At; j += 2)
            if (!objects[j] || objects[j]->TypeKind() != TPascalKindOfType::ktRecord) return false;
        return true;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (tokens[i] == ET::etCaret) return true;
        const TAbsElement* obj = objects[i];
        if (!obj) {
            // A name the analysis could not resolve may be anything a routine can reach.
            if (tokens[i] == ET::etSymbol) return true;
            continue;
        }
        if (ReachableByCalls(obj) && !(obj->IsMember() && inLocalRecord(i))) return true;
    }
    return false;
}

bool TExpression::InExclusiveBranches(TLoc A, TLoc B) {
    const TCodeStructures* structures = RunQueries().CodeStructures();
    if (!structures || A.GetModule() != B.GetModule()) return false;
    TCondStructure* found = nullptr;
    return LocsInOppositeCaseBranches(A, B, *structures) ||
           FindIfWithLocsInMainAndElse(A, B, *structures, found) ||
           FindIfWithLocsInMainAndElse(B, A, *structures, found);
}

bool TExpression::ObjSetBetween(const TExpression& Expr1, const TExpression& Expr2) {
    if (!std::ranges::equal(Expr1.RawObjects(), Expr2.RawObjects())) return true;
    return Expr1.PartSetBetween(Expr1.Loc(), Expr2.Loc());
}

bool TExpression::PartSetBetween(TLoc From, TLoc To) const {
    const TObjectView objs = RawObjects();
    for (std::size_t i = 0; i < objs.size(); ++i) {
        const TAbsElement* obj = objs[i];
        if (obj && obj->IsAbsBaseElementType() &&
            static_cast<const TAbsBaseElement*>(obj)->IsSetBetweenNotIncluding(From, To))
            return true;
        if (ElementWrittenBetween(obj, From, To) || MemberOfUnknownTypeWrittenBetween(*this, i, From, To))
            return true;
        if (i + 2 < objs.size() && RawTokens()[i + 1] == ET::etDot &&
            MemberInstanceSetBetween(obj, objs[i + 2], From, To))
            return true;
    }
    return false;
}

// --- nil tests

bool TExpression::ChecksObjectAgainstNil(const TAbsElement* Obj, TExprToken Relation) const {
    for (const auto& child : FChildren)
        if (child->IsTree() && static_cast<const TExpression&>(*child).ChecksObjectAgainstNil(Obj, Relation))
            return true;
    const auto Compares = [&](std::size_t At) {
        return RawTokens()[At + 1] == Relation &&
               ((RawObjects()[At] == Obj && RawTokens()[At + 2] == ET::etNil) ||
                (RawObjects()[At + 2] == Obj && RawTokens()[At] == ET::etNil));
    };
    const std::size_t N = RawTokens().size();
    if (N == 3) return Compares(0);
    // A comparison in parentheses among other operands: (P = nil) or not Valid(P).
    for (std::size_t I = 1; I + 3 < N; ++I)
        if (RawTokens()[I - 1] == ET::etLeftParen && RawTokens()[I + 3] == ET::etRightParen && Compares(I))
            return true;
    return false;
}

namespace {

bool OpensGroup(ET t) {
    return t == ET::etLeftParen || t == ET::etLeftSubParen || t == ET::etLeftBracket ||
           t == ET::etKnownFuncLParen;
}

bool ClosesGroup(ET t) {
    return t == ET::etRightParen || t == ET::etRightSubParen || t == ET::etRightBracket ||
           t == ET::etKnownFuncRParen;
}

// The position of the token that closes the group opened at At, before Hi; Hi when there is none.
std::size_t GroupEnd(TExprTokenView Tokens, std::size_t At, std::size_t Hi) {
    int depth = 0;
    for (std::size_t i = At; i < Hi; ++i) {
        if (OpensGroup(Tokens[i])) ++depth;
        if (ClosesGroup(Tokens[i]) && --depth == 0) return i;
    }
    return Hi;
}

// Positions At .. At + Value's length of the condition read what Value reads: the same tokens and
// elements, and the same texts where no element is bound (literals, names not resolved).
bool SameValueAt(const TExpression& Cond, const TExpression& Value, std::size_t At, std::size_t Hi) {
    const std::size_t n = Value.RawTokens().size();
    if (n == 0 || At + n > Hi) return false;
    for (std::size_t k = 0; k < n; ++k) {
        if (Cond.RawTokens()[At + k] != Value.RawTokens()[k] ||
            Cond.RawObjects()[At + k] != Value.RawObjects()[k])
            return false;
        if (!Value.RawObjects()[k] && Cond.RawStringsKey()[At + k] != Value.RawStringsKey()[k]) return false;
    }
    return true;
}

// Positions Lo .. Hi hold a call of a routine the program declares, which may change what it reaches.
bool CallsRoutine(const TExpression& Cond, std::size_t Lo, std::size_t Hi) {
    for (std::size_t i = Lo; i < Hi; ++i)
        if (const TAbsElement* obj = Cond.RawObjects()[i]; obj && obj->IsSubprog() && !obj->Intrinsic())
            return true;
    return false;
}

// Positions Lo .. Hi of the condition, when they have the value WhenTrue, show what Leaf (Lo, Hi,
// WhenTrue) answers for a single operand: through parentheses, not, and the operands of and or or.
template <class TLeaf>
bool ShowsIn(const TExpression& Cond, const TLeaf& Leaf, std::size_t Lo, std::size_t Hi, bool WhenTrue,
             int Depth) {
    const TExprTokenView tokens = Cond.RawTokens();
    if (Lo >= Hi || Depth > 16) return false;
    if (tokens[Lo] == ET::etLeftParen && GroupEnd(tokens, Lo, Hi) == Hi - 1)
        return ShowsIn(Cond, Leaf, Lo + 1, Hi - 1, WhenTrue, Depth + 1);
    // not (...), not Assigned(...): "not" binds tighter than a comparison, so only a group follows it.
    if (tokens[Lo] == ET::etNot && Lo + 1 < Hi &&
        (tokens[Lo + 1] == ET::etLeftParen || tokens[Lo + 1] == ET::et_Assigned))
        if (GroupEnd(tokens, Lo + 1, Hi) == Hi - 1)
            return ShowsIn(Cond, Leaf, Lo + 1, Hi, !WhenTrue, Depth + 1);
    // The operands of "and" all hold where it is true, those of "or" all fail where it is false; a
    // later operand that calls a routine runs after the test and may change the value.
    std::vector<std::size_t> cuts;
    bool ands = false, ors = false, xors = false;
    for (std::size_t i = Lo; i < Hi; ++i) {
        if (OpensGroup(tokens[i])) {
            i = GroupEnd(tokens, i, Hi);
            continue;
        }
        if (tokens[i] == ET::etAnd || tokens[i] == ET::etOr || tokens[i] == ET::etXor) {
            ands = ands || tokens[i] == ET::etAnd;
            ors = ors || tokens[i] == ET::etOr;
            xors = xors || tokens[i] == ET::etXor;
            cuts.push_back(i);
        }
    }
    if (!cuts.empty()) {
        if (xors || ands == ors || ands != WhenTrue) return false;
        cuts.push_back(Hi);
        std::size_t from = Lo;
        for (const std::size_t cut : cuts) {
            if (ShowsIn(Cond, Leaf, from, cut, WhenTrue, Depth + 1)) return !CallsRoutine(Cond, cut, Hi);
            from = cut + 1;
        }
        return false;
    }
    return Leaf(Lo, Hi, WhenTrue);
}

// Positions Lo .. Hi, one operand of the condition, when they have the value WhenTrue, show that Value
// is not nil: Value <> nil, nil <> Value, Assigned(Value), Value is T (false for nil).
bool ShowsValueNotNil(const TExpression& Cond, const TExpression& Value, std::size_t Lo, std::size_t Hi,
                      bool WhenTrue) {
    const TExprTokenView tokens = Cond.RawTokens();
    const std::size_t n = Value.RawTokens().size();
    if (Hi - Lo == n + 2 && WhenTrue && tokens[Lo + n] == ET::etIs && SameValueAt(Cond, Value, Lo, Hi))
        return true;
    if (Hi - Lo == n + 2) {
        if (SameValueAt(Cond, Value, Lo, Hi) && tokens[Hi - 1] == ET::etNil)
            return tokens[Lo + n] == (WhenTrue ? ET::etNotEqual : ET::etEqual);
        if (tokens[Lo] == ET::etNil && SameValueAt(Cond, Value, Lo + 2, Hi))
            return tokens[Lo + 1] == (WhenTrue ? ET::etNotEqual : ET::etEqual);
    }
    if (Hi - Lo == n + 3 && WhenTrue && tokens[Lo] == ET::et_Assigned &&
        tokens[Lo + 1] == ET::etLeftSubParen && tokens[Hi - 1] == ET::etRightSubParen)
        return SameValueAt(Cond, Value, Lo + 2, Hi - 1);
    return false;
}

} // namespace

bool TExpression::ShowsNotNil(const TExpression& Value, bool WhenTrue) const {
    const auto leaf = [&](std::size_t Lo, std::size_t Hi, bool True) {
        return ShowsValueNotNil(*this, Value, Lo, Hi, True);
    };
    return ShowsIn(*this, leaf, 0, RawTokens().size(), WhenTrue, 0);
}

bool TExpression::ShowsTypeTestHolds(const TAbsElement* Obj, bool WhenTrue) const {
    const auto leaf = [&](std::size_t Lo, std::size_t Hi, bool True) {
        return True && Hi - Lo == 3 && RawObjects()[Lo] == Obj && RawTokens()[Lo + 1] == ET::etIs;
    };
    return Obj && ShowsIn(*this, leaf, 0, RawTokens().size(), WhenTrue, 0);
}

bool TExpression::ChecksObjectForNil(const TAbsElement* Obj) const {
    return ChecksObjectAgainstNil(Obj, ET::etEqual);
}

bool TExpression::ChecksObjectForNotNil(const TAbsElement* Obj) const {
    return ChecksObjectAgainstNil(Obj, ET::etNotEqual);
}

} // namespace rux

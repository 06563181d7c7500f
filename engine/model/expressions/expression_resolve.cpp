// Substitution and the processing orders: constants, variables with a value known from their last
// assignment and the six folded intrinsic functions are written into the processed arrays, children
// fold before their parent, and the parallel pass runs the checks last.
#include <algorithm>
#include <string>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/expressions/expression_elements.h"
#include "engine/model/expressions/value_expressions.h"
#include "engine/model/frozen_model_index.h"
#include "engine/model/references/reference.h"
#include "engine/model/services/predefined_queries.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/well_known_names.h"
#include "foundation/crash_context.h"
#include "foundation/num_evaluator.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using ET = TExprToken;

// Code units of a UTF-8 text in UTF-16, as Length counts the characters of a string.
std::int64_t Utf16Length(std::string_view s) {
    std::int64_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80           ? 1
                                : (c >> 5) == 0x6  ? 2
                                : (c >> 4) == 0xE  ? 3
                                : (c >> 3) == 0x1E ? 4
                                                   : 1;
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return n;
}

// The UTF-16 code of a text of exactly one UTF-16 character.
bool SingleCharCode(std::string_view s, std::int64_t& code) {
    if (s.empty()) return false;
    const auto c0 = static_cast<unsigned char>(s[0]);
    std::size_t len = 1;
    std::uint32_t cp = c0;
    if (c0 >= 0xC0 && c0 < 0xE0) {
        len = 2;
        cp = c0 & 0x1F;
    } else if (c0 >= 0xE0 && c0 < 0xF0) {
        len = 3;
        cp = c0 & 0x0F;
    } else if (c0 >= 0x80) {
        return false; // four-byte forms are two UTF-16 units; stray bytes are no character
    }
    if (s.size() != len) return false;
    for (std::size_t i = 1; i < len; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    code = cp;
    return true;
}

// Both paren forms have to count: the Ord case of ResolveFunctions rewrites its parens to the
// known-function form even when it can't fold, and an enclosing call handled afterwards must still
// find them balanced.
bool IsOpenSub(ET t) {
    return t == ET::etLeftSubParen || t == ET::etKnownFuncLParen;
}
bool IsCloseSub(ET t) {
    return t == ET::etRightSubParen || t == ET::etKnownFuncRParen;
}

// Tokens whose raw object can name the type or variable that Low, High or SizeOf is asked about.
bool IsSymbolPosition(ET t) {
    return t == ET::etSymbol || t == ET::etConstSymbol || t == ET::etSubCall || t == ET::etType ||
           t == ET::etVar;
}

// The first bound in a bound list, or null when the list is empty or its first entry is not an
// integer literal. The class test is what makes the cast valid, so it must stay ahead of it.
const TInt64Expression* FirstInt64(const TExpressionList& list) {
    if (list.empty() || list.front() == nullptr || list.front()->ExprClass() != TExprClass::xcInt64)
        return nullptr;
    return static_cast<const TInt64Expression*>(list.front());
}

} // namespace

// Overwrites each position that refers to Obj with the key and token of the source value. Only the
// processed arrays change; the match runs on the raw objects, so a later substitution for the same
// object still finds its positions.
void TExpression::SetExpressionValue(const TAbsElement* Obj, const TBaseExpression& SourceExpr) {
    const std::int32_t key = SourceExpr.ValueAsStringKey();
    const ET token = SourceExpr.ValueAsToken();
    for (std::size_t i = 0; i < RawObjects().size(); ++i) {
        if (RawObjects()[i] != Obj) continue;
        ProcessedStringsKey()[i] = key;
        ProcessedTokens()[i] = token;
    }
}

// Each tree node has its own arrays, so the value has to be written at every level. Nothing is
// folded here; that is the work of FoldTree.
void TExpression::SubstituteInTree(const TAbsElement* Obj, const TBaseExpression& SourceExpr) {
    SetExpressionValue(Obj, SourceExpr);
    for (const auto& c : FChildren)
        if (c && c->IsTree()) static_cast<TExpression&>(*c).SubstituteInTree(Obj, SourceExpr);
}

// Folds bottom up and returns whether this node itself came to a result. A child without a result
// still may have changed, through substitution or an inner fold, so its processed tokens are
// copied over the parent's positions that it covers.
bool TExpression::FoldTree() {
    for (std::size_t c = FChildren.size(); c-- > 0;) {
        if (!FChildren[c] || !FChildren[c]->IsTree()) continue;
        auto& child = static_cast<TExpression&>(*FChildren[c]);
        if (child.FoldTree()) continue;
        // Children whose start does not lie within this node have no place to be copied to and are
        // left out.
        const std::int32_t first = child.FirstParentIndex();
        if (first < 0 || first >= Count()) continue;
        const auto from = static_cast<std::size_t>(first);
        // Clamped so that the copy stays inside the parent: a child of 3 tokens starting at 4
        // fills positions 4 to 6, but only 4 and 5 when the parent has 6 tokens.
        const std::size_t n =
            std::min(static_cast<std::size_t>(child.Count()), static_cast<std::size_t>(Count()) - from);
        for (std::size_t i = 0; i < n; ++i) {
            ProcessedStringsKey()[from + i] = child.ProcessedStringsKey()[i];
            ProcessedTokens()[from + i] = child.ProcessedTokens()[i];
        }
    }
    // Runs after the children, so that arguments they reduced to a constant are already in this
    // node's arrays.
    if (HasRawHandledFunc()) ResolveFunctions();
    return ProduceResult();
}

// Writes the ordinal as an integer constant, so that enum values are handled further on like plain
// numbers. The text is interned at the first match only; a negative key means that it has not been
// made yet.
void TExpression::SetExpressionEnumValue(const TAbsElement* Obj, std::uint32_t Value) {
    std::int32_t key = -1;
    for (std::size_t i = 0; i < RawObjects().size(); ++i) {
        if (RawObjects()[i] != Obj) continue;
        if (key < 0) key = InternText(std::to_string(Value));
        ProcessedStringsKey()[i] = key;
        ProcessedTokens()[i] = ET::etConstInteger;
    }
}

void TExpression::ResolveConstants() {
    for (std::size_t i = 0; i < RawObjects().size(); ++i) {
        const TAbsElement* obj = RawObjects()[i];
        // Typed constants are passed over here; ResolveFixedValues takes the integer ones through
        // their references, as it does variables.
        if (!obj || !obj->IsExactlyConstant() || obj->IsTypedConst()) continue;
        const auto* constant = static_cast<const TPascalConstant*>(obj);
        if (constant->IsEnumConst()) {
            SetExpressionEnumValue(constant, constant->EnumOrdinal());
        } else {
            const TExpressionList& expressions = constant->Expressions();
            // A constant without a recorded expression keeps its own tokens.
            if (!expressions.empty() && expressions.front() != nullptr)
                SetExpressionValue(constant, *expressions.front());
        }
    }
}

// Replaces a variable by the value of its last assignment, provided that this value surely still
// holds at this expression. It finds the variable's reference at this location, steps back to the
// nearest earlier set and gives up at the first doubt, leaving the tokens as they are.
void TExpression::ResolveFixedValues() {
    const TFrozenModelIndex* frozen = FrozenModelIndex();
    for (std::size_t i = 0; i < RawObjects().size(); ++i) {
        const TAbsElement* obj = RawObjects()[i];
        if (!obj || !obj->IsAbsBaseElementType()) continue;
        const auto* element = static_cast<const TAbsBaseElement*>(obj);
        const bool integer = element->IsIntegerVariable() || element->IsIntegerTypedConst();
        if (!integer && !element->IsPointerVar() && !element->IsEnumVariable()) continue;
        const TRefList* refs = element->RefsOrNil();
        if (!refs) continue;
        // The lists of much-used variables are long, and most expressions ask for their reference.
        const TRefAtLocIndex* index = frozen ? frozen->RefsAtLoc(*refs) : nullptr;
        // Without an index, for a short list or when none is installed, the list is searched
        // directly. Both ways have to give the same position, as the PrevSet step below builds on
        // it.
        const int at = index ? index->FindAt(Loc()) : refs->FindRefIndexAtLoc(Loc());
        if (at < 0) continue;
        // Inc and Dec change their argument, so at such a place the name stands for the variable
        // and not for a value to fill in.
        if (integer && ((*refs)[at].IsParamToDec() || (*refs)[at].IsParamToInc())) continue;
        const int prev = index ? index->PrevSet(at) : element->GetPrevSet(at);
        // Between the set and this use the variable must not have been handed to something that
        // might change it.
        if (prev < 0 || prev >= refs->Count() || refs->PassedToUnknownBetween(prev, at)) continue;
        // The set only counts when it is in the same subprogram, surely executed (not in
        // conditional code or an except part) and has a recorded expression to take the value
        // from.
        const TRef& set = (*refs)[prev];
        // A set through a var or out parameter carries the value handed in, not the one the routine set.
        if (!InSameSubprogram(set.Loc, Loc()) || set.InConditionalCode() || set.InExcept() ||
            set.Expression1() == nullptr || !set.IsSetClean())
            continue;
        // A for loop gives its counter a new value on each pass, so the expression at its start
        // says nothing certain about later uses.
        if (integer && (set.IsForInit1() || set.IsForInit2())) continue;
        SetExpressionValue(element, *set.Expression1());
    }
}

// Folds the calls of the six intrinsics inside the processed arrays. The result goes to the
// position of the function name and the argument list is blanked, so the positions keep matching
// those of the raw arrays. A call whose argument is not simple enough stays.
void TExpression::ResolveFunctions() {
    struct TFolded {
        TIntrinsicRoutineRole Role;
        const TAbsElement* Routine;
    };
    TFolded folded[] = {
        {TIntrinsicRoutineRole::rrOrd, nullptr},    {TIntrinsicRoutineRole::rrAssigned, nullptr},
        {TIntrinsicRoutineRole::rrLength, nullptr}, {TIntrinsicRoutineRole::rrLow, nullptr},
        {TIntrinsicRoutineRole::rrHigh, nullptr},   {TIntrinsicRoutineRole::rrSizeOf, nullptr},
    };
    for (TFolded& f : folded)
        f.Routine = IntrinsicFunction(f.Role);
    const std::int32_t n = Count();
    // From the last position back, so that a call nested in another call's argument is written first.
    for (std::int32_t i = n - 1; i >= 0; --i) {
        const auto u = static_cast<std::size_t>(i);
        const TAbsElement* obj = RawObjects()[u];
        // The routine is recognised by its raw object, but the token is the processed one, so what
        // earlier steps wrote at this position is taken into account.
        if (!obj || !obj->IsAnyFunction() || !IsHandledFuncToken(ProcessedTokens()[u])) continue;
        const TFolded* which = nullptr;
        // A role without a known routine keeps null here and can't match, since obj is not null.
        for (const TFolded& f : folded)
            if (f.Routine == obj) which = &f;
        if (!which) continue;
        // The call's own argument list: a call never reaches into the tokens after it.
        if (i + 1 >= n || !IsOpenSub(ProcessedTokens()[u + 1])) continue;
        std::int32_t close = -1;
        int depth = 0;
        // Starts behind the call's own opening paren with depth 0, so the first closing paren met
        // at depth 0 is its partner. In Ord(Length(x)), with Ord at 0, the paren at 3 raises the
        // depth to 1, the one at 5 lowers it to 0 and the one at 6 is the close.
        for (std::int32_t k = i + 2; k < n && close < 0; ++k) {
            const ET t = ProcessedTokens()[static_cast<std::size_t>(k)];
            if (IsOpenSub(t))
                ++depth;
            else if (IsCloseSub(t) && depth-- == 0)
                close = k;
        }
        if (close < 0) continue;
        // Blanked positions don't count, which lets nested calls fold in one run. In
        // Ord(Length('ab')) the inner call has become 2 with blanks behind it, so Ord sees the
        // single argument 2 and folds as well.
        std::int32_t single = -1, realCount = 0, firstSymbol = -1;
        for (std::int32_t k = i + 2; k < close; ++k) {
            const ET t = ProcessedTokens()[static_cast<std::size_t>(k)];
            if (t == ET::etNone) continue;
            ++realCount;
            single = k;
            if (firstSymbol < 0 && IsSymbolPosition(t)) firstSymbol = k;
        }
        if (realCount != 1) single = -1;
        const ET arg = single >= 0 ? ProcessedTokens()[static_cast<std::size_t>(single)] : ET::etNone;
        const std::string argText =
            single >= 0 ? TextOfKey(ProcessedStringsKey()[static_cast<std::size_t>(single)]) : std::string();
        switch (which->Role) {
        case TIntrinsicRoutineRole::rrAssigned:
            // Only a literal nil, or a pointer already replaced by nil, decides the answer; any
            // other argument leaves the call untouched.
            if (arg == ET::etNil) {
                ProcessedStringsKey()[u] = PreparedTextKey(TPreparedText::ptFalse);
                ProcessedTokens()[u] = ET::etConstBoolean;
                EmptyProcessed(i + 1, close);
            }
            break;
        case TIntrinsicRoutineRole::rrOrd: {
            // The parens are marked before it is known whether the call folds, so an Ord that
            // stays is still seen as a known function.
            ProcessedTokens()[u + 1] = ET::etKnownFuncLParen;
            ProcessedTokens()[static_cast<std::size_t>(close)] = ET::etKnownFuncRParen;
            std::int64_t value = 0;
            bool write = false;
            // An integer argument is often an enum constant that was replaced by its ordinal
            // before; a string must be one character, so Ord('A') gives 65 and Ord('AB') is left
            // alone.
            if (arg == ET::etConstInteger)
                write = TryStrToInt64(argText, value);
            else if (arg == ET::etConstString)
                write = SingleCharCode(argText, value);
            if (write) {
                WriteInteger(i, value);
                EmptyProcessed(i + 1, close);
            }
            break;
        }
        case TIntrinsicRoutineRole::rrLength:
            if (arg == ET::etConstString) {
                WriteInteger(i, Utf16Length(argText));
                EmptyProcessed(i + 1, close);
            }
            break;
        case TIntrinsicRoutineRole::rrLow:
        case TIntrinsicRoutineRole::rrHigh:
        case TIntrinsicRoutineRole::rrSizeOf: {
            // These three ask about a declaration and not a value, so the target comes from the
            // raw object, which substitution does not touch.
            if (firstSymbol < 0) break;
            const TAbsElement* target = RawObjects()[static_cast<std::size_t>(firstSymbol)];
            if (target && target->IsTyped()) {
                const auto* typed = static_cast<const TAbsTypedElement*>(target);
                if (which->Role == TIntrinsicRoutineRole::rrLow) {
                    // Low of an enum is taken as 0 and, below, High as the member count less one:
                    // three members give 0 and 2. An enum type with no members gives 0 for both.
                    if (typed->IsEnumType() || typed->IsEnumVariable()) {
                        WriteInteger(i, 0);
                    } else if (typed->IsArray()) {
                        if (const TInt64Expression* low = FirstInt64(typed->LowArray()))
                            WriteInteger(i, low->ValueAsInt64());
                    }
                } else if (typed->IsExactlyType()) {
                    const auto* type = static_cast<const TPascalType*>(typed);
                    if (which->Role == TIntrinsicRoutineRole::rrHigh) {
                        if (type->IsEnumType()) {
                            const std::int32_t members = type->Members().Count();
                            WriteInteger(i, members > 0 ? members - 1 : 0);
                        } else if (type->IsArray()) {
                            if (const TInt64Expression* high = FirstInt64(type->HighArray()))
                                WriteInteger(i, high->ValueAsInt64());
                        }
                    } else if (const std::int32_t size = PredefinedQueries().PredefinedTypeSize(type);
                               size > 0) {
                        WriteInteger(i, size);
                    }
                }
            }
            // Reached with or without a number written, so the argument list of a call with a
            // symbol in it is blanked in either case.
            EmptyProcessed(i + 1, close);
            break;
        }
        default:
            break;
        }
    }
}

namespace {

// The crash context of an expression under analysis, after its code: the tokens and the location.
void DescribeExpression(const void* Subject, std::string& Text) {
    const auto* e = static_cast<const TExpression*>(Subject);
    Text += ' ';
    e->AppendRawTokens(Text);
    Text += ' ';
    RunQueries().AppendLocText(Text, e->Loc());
}

} // namespace

// The one order of work for both passes: substitute, build children, process them, fold functions,
// produce the result, then check or finish. Each step reads what the earlier ones left in the
// processed arrays, so they can't be swapped. Manager may be null only when Analyze is false.
void TExpression::ProcessTree(std::int32_t MyIndex, const TCommentsBag& Comments, TExprManager* Manager,
                              TFlowPaths* Paths, bool Analyze) {
    // The text is made only when a failure needs it: making it for every expression processed would cost
    // as much as several checks.
    if (Analyze) SetThreadErrorSubject("Expr:", this, DescribeExpression);
    // In the analysing pass only the root substitutes, and it does so before BuildChildren; its
    // children skip both steps. Otherwise each node substitutes for itself. One or two tokens are
    // too few to be split.
    if (!Analyze || Parent() == nullptr) {
        ResolveConstants();
        ResolveFixedValues();
        if (Parent() == nullptr && Count() > 2) BuildChildren();
    }
    // Children are complete, checks included, before the parent folds its functions and makes its
    // own result.
    for (std::size_t c = FChildren.size(); c-- > 0;) {
        if (!FChildren[c]->IsTree()) continue;
        static_cast<TExpression*>(FChildren[c].get())
            ->ProcessTree(MyIndex, Comments, Manager, Paths, Analyze);
    }
    if (HasRawHandledFunc()) ResolveFunctions();
    ProduceResult();
    // The checks need the final processed arrays and the result. Without them nothing else follows
    // for this node, so it is marked finished here.
    if (Analyze)
        DoAnalyze(MyIndex, Comments, *Manager, Paths);
    else
        SetIsFinished(true);
}

void TExpression::ProcessConst(std::int32_t MyIndex, const TCommentsBag& Comments) {
    ProcessTree(MyIndex, Comments, nullptr, nullptr, false);
}

void TExpression::ProcessAndAnalyze(std::int32_t MyIndex, const TCommentsBag& Comments, TExprManager& Manager,
                                    TFlowPaths* Paths) {
    ProcessTree(MyIndex, Comments, &Manager, Paths, true);
}

} // namespace rux

/*
 * Makes the nodes for literals and decides which literal a token text is. The factory template
 * tries the literal forms in a fixed order and hands the chosen class to a callable, which creates
 * the node on the heap or in an arena. Constructors store the value, set the state flags and,
 * except for Booleans, intern the value's text once, so that asking for the key later costs
 * nothing. Key and token together are what substitution copies into the arrays of larger
 * expressions. Only the integer class answers ValueAsInt64; the others throw, so callers must
 * check the class first.
 */
#include "engine/model/expressions/value_expressions.h"

#include <type_traits>
#include <utility>

#include "engine/model/expressions/expr_node_arena.h"

#include "engine/model/expressions/expr_text.h"
#include "engine/model/well_known_names.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/float_text.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

// Value nodes are complete when made; all but Boolean ones are also finished, except arguments, which
// the parallel pass still checks.
void MarkComplete(TBaseExpression& e, TExprType typ, bool finishable) {
    e.SetHasResult(true);
    e.SetIsFinished(finishable && typ != TExprType::exParam);
}

// Being noreturn, it lets the ValueAsInt64 overrides below end without returning a value.
[[noreturn]] void NotAnInteger(const char* className) {
    throw ERuxError(std::string("Error not ") + className);
}

} // namespace

TBooleanExpression::TBooleanExpression(bool ARawValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                                       std::int32_t AFirstParentIndex, std::int32_t ALastParentIndex)
    : TBaseExpression(TExprClass::xcBoolean, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FValue(ARawValue) {
    // Booleans are passed as not finishable, so they stay open for further processing whatever
    // their type.
    MarkComplete(*this, ATyp, false);
}

std::string TBooleanExpression::ShortDebugDisplayAsString() const {
    return ShortHead() + (FValue ? " True" : " False");
}

std::int64_t TBooleanExpression::ValueAsInt64() const {
    NotAnInteger("TBooleanExpression");
}

// No key is stored, as both texts are prepared in advance. False gets the same key that folding
// Assigned(nil) writes.
std::int32_t TBooleanExpression::ValueAsStringKey() const {
    return PreparedTextKey(FValue ? TPreparedText::ptTrue : TPreparedText::ptFalse);
}

// The key is made from the number and not from the source text, so different spellings of one
// value share a key.
TInt64Expression::TInt64Expression(std::int64_t ARawValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                                   std::int32_t AFirstParentIndex, std::int32_t ALastParentIndex)
    : TBaseExpression(TExprClass::xcInt64, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FValue(ARawValue), FKey(InternText(std::to_string(ARawValue))) {
    MarkComplete(*this, ATyp, true);
}

std::string TInt64Expression::ShortDebugDisplayAsString() const {
    return ShortHead() + " " + std::to_string(FValue);
}

// The node keeps the full long double, but its text is made from the value narrowed to double. Two
// values that differ only beyond double precision therefore get the same key.
TFloatExpression::TFloatExpression(long double ARawValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                                   std::int32_t AFirstParentIndex, std::int32_t ALastParentIndex)
    : TBaseExpression(TExprClass::xcFloat, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FValue(ARawValue), FKey(InternText(FloatToTextGeneral(static_cast<double>(ARawValue)))) {
    MarkComplete(*this, ATyp, true);
}

std::string TFloatExpression::ShortDebugDisplayAsString() const {
    return ShortHead() + " " + FloatToTextGeneral(static_cast<double>(FValue));
}

std::int64_t TFloatExpression::ValueAsInt64() const {
    NotAnInteger("TFloatExpression");
}

// The key text is fixed in lower case, so NIL and nil in the source come out alike.
TNilExpression::TNilExpression(TLoc ALoc, bool AnIsReported, TExprType ATyp, std::int32_t AFirstParentIndex,
                               std::int32_t ALastParentIndex)
    : TBaseExpression(TExprClass::xcNil, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FKey(InternText("nil")) {
    MarkComplete(*this, ATyp, true);
}

std::string TNilExpression::ShortDebugDisplayAsString() const {
    return ShortHead() + " nil";
}

std::int64_t TNilExpression::ValueAsInt64() const {
    NotAnInteger("TNilExpression");
}

// One fixed text, whether the source gave the brackets as one token or as two.
TEmptySetExpression::TEmptySetExpression(TLoc ALoc, bool AnIsReported, TExprType ATyp,
                                         std::int32_t AFirstParentIndex, std::int32_t ALastParentIndex)
    : TBaseExpression(TExprClass::xcEmptySet, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FKey(InternText("[]")) {
    MarkComplete(*this, ATyp, true);
}

std::string TEmptySetExpression::ShortDebugDisplayAsString() const {
    return ShortHead() + " []";
}

std::int64_t TEmptySetExpression::ValueAsInt64() const {
    NotAnInteger("TEmptySetExpression");
}

// Only the key of the interned text is kept, so the caller's view need not outlive the call. The
// quotes are added again just for the debug display.
TLiteralStringExpression::TLiteralStringExpression(std::string_view ARawValue, TLoc ALoc, bool AnIsReported,
                                                   TExprType ATyp, std::int32_t AFirstParentIndex,
                                                   std::int32_t ALastParentIndex)
    : TBaseExpression(TExprClass::xcLiteralString, ALoc, AnIsReported, ATyp, AFirstParentIndex,
                      ALastParentIndex),
      FValue(InternText(ARawValue)) {
    MarkComplete(*this, ATyp, true);
}

std::string TLiteralStringExpression::ShortDebugDisplayAsString() const {
    return ShortHead() + " '" + TextOfKey(FValue) + "'";
}

std::int64_t TLiteralStringExpression::ValueAsInt64() const {
    NotAnInteger("TLiteralStringExpression");
}

namespace {

// TryCreateSimpleExpression with the node made by Make(std::type_identity<Node>, arguments...), which
// returns what the caller holds a node by (Result, empty for none).
template <class Result, class Make>
Result CreateSimpleExpression(std::string_view S1, std::string_view S2, TLoc Loc, bool IsReported,
                              TExprType Typ, Make&& make) {
    using std::type_identity;
    // Of the two-token forms only the empty set and a negative number are literals. Any other pair
    // yields no node, even when S1 alone would be one.
    if (!S2.empty()) {
        if (S1 == "[" && S2 == "]") return make(type_identity<TEmptySetExpression>{}, Loc, IsReported, Typ);
        if (S1 == "-") {
            // The sign is joined before parsing because the lowest Int64, -9223372036854775808,
            // has a magnitude that doesn't fit without it. "-" and "5" are read as -5; "-" and
            // "2.5" fail as an integer and go on to the float test.
            std::string joined(S1);
            joined += S2;
            std::int64_t i = 0;
            if (TryLiteralToInt64(joined, i))
                return make(type_identity<TInt64Expression>{}, i, Loc, IsReported, Typ);
            long double f = 0;
            if (TryTextToFloat(joined, f))
                return make(type_identity<TFloatExpression>{}, f, Loc, IsReported, Typ);
        }
        return Result{};
    }
    if (SameTextAscii(S1, "True"))
        return make(type_identity<TBooleanExpression>{}, true, Loc, IsReported, Typ);
    if (SameTextAscii(S1, "False"))
        return make(type_identity<TBooleanExpression>{}, false, Loc, IsReported, Typ);
    // Integers come before floats, since a whole number could be read as a float as well and would
    // then lose its integer class.
    std::int64_t i = 0;
    if (TryLiteralToInt64(S1, i)) return make(type_identity<TInt64Expression>{}, i, Loc, IsReported, Typ);
    long double f = 0;
    if (TryTextToFloat(S1, f)) return make(type_identity<TFloatExpression>{}, f, Loc, IsReported, Typ);
    if (SameTextAscii(S1, "nil")) return make(type_identity<TNilExpression>{}, Loc, IsReported, Typ);
    // The empty test has to come first, as front and back need a character. A lone quote passes,
    // being its own first and last character, and gives an empty text; 'ab' gives ab.
    if (!S1.empty() && S1.front() == '\'' && S1.back() == '\'') {
        const std::string_view inner = S1.size() >= 2 ? S1.substr(1, S1.size() - 2) : std::string_view();
        return make(type_identity<TLiteralStringExpression>{}, inner, Loc, IsReported, Typ);
    }
    if (S1 == "[]") return make(type_identity<TEmptySetExpression>{}, Loc, IsReported, Typ);
    // Names, operators and everything else that is no literal end here, and the caller gets an
    // empty holder.
    return Result{};
}

} // namespace

std::unique_ptr<TBaseExpression> TryCreateSimpleExpression(std::string_view S1, std::string_view S2, TLoc Loc,
                                                           bool IsReported, TExprType Typ) {
    // The type_identity argument carries the node class into the lambda, so one callable serves
    // all classes. No parent indexes are passed, so nodes made this way have the default 0 for
    // both.
    return CreateSimpleExpression<std::unique_ptr<TBaseExpression>>(
        S1, S2, Loc, IsReported, Typ, []<class T>(std::type_identity<T>, auto&&... Args) {
            return std::unique_ptr<TBaseExpression>(
                std::make_unique<T>(std::forward<decltype(Args)>(Args)...));
        });
}

TBaseExpression* TryCreateSimpleExpressionIn(TExprNodeArena& Arena, std::string_view S1, std::string_view S2,
                                             TLoc Loc, bool IsReported, TExprType Typ) {
    // The arena is captured by reference, which holds because the lambda is used only during this
    // call.
    return CreateSimpleExpression<TBaseExpression*>(
        S1, S2, Loc, IsReported, Typ, [&Arena]<class T>(std::type_identity<T>, auto&&... Args) {
            return static_cast<TBaseExpression*>(Arena.New<T>(std::forward<decltype(Args)>(Args)...));
        });
}

} // namespace rux

#include "engine/model/expressions/value_expressions.h"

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

[[noreturn]] void NotAnInteger(const char* className) {
    throw ERuxError(std::string("Error not ") + className);
}

} // namespace

TBooleanExpression::TBooleanExpression(bool ARawValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                                       std::int32_t AFirstParentIndex, std::int32_t ALastParentIndex)
    : TBaseExpression(TExprClass::xcBoolean, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FValue(ARawValue) {
    MarkComplete(*this, ATyp, false);
}

std::string TBooleanExpression::ShortDebugDisplayAsString() const {
    return ShortHead() + (FValue ? " True" : " False");
}

std::int64_t TBooleanExpression::ValueAsInt64() const {
    NotAnInteger("TBooleanExpression");
}

std::int32_t TBooleanExpression::ValueAsStringKey() const {
    return PreparedTextKey(FValue ? TPreparedText::ptTrue : TPreparedText::ptFalse);
}

TInt64Expression::TInt64Expression(std::int64_t ARawValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                                   std::int32_t AFirstParentIndex, std::int32_t ALastParentIndex)
    : TBaseExpression(TExprClass::xcInt64, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FValue(ARawValue), FKey(InternText(std::to_string(ARawValue))) {
    MarkComplete(*this, ATyp, true);
}

std::string TInt64Expression::ShortDebugDisplayAsString() const {
    return ShortHead() + " " + std::to_string(FValue);
}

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

std::unique_ptr<TBaseExpression> TryCreateSimpleExpression(std::string_view S1, std::string_view S2, TLoc Loc,
                                                           bool IsReported, TExprType Typ) {
    if (!S2.empty()) {
        if (S1 == "[" && S2 == "]") return std::make_unique<TEmptySetExpression>(Loc, IsReported, Typ);
        if (S1 == "-") {
            std::string joined(S1);
            joined += S2;
            std::int64_t i = 0;
            if (TryLiteralToInt64(joined, i))
                return std::make_unique<TInt64Expression>(i, Loc, IsReported, Typ);
            long double f = 0;
            if (TryTextToFloat(joined, f)) return std::make_unique<TFloatExpression>(f, Loc, IsReported, Typ);
        }
        return nullptr;
    }
    if (SameTextAscii(S1, "True")) return std::make_unique<TBooleanExpression>(true, Loc, IsReported, Typ);
    if (SameTextAscii(S1, "False")) return std::make_unique<TBooleanExpression>(false, Loc, IsReported, Typ);
    std::int64_t i = 0;
    if (TryLiteralToInt64(S1, i)) return std::make_unique<TInt64Expression>(i, Loc, IsReported, Typ);
    long double f = 0;
    if (TryTextToFloat(S1, f)) return std::make_unique<TFloatExpression>(f, Loc, IsReported, Typ);
    if (SameTextAscii(S1, "nil")) return std::make_unique<TNilExpression>(Loc, IsReported, Typ);
    if (!S1.empty() && S1.front() == '\'' && S1.back() == '\'') {
        const std::string_view inner = S1.size() >= 2 ? S1.substr(1, S1.size() - 2) : std::string_view();
        return std::make_unique<TLiteralStringExpression>(inner, Loc, IsReported, Typ);
    }
    if (S1 == "[]") return std::make_unique<TEmptySetExpression>(Loc, IsReported, Typ);
    return nullptr;
}

} // namespace rux

// The vocabulary of recorded expressions (unit PExpression): the role an expression was recorded for,
// the types and record of a folded value, the flags of an expression node and the stretch records.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/model/expressions/expr_token.h"

namespace rux {

// The role of an expression.
enum class TExprType : std::uint8_t {
    exNone, // children built from a parent, and expressions without a role
    exArrayHighDeclaration,
    exArrayLowDeclaration,
    exAssignment,
    exAssignmentForLoop,
    exConstDeclaration,
    exDefaultParam,
    exIfCondition,
    exIndex,
    exParam,
    exToCondition,
    exUntilCondition,
    exWhileCondition,
};
inline constexpr int kTExprTypeCount = 13;
static_assert(static_cast<int>(TExprType::exWhileCondition) == kTExprTypeCount - 1);

// "None", "ArrHiDec", "ArrLoDec", "Ass", "AssFor", "ConDec", "DefParam", "IfCond", "Idx", "Param",
// "ToCond", "UntilCond", "WhileCond".
std::string_view ExprTypeText(TExprType t);

enum class TExprValueType : std::uint8_t {
    vtUnknown,
    vtBoolean,
    vtEmptySet,
    vtFloat,
    vtInt64,
    vtNil,
    vtString,
};
inline constexpr int kTExprValueTypeCount = 7;
static_assert(static_cast<int>(TExprValueType::vtString) == kTExprValueTypeCount - 1);

// "Unknown", "Boolean", "EmptySet", "Float", "Int64", "Nil", "String".
std::string_view ValueTypeText(TExprValueType t);
// The token a value of the type reads as (etSymbol for an unknown value).
TExprToken ValueTypeToken(TExprValueType t);

// A folded value. The text key is set whenever the type is known; substitution writes it into other
// expressions and comparisons of values use it. Only the field of the type is meaningful.
struct TExprValue {
    std::int32_t VStringKey = 0;
    TExprValueType VType = TExprValueType::vtUnknown;
    bool VBoolean = false;
    std::int64_t VInt64 = 0;
    long double VFloat = 0;
};
using TExprValueArray = std::vector<TExprValue>;

// Same type and key as some value of the array.
bool ValueInArray(const TExprValue& value, const TExprValueArray& values);

// A stretch of positions (both ends included). Positions are 32-bit: a large constant-array
// initialiser easily holds more than 32,767 tokens.
struct TFirstLast {
    std::int32_t First = 0;
    std::int32_t Last = 0;
};
using TFirstLastArray = std::vector<TFirstLast>;

enum class TExprFlag : std::uint8_t {
    eIsElement,
    eIsFinished,
    eIsParam,
    eHasRawAnySubCall,
    eHasRawBrackets,
    eHasRawComma,
    eHasRawComparison,
    eHasRawConst,
    eHasRawDot,
    eHasRawHandledFunc,
    eHasRawParens,
    eHasRawSubParens,
    eHasRawVariable,
    eHasResult,
    eHighestParam,
    eIsReported,
};
inline constexpr int kTExprFlagCount = 16;
static_assert(static_cast<int>(TExprFlag::eIsReported) == kTExprFlagCount - 1);

constexpr std::uint16_t ExprFlagBit(TExprFlag f) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(f));
}

} // namespace rux

/*
 * Gives every expression node its shared behaviour: naming its role and value type, mapping
 * positions up to the root, and composing debug text. The lookups at the top turn enum values into
 * text or tokens by position, and the head builders use them. Those builders also call the virtual
 * value queries, so the text follows the concrete node class.
 */
#include "engine/model/expressions/base_expression.h"

#include <array>

#include "engine/model/expressions/expression.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/structure.h"
#include "engine/model/well_known_names.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

// Indexed by the numeric value of TExprType, so the entries must stay in the enum's order; a
// swapped pair still compiles and mislabels the debug text.
constexpr std::array<std::string_view, kTExprTypeCount> kExprTypeTexts{{
    "None",
    "ArrHiDec",
    "ArrLoDec",
    "Ass",
    "AssFor",
    "ConDec",
    "DefParam",
    "IfCond",
    "Idx",
    "Param",
    "ToCond",
    "UntilCond",
    "WhileCond",
}};

constexpr std::array<std::string_view, kTExprValueTypeCount> kValueTypeTexts{{
    "Unknown",
    "Boolean",
    "EmptySet",
    "Float",
    "Int64",
    "Nil",
    "String",
}};

// Runs parallel to kValueTypeTexts. An unknown value maps to etSymbol, which is also what
// ValueTypeToken returns for an out-of-range type.
constexpr std::array<TExprToken, kTExprValueTypeCount> kValueTypeTokens{{
    TExprToken::etSymbol,
    TExprToken::etConstBoolean,
    TExprToken::etEmptySet,
    TExprToken::etConstFloat,
    TExprToken::etConstInteger,
    TExprToken::etNil,
    TExprToken::etConstString,
}};

} // namespace

std::string_view ExprTypeText(TExprType t) {
    const auto i = static_cast<std::size_t>(t);
    return i < kExprTypeTexts.size() ? kExprTypeTexts[i] : std::string_view();
}

std::string_view ValueTypeText(TExprValueType t) {
    const auto i = static_cast<std::size_t>(t);
    return i < kValueTypeTexts.size() ? kValueTypeTexts[i] : std::string_view();
}

TExprToken ValueTypeToken(TExprValueType t) {
    const auto i = static_cast<std::size_t>(t);
    return i < kValueTypeTokens.size() ? kValueTypeTokens[i] : TExprToken::etSymbol;
}

// Equality means same type and same text key; the other payload fields are not compared. An empty
// array gives false.
bool ValueInArray(const TExprValue& value, const TExprValueArray& values) {
    for (const TExprValue& v : values)
        if (v.VType == value.VType && v.VStringKey == value.VStringKey) return true;
    return false;
}

TBaseExpression::TBaseExpression(TExprClass Class, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                                 std::int32_t AFirstParentIndex, std::int32_t ALastParentIndex)
    : FClass(Class), FTyp(ATyp), FLoc(ALoc), FFirstParentIndex(AFirstParentIndex),
      FLastParentIndex(ALastParentIndex) {
    SetIsReported(AnIsReported);
}

TBaseExpression::~TBaseExpression() = default;

std::string TBaseExpression::ValueText() const {
    if (ValueType() == TExprValueType::vtUnknown) return "??";
    return TextTable() ? TextOfKey(ValueAsStringKey()) : std::string();
}

std::int32_t TBaseExpression::GetTopParentIndex(std::int32_t IndexInParent) const {
    // 64-bit sum, clamped: positions of huge initialisers must not wrap.
    std::int64_t index = IndexInParent;
    // Bounds the walk, so a parent chain that loops by mistake ends after 100000 steps.
    int guard = 0;
    // Adds the start of each ancestor below the root. The node's own start is left out because
    // IndexInParent already counts in its parent's arrays: with a parent that starts at 4 in the
    // root, index 2 gives 6. Directly under the root, or without a parent, the index comes back
    // unchanged.
    for (const TBaseExpression* node = Parent();
         node != nullptr && node->Parent() != nullptr && guard < 100000; node = node->Parent(), ++guard)
        index += node->FirstParentIndex();
    if (index > INT32_MAX) return INT32_MAX;
    if (index < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(index);
}

std::string_view TBaseExpression::ClassMark() const {
    switch (FClass) {
    case TExprClass::xcTree:
        return "XXX";
    case TExprClass::xcLiteralString:
        return "TLX";
    case TExprClass::xcNil:
        return "TNX";
    case TExprClass::xcFloat:
        return "TFX";
    case TExprClass::xcInt64:
        return "TIX";
    case TExprClass::xcBoolean:
        return "TBX";
    case TExprClass::xcEmptySet:
        return "TESX";
    }
    return "";
}

std::string TBaseExpression::DebugHead() const {
    std::string s(ClassMark());
    // Joined to the mark without a space, so an integer child reads "TIXc".
    if (Parent()) s += 'c';
    s += " Typ=";
    s += ExprTypeText(FTyp);
    if (ValueType() != TExprValueType::vtUnknown) {
        s += " Val=";
        s += ValueText();
    }
    if (FTyp == TExprType::exDefaultParam || FTyp == TExprType::exParam) {
        s += " PI=";
        s += std::to_string(FParamIndex);
        s += " HiP=";
        s += HighestParam() ? '1' : '0';
    }
    if (FStructure) {
        s += " Struc=";
        s += std::to_string(FStructure->ID());
    }
    return s;
}

std::string TBaseExpression::DebugDisplayAsString() const {
    return DebugHead();
}

std::string TBaseExpression::ShortHead() const {
    std::string s(ExprTypeText(FTyp));
    s += ' ';
    s += RunQueries().LocToText(FLoc);
    if (Parent()) s += " (child)";
    return s;
}

std::string TBaseExpression::ShortDebugDisplayAsString() const {
    return ShortHead();
}

} // namespace rux

// The value nodes (unit PExpression): literal expressions of one or two tokens, the most frequent kind,
// which are complete when created and need no arrays and no processing.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/model/expressions/base_expression.h"

namespace rux {

class TExprNodeArena;

class TBooleanExpression final : public TBaseExpression {
public:
    TBooleanExpression(bool ARawValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                       std::int32_t AFirstParentIndex = 0, std::int32_t ALastParentIndex = 0);
    std::string ShortDebugDisplayAsString() const override;
    std::int64_t ValueAsInt64() const override;
    std::int32_t ValueAsStringKey() const override;
    TExprToken ValueAsToken() const override { return TExprToken::etConstBoolean; }
    TExprValueType ValueType() const override { return TExprValueType::vtBoolean; }
    bool ValueAsBoolean() const { return FValue; }

private:
    bool FValue;
};

class TInt64Expression final : public TBaseExpression {
public:
    TInt64Expression(std::int64_t ARawValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                     std::int32_t AFirstParentIndex = 0, std::int32_t ALastParentIndex = 0);
    std::string ShortDebugDisplayAsString() const override;
    std::int64_t ValueAsInt64() const override { return FValue; }
    std::int32_t ValueAsStringKey() const override { return FKey; }
    TExprToken ValueAsToken() const override { return TExprToken::etConstInteger; }
    TExprValueType ValueType() const override { return TExprValueType::vtInt64; }

private:
    std::int64_t FValue;
    std::int32_t FKey;
};

class TFloatExpression final : public TBaseExpression {
public:
    TFloatExpression(long double ARawValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                     std::int32_t AFirstParentIndex = 0, std::int32_t ALastParentIndex = 0);
    std::string ShortDebugDisplayAsString() const override;
    std::int64_t ValueAsInt64() const override;
    std::int32_t ValueAsStringKey() const override { return FKey; }
    TExprToken ValueAsToken() const override { return TExprToken::etConstFloat; }
    TExprValueType ValueType() const override { return TExprValueType::vtFloat; }
    long double Value() const { return FValue; }

private:
    long double FValue;
    std::int32_t FKey;
};

class TNilExpression final : public TBaseExpression {
public:
    TNilExpression(TLoc ALoc, bool AnIsReported, TExprType ATyp, std::int32_t AFirstParentIndex = 0,
                   std::int32_t ALastParentIndex = 0);
    std::string ShortDebugDisplayAsString() const override;
    std::int64_t ValueAsInt64() const override;
    std::int32_t ValueAsStringKey() const override { return FKey; }
    TExprToken ValueAsToken() const override { return TExprToken::etNil; }
    TExprValueType ValueType() const override { return TExprValueType::vtNil; }

private:
    std::int32_t FKey;
};

class TEmptySetExpression final : public TBaseExpression {
public:
    TEmptySetExpression(TLoc ALoc, bool AnIsReported, TExprType ATyp, std::int32_t AFirstParentIndex = 0,
                        std::int32_t ALastParentIndex = 0);
    std::string ShortDebugDisplayAsString() const override;
    std::int64_t ValueAsInt64() const override;
    std::int32_t ValueAsStringKey() const override { return FKey; }
    TExprToken ValueAsToken() const override { return TExprToken::etEmptySet; }
    TExprValueType ValueType() const override { return TExprValueType::vtEmptySet; }

private:
    std::int32_t FKey;
};

class TLiteralStringExpression final : public TBaseExpression {
public:
    // The text is the literal without its quotes.
    TLiteralStringExpression(std::string_view ARawValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                             std::int32_t AFirstParentIndex = 0, std::int32_t ALastParentIndex = 0);
    std::string ShortDebugDisplayAsString() const override;
    std::int64_t ValueAsInt64() const override;
    std::int32_t ValueAsStringKey() const override { return FValue; }
    TExprToken ValueAsToken() const override { return TExprToken::etConstString; }
    TExprValueType ValueType() const override { return TExprValueType::vtString; }

private:
    std::int32_t FValue; // text key of the literal
};

// A value node for an expression of one token text S1, or of the two texts S1 and S2, when it is a
// literal; nil otherwise. Text comparisons ignore case.
std::unique_ptr<TBaseExpression> TryCreateSimpleExpression(std::string_view S1, std::string_view S2, TLoc Loc,
                                                           bool IsReported, TExprType Typ);
// The same node made in Arena, which owns its memory (the caller destroys the node); nil otherwise.
TBaseExpression* TryCreateSimpleExpressionIn(TExprNodeArena& Arena, std::string_view S1, std::string_view S2,
                                             TLoc Loc, bool IsReported, TExprType Typ);

} // namespace rux

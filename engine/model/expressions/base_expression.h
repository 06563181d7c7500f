// TBaseExpression (unit PExpression): the root of every recorded expression node, holding what all
// nodes share (flags, location, role, the call an argument belongs to, the parent and the stretch of
// the parent's arrays a child covers) and the value queries that the value nodes and TExpression
// answer.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/expressions/expr_value.h"
#include "engine/model/model_forward.h"
#include "engine/model/source_location.h"

namespace rux {

class TExpression;

// The exact class of a node, so that class tests are one comparison.
enum class TExprClass : std::uint8_t {
    xcTree, // TExpression
    xcBoolean,
    xcInt64,
    xcFloat,
    xcNil,
    xcEmptySet,
    xcLiteralString,
};

class TBaseExpression {
public:
    virtual ~TBaseExpression();
    TBaseExpression(const TBaseExpression&) = delete;
    TBaseExpression& operator=(const TBaseExpression&) = delete;

    TExprClass ExprClass() const { return FClass; }
    // A TExpression, not a value node.
    bool IsTree() const { return FClass == TExprClass::xcTree; }

    // --- flags: one 16-bit word, read and changed atomically, since the expression thread marks
    // arguments while the analysis thread folds other expressions and pool workers read flags of
    // expressions that other workers process.
    std::uint16_t Flags() const { return FFlags.load(std::memory_order_relaxed); }
    bool HasFlag(TExprFlag F) const { return (Flags() & ExprFlagBit(F)) != 0; }
    void SetFlag(TExprFlag F, bool On) {
        if (On)
            FFlags.fetch_or(ExprFlagBit(F), std::memory_order_relaxed);
        else
            FFlags.fetch_and(static_cast<std::uint16_t>(~ExprFlagBit(F)), std::memory_order_relaxed);
    }

    bool IsElement() const { return HasFlag(TExprFlag::eIsElement); }
    bool IsFinished() const { return HasFlag(TExprFlag::eIsFinished); }
    void SetIsFinished(bool On) { SetFlag(TExprFlag::eIsFinished, On); }
    bool IsParam() const { return HasFlag(TExprFlag::eIsParam); }
    bool HasRawAnySubCall() const { return HasFlag(TExprFlag::eHasRawAnySubCall); }
    bool HasRawBrackets() const { return HasFlag(TExprFlag::eHasRawBrackets); }
    bool HasRawComma() const { return HasFlag(TExprFlag::eHasRawComma); }
    bool HasRawComparison() const { return HasFlag(TExprFlag::eHasRawComparison); }
    bool HasRawConst() const { return HasFlag(TExprFlag::eHasRawConst); }
    bool HasRawDot() const { return HasFlag(TExprFlag::eHasRawDot); }
    bool HasRawHandledFunc() const { return HasFlag(TExprFlag::eHasRawHandledFunc); }
    bool HasRawParens() const { return HasFlag(TExprFlag::eHasRawParens); }
    bool HasRawSubParens() const { return HasFlag(TExprFlag::eHasRawSubParens); }
    bool HasRawVariable() const { return HasFlag(TExprFlag::eHasRawVariable); }
    bool HasResult() const { return HasFlag(TExprFlag::eHasResult); }
    void SetHasResult(bool On) { SetFlag(TExprFlag::eHasResult, On); }
    bool HighestParam() const { return HasFlag(TExprFlag::eHighestParam); }
    void SetHighestParam(bool On) { SetFlag(TExprFlag::eHighestParam, On); }
    bool IsReported() const { return HasFlag(TExprFlag::eIsReported); }
    void SetIsReported(bool On) { SetFlag(TExprFlag::eIsReported, On); }

    // --- fields
    TLoc Loc() const { return FLoc; }
    void SetLoc(TLoc Value) { FLoc = Value; }
    // For an argument, the called subprogram; may be nil.
    TAbsElement* ObjBefore() const { return FObjBefore; }
    void SetObjBefore(TAbsElement* Value) { FObjBefore = Value; }
    // The 0-based argument position, -1 for none. Kept in 32 bits: a call with more than 127
    // arguments must not wrap into negative positions that index parameter lists.
    std::int32_t ParamIndex() const { return FParamIndex; }
    void SetParamIndex(std::int32_t Value) { FParamIndex = Value; }
    TExpression* Parent() const { return FParent; }
    void SetParent(TExpression* Value) { FParent = Value; }
    TStructure* Structure() const { return FStructure; }
    void SetStructure(TStructure* Value) { FStructure = Value; }
    TExprType Typ() const { return FTyp; }
    void SetTyp(TExprType Value) { FTyp = Value; }
    // For a child, the stretch of the parent's arrays it covers.
    std::int32_t FirstParentIndex() const { return FFirstParentIndex; }
    std::int32_t LastParentIndex() const { return FLastParentIndex; }

    // --- value
    virtual std::string DebugDisplayAsString() const;
    virtual bool HasRawSymbol() const { return false; }
    virtual std::string ShortDebugDisplayAsString() const;
    virtual std::int64_t ValueAsInt64() const = 0;
    virtual std::int32_t ValueAsStringKey() const = 0;
    virtual TExprToken ValueAsToken() const = 0;
    virtual TExprValueType ValueType() const = 0;

    // The value's text for debug output ("??" when unknown).
    std::string ValueText() const;
    // A position in the parent's arrays mapped to the root's arrays.
    std::int32_t GetTopParentIndex(std::int32_t IndexInParent) const;
    // Reported, and either the suppression marker is not honoured or the line is not silenced for all
    // reports.
    bool IsReportableLoc() const;
    std::string_view VTypeToString() const { return ValueTypeText(ValueType()); }

protected:
    TBaseExpression(TExprClass Class, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                    std::int32_t AFirstParentIndex, std::int32_t ALastParentIndex);

    // The class mark of DebugDisplayAsString ("XXX", "TLX" ...).
    std::string_view ClassMark() const;
    // The common head of DebugDisplayAsString.
    std::string DebugHead() const;
    // The common head of ShortDebugDisplayAsString.
    std::string ShortHead() const;

private:
    std::atomic<std::uint16_t> FFlags{0};
    TExprClass FClass;
    TExprType FTyp;
    TLoc FLoc;
    TAbsElement* FObjBefore = nullptr;
    std::int32_t FParamIndex = -1;
    TExpression* FParent = nullptr;
    TStructure* FStructure = nullptr;
    std::int32_t FFirstParentIndex;
    std::int32_t FLastParentIndex;
};

// E is a TExpression (not a value node); false for nil.
inline bool IsTreeExpression(const TBaseExpression* E) {
    return E != nullptr && E->IsTree();
}

} // namespace rux

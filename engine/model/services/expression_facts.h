// What references and code structures need to know about recorded expressions, asked through one seam:
// the expression classes answer, tests answer with fakes. The fallback answers as for no expression.
#pragma once

#include "engine/model/model_forward.h"
#include "engine/model/services/service_slot.h"

namespace rux {

class TExpressionFacts {
public:
    virtual ~TExpressionFacts() = default;

    // The expression's value type is vtNil.
    virtual bool IsNilValue(const TBaseExpression*) const { return false; }
    // The expression is a TExpression that tests Obj against nil (ChecksObjectForNil), or against not
    // nil (ChecksObjectForNotNil).
    virtual bool ChecksObjectForNil(const TBaseExpression*, const TAbsElement* /*Obj*/) const {
        return false;
    }
    virtual bool ChecksObjectForNotNil(const TBaseExpression*, const TAbsElement* /*Obj*/) const {
        return false;
    }
    virtual bool HasResult(const TBaseExpression*) const { return false; }
    // The expression is a TExpression with children and its first child's value type is not vtNil.
    virtual bool FirstChildIsNotNil(const TBaseExpression*) const { return false; }
    // The expression that the expression manager keeps for a structure (its condition), or nil.
    virtual const TBaseExpression* ExpressionForStructure(const TStructure*) const { return nullptr; }
    // The expression is a TBooleanExpression with a result, and the result is true.
    virtual bool IsTrueBoolean(const TBaseExpression*) const { return false; }
    // The key of the expression's value text in the text table (ValueAsStringKey); -1 when it has none.
    virtual int ValueAsStringKey(const TBaseExpression*) const { return -1; }
};

TServiceSlot<TExpressionFacts>& ExpressionFactsSlot();
inline const TExpressionFacts& ExpressionFacts() {
    return ExpressionFactsSlot().Get();
}

} // namespace rux

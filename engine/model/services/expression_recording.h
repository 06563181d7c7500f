// What the parser's expression recorder needs of the expression manager and of the expressions it
// builds, asked through one seam: the expression manager of the run answers, tests answer with fakes.
// The fallback answers as for a run without an expression manager, so no recording ever starts.
// Expressions stay opaque here; the manager owns every expression it makes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/model/expressions/expr_value.h"
#include "engine/model/model_forward.h"
#include "engine/model/services/service_slot.h"
#include "engine/model/source_location.h"

namespace rux {

class TAbsBaseElement;

class TExpressionRecording {
public:
    virtual ~TExpressionRecording() = default;

    // The run has an expression manager, and some selected check needs expressions.
    virtual bool HasManager() const { return false; }
    virtual bool AnySelectedReports() const { return false; }

    // Appends a token text to the expression being collected.
    virtual void AddString(std::string_view /*Text*/) {}
    // The same for a token text that names no element (a literal, a number, an operator): SetObject
    // passes over it.
    virtual void AddNamelessString(std::string_view Text) { AddString(Text); }
    // Binds Obj to the token text collected last.
    virtual void SetObject(TAbsBaseElement* /*Obj*/) {}
    // Drops the token text collected last (nothing when none is).
    virtual void DeleteLastAdded() {}
    // The token texts collected so far and the element bound to each (nil when none).
    virtual std::int32_t NumAddedStrings() const { return 0; }
    virtual TAbsBaseElement* AddedObject(std::int32_t /*Index*/) const { return nullptr; }
    virtual void SetAddedObject(std::int32_t /*Index*/, TAbsBaseElement* /*Obj*/) {}
    // A new expression from the texts collected so far (which are then consumed), or nil.
    virtual TBaseExpression* MakeExpression(TLoc /*Loc*/, TExprType /*Typ*/, std::int32_t /*ParamIndex*/,
                                            TAbsBaseElement* /*ObjBefore*/, bool /*IsReported*/) {
        return nullptr;
    }

    // Questions and changes on an expression that MakeExpression returned.
    virtual void SetStructure(TBaseExpression* /*Expr*/, TStructure* /*Structure*/) {}
    virtual TLoc ExpressionLoc(const TBaseExpression* /*Expr*/) const { return UndefinedLoc; }
    // The expression is a tree expression (TExpression), not a value node.
    virtual bool IsTreeExpression(const TBaseExpression* /*Expr*/) const { return false; }
    // The element at each raw token position of a tree expression (nil where none is).
    virtual void RawObjects(const TBaseExpression* /*Expr*/, std::vector<TAbsBaseElement*>& /*Objs*/) const {}
    // Binds an element resolved after the expression was made.
    virtual void LateSetObject(TBaseExpression* /*Expr*/, TAbsBaseElement* /*Obj*/) {}
    // The interned triple equal to E, for a reference that links more than one expression; nil when
    // there is no store to keep it in.
    virtual const TRefExpressions* InternRefExpressions(const TRefExpressions& /*E*/) { return nullptr; }
};

TServiceSlot<TExpressionRecording>& ExpressionRecordingSlot();
inline TExpressionRecording& ExpressionRecording() {
    return ExpressionRecordingSlot().Get();
}

} // namespace rux

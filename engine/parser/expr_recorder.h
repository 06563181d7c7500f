// PExpressionRecorder: decides when the recording of an expression's token texts starts and stops,
// has the expression manager build the expression when it stops, and attaches the result where it
// belongs: to the references of the identifiers involved (up to three expressions per reference) and to
// the declared element (its expressions, low-bound or high-bound lists). One recorder belongs to each
// parser context. Recordings do not nest; a recording started while one runs is ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/services/expression_recording.h"
#include "engine/model/source_location.h"

namespace rux {

class TAbsBaseElement;
class TParserContext;

class TExprRecorder {
public:
    explicit TExprRecorder(TParserContext& AContext) : FContext(AContext) {}

    void StartRecording(TExprType Typ);
    void StopRecording();
    // Stops a running recording and suppresses new ones until StopSkipRecording.
    void StartSkipRecording();
    void StopSkipRecording() { FSkipRecording = false; }
    // The parser context reports every resolved identifier of the statement.
    // Nothing to do unless an expression is being recorded or waits for its element: decided inline, as
    // every resolved identifier asks.
    void UpdateAfterIdResolved(TAbsBaseElement* Obj) {
        if (FIsRecording || FExprType == TExprType::exAssignmentForLoop || FLastExpression)
            RecordResolvedId(Obj);
    }

    TExprType ExprType() const { return FExprType; }
    bool IsRecording() const { return FIsRecording; }
    bool SkipRecording() const { return FSkipRecording; }
    TBaseExpression* LastExpression() const { return FLastExpression; }
    // The expression the last recording made, kept after the name that ended it has been bound (if Owned
    // then: Owned is resolved after then closed the recording): the structure the statement opens is
    // noted on it. Nil once another recording starts, or where none could be made.
    TBaseExpression* MadeExpression() const { return FMadeExpression; }
    void SetLastExpression(TBaseExpression* E) { FLastExpression = E; }
    TAbsBaseElement* MainObj() const { return FMainObj; }
    TAbsBaseElement* ResolvedObj() const { return FResolvedObj; }
    int32_t ResolvedObjRefIndex() const { return FResolvedObjRefIndex; }

private:
    bool MakeLastExpression(int32_t ParamIndex, TAbsBaseElement* ObjBefore);
    void AttachToRef(TAbsBaseElement* Obj, int32_t RefIndex);
    void AttachToNewestRef(TAbsBaseElement* Obj);
    void AttachToRawObjects();
    void AttachToRefsAtExpression(TAbsBaseElement* Obj);
    // Clears FResolvedObj unless a comma is current or a bracket follows (A[i], B[j] := ...).
    void ReleaseResolvedObj();

    TParserContext& FContext;
    TAbsBaseElement* FResolvedObj = nullptr;
    TAbsBaseElement* FMainObj = nullptr;
    int32_t FResolvedObjRefIndex = -1;
    TLoc FLoc;
    void RecordResolvedId(TAbsBaseElement* Obj);
    TExprType FExprType = TExprType::exNone;
    bool FIsRecording = false;
    TBaseExpression* FLastExpression = nullptr;
    TBaseExpression* FMadeExpression = nullptr;
    bool FSkipRecording = false;
    std::vector<TAbsBaseElement*> FRawObjects; // reused buffer
};

} // namespace rux

/*
 * Turns the token texts of a statement into expression objects and hangs them on the references
 * and declarations they belong to. StartRecording opens a recording, RecordResolvedId notes the
 * identifiers resolved meanwhile, and StopRecording has the port build the expression and picks
 * its receivers by FExprType. FMainObj, FLastExpression and FExprType outlive a recording, so a
 * following index, low bound or loop limit can join what came before. A name resolved after the
 * stop can still be bound to the finished expression.
 */
#include "engine/parser/expr_recorder.h"

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/typed_element.h"
#include "engine/parser/parser_context.h"

namespace rux {

namespace {
TExpressionRecording& Port() {
    return ExpressionRecording();
}
} // namespace

void TExprRecorder::StartRecording(TExprType Typ) {
    if (FIsRecording) return;
    // Cleared before the skip and port tests, so a start that records nothing still leaves no
    // earlier expression in MadeExpression.
    FMadeExpression = nullptr;
    if (FSkipRecording) return;
    TExpressionRecording& port = Port();
    if (!port.HasManager() || !port.AnySelectedReports()) return;
    FIsRecording = true;
    FLoc = FContext.Location();
    FResolvedObj = nullptr;
    FResolvedObjRefIndex = 0;
    using enum TExprType;
    // FExprType still holds the type of the previous recording here. For these three pairs
    // FMainObj and FLastExpression carry over, so the limit of a for loop still finds the loop's
    // main object; hence FExprType may only be overwritten after this test.
    const bool keepsPair = (Typ == exIndex && FExprType == exIndex) ||
                           (Typ == exArrayLowDeclaration && FExprType == exArrayHighDeclaration) ||
                           (Typ == exToCondition && FExprType == exAssignmentForLoop);
    if (!keepsPair) {
        FMainObj = nullptr;
        FLastExpression = nullptr;
    }
    FExprType = Typ;
}

// Overwrites FLastExpression even when the port makes nothing, so after a false result no
// attachment can pick up an older expression.
bool TExprRecorder::MakeLastExpression(int32_t ParamIndex, TAbsBaseElement* ObjBefore) {
    TExpressionRecording& port = Port();
    FLastExpression = port.MakeExpression(FLoc, FExprType, ParamIndex, ObjBefore, FContext.Reported());
    FMadeExpression = FLastExpression;
    if (!FLastExpression) return false;
    port.SetStructure(FLastExpression, FContext.CurrStructure());
    if (port.IsTreeExpression(FLastExpression)) AttachToRawObjects();
    return true;
}

// Fills the reference's expression slots in order. Only index and loop-limit expressions may go
// beyond the first slot; other types leave an occupied reference as it is.
void TExprRecorder::AttachToRef(TAbsBaseElement* Obj, int32_t RefIndex) {
    if (!Obj || !FLastExpression) return;
    const TRefList* list = Obj->RefsOrNil();
    if (!list || RefIndex < 0 || RefIndex >= list->Count()) return;
    // A copy: the changes take effect only through SetLocation at the end, and the early returns
    // leave the stored reference untouched.
    TRef r = list->GetLocation(RefIndex);
    if (!r.Expression1()) {
        r.SetExpression1(FLastExpression);
    } else if (FExprType == TExprType::exIndex || FExprType == TExprType::exToCondition) {
        // With E1 stored and E2 arriving, the set becomes E1, E2, nil; a third expression fills
        // the last slot and a fourth is dropped.
        TRefExpressions e{r.Expression1(), r.Expression2(), r.Expression3()};
        if (!e.Expression2)
            e.Expression2 = FLastExpression;
        else if (!e.Expression3)
            e.Expression3 = FLastExpression;
        else
            return;
        const TRefExpressions* interned = Port().InternRefExpressions(e);
        if (!interned) return;
        r.SetExpressions(interned);
    } else {
        return;
    }
    Obj->Refs().SetLocation(RefIndex, r);
}

void TExprRecorder::AttachToNewestRef(TAbsBaseElement* Obj) {
    if (Obj && Obj->NumRefs() > 0) AttachToRef(Obj, Obj->NumRefs() - 1);
}

void TExprRecorder::AttachToRawObjects() {
    FRawObjects.clear();
    Port().RawObjects(FLastExpression, FRawObjects);
    // AttachToRefsAtExpression asks the port only for the expression's location, so the buffer stays as
    // filled while it is walked.
    for (TAbsBaseElement* obj : FRawObjects)
        if (obj) AttachToRefsAtExpression(obj);
}

void TExprRecorder::AttachToRefsAtExpression(TAbsBaseElement* Obj) {
    const TRefList* list = Obj ? Obj->RefsOrNil() : nullptr;
    if (!list || !FLastExpression) return;
    const TLoc at = Port().ExpressionLoc(FLastExpression);
    // AttachToRef rewrites a reference in place, so the entries stay where they are during the walk;
    // only their locations are read (a copy of a whole reference costs more than the test).
    const std::span<const TRef> refs = list->Items();
    // Walks from the newest reference back, relying on ascending locations within a module. With
    // rows 5, 9, 9, 12 of one module and the expression at row 9, 12 is passed over, both 9s are
    // attached and 5 ends the walk. An earlier location in another module does not end it.
    for (int32_t i = static_cast<int32_t>(refs.size()) - 1; i >= 0; --i) {
        const TLoc loc = refs[static_cast<std::size_t>(i)].Loc;
        if (loc == at) {
            AttachToRef(Obj, i);
        } else if (at < loc) {
            continue;
        } else if (loc.GetModule() == at.GetModule()) {
            break;
        }
    }
}

void TExprRecorder::ReleaseResolvedObj() {
    if (FContext.CurrToken() != TToken::toComma && FContext.NextToken() != TToken::toLeftBrack)
        FResolvedObj = nullptr;
}

void TExprRecorder::StopRecording() {
    if (!FIsRecording) return;
    FIsRecording = false;
    TExpressionRecording& port = Port();
    // Must precede every MakeLastExpression below, as the expression is built from what the port
    // holds then.
    port.DeleteLastAdded();
    using enum TExprType;
    switch (FExprType) {
    case exAssignment:
    case exAssignmentForLoop:
        if (MakeLastExpression(0, FResolvedObj) && FResolvedObj) {
            // The index is -1 when the object had no references at the time it was resolved.
            if (FResolvedObjRefIndex != -1) AttachToRef(FResolvedObj, FResolvedObjRefIndex);
            if (FExprType == exAssignment) {
                FMainObj = FResolvedObj;
                ReleaseResolvedObj();
            }
        }
        break;
    case exDefaultParam: {
        TAbsBaseElement* pending = nullptr;
        const IAutoStringList& ids = FContext.PendingIds();
        // Only the first pending identifier receives a default value, unlike bounds and constants,
        // which go to every typed one.
        if (ids && ids->Count() > 0) pending = static_cast<TAbsBaseElement*>(ids->GetObject(0));
        TAbsBaseElement* before = pending ? pending->SubProgOwner() : nullptr;
        if (MakeLastExpression(FContext.PeekCallParamIndexStack(), before) && pending) {
            if (pending->IsTyped())
                static_cast<TAbsTypedElement*>(pending)->Expressions().push_back(FLastExpression);
            if (pending->SubProgOwner()) FMainObj = pending->SubProgOwner();
        }
        break;
    }
    case exIndex:
        // Runs before the new expression is made, so FLastExpression is still that of a preceding
        // index, if StartRecording kept it and no resolved name has used it up. Otherwise it is
        // nil and AttachToRef does nothing.
        if (FResolvedObj && FResolvedObjRefIndex != -1) AttachToRef(FResolvedObj, FResolvedObjRefIndex);
        if (MakeLastExpression(0, FMainObj)) {
            AttachToNewestRef(FMainObj);
            if (FResolvedObj) {
                if (FResolvedObjRefIndex != -1) AttachToRef(FResolvedObj, FResolvedObjRefIndex);
                if (!FMainObj) FMainObj = FResolvedObj;
                ReleaseResolvedObj();
            }
        }
        break;
    case exParam:
        MakeLastExpression(FContext.PeekCallParamIndexStack(), FMainObj);
        break;
    case exToCondition:
        // The loop's start value may already hold the first slot of this reference; the limit then
        // takes the next free one.
        if (MakeLastExpression(0, FResolvedObj)) AttachToNewestRef(FMainObj);
        break;
    default:
        if (MakeLastExpression(0, FResolvedObj)) {
            const IAutoStringList& ids = FContext.PendingIds();
            // All pending names share one expression object: in A, B: array[0..9] both elements
            // get the same pointer for each bound.
            for (int32_t i = 0; ids && i < ids->Count(); ++i) {
                auto* e = static_cast<TAbsBaseElement*>(ids->GetObject(i));
                if (!e || !e->IsTyped()) continue;
                auto* typed = static_cast<TAbsTypedElement*>(e);
                if (FExprType == exArrayHighDeclaration)
                    typed->HighArray().push_back(FLastExpression);
                else if (FExprType == exArrayLowDeclaration)
                    typed->LowArray().push_back(FLastExpression);
                else if (FExprType == exConstDeclaration)
                    typed->Expressions().push_back(FLastExpression);
            }
        }
        break;
    }
}

void TExprRecorder::StartSkipRecording() {
    // Stopping first lets the running expression be built and attached; it also sets
    // FMadeExpression, which is therefore cleared afterwards.
    StopRecording();
    FMadeExpression = nullptr;
    FSkipRecording = true;
}

void TExprRecorder::RecordResolvedId(TAbsBaseElement* Obj) {
    TExpressionRecording& port = Port();
    using enum TExprType;
    if (FIsRecording) {
        switch (FExprType) {
        case exAssignment:
        case exAssignmentForLoop:
        case exIndex:
            // Before any text is added, the name is the assignment target or the indexed object,
            // so it is kept with its newest reference for StopRecording. Later names are operands
            // and go to the port.
            if (port.NumAddedStrings() == 0) {
                FResolvedObj = Obj;
                FResolvedObjRefIndex = Obj ? Obj->NumRefs() - 1 : -1;
            } else {
                port.SetObject(Obj);
            }
            break;
        case exDefaultParam:
        case exParam:
            port.SetObject(Obj);
            // A subprogram that opens the expression becomes the main object, which StopRecording
            // passes on when it makes a parameter expression.
            if (port.NumAddedStrings() == 0 && Obj && Obj->IsSubprog()) FMainObj = Obj;
            break;
        default:
            port.SetObject(Obj);
            break;
        }
    }
    // Also reached after the recording has stopped, until another type is started, so the latest
    // resolved name wins.
    if (FExprType == exAssignmentForLoop) FMainObj = Obj;
    // Binds a name resolved after its expression was built. The references are attached while
    // FLastExpression is still set; clearing it then keeps the next name from being bound to the
    // same expression.
    if (FLastExpression && port.IsTreeExpression(FLastExpression)) {
        port.LateSetObject(FLastExpression, Obj);
        AttachToRefsAtExpression(Obj);
        FLastExpression = nullptr;
    }
}

} // namespace rux

/*
 * Forwards the recording calls to the expression manager of the current analysis globals, which is
 * looked up anew on each call. Token texts and their elements are entered first; MakeExpression
 * then turns the entries into one expression and empties them, and the later calls work on that
 * expression. With no manager, recording calls do nothing and queries answer false, 0 or nil, so
 * callers need no check of their own.
 */
#include "engine/model/expressions/expr_manager_recording.h"

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/expressions/expr_manager.h"

namespace rux {

namespace {

// Every element that reaches the recorder comes through this port as a base element, so the objects
// that the manager holds for it are base elements too.
TAbsBaseElement* AsBase(TAbsElement* E) {
    return static_cast<TAbsBaseElement*>(E);
}

} // namespace

// Inline: the parser asks for the manager at every recorded token.
inline TExprManager* TExprManagerRecording::Manager() const {
    // The raw pointer keeps nothing alive: the manager lives only as long as its shared owners do,
    // so use it within the call and don't store it.
    const TAnalysisGlobals* g = AnalysisGlobals();
    return g ? g->ExprManager().get() : nullptr;
}

TExprManagerRecording& ExprManagerRecording() {
    // Made on the first call and shared by all callers; the language makes this first construction
    // thread-safe.
    static TExprManagerRecording recording;
    return recording;
}

bool TExprManagerRecording::HasManager() const {
    return Manager() != nullptr;
}

bool TExprManagerRecording::AnySelectedReports() const {
    const TExprManager* m = Manager();
    return m && !m->SelectedReports().Empty();
}

void TExprManagerRecording::AddString(std::string_view Text) {
    if (TExprManager* m = Manager()) m->AddString(Text);
}

void TExprManagerRecording::AddNamelessString(std::string_view Text) {
    if (TExprManager* m = Manager()) m->AddNamelessString(Text);
}

void TExprManagerRecording::SetObject(TAbsBaseElement* Obj) {
    if (TExprManager* m = Manager()) m->SetObject(Obj);
}

void TExprManagerRecording::DeleteLastAdded() {
    if (TExprManager* m = Manager()) m->DeleteLastAdded();
}

std::int32_t TExprManagerRecording::NumAddedStrings() const {
    const TExprManager* m = Manager();
    return m ? static_cast<std::int32_t>(m->AddedStrings().size()) : 0;
}

TAbsBaseElement* TExprManagerRecording::AddedObject(std::int32_t Index) const {
    const TExprManager* m = Manager();
    // With three entries, indexes 0 to 2 pass and 3 gives nil. An entry with no element bound
    // gives nil too, so nil alone doesn't prove a bad index.
    if (!m || Index < 0 || static_cast<std::size_t>(Index) >= m->AddedStrings().size()) return nullptr;
    return AsBase(m->AddedStrings()[static_cast<std::size_t>(Index)].Obj);
}

void TExprManagerRecording::SetAddedObject(std::int32_t Index, TAbsBaseElement* Obj) {
    if (TExprManager* m = Manager()) m->SetAddedObject(Index, Obj);
}

TBaseExpression* TExprManagerRecording::MakeExpression(TLoc Loc, TExprType Typ, std::int32_t ParamIndex,
                                                       TAbsBaseElement* ObjBefore, bool IsReported) {
    TExprManager* m = Manager();
    // Nil also comes back when a manager exists but no entries were recorded.
    return m ? m->MakeExpression(Loc, Typ, ParamIndex, ObjBefore, IsReported) : nullptr;
}

void TExprManagerRecording::SetStructure(TBaseExpression* Expr, TStructure* Structure) {
    if (Expr) Expr->SetStructure(Structure);
}

TLoc TExprManagerRecording::ExpressionLoc(const TBaseExpression* Expr) const {
    return Expr ? Expr->Loc() : UndefinedLoc;
}

bool TExprManagerRecording::IsTreeExpression(const TBaseExpression* Expr) const {
    // The qualifier is needed: the unqualified name would find this method and recurse without
    // end.
    return rux::IsTreeExpression(Expr);
}

void TExprManagerRecording::RawObjects(const TBaseExpression* Expr,
                                       std::vector<TAbsBaseElement*>& Objs) const {
    // Cleared before the test, so an expression that is no tree leaves an empty list, not the
    // caller's earlier contents.
    Objs.clear();
    if (!rux::IsTreeExpression(Expr)) return;
    for (TAbsElement* e : static_cast<const TExpression*>(Expr)->RawObjects())
        Objs.push_back(AsBase(e));
}

void TExprManagerRecording::LateSetObject(TBaseExpression* Expr, TAbsBaseElement* Obj) {
    // The test guards the downcast; other expressions are passed over silently.
    if (rux::IsTreeExpression(Expr)) static_cast<TExpression*>(Expr)->LateSetObject(Obj, Manager());
}

const TRefExpressions* TExprManagerRecording::InternRefExpressions(const TRefExpressions& E) {
    TExprManager* m = Manager();
    return m ? m->RefExpressions().Intern(E) : nullptr;
}

} // namespace rux

// The expression classes' access to elements: names, token classification of bound identifiers, late
// binding, the reporting filter and the progress captions that go through the analysis globals.
#include "engine/model/expressions/expression_elements.h"

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/services/predefined_queries.h"
#include "engine/model/services/run_queries.h"
#include "foundation/string_table.h"

namespace rux {

// Names are compared as keys rather than as characters. Without a name table there is nothing to
// make a key from, so the answer is then false, as it is for a null element or empty text.
bool ElementNameMatches(const TAbsElement* element, std::string_view text) {
    if (!element || text.empty() || NameTable() == nullptr) return false;
    return KeyOfName(text) == element->NameKey();
}

void SendProgressCaption(std::string_view caption) {
    const TAnalysisGlobals* globals = AnalysisGlobals();
    if (!globals || !globals->UpdateCaptionProc()) return;
    globals->UpdateCaptionProc()(caption, {});
}

// Without globals the marker counts as not honoured, so IsReportableLoc then skips the line lookup
// and lets reported places through.
bool SuppressionMarkerHonoured() {
    const TAnalysisGlobals* globals = AnalysisGlobals();
    return globals != nullptr && globals->SuppressedLines();
}

const TAbsElement* IntrinsicFunction(TIntrinsicRoutineRole role) {
    return PredefinedQueries().IntrinsicRoutine(role);
}

TExprToken TokenForElement(const TAbsElement* element) {
    if (element == nullptr) return TExprToken::etSymbol;
    if (element->IsSubprog()) {
        // These routines get tokens of their own. The match is by element identity, not by name,
        // so a different subprogram that happens to be called Length still becomes etSubCall.
        static constexpr std::pair<TIntrinsicRoutineRole, TExprToken> kFolded[] = {
            {TIntrinsicRoutineRole::rrAssigned, TExprToken::et_Assigned},
            {TIntrinsicRoutineRole::rrHigh, TExprToken::et_High},
            {TIntrinsicRoutineRole::rrLength, TExprToken::et_Length},
            {TIntrinsicRoutineRole::rrLow, TExprToken::et_Low},
            {TIntrinsicRoutineRole::rrOrd, TExprToken::et_Ord},
            {TIntrinsicRoutineRole::rrSizeOf, TExprToken::et_SizeOf},
        };
        const TPredefinedQueries& predefined = PredefinedQueries();
        for (const auto& [role, token] : kFolded)
            if (predefined.IntrinsicRoutine(role) == element) return token;
        return TExprToken::etSubCall;
    }
    if (element->IsExactlyConstant()) return TExprToken::etConstSymbol;
    if (element->IsAnyVariableKind()) return TExprToken::etVar;
    if (element->IsExactlyType()) return TExprToken::etType;
    return TExprToken::etSymbol;
}

// The silenced-line lookup runs only for a reported expression and only while the marker is
// honoured.
bool TBaseExpression::IsReportableLoc() const {
    if (!IsReported()) return false;
    return !SuppressionMarkerHonoured() || !RunQueries().LineSilencedForAllReports(Loc());
}

// Writes one entry per slot, with nil for an unbound one, so positions in the text match positions
// in the arrays: Foo, unbound, Bar gives [Foo,nil,Bar], and no slots give [].
std::string TExpression::RawObjectsToString() const {
    std::string run;
    for (const TAbsElement* obj : RawObjects()) {
        if (obj) {
            run += obj->Name();
            run += ',';
        } else {
            run += "nil,";
        }
    }
    if (!run.empty()) run.pop_back();
    return "[" + run + "]";
}

// Binds at most one slot, the last unbound one whose text names Obj. A second call with the same
// element therefore binds the next match to the left.
void TExpression::LateSetObject(TAbsElement* Obj, TExprManager* Manager) {
    if (!Obj || NameTable() == nullptr) return;
    const std::int32_t names = Manager ? NameTable()->Count() : 0;
    const std::span<TAbsElement*> objects = FArrays.RawObjects();
    const std::span<TExprToken> tokens = FArrays.RawTokens();
    for (std::size_t i = objects.size(); i-- > 0;) {
        // A string literal is passed over even if its characters spell the element's name.
        if (objects[i] != nullptr || tokens[i] == TExprToken::etConstString) continue;
        const std::int32_t key = RawStringsKey()[i];
        if (key == 0) continue;
        if (Manager ? Manager->NameKeyOfText(key, names) != Obj->NameKey()
                    : !ElementNameMatches(Obj, TextOfKey(key)))
            continue;
        const TExprToken token = TokenForElement(Obj);
        objects[i] = Obj;
        tokens[i] = token;
        // The processed token must change along with the raw one, because ProduceResult decides
        // from the processed tokens whether folding is possible.
        ProcessedTokens()[i] = token;
        return;
    }
}

} // namespace rux

/*
 * Answers the code model's questions about expressions while at least one expression manager
 * lives. InstallExpressionFacts counts the managers: the first puts gFacts into the slot and the
 * last to go takes it out, unless another service holds the slot. Questions about one expression
 * are answered from that expression, with a negative answer for null; the structure lookup goes
 * through the manager installed last.
 */
#include "engine/model/expressions/expr_model_facts.h"

#include <atomic>

#include "engine/model/elements/typed_element.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/value_expressions.h"
#include "engine/model/services/expression_facts.h"

namespace rux {

namespace {

// Stored with release and loaded with acquire, so a thread that sees the pointer also sees what
// was written to the manager before it was published.
std::atomic<TExprManager*> gCurrentManager{nullptr};

const TExpression* Tree(const TBaseExpression* e) {
    return IsTreeExpression(e) ? static_cast<const TExpression*>(e) : nullptr;
}

class TExprModelFacts final : public TExpressionFacts {
public:
    bool IsNilValue(const TBaseExpression* e) const override {
        return e && e->ValueType() == TExprValueType::vtNil;
    }
    bool ChecksObjectForNil(const TBaseExpression* e, const TAbsElement* obj) const override {
        const TExpression* t = Tree(e);
        return t && obj && t->ChecksObjectForNil(obj);
    }
    bool ChecksObjectForNotNil(const TBaseExpression* e, const TAbsElement* obj) const override {
        const TExpression* t = Tree(e);
        return t && obj && t->ChecksObjectForNotNil(obj);
    }
    bool HasResult(const TBaseExpression* e) const override { return e && e->HasResult(); }
    bool FirstChildIsNotNil(const TBaseExpression* e) const override {
        const TExpression* t = Tree(e);
        return t && t->HasChildren() && t->Children().front()->ValueType() != TExprValueType::vtNil;
    }
    const TBaseExpression* ExpressionForStructure(const TStructure* s) const override {
        const TExprManager* m = gCurrentManager.load(std::memory_order_acquire);
        return m ? m->GetExpressionForStructure(s) : nullptr;
    }
    int ValueAsStringKey(const TBaseExpression* e) const override { return e ? e->ValueAsStringKey() : -1; }
    // The ExprClass test has to stand before the static_cast, which checks nothing itself. A
    // boolean without a result answers false, the same as a known False.
    bool IsTrueBoolean(const TBaseExpression* e) const override {
        return e && e->ExprClass() == TExprClass::xcBoolean && e->HasResult() &&
               static_cast<const TBooleanExpression*>(e)->ValueAsBoolean();
    }
};

TExprModelFacts gFacts;

std::string DebugTextOf(const TBaseExpression* e) {
    return e ? e->DebugDisplayAsString() : std::string();
}

} // namespace

// Managers are made and destroyed on the analysis thread (and in tests one after another), so the
// count needs no more than an atomic.
std::atomic<int> gLiveManagers{0};

void InstallExpressionFacts(TExprManager* Manager) {
    gCurrentManager.store(Manager, std::memory_order_release);
    if (gLiveManagers.fetch_add(1) == 0) {
        // Install hands back the service it replaces; that is how a foreign one is noticed and put
        // back.
        TExpressionFacts* previous = ExpressionFactsSlot().Install(&gFacts);
        // A service installed by someone else (a test's fake) stays.
        if (previous != nullptr && previous != &gFacts) ExpressionFactsSlot().Install(previous);
    }
    InstallExpressionDebugText(&DebugTextOf);
}

void UninstallExpressionFacts(TExprManager* Manager) {
    TExprManager* expected = Manager;
    // Clears the pointer only if it still names this manager: after installing A and then B,
    // removing A leaves B in place.
    gCurrentManager.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    if (gLiveManagers.fetch_sub(1) == 1) {
        // The last manager is gone: expressions no longer exist, so the fallback answers again.
        TExpressionFacts* current = ExpressionFactsSlot().Install(nullptr);
        if (current != &gFacts) ExpressionFactsSlot().Install(current);
        InstallExpressionDebugText(nullptr);
    }
}

} // namespace rux

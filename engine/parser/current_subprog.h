// PCodSub: one entry of the parser context's stack of subprograms being parsed. It collects the local
// symbols declared so far; they enter the symbol table when the body begins and are popped again, as
// many as were registered, when the subprogram ends.
#pragma once

#include <cstdint>
#include <vector>

namespace rux {

class TAbsElement;
class TAbsSubprog;
class TPascalType;
class TSymbolFinder;

class TCurrentSubProg {
public:
    explicit TCurrentSubProg(TAbsSubprog* AObj) : FSub(AObj) { FPendingLocals.reserve(16); }

    // The state of a record made for AObj.
    void Reset(TAbsSubprog* AObj) {
        FSub = AObj;
        FNumLocalsAdded = 0;
        FPendingLocals.clear();
    }

    TAbsSubprog* Sub() const { return FSub; }
    void SetSub(TAbsSubprog* S) { FSub = S; }
    // Local symbols registered for the subprogram; not reduced when the pending list is emptied.
    int32_t NumLocalsAdded() const { return FNumLocalsAdded; }
    // Registered local symbols not yet pushed into the symbol table, in registration order.
    std::vector<TAbsElement*>& PendingLocals() { return FPendingLocals; }

    void AddPendingLocalSymbol(TAbsElement* Obj) {
        FPendingLocals.push_back(Obj);
        ++FNumLocalsAdded;
    }
    // Gives the registered Result variable (found by name) its type once the return type is known.
    void SetTypeForResult(TPascalType* Typ, TSymbolFinder& SymbolFinder);

private:
    TAbsSubprog* FSub;
    int32_t FNumLocalsAdded = 0;
    std::vector<TAbsElement*> FPendingLocals;
};

} // namespace rux

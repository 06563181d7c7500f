// PMinorCodeTypeStack, PMinorDeclTypeStack: the stacks of code contexts (inside an if condition, on the
// left side of an assignment, in an except block ...) and of declaration contexts (in a constant
// declaration, a property's read clause ...) that the parser context keeps while it walks a statement.
// Their push and pop rules are part of the grammar's bookkeeping. Each holds at most 256 entries in a
// fixed stack; a push beyond that throws ENestingTooDeep.
#pragma once

#include <cstdint>

#include "foundation/fixed_pointer_stack.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

// Shared by both stacks: ordinals of an enumeration on a fixed pointer stack.
class TMinorOrdinalStack {
public:
    int32_t Count() const { return FStack.Count(); }
    void Clear() { FStack.Clear(); }
    // The ordinal at Index (0 = bottom).
    int Peek(int32_t Index) const;
    // Index of the topmost entry T, -1 when absent.
    int32_t TopmostIndexOf(int T) const;
    bool ExistsOrd(int T) const { return TopmostIndexOf(T) >= 0; }

protected:
    void PushOrd(int T);
    void PushBottomOrd(int T);
    void PopTop();
    // Pops entries from the top until the top is T, then pops T as well; nothing when T is absent.
    void UnwindTo(int T);
    // Takes out the topmost T and moves the entries above it down by one.
    void RemoveInPlace(int T);
    bool TopIs(int T) const { return Count() > 0 && Peek(Count() - 1) == T; }

    void NeedRoom() const;

private:
    TFixedPointerStack FStack;
};

class TMinorCodeTypeStack : public TMinorOrdinalStack {
public:
    bool Exists(TMinorCodeType T) const { return ExistsOrd(static_cast<int>(T)); }
    TMinorCodeType At(int32_t Index) const { return static_cast<TMinorCodeType>(Peek(Index)); }
    void PushMinorCodeType(TMinorCodeType T);
    void PopMinorCodeType(TMinorCodeType T);
    // Unwinds to T as long as T is on the stack (down to and including its deepest entry).
    void PopAllMinorCodeType(TMinorCodeType T);
    // Takes out the topmost T alone, the entries above it stay.
    void RemoveMinorCodeType(TMinorCodeType T) { RemoveInPlace(static_cast<int>(T)); }
};

class TMinorDeclTypeStack : public TMinorOrdinalStack {
public:
    bool Exists(TMinorDeclType T) const { return ExistsOrd(static_cast<int>(T)); }
    TMinorDeclType At(int32_t Index) const { return static_cast<TMinorDeclType>(Peek(Index)); }
    void PushMinorDeclType(TMinorDeclType T);
    void PopMinorDeclType(TMinorDeclType T);
    void RemoveMinorDeclType(TMinorDeclType T);
};

} // namespace rux

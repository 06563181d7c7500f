// PMinorCodeTypeStack, PMinorDeclTypeStack: the stacks of code contexts (inside an if condition, on the
// left side of an assignment, in an except block ...) and of declaration contexts (in a constant
// declaration, a property's read clause ...) that the parser context keeps while it walks a statement.
// Their push and pop rules are part of the grammar's bookkeeping. Each holds at most 256 entries in a
// fixed stack; a push beyond that throws ENestingTooDeep.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/parser_vocabulary.h"

namespace rux {

// Shared by both stacks: ordinals of an enumeration (below 256) on a fixed stack. The parser asks
// whether an ordinal is on the stack for almost every token, so the stack keeps how often each
// ordinal is on it: the question costs one look-up instead of a walk down the stack.
class TMinorOrdinalStack {
public:
    static constexpr int32_t Capacity = 256;

    int32_t Count() const { return FCount; }
    void Clear();
    // The ordinal at Index (0 = bottom; 0 above the top); Index outside 0 .. 255 raises EInternalError.
    int Peek(int32_t Index) const {
        if (Index < 0 || Index >= Capacity) BadIndex(Index);
        return FItems[static_cast<std::size_t>(Index)];
    }
    // Index of the topmost entry T, -1 when absent.
    int32_t TopmostIndexOf(int T) const;
    bool ExistsOrd(int T) const {
        return T >= 0 && T < Capacity && FOnStack[static_cast<std::size_t>(T)] > 0;
    }

protected:
    // Pushes, pops and look-ups come for nearly every token, and most pops ask for an ordinal that is not
    // on the stack: the common paths are inline, the rest is out of line.
    void PushOrd(int T) {
        if (T < 0 || T >= Capacity) BadOrdinal(T);
        NeedRoom();
        const auto item = static_cast<uint8_t>(T);
        FItems[static_cast<std::size_t>(FCount++)] = item;
        ++FOnStack[item];
    }
    void PushBottomOrd(int T);
    void PopTop();
    // Pops entries from the top until the top is T, then pops T as well; nothing when T is absent.
    void UnwindTo(int T) {
        if (ExistsOrd(T)) UnwindToPresent(T);
    }
    // Takes out the topmost T and moves the entries above it down by one.
    void RemoveInPlace(int T);
    bool TopIs(int T) const { return FCount > 0 && FItems[static_cast<std::size_t>(FCount - 1)] == T; }

    void NeedRoom() const {
        if (FCount >= Capacity) NoRoom();
    }

private:
    [[noreturn]] static void BadIndex(int32_t Index);
    [[noreturn]] static void BadOrdinal(int T);
    [[noreturn]] static void NoRoom();
    void UnwindToPresent(int T);
    void PopDownToIndex(int32_t Index);

    std::array<uint8_t, Capacity> FItems{};
    std::array<uint16_t, Capacity> FOnStack{};
    int32_t FCount = 0;
};

class TMinorCodeTypeStack : public TMinorOrdinalStack {
public:
    bool Exists(TMinorCodeType T) const { return ExistsOrd(static_cast<int>(T)); }
    TMinorCodeType At(int32_t Index) const { return static_cast<TMinorCodeType>(Peek(Index)); }
    void PushMinorCodeType(TMinorCodeType T);
    void PopMinorCodeType(TMinorCodeType T) {
        if (Exists(T)) PopPresent(T);
    }
    // Unwinds to T as long as T is on the stack (down to and including its deepest entry).
    void PopAllMinorCodeType(TMinorCodeType T) {
        if (Exists(T)) PopAllPresent(T);
    }
    // Takes out the topmost T alone, the entries above it stay.
    void RemoveMinorCodeType(TMinorCodeType T) { RemoveInPlace(static_cast<int>(T)); }

private:
    void PopPresent(TMinorCodeType T);
    void PopAllPresent(TMinorCodeType T);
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

/*
 * Keeps the parser's context markers on a fixed stack of byte ordinals, together with a count per
 * ordinal. Every push and removal must change both, because ExistsOrd trusts the counts and the
 * searches rely on it. The two derived stacks add the rules for single markers: some are not
 * repeated on top, some go beneath others, and some leave without unwinding what lies above them.
 */
#include "engine/parser/minor_type_stacks.h"

#include "engine/parser/nesting_limit.h"

#include <algorithm>
#include <string>

#include "foundation/exceptions.h"

namespace rux {

void TMinorOrdinalStack::BadIndex(int32_t Index) {
    throw EInternalError("Fixed pointer stack index out of range (" + std::to_string(Index) + ")");
}

void TMinorOrdinalStack::BadOrdinal(int T) {
    throw EInternalError("Minor type ordinal out of range (" + std::to_string(T) + ")");
}

void TMinorOrdinalStack::NoRoom() {
    throw ENestingTooDeep();
}

void TMinorOrdinalStack::Clear() {
    PopDownToIndex(0);
}

int32_t TMinorOrdinalStack::TopmostIndexOf(int T) const {
    if (!ExistsOrd(T)) return -1;
    for (int32_t i = FCount - 1; i >= 0; --i)
        if (FItems[static_cast<std::size_t>(i)] == T) return i;
    return -1;
}

void TMinorOrdinalStack::PushBottomOrd(int T) {
    // Checked before the cast, which would turn 256 into 0. Both checks come before the first
    // change, so a throw leaves the stack as it was.
    if (T < 0 || T >= Capacity) BadOrdinal(T);
    const auto item = static_cast<uint8_t>(T);
    NeedRoom();
    // The ranges overlap and the entries move up, so the copy has to run from the top down.
    std::copy_backward(FItems.begin(), FItems.begin() + FCount, FItems.begin() + FCount + 1);
    FItems[0] = item;
    ++FCount;
    ++FOnStack[item];
}

void TMinorOrdinalStack::PopTop() {
    if (FCount > 0) PopDownToIndex(FCount - 1);
}

void TMinorOrdinalStack::PopDownToIndex(int32_t Index) {
    while (FCount > Index) {
        uint8_t& item = FItems[static_cast<std::size_t>(--FCount)];
        --FOnStack[item];
        // Cleared slots are what lets Peek return 0 above the top.
        item = 0;
    }
}

void TMinorOrdinalStack::UnwindToPresent(int T) {
    const int32_t i = TopmostIndexOf(T);
    if (i >= 0) PopDownToIndex(i);
}

void TMinorOrdinalStack::RemoveInPlace(int T) {
    const int32_t i = TopmostIndexOf(T);
    if (i < 0) return;
    // With 3, 5, 7 on the stack, removing 5 moves 7 down and clears the freed slot, giving 3, 7.
    std::copy(FItems.begin() + i + 1, FItems.begin() + FCount, FItems.begin() + i);
    --FCount;
    FItems[static_cast<std::size_t>(FCount)] = 0;
    --FOnStack[static_cast<std::size_t>(T)];
}

void TMinorCodeTypeStack::PushMinorCodeType(TMinorCodeType T) {
    using enum TMinorCodeType;
    const int t = static_cast<int>(T);
    if ((T == mtLeftSideOfAssignment || T == mtRightSideOfAssignment) && TopIs(t)) return;
    const int left = static_cast<int>(mtLeftSideOfAssignment);
    const int right = static_cast<int>(mtRightSideOfAssignment);
    switch (T) {
    case mtInInherited:
        if (TopIs(left)) {
            // The inherited marker goes beneath the assignment marker.
            NeedRoom();
            // The exchange ends one entry higher, so room is checked first; on a full stack the
            // second push would otherwise throw after the order had already changed.
            PopTop();
            PushOrd(t);
            PushOrd(left);
            return;
        }
        break;
    case mtRightSideOfAssignment:
        NeedRoom();
        RemoveInPlace(left);
        PushOrd(t);
        return;
    case mtInAnonymous:
        // The marker is only recorded when it can replace a right-side marker on top; in any other
        // position nothing is pushed.
        if (TopIs(right)) {
            RemoveInPlace(right);
            PushOrd(t);
        }
        return;
    case mtInExcept:
    case mtInFinally:
        // At the bottom the marker survives the unwinding of entries above it.
        PushBottomOrd(t);
        return;
    default:
        break;
    }
    PushOrd(t);
}

void TMinorCodeTypeStack::PopPresent(TMinorCodeType T) {
    using enum TMinorCodeType;
    const int t = static_cast<int>(T);
    const int32_t top = TopmostIndexOf(t);
    if (top < 0) return;
    if (T == mtLeftSideOfAssignment) {
        // A for-init marker above the assignment marker must stay, so only the assignment marker
        // is taken out; unwinding would drop both.
        if (TopmostIndexOf(static_cast<int>(mtForInit1)) > top)
            RemoveInPlace(t);
        else
            UnwindTo(t);
        return;
    }
    // With an inherited marker anywhere on the stack, the entries above the condition are kept.
    if (T == mtIfCondition && Exists(mtInInherited)) {
        RemoveInPlace(t);
        return;
    }
    UnwindTo(t);
}

void TMinorCodeTypeStack::PopAllPresent(TMinorCodeType T) {
    const int t = static_cast<int>(T);
    // Each pass removes at least one T, so the loop ends.
    while (ExistsOrd(t))
        UnwindTo(t);
}

void TMinorDeclTypeStack::PushMinorDeclType(TMinorDeclType T) {
    const int t = static_cast<int>(T);
    if ((T == TMinorDeclType::dtClassMemberDeclaration || T == TMinorDeclType::dtConstDeclaration) &&
        TopIs(t))
        return;
    PushOrd(t);
}

void TMinorDeclTypeStack::PopMinorDeclType(TMinorDeclType T) {
    UnwindTo(static_cast<int>(T));
}

void TMinorDeclTypeStack::RemoveMinorDeclType(TMinorDeclType T) {
    RemoveInPlace(static_cast<int>(T));
}

} // namespace rux

#include "engine/parser/minor_type_stacks.h"

#include "engine/parser/nesting_limit.h"

namespace rux {

namespace {
void* AsSlot(int T) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(T));
}
} // namespace

int TMinorOrdinalStack::Peek(int32_t Index) const {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(FStack.Peek(Index)));
}

int32_t TMinorOrdinalStack::TopmostIndexOf(int T) const {
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Peek(i) == T) return i;
    return -1;
}

void TMinorOrdinalStack::NeedRoom() const {
    if (FStack.Count() >= TFixedPointerStack::Capacity) throw ENestingTooDeep();
}

void TMinorOrdinalStack::PushOrd(int T) {
    NeedRoom();
    FStack.Push(AsSlot(T));
}

void TMinorOrdinalStack::PushBottomOrd(int T) {
    NeedRoom();
    FStack.PushBottom(AsSlot(T));
}

void TMinorOrdinalStack::PopTop() {
    if (FStack.AnyItems()) FStack.PopElem();
}

void TMinorOrdinalStack::UnwindTo(int T) {
    const int32_t i = TopmostIndexOf(T);
    if (i >= 0) FStack.PopDowntoIndex(i);
}

void TMinorOrdinalStack::RemoveInPlace(int T) {
    const int32_t i = TopmostIndexOf(T);
    if (i < 0) return;
    const int32_t n = Count();
    for (int32_t j = i; j < n - 1; ++j)
        FStack.Poke(j, FStack.Peek(j + 1));
    FStack.PopElem();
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
        if (TopIs(right)) {
            RemoveInPlace(right);
            PushOrd(t);
        }
        return;
    case mtInExcept:
    case mtInFinally:
        PushBottomOrd(t);
        return;
    default:
        break;
    }
    PushOrd(t);
}

void TMinorCodeTypeStack::PopMinorCodeType(TMinorCodeType T) {
    using enum TMinorCodeType;
    const int t = static_cast<int>(T);
    const int32_t top = TopmostIndexOf(t);
    if (top < 0) return;
    if (T == mtLeftSideOfAssignment) {
        if (TopmostIndexOf(static_cast<int>(mtForInit1)) > top)
            RemoveInPlace(t);
        else
            UnwindTo(t);
        return;
    }
    if (T == mtIfCondition && Exists(mtInInherited)) {
        RemoveInPlace(t);
        return;
    }
    UnwindTo(t);
}

void TMinorCodeTypeStack::PopAllMinorCodeType(TMinorCodeType T) {
    const int t = static_cast<int>(T);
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

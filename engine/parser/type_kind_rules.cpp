/*
 * Answers questions about the kinds of typed elements and about integer ranges, keeping no state
 * between calls. The size tests go through KindOf, which turns a null element into ktUnknown, so
 * they answer false for it. ValueFitsIntegerKind works its limits out from a bit width, while
 * ExceedsKindBounds compares against written-out limits.
 */
#include "engine/parser/type_kind_rules.h"

#include "engine/model/elements/typed_element.h"

namespace rux {

namespace {

using PKT = TPascalKindOfType;

PKT KindOf(const TAbsElement* E) {
    return E ? E->TypeKind() : PKT::ktUnknown;
}

bool KindIs(const TAbsElement* E, PKT A, PKT B) {
    const PKT K = KindOf(E);
    return K == A || K == B;
}

} // namespace

bool HasFloatType(const TAbsElement* E) {
    return KindOf(E) == PKT::ktFloat;
}
bool HasInt8Type(const TAbsElement* E) {
    return KindIs(E, PKT::ktInt8, PKT::ktUInt8);
}
bool HasInt16Type(const TAbsElement* E) {
    return KindIs(E, PKT::ktInt16, PKT::ktUInt16);
}
bool HasInt32Type(const TAbsElement* E) {
    return KindIs(E, PKT::ktInt32, PKT::ktUInt32);
}
bool HasInt64Type(const TAbsElement* E) {
    return KindIs(E, PKT::ktInt64, PKT::ktUInt64);
}

// A null or untyped parameter answers false before the cast, which is valid only once IsTyped()
// has said yes.
bool ValueFitsIntegerKind(const TAbsElement* Param, int64_t Value) {
    if (!Param || !Param->IsTyped()) return false;
    const auto* T = static_cast<const TAbsTypedElement*>(Param);
    PKT K = T->PasTypeKind();
    // An array parameter is judged by its elements, so a static array of ktUInt8 accepts 255 and
    // refuses 256.
    if (K == PKT::ktArrayStat || K == PKT::ktArrayDyn) K = T->BaseTypeKind();
    if (!TAbsElement::IsIntegerKind(K)) return false;
    const bool Signed = K == PKT::ktInt8 || K == PKT::ktInt16 || K == PKT::ktInt32 || K == PKT::ktInt64;
    int Bits = 64;
    switch (K) {
    case PKT::ktInt8:
    case PKT::ktUInt8:
        Bits = 8;
        break;
    case PKT::ktInt16:
    case PKT::ktUInt16:
        Bits = 16;
        break;
    case PKT::ktInt32:
    case PKT::ktUInt32:
        Bits = 32;
        break;
    default:
        break;
    }
    // Handled before the shifts below, because shifting an int64_t by 64 is undefined. An integer
    // kind outside the switch also arrives with 64 bits and counts as unsigned.
    if (Bits == 64) return Signed || Value >= 0;
    if (Signed) {
        // For ktInt8 the limit is 1 << 7 = 128, so -128 and 127 fit and 128 does not.
        const int64_t Limit = int64_t{1} << (Bits - 1);
        return Value >= -Limit && Value < Limit;
    }
    return Value >= 0 && Value < (int64_t{1} << Bits);
}

bool ExceedsKindBounds(TPascalKindOfType Kind, int64_t Value) {
    switch (Kind) {
    case PKT::ktInt8:
        return Value < -128 || Value > 127;
    case PKT::ktInt16:
        return Value < -32768 || Value > 32767;
    case PKT::ktInt32:
        return Value < INT32_MIN || Value > INT32_MAX;
    case PKT::ktUInt8:
        return Value < 0 || Value > 255;
    case PKT::ktUInt16:
        return Value < 0 || Value > 65535;
    case PKT::ktUInt32:
        return Value < 0 || Value > 4294967295LL;
    // No int64_t can pass the upper end of this kind, so only the sign is tested.
    case PKT::ktUInt64:
        return Value < 0;
    default:
        return false;
    }
}

PKT CompletedKind(PKT K) {
    switch (K) {
    case PKT::ktClassUndefined:
        return PKT::ktClass;
    case PKT::ktDispInterfaceUndefined:
        return PKT::ktDispInterface;
    case PKT::ktInterfaceUndefined:
        return PKT::ktInterface;
    default:
        return K;
    }
}

} // namespace rux

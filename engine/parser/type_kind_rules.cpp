#include "engine/parser/type_kind_rules.h"

#include "engine/model/elements/typed_element.h"

namespace rux {

namespace {

using KT = TPascalKindOfType;

KT KindOf(const TAbsElement* E) {
    return E ? E->TypeKind() : KT::ktUnknown;
}

bool KindIs(const TAbsElement* E, KT A, KT B) {
    const KT K = KindOf(E);
    return K == A || K == B;
}

} // namespace

bool HasFloatType(const TAbsElement* E) {
    return KindOf(E) == KT::ktFloat;
}
bool HasInt8Type(const TAbsElement* E) {
    return KindIs(E, KT::ktInt8, KT::ktUInt8);
}
bool HasInt16Type(const TAbsElement* E) {
    return KindIs(E, KT::ktInt16, KT::ktUInt16);
}
bool HasInt32Type(const TAbsElement* E) {
    return KindIs(E, KT::ktInt32, KT::ktUInt32);
}
bool HasInt64Type(const TAbsElement* E) {
    return KindIs(E, KT::ktInt64, KT::ktUInt64);
}

bool ValueFitsIntegerKind(const TAbsElement* Param, int64_t Value) {
    if (!Param || !Param->IsTyped()) return false;
    const auto* T = static_cast<const TAbsTypedElement*>(Param);
    KT K = T->PasTypeKind();
    if (K == KT::ktArrayStat || K == KT::ktArrayDyn) K = T->BaseTypeKind();
    if (!TAbsElement::IsIntegerKind(K)) return false;
    const bool Signed = K == KT::ktInt8 || K == KT::ktInt16 || K == KT::ktInt32 || K == KT::ktInt64;
    int Bits = 64;
    switch (K) {
    case KT::ktInt8:
    case KT::ktUInt8:
        Bits = 8;
        break;
    case KT::ktInt16:
    case KT::ktUInt16:
        Bits = 16;
        break;
    case KT::ktInt32:
    case KT::ktUInt32:
        Bits = 32;
        break;
    default:
        break;
    }
    if (Bits == 64) return Signed || Value >= 0;
    if (Signed) {
        const int64_t Limit = int64_t{1} << (Bits - 1);
        return Value >= -Limit && Value < Limit;
    }
    return Value >= 0 && Value < (int64_t{1} << Bits);
}

bool ExceedsKindBounds(TPascalKindOfType Kind, int64_t Value) {
    switch (Kind) {
    case KT::ktInt8:
        return Value < -128 || Value > 127;
    case KT::ktInt16:
        return Value < -32768 || Value > 32767;
    case KT::ktInt32:
        return Value < INT32_MIN || Value > INT32_MAX;
    case KT::ktUInt8:
        return Value < 0 || Value > 255;
    case KT::ktUInt16:
        return Value < 0 || Value > 65535;
    case KT::ktUInt32:
        return Value < 0 || Value > 4294967295LL;
    case KT::ktUInt64:
        return Value < 0;
    default:
        return false;
    }
}

KT CompletedKind(KT K) {
    switch (K) {
    case KT::ktClassUndefined:
        return KT::ktClass;
    case KT::ktDispInterfaceUndefined:
        return KT::ktDispInterface;
    case KT::ktInterfaceUndefined:
        return KT::ktInterface;
    default:
        return K;
    }
}

} // namespace rux

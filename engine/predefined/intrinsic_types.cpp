#include "engine/predefined/intrinsic_types.h"

#include <string>

#include "engine/model/elements/pascal_type.h"
#include "engine/predefined/intrinsic_type_lists.h"
#include "engine/predefined/predefined_builder.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

using T = TIntrinsicType;

bool IsVar(const TAbsElement* Element, T Type) {
    const TPascalType* v = IntrinsicTypeVar(Type);
    return v != nullptr && static_cast<const TAbsElement*>(v) == Element;
}

bool IsAnyVar(const TAbsElement* Element, std::initializer_list<T> Types) {
    for (T t : Types)
        if (IsVar(Element, t)) return true;
    return false;
}

int32_t PredefinedAliasSize(const TAbsElement* Element, int32_t PointerSize) {
    using K = TPascalKindOfType;
    switch (Element->TypeKind()) {
    case K::ktInt8:
    case K::ktUInt8:
    case K::ktAnsiChar:
        return 1;
    case K::ktInt16:
    case K::ktUInt16:
    case K::ktWideChar:
        return 2;
    case K::ktInt32:
    case K::ktUInt32:
        return 4;
    case K::ktInt64:
    case K::ktUInt64:
        return 8;
    case K::ktPointer:
        return PointerSize;
    case K::ktFloat: {
        const std::string name = Element->Name();
        for (const char* dateType : {"TDateTime", "TDate", "TTime"})
            if (SameTextAscii(name, dateType)) return 8;
        return 0;
    }
    default:
        return 0;
    }
}

// A Variant is a TVarData: a type word, three reserved words and the value, which is 8 bytes on a
// 32-bit target and 16 (pointer and padding) on a 64-bit one. The System tables give OleVariant no kind
// and list the fields of TVarData's variant part one after another (so its members do not add up to its
// size): both are known by name.
bool IsVarDataSized(const TAbsElement* Element) {
    if (!Element->PreDefined()) return false;
    const std::string name = Element->Name();
    return SameTextAscii(name, "OleVariant") ||
           (Element->TypeKind() == TPascalKindOfType::ktRecord && SameTextAscii(name, "TVarData"));
}

} // namespace

void AddIntrinsicTypes() {
    if (const auto list = IntrinsicTypeListOf(PredefinedTarget()))
        for (const TIntrinsicTypeDef& d : IntrinsicTypeDefs(*list))
            SetIntrinsicTypeVar(d.Type, NewIntrinsicType(IntrinsicTypeName(d.Type), d.Kind));
    NewIntrinsicConstant("False", TPascalKindOfType::ktBoolean);
    NewIntrinsicConstant("True", TPascalKindOfType::ktBoolean);
}

bool IsPredefinedFloatType(const TAbsElement* Element) {
    if (!Element) return false;
    return IsAnyVar(Element,
                    {T::itCurrency, T::itDouble, T::itExtended, T::itReal, T::itReal48, T::itSingle});
}

bool PredefinedTypeSize(const TAbsElement* Element, int32_t& Size) {
    Size = 0;
    if (!Element) return false;
    const TCompilerVersion target = PredefinedTarget();
    const int32_t pointerSize = TargetPointerSize(target);
    if (Element->IsClassOrObject()) {
        Size = pointerSize;
        return true;
    }
    int32_t size = 0;
    // A table of sizes by kind of type: the integers, the characters, then the reals.
    // NOLINTBEGIN(bugprone-branch-clone)
    if (IsAnyVar(Element, {T::itAnsiChar, T::itBoolean, T::itByteBool, T::itShortInt, T::itByte}))
        size = 1;
    else if (IsAnyVar(Element, {T::itSmallInt, T::itWord, T::itWideChar, T::itWordBool}))
        size = 2;
    else if (IsAnyVar(Element, {T::itCardinal, T::itInteger, T::itLongWord, T::itLongInt}))
        size = 4;
    else if (IsAnyVar(Element, {T::itInt64, T::itUInt64}))
        size = 8;
    else if (IsVar(Element, T::itChar))
        size = static_cast<int>(target) < static_cast<int>(TCompilerVersion::D2009Win) ? 1 : 2;
    else if (IsAnyVar(Element, {T::itDouble, T::itReal, T::itComp, T::itCurrency}))
        size = 8;
    else if (IsVar(Element, T::itReal48))
        size = 6;
    else if (IsVar(Element, T::itSingle))
        size = 4;
    else if (IsVar(Element, T::itExtended))
        size = TargetExtendedSize(target); // 0 outside the three groups: the later rules apply
    // NOLINTEND(bugprone-branch-clone)
    if (size > 0) {
        Size = size;
        return true;
    }
    const TPascalKindOfType kind = Element->TypeKind();
    if (kind == TPascalKindOfType::ktAnsiString || kind == TPascalKindOfType::ktUnicodeString ||
        kind == TPascalKindOfType::ktWideString ||
        IsAnyVar(Element, {T::itAnsiString, T::itNativeInt, T::itNativeUInt, T::itPAnsiChar, T::itPChar,
                           T::itPointer, T::itPWideChar, T::itUnicodeString, T::itWideString}) ||
        (PredefRootClass() != nullptr && static_cast<const TAbsElement*>(PredefRootClass()) == Element)) {
        Size = pointerSize;
        return true;
    }
    // A pointer, class reference, interface or dynamic array type holds an address, wherever it is
    // declared (PRow = ^TRow of the sources as much as PByte, TArray<Byte> as much as TBytes).
    if (Element->IsExactlyType() &&
        (kind == TPascalKindOfType::ktPointer || kind == TPascalKindOfType::ktPAnsiChar ||
         kind == TPascalKindOfType::ktPWideChar || kind == TPascalKindOfType::ktClassRef ||
         kind == TPascalKindOfType::ktInterface || kind == TPascalKindOfType::ktDispInterface ||
         kind == TPascalKindOfType::ktArrayDyn)) {
        Size = pointerSize;
        return true;
    }
    if (Element->IsExactlyType() && (kind == TPascalKindOfType::ktVariant || IsVarDataSized(Element))) {
        Size = pointerSize == 8 ? 24 : 16;
        return true;
    }
    if (Element->IsEnumType()) {
        Size = 1;
        return true;
    }
    if (Element->IsRecord() && Element->IsExactlyType()) {
        Size = static_cast<const TPascalType*>(Element)->GetTotalMembersSize();
        return true;
    }
    // The other types of the System unit are aliases that its tables give by kind alone (IntPtr,
    // UIntPtr, THandle, ...; the date types are Doubles).
    if (Element->PreDefined() && Element->IsExactlyType()) {
        size = PredefinedAliasSize(Element, pointerSize);
        if (size > 0) {
            Size = size;
            return true;
        }
    }
    return false;
}

TPascalType* PredefinedTypeOfKind(TPascalKindOfType Kind) {
    using K = TPascalKindOfType;
    switch (Kind) {
    case K::ktAnsiChar:
        return IntrinsicTypeVar(T::itAnsiChar);
    case K::ktAnsiString:
        return IntrinsicTypeVar(T::itAnsiString);
    case K::ktBoolean:
        return IntrinsicTypeVar(T::itBoolean);
    case K::ktUInt8:
        return IntrinsicTypeVar(T::itByte);
    case K::ktUInt32:
        return IntrinsicTypeVar(T::itCardinal);
    case K::ktInt64:
        return IntrinsicTypeVar(T::itInt64);
    case K::ktInt32:
        return IntrinsicTypeVar(T::itInteger);
    case K::ktPAnsiChar:
        return IntrinsicTypeVar(T::itPAnsiChar);
    case K::ktPointer:
        return IntrinsicTypeVar(T::itPointer);
    case K::ktPWideChar:
        return IntrinsicTypeVar(T::itPWideChar);
    case K::ktInt8:
        return IntrinsicTypeVar(T::itShortInt);
    case K::ktInt16:
        return IntrinsicTypeVar(T::itSmallInt);
    case K::ktUInt64:
        return IntrinsicTypeVar(T::itUInt64);
    case K::ktUnicodeString:
        return IntrinsicTypeVar(T::itUnicodeString);
    case K::ktUInt16:
        return IntrinsicTypeVar(T::itWord);
    case K::ktWideString:
        return IntrinsicTypeVar(T::itWideString);
    default:
        return nullptr;
    }
}

void ClearPredefinedTypes() {
    ClearPredefinedReferences();
}

} // namespace rux

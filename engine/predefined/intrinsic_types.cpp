#include "engine/predefined/intrinsic_types.h"

#include <string>

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/record_layout.h"
#include "engine/predefined/intrinsic_type_lists.h"
#include "engine/predefined/predefined_builder.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

using IT = TIntrinsicType;

bool IsVar(const TAbsElement* Element, IT Type) {
    const TPascalType* v = IntrinsicTypeVar(Type);
    return v != nullptr && static_cast<const TAbsElement*>(v) == Element;
}

bool IsAnyVar(const TAbsElement* Element, std::initializer_list<IT> Types) {
    for (IT t : Types)
        if (IsVar(Element, t)) return true;
    return false;
}

int32_t PredefinedAliasSize(const TAbsElement* Element, int32_t PointerSize) {
    using PKT = TPascalKindOfType;
    switch (Element->TypeKind()) {
    case PKT::ktInt8:
    case PKT::ktUInt8:
    case PKT::ktAnsiChar:
        return 1;
    case PKT::ktInt16:
    case PKT::ktUInt16:
    case PKT::ktWideChar:
        return 2;
    case PKT::ktInt32:
    case PKT::ktUInt32:
        return 4;
    case PKT::ktInt64:
    case PKT::ktUInt64:
        return 8;
    case PKT::ktPointer:
        return PointerSize;
    case PKT::ktFloat: {
        const std::string name = Element->Name();
        for (const char* dateType : {"TDateTime", "TDate", "TTime"})
            if (SameTextAscii(name, dateType)) return 8;
        return 0;
    }
    default:
        return 0;
    }
}

// The records of the System unit whose tables list the fields of a variant part one after another (and
// not always in their order), so that their fields do not add up to their size: known by name, with
// their sizes and alignments in bytes on 32-bit and 64-bit targets.
struct TSystemRecordRoom {
    const char* Name;
    int32_t Size32, Size64, Align32, Align64;
};

// A TVarData is a type word, three reserved words and the value (8 bytes, or on a 64-bit target a
// pointer and padding); a TVarRec a type byte and a pointer-sized value; a TMethod two pointers; a
// TGUID a Cardinal, two Words and eight Bytes.
constexpr TSystemRecordRoom kSystemRecords[] = {
    {"TVarData", 16, 24, 8, 8},
    {"TVarRec", 8, 16, 4, 8},
    {"TMethod", 8, 16, 4, 8},
    {"TGUID", 16, 16, 4, 4},
};

const TSystemRecordRoom* SystemRecordRoom(const TAbsElement* Element) {
    if (!Element->PreDefined() || !Element->IsExactlyType() ||
        Element->TypeKind() != TPascalKindOfType::ktRecord)
        return nullptr;
    const std::string name = Element->Name();
    for (const TSystemRecordRoom& r : kSystemRecords)
        if (SameTextAscii(name, r.Name)) return &r;
    return nullptr;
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
                    {IT::itCurrency, IT::itDouble, IT::itExtended, IT::itReal, IT::itReal48, IT::itSingle});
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
    if (IsAnyVar(Element, {IT::itAnsiChar, IT::itBoolean, IT::itByteBool, IT::itShortInt, IT::itByte}))
        size = 1;
    else if (IsAnyVar(Element, {IT::itSmallInt, IT::itWord, IT::itWideChar, IT::itWordBool}))
        size = 2;
    else if (IsAnyVar(Element, {IT::itCardinal, IT::itInteger, IT::itLongWord, IT::itLongInt}))
        size = 4;
    else if (IsAnyVar(Element, {IT::itInt64, IT::itUInt64}))
        size = 8;
    else if (IsVar(Element, IT::itChar))
        size = static_cast<int>(target) < static_cast<int>(TCompilerVersion::D2009Win) ? 1 : 2;
    else if (IsAnyVar(Element, {IT::itDouble, IT::itReal, IT::itComp, IT::itCurrency}))
        size = 8;
    else if (IsVar(Element, IT::itReal48))
        size = 6;
    else if (IsVar(Element, IT::itSingle))
        size = 4;
    else if (IsVar(Element, IT::itExtended))
        size = TargetExtendedSize(target); // 0 outside the three groups: the later rules apply
    // NOLINTEND(bugprone-branch-clone)
    if (size > 0) {
        Size = size;
        return true;
    }
    const TPascalKindOfType kind = Element->TypeKind();
    if (kind == TPascalKindOfType::ktAnsiString || kind == TPascalKindOfType::ktUnicodeString ||
        kind == TPascalKindOfType::ktWideString ||
        IsAnyVar(Element, {IT::itAnsiString, IT::itNativeInt, IT::itNativeUInt, IT::itPAnsiChar, IT::itPChar,
                           IT::itPointer, IT::itPWideChar, IT::itUnicodeString, IT::itWideString}) ||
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
    // A procedural type holds a code address; a method pointer (procedure of object) holds the object
    // besides, as a TMethod does; a reference to a routine is an interface.
    if (Element->IsExactlyType() && kind == TPascalKindOfType::ktProcedure) {
        const bool ofObject = static_cast<const TPascalType*>(Element)->RoutineIsOfObject() &&
                              !static_cast<const TPascalType*>(Element)->RoutineIsReference();
        Size = ofObject ? 2 * pointerSize : pointerSize;
        return true;
    }
    // A Variant is a TVarData.
    if (Element->IsExactlyType() && kind == TPascalKindOfType::ktVariant) {
        Size = pointerSize == 8 ? 24 : 16;
        return true;
    }
    if (const TSystemRecordRoom* room = SystemRecordRoom(Element)) {
        Size = pointerSize == 8 ? room->Size64 : room->Size32;
        return true;
    }
    if (Element->IsEnumType()) {
        Size = 1;
        return true;
    }
    if (Element->IsRecord() && Element->IsExactlyType()) {
        TRecordLayout layout;
        if (!LayOutRecord(*static_cast<const TPascalType*>(Element), layout)) return false;
        Size = layout.Size;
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

bool PredefinedTypeAlign(const TAbsElement* Element, int32_t& Align) {
    Align = 0;
    if (!Element) return false;
    const int32_t pointerSize = TargetPointerSize(PredefinedTarget());
    if (const TSystemRecordRoom* room = SystemRecordRoom(Element)) {
        Align = pointerSize == 8 ? room->Align64 : room->Align32;
        return true;
    }
    // A method pointer is two pointers, aligned as one.
    if (Element->IsExactlyType() && Element->TypeKind() == TPascalKindOfType::ktProcedure) {
        Align = pointerSize;
        return true;
    }
    if (Element->IsRecord() && Element->IsExactlyType()) {
        TRecordLayout layout;
        if (!LayOutRecord(*static_cast<const TPascalType*>(Element), layout)) return false;
        Align = layout.Align;
        return true;
    }
    int32_t size = 0;
    if (!PredefinedTypeSize(Element, size)) return false;
    Align = NaturalAlignment(size);
    return true;
}

TPascalType* PredefinedTypeOfKind(TPascalKindOfType Kind) {
    using PKT = TPascalKindOfType;
    switch (Kind) {
    case PKT::ktAnsiChar:
        return IntrinsicTypeVar(IT::itAnsiChar);
    case PKT::ktAnsiString:
        return IntrinsicTypeVar(IT::itAnsiString);
    case PKT::ktBoolean:
        return IntrinsicTypeVar(IT::itBoolean);
    case PKT::ktUInt8:
        return IntrinsicTypeVar(IT::itByte);
    case PKT::ktUInt32:
        return IntrinsicTypeVar(IT::itCardinal);
    case PKT::ktInt64:
        return IntrinsicTypeVar(IT::itInt64);
    case PKT::ktInt32:
        return IntrinsicTypeVar(IT::itInteger);
    case PKT::ktPAnsiChar:
        return IntrinsicTypeVar(IT::itPAnsiChar);
    case PKT::ktPointer:
        return IntrinsicTypeVar(IT::itPointer);
    case PKT::ktPWideChar:
        return IntrinsicTypeVar(IT::itPWideChar);
    case PKT::ktInt8:
        return IntrinsicTypeVar(IT::itShortInt);
    case PKT::ktInt16:
        return IntrinsicTypeVar(IT::itSmallInt);
    case PKT::ktUInt64:
        return IntrinsicTypeVar(IT::itUInt64);
    case PKT::ktUnicodeString:
        return IntrinsicTypeVar(IT::itUnicodeString);
    case PKT::ktUInt16:
        return IntrinsicTypeVar(IT::itWord);
    case PKT::ktWideString:
        return IntrinsicTypeVar(IT::itWideString);
    default:
        return nullptr;
    }
}

void ClearPredefinedTypes() {
    ClearPredefinedReferences();
}

} // namespace rux

// The built-in types of the analysed language per target (unit PTypes): which of the 38 names exist,
// with which kind, and the target facts that decide sizes (pointer size, size of Extended). Pure data
// about targets; the elements themselves are made by the builder (intrinsic_types.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/compiler_version.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

// The 38 built-in type names, in creation order (alphabetical, ignoring ASCII case).
enum class TIntrinsicType : uint8_t {
    itAnsiChar,
    itAnsiString,
    itBoolean,
    itByte,
    itByteBool,
    itCardinal,
    itChar,
    itComp,
    itCurrency,
    itDouble,
    itExtended,
    itInt64,
    itInteger,
    itLongBool,
    itLongInt,
    itLongWord,
    itNativeInt,
    itNativeUInt,
    itOpenString,
    itPAnsiChar,
    itPChar,
    itPointer,
    itPWideChar,
    itReal,
    itReal48,
    itShortInt,
    itShortString,
    itSingle,
    itSmallInt,
    itText,
    itTextFile,
    itUInt64,
    itUnicodeString,
    itVariant,
    itWideChar,
    itWideString,
    itWord,
    itWordBool,
};
inline constexpr int kTIntrinsicTypeCount = 38;
static_assert(static_cast<int>(TIntrinsicType::itWordBool) == kTIntrinsicTypeCount - 1);

std::string_view IntrinsicTypeName(TIntrinsicType t);

// The eight variants of the type list (A: all 38 with their base kinds; B to H: without some types or
// with other kinds for Char, PChar, NativeInt and NativeUInt).
enum class TIntrinsicTypeList : uint8_t { tlA, tlB, tlC, tlD, tlE, tlF, tlG, tlH };

struct TIntrinsicTypeDef {
    TIntrinsicType Type;
    TPascalKindOfType Kind;
};

// The list of a target; nothing for the targets before Delphi 2007, which have no built-in types.
std::optional<TIntrinsicTypeList> IntrinsicTypeListOf(TCompilerVersion Target);
// The types of a list, in creation order.
std::span<const TIntrinsicTypeDef> IntrinsicTypeDefs(TIntrinsicTypeList List);

// 2 for BP7 and D1, 8 for the targets whose names end in "64", 4 for all others.
int32_t TargetPointerSize(TCompilerVersion Target);
// 10, 8 or 16 by target; 0 where the target gives Extended no known size.
int32_t TargetExtendedSize(TCompilerVersion Target);

// The smallest integer kind that holds an integer literal (decimal with optional sign, or "$" and
// hexadecimal digits); ktUInt64 for a text that is no integer or lies outside the signed 64-bit range.
TPascalKindOfType SmallestIntegerKind(std::string_view Text);

} // namespace rux

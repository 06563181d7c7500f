#include "engine/predefined/intrinsic_type_lists.h"

#include <array>
#include <limits>
#include <vector>

namespace rux {

namespace {

using K = TPascalKindOfType;
using T = TIntrinsicType;
using L = TIntrinsicTypeList;

constexpr std::array<std::string_view, kTIntrinsicTypeCount> kNames = {
    "AnsiChar",   "AnsiString", "Boolean",   "Byte",       "ByteBool",      "Cardinal",    "Char",
    "Comp",       "Currency",   "Double",    "Extended",   "Int64",         "Integer",     "LongBool",
    "LongInt",    "LongWord",   "NativeInt", "NativeUInt", "OpenString",    "PAnsiChar",   "PChar",
    "Pointer",    "PWideChar",  "Real",      "Real48",     "ShortInt",      "ShortString", "Single",
    "SmallInt",   "Text",       "TextFile",  "UInt64",     "UnicodeString", "Variant",     "WideChar",
    "WideString", "Word",       "WordBool",
};

constexpr std::array<K, kTIntrinsicTypeCount> kBaseKinds = {
    K::ktAnsiChar,   K::ktAnsiString, K::ktBoolean,       K::ktUInt8,   K::ktBoolean,   K::ktUInt32,
    K::ktWideChar,   K::ktFloat,      K::ktFloat,         K::ktFloat,   K::ktFloat,     K::ktInt64,
    K::ktInt32,      K::ktBoolean,    K::ktInt32,         K::ktUInt32,  K::ktInt32,     K::ktUInt32,
    K::ktAnsiString, K::ktPAnsiChar,  K::ktPWideChar,     K::ktPointer, K::ktPWideChar, K::ktFloat,
    K::ktFloat,      K::ktInt8,       K::ktShortString,   K::ktFloat,   K::ktInt16,     K::ktFileTyped,
    K::ktFileTyped,  K::ktUInt64,     K::ktUnicodeString, K::ktVariant, K::ktWideChar,  K::ktWideString,
    K::ktUInt16,     K::ktBoolean,
};

constexpr T kNoAnsi[] = {T::itAnsiChar,  T::itAnsiString,  T::itOpenString,
                         T::itPAnsiChar, T::itShortString, T::itWideString};

std::vector<TIntrinsicTypeDef> MakeList(std::initializer_list<T> without,
                                        std::initializer_list<TIntrinsicTypeDef> kinds, bool noAnsi = false) {
    std::vector<TIntrinsicTypeDef> list;
    for (int i = 0; i < kTIntrinsicTypeCount; ++i) {
        const auto t = static_cast<T>(i);
        bool skip = false;
        for (T w : without)
            skip = skip || w == t;
        if (noAnsi)
            for (T w : kNoAnsi)
                skip = skip || w == t;
        if (skip) continue;
        K kind = kBaseKinds[static_cast<std::size_t>(i)];
        for (const TIntrinsicTypeDef& k : kinds)
            if (k.Type == t) kind = k.Kind;
        list.push_back({t, kind});
    }
    return list;
}

const std::array<std::vector<TIntrinsicTypeDef>, 8>& Lists() {
    static const std::array<std::vector<TIntrinsicTypeDef>, 8> lists = {
        MakeList({}, {}),
        MakeList({T::itComp, T::itCurrency, T::itReal48, T::itUnicodeString, T::itVariant},
                 {{T::itChar, K::ktAnsiChar}, {T::itPChar, K::ktPAnsiChar}}),
        MakeList({T::itUnicodeString}, {{T::itChar, K::ktAnsiChar}, {T::itPChar, K::ktPAnsiChar}}),
        MakeList({}, {{T::itNativeInt, K::ktInt64}, {T::itNativeUInt, K::ktUInt64}}),
        MakeList({}, {{T::itPChar, K::ktWideChar}}),
        MakeList({},
                 {{T::itNativeInt, K::ktInt64}, {T::itNativeUInt, K::ktUInt64}, {T::itPChar, K::ktWideChar}}),
        MakeList({}, {}, true),
        MakeList({}, {{T::itPChar, K::ktWideChar}}, true),
    };
    return lists;
}

// The list of every target from D2007Win (13) to D12OSXARM64 (117).
constexpr char kTargetLists[] = "CBAAA"
                                "ADA"
                                "ADA"
                                "EFAGG"
                                "ADAGHH"
                                "ADAGHH"
                                "ADAGHH"
                                "ADAGGHH" // 2007 .. XE8
                                "ADAGGHH"
                                "ADAGGHH"
                                "ADAGGHHD"
                                "ADAGGHHHDA"
                                "ADAGGHHHDA" // 10 .. 10.4
                                "ADAGGHHHDAA"
                                "ADAGGHHHDAA"; // 11, 12
static_assert(sizeof(kTargetLists) - 1 == 105);

constexpr int kFirstTarget = static_cast<int>(TCompilerVersion::D2007Win);

bool IsOneOf(TCompilerVersion v, std::initializer_list<TCompilerVersion> set) {
    for (TCompilerVersion x : set)
        if (x == v) return true;
    return false;
}

} // namespace

std::string_view IntrinsicTypeName(TIntrinsicType t) {
    const auto i = static_cast<std::size_t>(t);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<TIntrinsicTypeList> IntrinsicTypeListOf(TCompilerVersion Target) {
    const int v = static_cast<int>(Target);
    if (v < kFirstTarget || v >= kTCompilerVersionCount) return std::nullopt;
    return static_cast<L>(kTargetLists[v - kFirstTarget] - 'A');
}

std::span<const TIntrinsicTypeDef> IntrinsicTypeDefs(TIntrinsicTypeList List) {
    const auto i = static_cast<std::size_t>(List);
    if (i >= Lists().size()) return {};
    return Lists()[i];
}

int32_t TargetPointerSize(TCompilerVersion Target) {
    using V = TCompilerVersion;
    if (Target == V::BP7 || Target == V::D1) return 2;
    return IsOneOf(Target,
                   {V::DXE2Win64,    V::DXE3Win64,    V::DXE4Win64,     V::DXE5Win64,    V::DXE6Win64,
                    V::DXE7Win64,    V::DXE8Win64,    V::DXE8iOSDev64,  V::D10Win64,     V::D10iOSDev64,
                    V::D101Win64,    V::D101iOSDev64, V::D102Win64,     V::D102iOSDev64, V::D102Linux64,
                    V::D103Win64,    V::D103iOSDev64, V::D103Android64, V::D103Linux64,  V::D103OSX64,
                    V::D104Win64,    V::D104iOSDev64, V::D104Android64, V::D104Linux64,  V::D104OSX64,
                    V::D11Win64,     V::D11iOSDev64,  V::D11iOSSim64,   V::D11Android64, V::D11Linux64,
                    V::D11OSX64,     V::D11OSXARM64,  V::D12Win64,      V::D12iOSDev64,  V::D12iOSSim64,
                    V::D12Android64, V::D12Linux64,   V::D12OSX64,      V::D12OSXARM64})
               ? 8
               : 4;
}

int32_t TargetExtendedSize(TCompilerVersion Target) {
    using V = TCompilerVersion;
    const int v = static_cast<int>(Target);
    if (v >= static_cast<int>(V::D2) && v <= static_cast<int>(V::DXEWin)) return 10;
    if (IsOneOf(Target, {V::DXE2Win32, V::DXE3Win32, V::DXE4Win32, V::DXE5Win32, V::DXE6Win32, V::DXE7Win32,
                         V::DXE8Win32, V::D10Win32, V::D101Win32, V::D102Win32, V::D103Win32, V::D104Win32,
                         V::D11Win32, V::D12Win32}))
        return 10;
    if (IsOneOf(Target, {V::DXE2Win64, V::DXE3Win64, V::DXE4Win64, V::DXE5Win64, V::DXE6Win64, V::DXE7Win64,
                         V::DXE8Win64, V::D10Win64, V::D101Win64, V::D102Win64, V::D103Win64, V::D104Win64,
                         V::D11Win64, V::D12Win64}))
        return 8;
    if (IsOneOf(Target, {V::DXE4iOSSim,  V::DXE5iOSSim,  V::DXE6iOSSim, V::DXE7iOSSim,  V::DXE8iOSSim,
                         V::D10iOSSim,   V::D101iOSSim,  V::D102iOSSim, V::D103iOSSim,  V::D102Linux64,
                         V::D103Linux64, V::D104Linux64, V::D11Linux64, V::D12Linux64,  V::D103OSX64,
                         V::D104OSX64,   V::D11OSX64,    V::D12OSX64,   V::D11OSXARM64, V::D12OSXARM64}))
        return 16;
    return 0;
}

TPascalKindOfType SmallestIntegerKind(std::string_view Text) {
    // The standard conversion: an optional sign, then decimal digits or "$" and hexadecimal digits.
    std::size_t i = 0;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
        negative = Text[i] == '-';
        ++i;
    }
    const bool hex = i < Text.size() && Text[i] == '$';
    if (hex) ++i;
    if (i >= Text.size()) return K::ktUInt64;
    const uint64_t base = hex ? 16 : 10;
    uint64_t magnitude = 0;
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        uint64_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint64_t>(c) - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<uint64_t>(c) - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<uint64_t>(c) - 'A' + 10;
        else
            return K::ktUInt64;
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / base) return K::ktUInt64;
        magnitude = magnitude * base + digit;
    }
    // Outside the signed 64-bit range the conversion fails, hexadecimal texts included.
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (magnitude > kMaxPositive + (negative ? 1 : 0)) return K::ktUInt64;
    const int64_t value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    if (value >= -128 && value <= 127) return K::ktInt8;
    if (value >= 0 && value <= 255) return K::ktUInt8;
    if (value >= -32768 && value <= 32767) return K::ktInt16;
    if (value >= 0 && value <= 65535) return K::ktUInt16;
    if (value >= -2147483648LL && value <= 2147483647LL) return K::ktInt32;
    if (value >= 0 && value <= 4294967295LL) return K::ktUInt32;
    return K::ktInt64;
}

} // namespace rux

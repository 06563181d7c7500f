/*
 * Holds the built-in types of each target as constant tables and computes a few facts about sizes
 * and literals. A target is first turned into a list letter by IntrinsicTypeListOf, and
 * IntrinsicTypeDefs then gives the types of that list. The lists are built once, on first use, by
 * MakeList, which starts from the common names and kinds and applies the omissions and changed
 * kinds of each variant. The pointer size, the size of Extended and the kind of an integer literal
 * are worked out independently of these lists.
 */
#include "engine/predefined/intrinsic_type_lists.h"

#include <array>
#include <limits>
#include <vector>

namespace rux {

namespace {

using PKT = TPascalKindOfType;
using IT = TIntrinsicType;
using ITL = TIntrinsicTypeList;

// Indexed by TIntrinsicType, as is kBaseKinds, so both must follow the order of the enumeration:
// index 6 is itChar, "Char" and ktWideChar. A surplus entry does not compile, but a missing one
// would leave an empty name at the end without any error.
constexpr std::array<std::string_view, kTIntrinsicTypeCount> kNames = {
    "AnsiChar",   "AnsiString", "Boolean",   "Byte",       "ByteBool",      "Cardinal",    "Char",
    "Comp",       "Currency",   "Double",    "Extended",   "Int64",         "Integer",     "LongBool",
    "LongInt",    "LongWord",   "NativeInt", "NativeUInt", "OpenString",    "PAnsiChar",   "PChar",
    "Pointer",    "PWideChar",  "Real",      "Real48",     "ShortInt",      "ShortString", "Single",
    "SmallInt",   "Text",       "TextFile",  "UInt64",     "UnicodeString", "Variant",     "WideChar",
    "WideString", "Word",       "WordBool",
};

// The kinds of list A. The other lists state only where they differ, so a change here reaches
// every list that does not override the type.
constexpr std::array<PKT, kTIntrinsicTypeCount> kBaseKinds = {
    PKT::ktAnsiChar,   PKT::ktAnsiString,  PKT::ktBoolean,       PKT::ktUInt8,      PKT::ktBoolean,
    PKT::ktUInt32,     PKT::ktWideChar,    PKT::ktFloat,         PKT::ktFloat,      PKT::ktFloat,
    PKT::ktFloat,      PKT::ktInt64,       PKT::ktInt32,         PKT::ktBoolean,    PKT::ktInt32,
    PKT::ktUInt32,     PKT::ktInt32,       PKT::ktUInt32,        PKT::ktAnsiString, PKT::ktPAnsiChar,
    PKT::ktPWideChar,  PKT::ktPointer,     PKT::ktPWideChar,     PKT::ktFloat,      PKT::ktFloat,
    PKT::ktInt8,       PKT::ktShortString, PKT::ktFloat,         PKT::ktInt16,      PKT::ktFileTyped,
    PKT::ktFileTyped,  PKT::ktUInt64,      PKT::ktUnicodeString, PKT::ktVariant,    PKT::ktWideChar,
    PKT::ktWideString, PKT::ktUInt16,      PKT::ktBoolean,
};

// Left out together by lists G and H, which therefore hold 32 of the 38 types. WideString goes
// with the ANSI types, while UnicodeString and WideChar stay.
constexpr IT kNoAnsi[] = {IT::itAnsiChar,  IT::itAnsiString,  IT::itOpenString,
                          IT::itPAnsiChar, IT::itShortString, IT::itWideString};

// Builds one list in enumeration order. Omission wins over a changed kind, because a skipped type
// never reaches the lookup in kinds; if kinds named a type twice, the last entry would count.
std::vector<TIntrinsicTypeDef> MakeList(std::initializer_list<IT> without,
                                        std::initializer_list<TIntrinsicTypeDef> kinds, bool noAnsi = false) {
    std::vector<TIntrinsicTypeDef> list;
    for (int i = 0; i < kTIntrinsicTypeCount; ++i) {
        const auto t = static_cast<IT>(i);
        bool skip = false;
        for (IT w : without)
            skip = skip || w == t;
        if (noAnsi)
            for (IT w : kNoAnsi)
                skip = skip || w == t;
        if (skip) continue;
        PKT kind = kBaseKinds[static_cast<std::size_t>(i)];
        for (const TIntrinsicTypeDef& k : kinds)
            if (k.Type == t) kind = k.Kind;
        list.push_back({t, kind});
    }
    return list;
}

// The position in the array is the value of TIntrinsicTypeList, A to H, so the order must not
// change. The vectors are static and are not altered after construction, which keeps the spans
// given out by IntrinsicTypeDefs valid. As an example, list D takes NativeInt from its base kind
// ktInt32 to ktInt64.
const std::array<std::vector<TIntrinsicTypeDef>, 8>& Lists() {
    static const std::array<std::vector<TIntrinsicTypeDef>, 8> lists = {
        MakeList({}, {}),
        MakeList({IT::itComp, IT::itCurrency, IT::itReal48, IT::itUnicodeString, IT::itVariant},
                 {{IT::itChar, PKT::ktAnsiChar}, {IT::itPChar, PKT::ktPAnsiChar}}),
        MakeList({IT::itUnicodeString}, {{IT::itChar, PKT::ktAnsiChar}, {IT::itPChar, PKT::ktPAnsiChar}}),
        MakeList({}, {{IT::itNativeInt, PKT::ktInt64}, {IT::itNativeUInt, PKT::ktUInt64}}),
        MakeList({}, {{IT::itPChar, PKT::ktWideChar}}),
        MakeList({}, {{IT::itNativeInt, PKT::ktInt64},
                      {IT::itNativeUInt, PKT::ktUInt64},
                      {IT::itPChar, PKT::ktWideChar}}),
        MakeList({}, {}, true),
        MakeList({}, {{IT::itPChar, PKT::ktWideChar}}, true),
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
// The subtraction removes the terminating zero of the literal. The check matters because one
// letter lost or added in the middle would shift the list of every later target.
static_assert(sizeof(kTargetLists) - 1 == 105);

// Subtracted from a target's number to get its position in kTargetLists: target 13 reads position
// 0, the letter C, and target 117 reads position 104, the letter A.
constexpr int kFirstTarget = static_cast<int>(TCompilerVersion::D2007Win);

bool IsOneOf(TCompilerVersion v, std::initializer_list<TCompilerVersion> set) {
    for (TCompilerVersion x : set)
        if (x == v) return true;
    return false;
}

} // namespace

// A value outside the enumeration gives an empty name.
std::string_view IntrinsicTypeName(TIntrinsicType t) {
    const auto i = static_cast<std::size_t>(t);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

// Both bounds are tested before the table is read, so a target number outside it gives no list.
// The letter becomes the enumeration value by its distance from A, for example D - A = 3 = tlD.
std::optional<TIntrinsicTypeList> IntrinsicTypeListOf(TCompilerVersion Target) {
    const int v = static_cast<int>(Target);
    if (v < kFirstTarget || v >= kTCompilerVersionCount) return std::nullopt;
    return static_cast<ITL>(kTargetLists[v - kFirstTarget] - 'A');
}

std::span<const TIntrinsicTypeDef> IntrinsicTypeDefs(TIntrinsicTypeList List) {
    const auto i = static_cast<std::size_t>(List);
    // A value beyond the eight lists gives an empty span, the same as a list without types would.
    if (i >= Lists().size()) return {};
    return Lists()[i];
}

int32_t TargetPointerSize(TCompilerVersion Target) {
    using CV = TCompilerVersion;
    if (Target == CV::BP7 || Target == CV::D1) return 2;
    // A target missing from this list falls through to 4, so a new 64-bit target has to be entered
    // here.
    return IsOneOf(Target,
                   {CV::DXE2Win64,    CV::DXE3Win64,    CV::DXE4Win64,     CV::DXE5Win64,    CV::DXE6Win64,
                    CV::DXE7Win64,    CV::DXE8Win64,    CV::DXE8iOSDev64,  CV::D10Win64,     CV::D10iOSDev64,
                    CV::D101Win64,    CV::D101iOSDev64, CV::D102Win64,     CV::D102iOSDev64, CV::D102Linux64,
                    CV::D103Win64,    CV::D103iOSDev64, CV::D103Android64, CV::D103Linux64,  CV::D103OSX64,
                    CV::D104Win64,    CV::D104iOSDev64, CV::D104Android64, CV::D104Linux64,  CV::D104OSX64,
                    CV::D11Win64,     CV::D11iOSDev64,  CV::D11iOSSim64,   CV::D11Android64, CV::D11Linux64,
                    CV::D11OSX64,     CV::D11OSXARM64,  CV::D12Win64,      CV::D12iOSDev64,  CV::D12iOSSim64,
                    CV::D12Android64, CV::D12Linux64,   CV::D12OSX64,      CV::D12OSXARM64})
               ? 8
               : 4;
}

int32_t TargetExtendedSize(TCompilerVersion Target) {
    using CV = TCompilerVersion;
    const int v = static_cast<int>(Target);
    // A range test, which relies on the declaration order of TCompilerVersion: any value placed
    // between D2 and DXEWin gets 10 as well. The later targets are listed one by one.
    if (v >= static_cast<int>(CV::D2) && v <= static_cast<int>(CV::DXEWin)) return 10;
    if (IsOneOf(Target, {CV::DXE2Win32, CV::DXE3Win32, CV::DXE4Win32, CV::DXE5Win32, CV::DXE6Win32,
                         CV::DXE7Win32, CV::DXE8Win32, CV::D10Win32, CV::D101Win32, CV::D102Win32,
                         CV::D103Win32, CV::D104Win32, CV::D11Win32, CV::D12Win32}))
        return 10;
    if (IsOneOf(Target, {CV::DXE2Win64, CV::DXE3Win64, CV::DXE4Win64, CV::DXE5Win64, CV::DXE6Win64,
                         CV::DXE7Win64, CV::DXE8Win64, CV::D10Win64, CV::D101Win64, CV::D102Win64,
                         CV::D103Win64, CV::D104Win64, CV::D11Win64, CV::D12Win64}))
        return 8;
    if (IsOneOf(Target, {CV::DXE4iOSSim,  CV::DXE5iOSSim,  CV::DXE6iOSSim, CV::DXE7iOSSim,  CV::DXE8iOSSim,
                         CV::D10iOSSim,   CV::D101iOSSim,  CV::D102iOSSim, CV::D103iOSSim,  CV::D102Linux64,
                         CV::D103Linux64, CV::D104Linux64, CV::D11Linux64, CV::D12Linux64,  CV::D103OSX64,
                         CV::D104OSX64,   CV::D11OSX64,    CV::D12OSX64,   CV::D11OSXARM64, CV::D12OSXARM64}))
        return 16;
    // Reached by every target in none of the groups, among them the 64-bit iOS and Android targets
    // that have a pointer size of 8. Callers must treat 0 as unknown, not as a size.
    return 0;
}

// ktUInt64 is returned only for failure. A literal that converts but needs more than 32 bits gives
// ktInt64.
TPascalKindOfType SmallestIntegerKind(std::string_view Text) {
    // The standard conversion: an optional sign, then decimal digits or "$" and hexadecimal digits.
    std::size_t i = 0;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
        negative = Text[i] == '-';
        ++i;
    }
    // The sign comes before the dollar sign, so "-$80" is read as -128 and gives ktInt8.
    const bool hex = i < Text.size() && Text[i] == '$';
    if (hex) ++i;
    // Catches the empty text as well as a lone sign or dollar sign, which the loop would otherwise
    // take for zero.
    if (i >= Text.size()) return PKT::ktUInt64;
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
            return PKT::ktUInt64;
        // Tests before multiplying, since unsigned arithmetic would wrap silently. With base 10
        // and a magnitude of 1844674407370955161, a next digit of 5 just fits in 64 bits, while 6
        // lowers the quotient to 1844674407370955160 and is rejected.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / base) return PKT::ktUInt64;
        magnitude = magnitude * base + digit;
    }
    // Outside the signed 64-bit range the conversion fails, hexadecimal texts included.
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // The negative side reaches one further: "-9223372036854775808" is accepted, the same digits
    // without the sign are not.
    if (magnitude > kMaxPositive + (negative ? 1 : 0)) return PKT::ktUInt64;
    // Negating while still unsigned avoids signed overflow for the lowest value, whose magnitude
    // has no positive int64_t counterpart.
    const int64_t value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    // From here the order decides the result: widths ascend, and at each width the signed kind is
    // tried before the unsigned one. So 100 gives ktInt8, 200 ktUInt8, -200 ktInt16, 40000
    // ktUInt16 and 3000000000 ktUInt32.
    if (value >= -128 && value <= 127) return PKT::ktInt8;
    if (value >= 0 && value <= 255) return PKT::ktUInt8;
    if (value >= -32768 && value <= 32767) return PKT::ktInt16;
    if (value >= 0 && value <= 65535) return PKT::ktUInt16;
    if (value >= -2147483648LL && value <= 2147483647LL) return PKT::ktInt32;
    if (value >= 0 && value <= 4294967295LL) return PKT::ktUInt32;
    return PKT::ktInt64;
}

} // namespace rux

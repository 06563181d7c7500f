/*
 * Maps values of two vocabulary enums to their source names and back, using one constant table per
 * enum in which a name's position is the ordinal of its value. Reading a name is a bounds-checked
 * index and finding an ordinal is a linear scan of the same table, so both directions agree as
 * long as the table follows the enum's order. The public functions pick the table and leave the
 * work to two shared templates.
 */
#include "foundation/parser_vocabulary_names.h"

#include <array>
#include <cstddef>

namespace rux {

namespace {

// Names of the vocabulary values, in ordinal order.
constexpr std::array<std::string_view, kTPascalKindOfTypeCount> kKindNames = {
    "ktUnknown",
    "ktArrayStat",
    "ktArrayDyn",
    "ktBoolean",
    "ktAnsiChar",
    "ktWideChar",
    "ktClass",
    "ktClassRef",
    "ktClassUndefined",
    "ktDispInterface",
    "ktDispInterfaceUndefined",
    "ktEnum",
    "ktFileTyped",
    "ktFileUntyped",
    "ktFloat",
    "ktInterface",
    "ktInterfaceUndefined",
    "ktInt8",
    "ktInt16",
    "ktInt32",
    "ktInt64",
    "ktUInt8",
    "ktUInt16",
    "ktUInt32",
    "ktUInt64",
    "ktObject",
    "ktPAnsiChar",
    "ktPWideChar",
    "ktPointer",
    "ktProcedure",
    "ktRecord",
    "ktSimple",
    "ktSet",
    "ktAnsiString",
    "ktShortString",
    "ktUnicodeString",
    "ktWideString",
    "ktVariant",
    "ktSubRange",
};

// A value added to or moved in TPascalIdKind must be added or moved here too: a surplus name fails
// to compile, but a missing one just leaves an empty view at the end.
constexpr std::array<std::string_view, kTPascalIdKindCount> kIdKindNames = {
    "ikUnknown",
    "ikModule",
    "ikModuleBlock",
    "ikFunc",
    "ikProc",
    "ikConstructor",
    "ikClassConstructor",
    "ikClassDestructor",
    "ikClassFunc",
    "ikClassProc",
    "ikDestructor",
    "ikRecordConstructor",
    "ikRecordDestructor",
    "ikRecordFunc",
    "ikRecordProc",
    "ikOperator",
    "ikClassOperator",
    "ikRecordOperator",
    "ikDispInterfaceFunc",
    "ikDispInterfaceProc",
    "ikInterfaceFunc",
    "ikInterfaceProc",
    "ikConst",
    "ikLabel",
    "ikParam",
    "ikType",
    "ikVar",
    "ikClassField",
    "ikRecordField",
    "ikFieldInstance",
    "ikClassProp",
    "ikRecordProp",
    "ikDispInterfaceProp",
    "ikInterfaceProp",
    "ikPropInstance",
};

// The comparison is exact and case-sensitive: "ktArrayDyn" gives 2, "ktarraydyn" gives -1.
template <std::size_t N> int IndexOf(const std::array<std::string_view, N>& names, std::string_view s) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == s) return static_cast<int>(i);
    return -1;
}

template <std::size_t N, typename E>
std::string_view NameOf(const std::array<std::string_view, N>& names, E value) {
    // An enum variable can hold an ordinal that no enumerator has, such as 200, so the index is
    // checked before the table is read.
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view{};
}

} // namespace

std::string_view KindOfTypeName(TPascalKindOfType Kind) {
    return NameOf(kKindNames, Kind);
}
std::string_view IdKindName(TPascalIdKind Kind) {
    return NameOf(kIdKindNames, Kind);
}
int KindOfTypeOrdinal(std::string_view Name) {
    return IndexOf(kKindNames, Name);
}
int IdKindOrdinal(std::string_view Name) {
    return IndexOf(kIdKindNames, Name);
}

} // namespace rux

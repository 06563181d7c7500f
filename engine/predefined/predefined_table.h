// A parsed predefined entry table (format: entry_format.md): the entries of one intrinsic routine list
// or one System-unit table, in order, with owners and outer types resolved to entry indexes and every
// type name listed once. Parsed once per process from the embedded text; every run then only walks it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/predefined/intrinsic_routine.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

enum class TPredefEntryKind : uint8_t {
    pkVar,
    pkConst,
    pkType,
    pkRoot,
    pkField,
    pkMember,
    pkFunc,
    pkProc,
};
inline constexpr int kTPredefEntryKindCount = 8;

// How a type name is resolved: by lookup, or by one of the words with a fixed meaning.
enum class TPredefTypeWord : uint8_t {
    twLookup,
    twString,
    twFile,
    twArray,
    twSet,
    twPointer,
    twObject,
};

// The word of a type name (compared ignoring ASCII case); twLookup for every other name.
TPredefTypeWord PredefTypeWordOf(std::string_view name);

// One distinct type name of a table. Index 0 of a table's list is "no type".
struct TPredefTypeName {
    std::string_view Text;
    std::string Lower; // ASCII lower case, the lookup key
    TPredefTypeWord Word = TPredefTypeWord::twLookup;
};

struct TPredefParam {
    uint8_t Kind = 46; // TElementFlags ordinal, efValue_Param (46) .. efUntypedOut_Param (52)
    bool HasDefault = false;
    uint16_t Type = 0; // index into TypeNames, 0 = untyped
};

inline constexpr int16_t kNoSlot = -1;

struct TPredefEntry {
    TPredefEntryKind Kind = TPredefEntryKind::pkVar;
    TPascalKindOfType TypeKind = TPascalKindOfType::ktUnknown; // const, type, root
    TPascalIdKind IdKind = TPascalIdKind::ikUnknown;           // member
    bool Intrinsic = false;
    bool HasValue = false;
    bool ClassMethod = false;
    uint8_t Visibility = 0; // TElementFlags ordinal: efNone (0) or a member visibility (29 .. 36)
    uint8_t GenericCount = 0;
    int16_t Slot = kNoSlot; // TIntrinsicRoutine ordinal
    uint16_t Type = 0;      // variable and field type, function and member result: TypeNames index
    uint16_t Target = 0;    // what a pointer type points to, a class reference refers to: TypeNames
                            // index, 0 = not known
    int32_t Owner = -1;     // entry index of the owning type, -1 for none
    int32_t Outer = -1;     // entry index of the enclosing type of a nested type, -1 for none
    uint32_t FirstParam = 0;
    uint32_t ParamCount = 0;
    TDirectiveSet Directives;
    std::string_view Name;
    std::string_view Value;
};

struct TPredefTable {
    std::string Name;
    std::vector<TPredefEntry> Entries;
    std::vector<TPredefParam> Params;
    std::vector<TPredefTypeName> TypeNames;
    std::deque<std::string> Unescaped; // value texts that held escapes; stable addresses
    int Counts[kTPredefEntryKindCount] = {};

    int Count(TPredefEntryKind k) const { return Counts[static_cast<int>(k)]; }
};

// Parses Text (which must outlive the table: names are views into it). Raises ERuxError naming the
// table and the line for every malformed line, so that a broken data file never builds half a table.
TPredefTable ParsePredefTable(std::string_view Text, std::string_view TableName);

// The embedded table of that name ("system/d12_win64", "routines/win32_d12"), parsed on first use;
// nullptr when the engine has no such table. Safe to call from several threads.
const TPredefTable* FindPredefTable(std::string_view TableName);

// The names of every embedded table.
std::vector<std::string_view> EmbeddedPredefTableNames();

} // namespace rux

// Shared checks of the System-unit tables: the differences between two tables as a text, the figures of
// one table, the type names that find no type registered before their entry, and
// a build of a target's predefined identifiers in which table elements are found by kind and name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/predefined/intrinsic_routines.h"
#include "engine/predefined/predefined_dispatch.h"
#include "engine/predefined/predefined_table.h"
#include "foundation/ascii_case.h"
#include "foundation/compiler_version.h"
#include "foundation/parser_vocabulary_names.h"
#include "tests/predefined/predefined_world.h"
#include "tests/predefined/system_table_lines.h"

namespace rux::testing {

inline const TPredefTable& Table(std::string_view name) {
    return SystemTable(name);
}

// The differences between two tables as hunks of a longest common subsequence of their lines:
// "- line" for a line of A only, "+ line" for a line of B only, and before a hunk that only adds,
// "after <line>" naming the common line that the added lines follow.
inline std::string Differences(std::string_view a, std::string_view b) {
    std::string out, last = "(start)";
    std::vector<std::string> removed, added;
    auto flush = [&] {
        if (removed.empty() && added.empty()) return;
        if (removed.empty()) out += "after " + last + "\n";
        for (const std::string& r : removed)
            out += "- " + r + "\n";
        for (const std::string& s : added)
            out += "+ " + s + "\n";
        removed.clear();
        added.clear();
    };
    WalkLineDifferences(EntryLines(a), EntryLines(b), [&](TLineStep step, const std::string& line) {
        if (step == TLineStep::Common) {
            flush();
            last = line;
        } else {
            (step == TLineStep::Removed ? removed : added).push_back(line);
        }
    });
    flush();
    return out;
}

// Changes of a table by the numbers of its base entries, joined so that two statements of the same changes
// read alike: Removed[i] says that base entry i (from 1) is left out, Inserted[k] how many entries stand
// after base entry k (0: before the first). A run of left-out entries takes every entry inserted just
// before, among or just after it: "drop i-j" or "replace i-j by n"; other insertions read "after k insert
// n". The changes are joined by "; ".
inline std::string JoinedEdits(const std::vector<bool>& Removed, const std::vector<int>& Inserted) {
    std::string out;
    auto add = [&](std::string_view verb, std::string_view what, std::string_view word, int count) {
        if (!out.empty()) out += "; ";
        out.append(verb).append(" ").append(what);
        if (!word.empty()) out.append(" ").append(word).append(" ").append(std::to_string(count));
    };
    const std::size_t n = Removed.size() - 1;
    for (std::size_t k = 0; k <= n;) {
        if (k < n && Removed[k + 1]) {
            std::size_t last = k + 1;
            while (last < n && Removed[last + 1])
                ++last;
            int count = 0;
            for (std::size_t g = k; g <= last; ++g)
                count += Inserted[g];
            std::string range = std::to_string(k + 1);
            if (last > k + 1) range.append("-").append(std::to_string(last));
            if (count)
                add("replace", range, "by", count);
            else
                add("drop", range, "", 0);
            k = last + 1; // the gap after the run is taken, the entry after it is not left out
            continue;
        }
        if (Inserted[k]) add("after", std::to_string(k), "insert", Inserted[k]);
        ++k;
    }
    return out;
}

// The changes that turn table A into table B, by the numbers of A's entries, along a longest common
// subsequence of their lines.
inline std::string EditsByBaseNumber(std::string_view a, std::string_view b) {
    const std::vector<std::string> base = EntryLines(a);
    std::vector<bool> removed(base.size() + 1, false);
    std::vector<int> inserted(base.size() + 1, 0);
    std::size_t at = 0; // base entries passed
    WalkLineDifferences(base, EntryLines(b), [&](TLineStep step, const std::string&) {
        if (step == TLineStep::Added) {
            ++inserted[at];
            return;
        }
        ++at;
        if (step == TLineStep::Removed) removed[at] = true;
    });
    return JoinedEdits(removed, inserted);
}

// A list of changes to a base of Entries entries as a description states them, "drop i-j", "replace
// i-j by n" and "after k insert n" joined by "; ", with touching changes joined as above.
inline std::string JoinedEdits(std::size_t Entries, std::string_view Stated) {
    std::vector<bool> removed(Entries + 1, false);
    std::vector<int> inserted(Entries + 1, 0);
    std::istringstream in{std::string(Stated)};
    std::string edit;
    while (std::getline(in >> std::ws, edit, ';')) {
        std::istringstream words(edit);
        std::string verb, range, word;
        int count = 0;
        words >> verb >> range >> word >> count;
        const std::size_t dash = range.find('-');
        const std::size_t first = std::stoul(range.substr(0, dash));
        const std::size_t last = dash == std::string::npos ? first : std::stoul(range.substr(dash + 1));
        if (verb == "after") {
            inserted.at(first) += count;
            continue;
        }
        for (std::size_t i = first; i <= last; ++i)
            removed.at(i) = true;
        if (verb == "replace") inserted.at(last) += count;
    }
    return JoinedEdits(removed, inserted);
}

// Table B is its base A with exactly the stated changes.
inline void ExpectStatedEdits(std::string_view a, std::string_view b, std::string_view Stated) {
    SCOPED_TRACE(std::string(a) + " -> " + std::string(b));
    EXPECT_EQ(EditsByBaseNumber(a, b), JoinedEdits(EntryLines(a).size(), Stated));
}

// A table and the changes, in that form, that make it of a base.
struct TStatedEdits {
    const char* Table;
    const char* Edits;
};

inline void ExpectStatedEdits(std::string_view Base, std::span<const TStatedEdits> Cases) {
    for (const TStatedEdits& c : Cases)
        ExpectStatedEdits(Base, c.Table, c.Edits);
}

// Where a table starts and ends, which entries it records as AllocMem, Move and GetMemory, where its two
// roots stand, and its RTLVersion.
struct TTableFacts {
    const char* Table;
    const char* First;
    const char* Last;
    const char* LastValue; // value text of a last constant, or nullptr
    int AllocMem, Move, GetMemory;
    int TObject, IInterface; // 0: not checked
    const char* RTLVersion;
};

inline void ExpectTableFacts(const TTableFacts& c) {
    SCOPED_TRACE(c.Table);
    const TPredefTable& t = Table(c.Table);
    EXPECT_EQ(t.Entries.front().Name, std::string_view(c.First));
    EXPECT_EQ(t.Entries.back().Name, std::string_view(c.Last));
    if (c.LastValue) {
        EXPECT_EQ(t.Entries.back().Value, std::string_view(c.LastValue));
    }
    std::vector<std::pair<int, int16_t>> slots;
    std::vector<int> roots;
    int rtl = 0;
    for (std::size_t i = 0; i < t.Entries.size(); ++i) {
        const TPredefEntry& e = t.Entries[i];
        if (e.Slot != kNoSlot) slots.emplace_back(static_cast<int>(i) + 1, e.Slot);
        if (e.Kind == TPredefEntryKind::pkRoot) roots.push_back(static_cast<int>(i) + 1);
        if (e.Kind == TPredefEntryKind::pkConst && e.Name == "RTLVersion") {
            ++rtl;
            EXPECT_EQ(e.Value, std::string_view(c.RTLVersion));
        }
    }
    EXPECT_EQ(rtl, 1);
    const std::vector<std::pair<int, int16_t>> expected = {
        {c.AllocMem, static_cast<int16_t>(TIntrinsicRoutine::irAllocMem)},
        {c.Move, static_cast<int16_t>(TIntrinsicRoutine::irMove)},
        {c.GetMemory, static_cast<int16_t>(TIntrinsicRoutine::irGetMemory)},
    };
    EXPECT_EQ(slots, expected);
    // The stored entries are the top-level routines of these names.
    EXPECT_EQ(t.Entries[static_cast<std::size_t>(c.AllocMem - 1)].Name, "AllocMem");
    EXPECT_EQ(t.Entries[static_cast<std::size_t>(c.AllocMem - 1)].Kind, TPredefEntryKind::pkFunc);
    EXPECT_EQ(t.Entries[static_cast<std::size_t>(c.Move - 1)].Name, "Move");
    EXPECT_EQ(t.Entries[static_cast<std::size_t>(c.Move - 1)].Kind, TPredefEntryKind::pkProc);
    EXPECT_EQ(t.Entries[static_cast<std::size_t>(c.GetMemory - 1)].Name, "GetMemory");
    EXPECT_EQ(t.Entries[static_cast<std::size_t>(c.GetMemory - 1)].Kind, TPredefEntryKind::pkFunc);
    // Exactly two roots, TObject (a class) before IInterface (an interface), and before every class
    // and interface type.
    ASSERT_EQ(roots, (std::vector<int>{c.TObject, c.IInterface}));
    const TPredefEntry& obj = t.Entries[static_cast<std::size_t>(c.TObject - 1)];
    const TPredefEntry& intf = t.Entries[static_cast<std::size_t>(c.IInterface - 1)];
    EXPECT_EQ(obj.Name, "TObject");
    EXPECT_EQ(obj.TypeKind, TPascalKindOfType::ktClass);
    EXPECT_EQ(intf.Name, "IInterface");
    EXPECT_EQ(intf.TypeKind, TPascalKindOfType::ktInterface);
    for (std::size_t i = 0; i < t.Entries.size(); ++i) {
        const TPredefEntry& e = t.Entries[i];
        if (e.Kind != TPredefEntryKind::pkType) continue;
        if (e.TypeKind == TPascalKindOfType::ktClass) {
            EXPECT_GT(static_cast<int>(i) + 1, c.TObject) << e.Name;
        }
        if (e.TypeKind == TPascalKindOfType::ktInterface) {
            EXPECT_GT(static_cast<int>(i) + 1, c.IInterface) << e.Name;
        }
    }
}

struct TFigures {
    int Values = 0, Owned = 0, EnumMembers = 0;
    int ObjectMembers = 0, ObjectFields = 0, ObjectConsts = 0, InterfaceMembers = 0;
    int Generic = 0, Nested = 0;
    int UntypedVars = 0, UntypedFields = 0, UntypedFuncs = 0;
    std::map<TPascalKindOfType, int> TypeKinds;
    std::map<TPascalIdKind, int> MemberKinds;
    std::map<std::pair<TDirective, TPredefEntryKind>, int> Directives;
    std::map<std::string_view, int> FieldsAndMembers; // by owner
};

inline TFigures FiguresOf(const TPredefTable& t) {
    TFigures f;
    for (const TPredefEntry& e : t.Entries) {
        const TPredefEntry* owner = e.Owner >= 0 ? &t.Entries[static_cast<std::size_t>(e.Owner)] : nullptr;
        const bool ofObject =
            owner && owner->Kind == TPredefEntryKind::pkRoot && owner->TypeKind == TPascalKindOfType::ktClass;
        const bool ofInterface =
            owner && owner->Kind == TPredefEntryKind::pkRoot && owner->TypeKind != TPascalKindOfType::ktClass;
        switch (e.Kind) {
        case TPredefEntryKind::pkConst:
            f.Values += e.HasValue;
            f.Owned += owner != nullptr;
            f.EnumMembers += owner && owner->TypeKind == TPascalKindOfType::ktEnum;
            f.ObjectConsts += ofObject;
            break;
        case TPredefEntryKind::pkType:
            ++f.TypeKinds[e.TypeKind];
            f.Generic += e.GenericCount > 0;
            f.Nested += e.Outer >= 0;
            break;
        case TPredefEntryKind::pkField:
            f.ObjectFields += ofObject;
            f.UntypedFields += e.Type == 0;
            ++f.FieldsAndMembers[owner->Name];
            break;
        case TPredefEntryKind::pkMember:
            f.ObjectMembers += ofObject;
            f.InterfaceMembers += ofInterface;
            ++f.MemberKinds[e.IdKind];
            ++f.FieldsAndMembers[owner->Name];
            break;
        case TPredefEntryKind::pkVar:
            f.UntypedVars += e.Type == 0;
            break;
        case TPredefEntryKind::pkFunc:
            f.UntypedFuncs += e.Type == 0;
            break;
        default:
            break;
        }
        for (int d = 0; d < kTDirectiveCount; ++d)
            if (e.Directives.Contains(static_cast<TDirective>(d)))
                ++f.Directives[{static_cast<TDirective>(d), e.Kind}];
    }
    return f;
}

struct TFallback {
    int Entry;             // 1-based
    std::string_view Name; // the type name
    std::string Resolved;  // the type registered last before the entry
};

// Every use of a type name that neither a word of its own nor a type registered before its entry (the
// target's intrinsic types and T, as the build registers them, then the table's types and roots) bears.
inline std::vector<TFallback> Fallbacks(const TPredefTable& t, const std::vector<std::string>& before) {
    std::set<std::string> known;
    for (const std::string& n : before)
        known.insert(AsciiLowerCase(n));
    std::string last = before.back();
    std::vector<TFallback> out;
    auto use = [&](std::size_t entry, uint16_t type) {
        const TPredefTypeName& n = t.TypeNames[type];
        if (type == 0 || n.Word != TPredefTypeWord::twLookup || known.count(n.Lower)) return;
        out.push_back({static_cast<int>(entry) + 1, n.Text, last});
    };
    for (std::size_t i = 0; i < t.Entries.size(); ++i) {
        const TPredefEntry& e = t.Entries[i];
        if (e.Kind == TPredefEntryKind::pkVar || e.Kind == TPredefEntryKind::pkField) use(i, e.Type);
        for (uint32_t p = 0; p < e.ParamCount; ++p)
            use(i, t.Params[e.FirstParam + p].Type);
        const bool resultResolved =
            e.Kind == TPredefEntryKind::pkFunc ||
            (e.Kind == TPredefEntryKind::pkMember &&
             (e.IdKind == TPascalIdKind::ikClassFunc || e.IdKind == TPascalIdKind::ikRecordFunc ||
              e.IdKind == TPascalIdKind::ikInterfaceFunc || e.IdKind == TPascalIdKind::ikOperator));
        if (resultResolved) use(i, e.Type);
        if (e.Kind == TPredefEntryKind::pkType || e.Kind == TPredefEntryKind::pkRoot) {
            last = std::string(e.Name);
            if (e.GenericCount > 0) {
                last.push_back('<');
                last.append(std::to_string(e.GenericCount));
                last.push_back('>');
            }
            known.insert(AsciiLowerCase(last));
        }
    }
    return out;
}

inline std::map<std::string, std::vector<int>> EntriesByResolvedType(const std::vector<TFallback>& uses) {
    std::map<std::string, std::vector<int>> out;
    for (const TFallback& f : uses)
        if (out[f.Resolved].empty() || out[f.Resolved].back() != f.Entry) out[f.Resolved].push_back(f.Entry);
    return out;
}

// What Delphi 11 changed in the tables of Delphi 10.4: the version constants, two types, the pointer
// parameters of TMarshal, the UTF-8 routines and LoadResStringFunc.
inline constexpr char kDelphi11Head[] = R"(- const RTLVersion ktUnknown intr - "34.00"
+ const RTLVersion ktUnknown intr - "35.00"
+ const RTLVersion111 ktUnknown intr - -
+ const RTLVersion112 ktUnknown intr - -
+ const RTLVersion113 ktUnknown intr - -
after type TCustomAttribute ktClass pre 0 -
+ type TCustomAttributeClass ktClassRef pre 0 - TCustomAttribute
after type TClassHelperBaseClass ktClassRef pre 0 - TClassHelperBase
+ type TNoRefCountObject ktClass pre 0 -
)";
inline constexpr char kDelphi11Marshal[] =
    R"(- member ikClassProc Copy TMarshal (TArray<Byte>;Integer;TPtrWrapper;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TPtrWrapper;TArray<Byte>;Integer;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TArray<Char>;Integer;TPtrWrapper;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TPtrWrapper;TArray<Char>;Integer;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TArray<Word>;Integer;TPtrWrapper;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TPtrWrapper;TArray<Word>;Integer;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TArray<ShortInt>;Integer;TPtrWrapper;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TPtrWrapper;TArray<ShortInt>;Integer;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TArray<SmallInt>;Integer;TPtrWrapper;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TPtrWrapper;TArray<SmallInt>;Integer;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TArray<Integer>;Integer;TPtrWrapper;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TPtrWrapper;TArray<Integer>;Integer;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TArray<Int64>;Integer;TPtrWrapper;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TPtrWrapper;TArray<Int64>;Integer;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TArray<TPtrWrapper>;Integer;TPtrWrapper;Integer) puborpub class overload -
- member ikClassProc Copy TMarshal (TPtrWrapper;TArray<TPtrWrapper>;Integer;Integer) puborpub class overload -
- member ikClassFunc ReadByte TMarshal (TPtrWrapper;NativeInt=) puborpub class - Byte
- member ikClassFunc ReadInt16 TMarshal (TPtrWrapper;NativeInt=) puborpub class - SmallInt
- member ikClassFunc ReadInt32 TMarshal (TPtrWrapper;NativeInt=) puborpub class - Integer
- member ikClassFunc ReadInt64 TMarshal (TPtrWrapper;NativeInt=) puborpub class - Int64
- member ikClassFunc ReadPtr TMarshal (TPtrWrapper;NativeInt=) puborpub class - TPtrWrapper
- member ikClassProc WriteByte TMarshal (TPtrWrapper;NativeInt;Byte) puborpub class overload -
- member ikClassProc WriteInt16 TMarshal (TPtrWrapper;NativeInt;SmallInt) puborpub class overload -
- member ikClassProc WriteInt32 TMarshal (TPtrWrapper;NativeInt;Integer) puborpub class overload -
- member ikClassProc WriteInt64 TMarshal (TPtrWrapper;NativeInt;Int64) puborpub class overload -
- member ikClassProc WritePtr TMarshal (TPtrWrapper;NativeInt;TPtrWrapper) puborpub class overload -
- member ikClassProc WriteByte TMarshal (TPtrWrapper;Byte) puborpub class overload -
- member ikClassProc WriteInt16 TMarshal (TPtrWrapper;SmallInt) puborpub class overload -
- member ikClassProc WriteInt32 TMarshal (TPtrWrapper;Integer) puborpub class overload -
- member ikClassProc WriteInt64 TMarshal (TPtrWrapper;Int64) puborpub class overload -
- member ikClassProc WritePtr TMarshal (TPtrWrapper;TPtrWrapper) puborpub class overload -
- member ikClassProc Move TMarshal (TPtrWrapper;TPtrWrapper;NativeInt) puborpub class - -
+ member ikClassProc Copy TMarshal (const:TArray<Byte>;Integer;TPtrWrapper;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TPtrWrapper;var:TArray<Byte>;Integer;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TArray<Char>;Integer;TPtrWrapper;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TPtrWrapper;var:TArray<Char>;Integer;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TArray<Word>;Integer;TPtrWrapper;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TPtrWrapper;var:TArray<Word>;Integer;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TArray<ShortInt>;Integer;TPtrWrapper;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TPtrWrapper;var:TArray<ShortInt>;Integer;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TArray<SmallInt>;Integer;TPtrWrapper;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TPtrWrapper;var:TArray<SmallInt>;Integer;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TArray<Integer>;Integer;TPtrWrapper;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TPtrWrapper;var:TArray<Integer>;Integer;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TArray<Int64>;Integer;TPtrWrapper;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TPtrWrapper;var:TArray<Int64>;Integer;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TArray<TPtrWrapper>;Integer;TPtrWrapper;Integer) puborpub class overload -
+ member ikClassProc Copy TMarshal (const:TPtrWrapper;TArray<TPtrWrapper>;Integer;Integer) puborpub class overload -
+ member ikClassFunc ReadByte TMarshal (const:TPtrWrapper;NativeInt=) puborpub class - Byte
+ member ikClassFunc ReadInt16 TMarshal (const:TPtrWrapper;NativeInt=) puborpub class - SmallInt
+ member ikClassFunc ReadInt32 TMarshal (const:TPtrWrapper;NativeInt=) puborpub class - Integer
+ member ikClassFunc ReadInt64 TMarshal (const:TPtrWrapper;NativeInt=) puborpub class - Int64
+ member ikClassFunc ReadPtr TMarshal (const:TPtrWrapper;NativeInt=) puborpub class - TPtrWrapper
+ member ikClassProc WriteByte TMarshal (const:TPtrWrapper;NativeInt;Byte) puborpub class overload -
+ member ikClassProc WriteInt16 TMarshal (const:TPtrWrapper;NativeInt;SmallInt) puborpub class overload -
+ member ikClassProc WriteInt32 TMarshal (const:TPtrWrapper;NativeInt;Integer) puborpub class overload -
+ member ikClassProc WriteInt64 TMarshal (const:TPtrWrapper;NativeInt;Int64) puborpub class overload -
+ member ikClassProc WritePtr TMarshal (const:TPtrWrapper;NativeInt;const:TPtrWrapper) puborpub class overload -
+ member ikClassProc WriteByte TMarshal (const:TPtrWrapper;Byte) puborpub class overload -
+ member ikClassProc WriteInt16 TMarshal (const:TPtrWrapper;SmallInt) puborpub class overload -
+ member ikClassProc WriteInt32 TMarshal (const:TPtrWrapper;Integer) puborpub class overload -
+ member ikClassProc WriteInt64 TMarshal (const:TPtrWrapper;Int64) puborpub class overload -
+ member ikClassProc WritePtr TMarshal (const:TPtrWrapper;const:TPtrWrapper) puborpub class overload -
+ member ikClassProc Move TMarshal (const:TPtrWrapper;const:TPtrWrapper;NativeInt) puborpub class - -
)";
inline constexpr char kDelphi11Utf8[] = R"(- func UTF8ToString (const:array) UnicodeString overload pre -
+ func UTF8ToString (const:array) UnicodeString deprecated,overload pre -
+ func UTF8ArrayToString (const:array) UnicodeString overload pre -
+ func UTF8IdentToString (const:_PShortStr) UnicodeString - pre -
+ func UTF8IdentStringCompare (const:_PShortStr;const:UnicodeString) Boolean - pre -
+ func UTF8IdentIdentCompare (const:_PShortStr;const:_PShortStr) Boolean - pre -
+ func UTF8IdentLength (const:UnicodeString) Integer - pre -
)";

// What an element of a target's table resolves its type, a parameter's type or its result to.
struct TResolvedCase {
    TCompilerVersion Target;
    const char* Element; // as SystemTableWorld::Element takes it
    int Param;           // -1: the element's own type or result
    TPascalKindOfType Kind;
    const char* Type; // exact name of the type, "#n" for its n-th registration; nullptr: none
};

// A type name that a target's table registers Registrations times, the last with the kind Later.
struct TTwiceCase {
    TCompilerVersion Target;
    const char* Name;
    int Registrations;
    TPascalKindOfType Later;
};

// Names that a target's table declares and names that it does not.
struct TPresenceCase {
    TCompilerVersion Target;
    std::vector<const char*> Present, Absent;
};

// How many type-name uses of a target's table find no type, and how many names they are.
struct TFallbackTotals {
    TCompilerVersion Target;
    int Uses, Names;
};

// A run in which the predefined identifiers of a target are built, with the table's elements found by
// kind and name.
class SystemTableWorld : public PredefinedWorld {
protected:
    void Rebuild(TCompilerVersion Target) {
        EndRun();
        StartRun();
        Build(Target);
    }
    // The names of the types that the build registers before the System table of Target.
    std::vector<std::string> TypesBeforeTable(TCompilerVersion Target) {
        Rebuild(Target);
        const TPredefTable& t = Table(SystemUnitTableName(Target));
        const int own = t.Count(TPredefEntryKind::pkType) + t.Count(TPredefEntryKind::pkRoot);
        std::vector<std::string> names;
        for (int i = 0; i < Lists.TypesList->NumItems() - own; ++i)
            names.push_back(Lists.TypesList->GetListValue(i)->Name());
        return names;
    }
    std::vector<TFallback> FallbacksOf(TCompilerVersion Target) {
        return Fallbacks(Table(SystemUnitTableName(Target)), TypesBeforeTable(Target));
    }
    // The n-th table element of a list with that name (intrinsic elements left out).
    TAbsElement* Nth(const TIdList& list, std::string_view name, int nth) const {
        for (TAbsElement* e : list)
            if (!e->Intrinsic() && e->Name() == name && nth-- == 0) return e;
        return nullptr;
    }
    // A field, or the n-th member of that name, of the first type named Owner.
    TAbsElement* MemberOf(std::string_view owner, std::string_view name, int nth) const {
        const TPascalType* type = Type(owner);
        if (!type) return nullptr;
        for (const TMembers* list : {&type->Members(), &type->ClassMembers()})
            for (TAbsBaseElement* e : list->Items())
                if (e->Name() == name && nth-- == 0) return e;
        return nullptr;
    }
    // "var X", "func X", "proc X", "field T.X" or "member T.X", with "#n" for the n-th of the name.
    TAbsElement* Element(std::string_view path) const {
        const std::size_t blank = path.find(' ');
        const std::string_view kind = path.substr(0, blank);
        std::string_view name = path.substr(blank + 1);
        int nth = 0;
        if (const std::size_t hash = name.find('#'); hash != std::string_view::npos) {
            nth = std::stoi(std::string(name.substr(hash + 1)));
            name = name.substr(0, hash);
        }
        if (kind == "var") return Nth(*Lists.VarsList, name, nth);
        if (kind == "func") return Nth(*Lists.FuncsList, name, nth);
        if (kind == "proc") return Nth(*Lists.ProcsList, name, nth);
        const std::size_t dot = name.find('.');
        return MemberOf(name.substr(0, dot), name.substr(dot + 1), nth);
    }
    // Each case, building its target when it differs from the case before.
    void ExpectResolvedCases(std::span<const TResolvedCase> Cases) {
        TCompilerVersion built = TCompilerVersion::BP7;
        for (const TResolvedCase& c : Cases) {
            SCOPED_TRACE(CompilerDisplayName(c.Target) + ": " + c.Element + " " + std::to_string(c.Param));
            if (c.Target != built) {
                Rebuild(c.Target);
                built = c.Target;
            }
            ExpectResolved(c.Element, c.Param, c.Kind, c.Type);
        }
    }
    // Every use of such a name resolves to the first registration; the name-key slot holds the last.
    void ExpectRegisteredTwice(std::span<const TTwiceCase> Cases) {
        for (const TTwiceCase& c : Cases) {
            SCOPED_TRACE(CompilerDisplayName(c.Target) + ": " + c.Name);
            Rebuild(c.Target);
            EXPECT_EQ(Count(*Lists.TypesList, c.Name), c.Registrations);
            TPascalType* later = Type(c.Name, c.Registrations - 1);
            ASSERT_NE(later, nullptr);
            EXPECT_EQ(ByName(c.Name), later);
            EXPECT_EQ(later->PasTypeKind(), c.Later);
            if (c.Registrations == 2) {
                EXPECT_EQ(Type(c.Name, 0)->PasTypeKind(), TPascalKindOfType::ktUnknown);
            }
        }
    }
    void ExpectPresence(std::span<const TPresenceCase> Cases) {
        for (const TPresenceCase& c : Cases) {
            SCOPED_TRACE(CompilerDisplayName(c.Target));
            Rebuild(c.Target);
            for (const char* name : c.Present) {
                const TAbsElement* e = ByName(name);
                EXPECT_TRUE(e && e->PreDefined() && e->ModuleIndex() == 1) << name;
            }
            for (const char* name : c.Absent)
                EXPECT_EQ(ByName(name), nullptr) << name;
        }
    }
    void ExpectFallbackTotals(std::span<const TFallbackTotals> Cases) {
        for (const TFallbackTotals& c : Cases) {
            SCOPED_TRACE(CompilerDisplayName(c.Target));
            const std::vector<TFallback> uses = FallbacksOf(c.Target);
            std::set<std::string_view> names;
            for (const TFallback& f : uses)
                names.insert(f.Name);
            EXPECT_EQ(static_cast<int>(uses.size()), c.Uses);
            EXPECT_EQ(static_cast<int>(names.size()), c.Names);
        }
    }
    // The element, a parameter of it (Param from 0) or its result (Param -1 on a function) has the kind
    // Kind and the type Type: its exact name, "#n" for the n-th registration of that name, nullptr for
    // no type.
    void ExpectResolved(std::string_view Path, int Param, TPascalKindOfType Kind,
                        const char* TypeName) const {
        TAbsElement* e = Element(Path);
        ASSERT_NE(e, nullptr) << Path;
        const TAbsTypedElement* typed = nullptr;
        if (Param >= 0) {
            ASSERT_TRUE(e->IsSubprog()) << Path;
            ASSERT_LT(Param, static_cast<const TAbsSubprog*>(e)->NumParameters()) << Path;
            typed = static_cast<const TAbsSubprog*>(e)->GetParam(Param);
        } else if (e->IsAnyFunction()) {
            typed = static_cast<const TPascalFunction*>(e)->ResultVar();
        } else {
            ASSERT_TRUE(e->IsTyped()) << Path;
            typed = static_cast<const TAbsTypedElement*>(e);
        }
        EXPECT_EQ(typed->PasTypeKind(), Kind)
            << Path << ": " << (typed->PasType() ? typed->PasType()->Name() : "-") << " "
            << KindOfTypeName(typed->PasTypeKind());
        if (!TypeName) {
            EXPECT_EQ(typed->PasType(), nullptr) << Path;
            return;
        }
        std::string_view name = TypeName;
        int nth = 0;
        if (const std::size_t hash = name.find('#'); hash != std::string_view::npos) {
            nth = name[hash + 1] - '0';
            name = name.substr(0, hash);
        }
        ASSERT_NE(Type(name, nth), nullptr) << name;
        EXPECT_EQ(typed->PasType(), Type(name, nth))
            << Path << ": " << (typed->PasType() ? typed->PasType()->Name() : "-");
    }
};

} // namespace rux::testing

// The System tables of Delphi 2007 to XE6 held against what their descriptions state: where each starts
// and ends and where it records its routines, the shares of the master row list that the tables of
// Delphi 2007 to XE3 are drawn from, the statistics of the declaration lists, the entry numbers that the
// descriptions give, the references that fall back to the type made last, and the tables that differ from
// another one only by a stated list of entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/elements/element_class.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/predefined/intrinsic_routines.h"
#include "engine/predefined/predefined_dispatch.h"
#include "engine/predefined/predefined_table.h"
#include "foundation/ascii_case.h"
#include "foundation/compiler_version.h"
#include "foundation/string_table.h"
#include "tests/predefined/predefined_world.h"
#include "tests/predefined/system_table_lines.h"

namespace rux {
namespace {

using PEK = TPredefEntryKind;
using CV = TCompilerVersion;

using testing::EntryLines;
using testing::TLineStep;

// Hands back a reference to the shared table, so a caller can keep it for a whole loop and index
// Entries, Params and TypeNames without a copy being made here.
const TPredefTable& Table(std::string_view name) {
    return testing::SystemTable(name);
}

// Scans from the front and stops at the first entry whose Slot matches, so a second entry with the
// same slot would go unnoticed here; the slot count in the first test covers that. The result is
// 1-based, as in the descriptions: a match at index 500 yields 501, the AllocMem number of
// system/d2007_win.
int EntryOfSlot(const TPredefTable& t, TIntrinsicRoutine r) {
    for (std::size_t i = 0; i < t.Entries.size(); ++i)
        if (t.Entries[i].Slot == static_cast<int16_t>(r)) return static_cast<int>(i) + 1;
    // Entry numbers start at 1, so 0 can't be mistaken for a position and fails against the
    // positive numbers in the cases.
    return 0;
}

// First and last entries, the recorded routines and the roots (1-based entry numbers), and the
// version constant, for every target.
TEST(SystemTablesD2007ToXE6, StartEndRootsRecordedRoutinesAndVersion) {
    // One row per target. Table is both the name that the dispatch has to yield for Target and the
    // key under which the test then loads the table itself.
    struct TCase {
        CV Target;
        const char* Table;
        PEK FirstKind;
        const char* First;
        const char* Last;
        // AllocMem, Move and GetMemory are the positions of entries that carry a slot, while
        // TObject and IInterface are the positions of the pkRoot entries. All five are 1-based, so
        // an index from the loop needs 1 added before it is compared.
        int AllocMem, Move, GetMemory, TObject, IInterface;
        // Kept as text because an entry holds its value as text: "18.00" must match character for
        // character, with the trailing zeros.
        const char* RTLVersion;
    };
    // A target is given by its own row even where neighbours share most numbers. Delphi 2007 Win32
    // and .NET, for example, have the same roots (81 and 135) and version text but differ in all
    // three routine positions.
    const TCase cases[] = {
        {CV::D2007Win, "system/d2007_win", PEK::pkVar, "ModuleIsLib", "SetMultiByteConversionCodePage", 501,
         554, 660, 81, 135, "18.00"},
        {CV::D2007NET, "system/d2007_net", PEK::pkVar, "ModuleIsLib", "SetLastError", 499, 538, 644, 81, 135,
         "18.00"},
        {CV::D2009Win, "system/d2009_win", PEK::pkVar, "ModuleIsLib", "SetMultiByteConversionCodePage", 611,
         664, 800, 97, 205, "20.00"},
        {CV::D2010Win, "system/d2010_win", PEK::pkVar, "ModuleIsLib", "UnloadDelayLoadedDLL", 629, 682, 826,
         106, 214, "21.00"},
        {CV::DXEWin, "system/dxe_win", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 651, 705, 869,
         107, 234, "22.00"},
        {CV::DXE2Win32, "system/dxe2_win32", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 735, 796,
         1011, 168, 299, "23.00"},
        {CV::DXE2Win64, "system/dxe2_win64", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 738, 799,
         1017, 172, 304, "23.00"},
        {CV::DXE2OSX, "system/dxe2_osx", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 698, 759, 979, 119, 250,
         "23.00"},
        {CV::DXE3Win32, "system/dxe3_win32", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 830, 891,
         1129, 172, 309, "24.00"},
        {CV::DXE3Win64, "system/dxe3_win64", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 834, 895,
         1136, 176, 314, "24.00"},
        {CV::DXE3OSX, "system/dxe3_osx", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 793, 854, 1097, 123, 260,
         "24.00"},
        {CV::DXE4Win32, "system/dxe4_win32", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 834, 895,
         1150, 172, 317, "25.00"},
        {CV::DXE4Win64, "system/dxe4_win64", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 838, 899,
         1157, 176, 322, "25.00"},
        {CV::DXE4OSX, "system/dxe4_osx", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 797, 858, 1118, 123, 268,
         "25.00"},
        {CV::DXE4iOSDev, "system/dxe4_iosdev", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 768, 829, 1099, 124,
         277, "25.00"},
        {CV::DXE4iOSSim, "system/dxe4_iossim", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 795, 856, 1116, 125,
         278, "25.00"},
        {CV::DXE5Win32, "system/dxe5_win32", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 837, 898,
         1153, 172, 319, "26.00"},
        {CV::DXE5Win64, "system/dxe5_win64", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 844, 905,
         1163, 176, 327, "26.00"},
        {CV::DXE5OSX, "system/dxe5_osx", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 799, 860, 1120, 123, 270,
         "26.00"},
        {CV::DXE5iOSDev, "system/dxe5_iosdev", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 774, 835, 1107, 125,
         283, "26.00"},
        {CV::DXE5iOSSim, "system/dxe5_iossim", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 797, 858, 1118, 125,
         280, "26.00"},
        {CV::DXE5Android, "system/dxe5_android", PEK::pkConst, "ExeBaseAddress", "LibICUSuffix", 773, 835,
         1114, 123, 281, "26.00"},
        {CV::DXE6Win32, "system/dxe6_win32", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 837, 898,
         1153, 172, 319, "27.00"},
        {CV::DXE6Win64, "system/dxe6_win64", PEK::pkVar, "ModuleIsLib", "UnicodeFromLocaleChars", 844, 905,
         1160, 176, 327, "27.00"},
        {CV::DXE6OSX, "system/dxe6_osx", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 799, 860, 1120, 123, 270,
         "27.00"},
        {CV::DXE6iOSDev, "system/dxe6_iosdev", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 770, 831, 1102, 125,
         283, "27.00"},
        {CV::DXE6iOSSim, "system/dxe6_iossim", PEK::pkConst, "ExeBaseAddress", "CP_UTF8", 793, 854, 1114, 125,
         280, "27.00"},
        {CV::DXE6Android, "system/dxe6_android", PEK::pkConst, "ExeBaseAddress", "LibICUSuffix", 770, 832,
         1110, 124, 282, "27.00"},
    };
    // The failures inside are non-fatal EXPECTs, so one wrong table doesn't keep the later ones
    // from being checked.
    for (const TCase& c : cases) {
        // Adds the table name to the failure messages of this pass; without it a failing line
        // number would be the same for each target.
        SCOPED_TRACE(c.Table);
        EXPECT_EQ(SystemUnitTableName(c.Target), c.Table);
        // Loaded by the expected name and not by the dispatched one, so a wrong dispatch shows up
        // as a single failure above and the entries are still held against the right table.
        const TPredefTable& t = Table(c.Table);
        // front() and back() require a table with at least one entry.
        EXPECT_EQ(t.Entries.front().Kind, c.FirstKind);
        EXPECT_EQ(t.Entries.front().Name, c.First);
        EXPECT_EQ(t.Entries.back().Name, c.Last);
        // These three pin down where each slot sits; the loop below then checks that the entries
        // with a slot are of the right kind and name, and that there are no more of them.
        EXPECT_EQ(EntryOfSlot(t, TIntrinsicRoutine::irAllocMem), c.AllocMem);
        EXPECT_EQ(EntryOfSlot(t, TIntrinsicRoutine::irMove), c.Move);
        EXPECT_EQ(EntryOfSlot(t, TIntrinsicRoutine::irGetMemory), c.GetMemory);
        // roots is more than a tally: inside the loop its current value tells whether the entry at
        // hand is the first or the second root.
        int slots = 0, roots = 0, versions = 0;
        for (std::size_t i = 0; i < t.Entries.size(); ++i) {
            const TPredefEntry& e = t.Entries[i];
            // kNoSlot marks an entry that records no routine, so its Slot must not be cast to
            // TIntrinsicRoutine.
            if (e.Slot != kNoSlot) {
                ++slots;
                // The recorded routine is the global one of that name, never a member.
                EXPECT_TRUE(e.Kind == PEK::pkFunc || e.Kind == PEK::pkProc) << e.Name;
                // Ties the slot number to the name: an entry at the right position but with
                // another routine's slot fails here.
                EXPECT_EQ(e.Name, IntrinsicRoutineName(static_cast<TIntrinsicRoutine>(e.Slot)));
            }
            // The count goes up before the comparisons, so it is 1 at the first root and 2 at the
            // second. This also fixes their order, TObject before IInterface.
            if (e.Kind == PEK::pkRoot) {
                ++roots;
                // For system/dxe6_android the first root is met at i = 123, giving 124, and the
                // second at i = 281, giving 282. A third root would be compared with the
                // IInterface number as well and fail.
                EXPECT_EQ(static_cast<int>(i) + 1, roots == 1 ? c.TObject : c.IInterface);
                EXPECT_EQ(e.Name, roots == 1 ? "TObject" : "IInterface");
            }
            // Both kind and name are required, so an entry of another kind with this name is not
            // taken for the version constant.
            if (e.Kind == PEK::pkConst && e.Name == "RTLVersion") {
                ++versions;
                EXPECT_TRUE(e.HasValue);
                EXPECT_EQ(e.Value, c.RTLVersion);
            }
        }
        // Together with the three lookups above, exactly three slots means one entry for each of
        // the routines and none for any other.
        EXPECT_EQ(slots, 3);
        EXPECT_EQ(roots, 2);
        // If no RTLVersion constant existed, the two checks on its value would never run; the
        // count turns that into a failure, and it catches a second one too.
        EXPECT_EQ(versions, 1);
    }
}

// Counts by entry kind of a stretch of a table: var, const, type, root, field, member, func, proc.
using TKindCounts = std::array<int, kTPredefEntryKindCount>;

// Tallies the entries from index from up to, but not including, from + count. The kind's enum
// value serves directly as the array index, so the order of the figures is that of
// TPredefEntryKind. from is 0-based here, and the range must lie inside the table because the
// indexing is unchecked; a count of 0 gives all zeros.
TKindCounts CountKinds(const TPredefTable& t, int from, int count) {
    TKindCounts c{};
    for (int i = from; i < from + count; ++i)
        ++c[static_cast<std::size_t>(t.Entries[static_cast<std::size_t>(i)].Kind)];
    return c;
}

// The tables of Delphi 2007 to XE3 are drawn from one master row list of seven stretches; each table
// holds the rows of each stretch that name its target, so a table falls into seven runs of the stated
// lengths, and the runs hold the stated entries by kind.
TEST(SystemTablesD2007ToXE6, MasterListStretchesPerTarget) {
    // Rows gives the length of all seven stretches, but only stretches 3, 4, 5 and 7 are also
    // broken down by kind. The other three are checked by length, and the first two by the entries
    // at their border.
    struct TCase {
        const char* Table;
        int Rows[7];
        int TObjectMembers;
        // The eight figures of a stretch add up to its length. For system/d2007_win, stretch 3 has
        // 21 constants, 81 types and 134 fields, which makes the 236 in Rows[2].
        TKindCounts Stretch3, Stretch4, Stretch5, Stretch7;
    };
    // Within each kind list the positions are var, const, type, root, field, member, func, proc.
    // When a row is changed, the stretch length and the kind figures have to move together, or one
    // of the two checks fails.
    const TCase cases[] = {
        {"system/d2007_win",
         {106, 57, 236, 72, 115, 64, 46},
         25,
         {0, 21, 81, 0, 134, 0, 0, 0},
         {38, 7, 13, 0, 7, 0, 5, 2},
         {12, 11, 15, 0, 14, 0, 40, 23},
         {0, 25, 1, 0, 0, 0, 11, 9}},
        {"system/d2007_net",
         {106, 57, 238, 68, 101, 63, 46},
         25,
         {0, 21, 83, 0, 134, 0, 0, 0},
         {34, 7, 13, 0, 7, 0, 5, 2},
         {10, 11, 13, 0, 14, 0, 33, 20},
         {0, 25, 2, 0, 0, 0, 11, 8}},
        {"system/d2009_win",
         {128, 121, 253, 76, 136, 65, 59},
         31,
         {0, 21, 90, 0, 142, 0, 0, 0},
         {42, 7, 13, 0, 7, 0, 5, 2},
         {15, 11, 15, 0, 14, 0, 55, 26},
         {0, 27, 1, 0, 0, 0, 20, 11}},
        {"system/d2010_win",
         {137, 121, 254, 84, 137, 68, 117},
         31,
         {0, 21, 91, 0, 142, 0, 0, 0},
         {42, 7, 17, 0, 11, 0, 5, 2},
         {15, 11, 15, 0, 14, 0, 56, 26},
         {4, 33, 15, 0, 23, 0, 27, 15}},
        {"system/dxe_win",
         {138, 140, 257, 83, 139, 78, 127},
         31,
         {0, 21, 93, 0, 143, 0, 0, 0},
         {41, 7, 18, 0, 11, 0, 5, 1},
         {15, 11, 15, 0, 14, 0, 56, 28},
         {4, 34, 16, 0, 23, 0, 31, 19}},
        {"system/dxe2_win32",
         {201, 142, 268, 84, 156, 122, 79},
         33,
         {0, 21, 99, 0, 148, 0, 0, 0},
         {42, 7, 18, 0, 11, 0, 5, 1},
         {16, 11, 15, 0, 19, 0, 64, 31},
         {0, 28, 2, 0, 0, 0, 31, 18}},
        {"system/dxe2_win64",
         {205, 143, 268, 82, 156, 125, 79},
         33,
         {0, 21, 99, 0, 148, 0, 0, 0},
         {42, 7, 18, 0, 11, 0, 3, 1},
         {16, 11, 15, 0, 19, 0, 64, 31},
         {0, 28, 2, 0, 0, 0, 32, 17}},
        {"system/dxe2_osx",
         {152, 142, 268, 94, 158, 124, 92},
         33,
         {0, 21, 99, 0, 148, 0, 0, 0},
         {40, 7, 20, 0, 13, 0, 8, 6},
         {16, 13, 19, 0, 22, 0, 60, 28},
         {0, 33, 2, 0, 0, 0, 38, 19}},
        {"system/dxe3_win32",
         {205, 148, 282, 155, 157, 144, 79},
         33,
         {0, 21, 105, 0, 149, 7, 0, 0},
         {43, 7, 19, 0, 11, 69, 5, 1},
         {16, 11, 15, 0, 19, 0, 64, 32},
         {0, 28, 2, 0, 0, 0, 31, 18}},
        {"system/dxe3_win64",
         {209, 149, 283, 153, 157, 147, 79},
         33,
         {0, 21, 106, 0, 149, 7, 0, 0},
         {43, 7, 19, 0, 11, 69, 3, 1},
         {16, 11, 15, 0, 19, 0, 64, 32},
         {0, 28, 2, 0, 0, 0, 32, 17}},
        {"system/dxe3_osx",
         {156, 148, 282, 165, 159, 146, 92},
         33,
         {0, 21, 105, 0, 149, 7, 0, 0},
         {41, 7, 21, 0, 13, 69, 8, 6},
         {16, 13, 19, 0, 22, 0, 60, 29},
         {0, 33, 2, 0, 0, 0, 38, 19}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Table);
        const TPredefTable& t = Table(c.Table);
        // Running sums of the lengths: starts[s] is the index of the first entry of stretch s + 1,
        // and starts[7] is the total. For system/d2007_win this gives 0, 106, 163, 399, 471, 586,
        // 650 and 696.
        int starts[8] = {0};
        // The eighth element is written at s = 6, which is why the array has one element more than
        // there are stretches.
        for (int s = 0; s < 7; ++s)
            starts[s + 1] = starts[s] + c.Rows[s];
        // Fatal on purpose of the indexing that follows: with a wrong total, the ranges below
        // could reach past the end of Entries. A failure ends the test, so later tables are not
        // looked at.
        ASSERT_EQ(starts[7], static_cast<int>(t.Entries.size()));
        // Array indexes are one lower than the stretch numbers, so stretch 3 is starts[2] with
        // Rows[2], and so on down to stretch 7 with index 6.
        EXPECT_EQ(CountKinds(t, starts[2], c.Rows[2]), c.Stretch3);
        EXPECT_EQ(CountKinds(t, starts[3], c.Rows[3]), c.Stretch4);
        EXPECT_EQ(CountKinds(t, starts[4], c.Rows[4]), c.Stretch5);
        // Stretch 6 is passed over, which is why the index jumps from 4 to 6.
        EXPECT_EQ(CountKinds(t, starts[6], c.Rows[6]), c.Stretch7);
        // The first stretch ends with the members of the root class; the second begins with TClass.
        const TPredefEntry& lastOfFirst = t.Entries[static_cast<std::size_t>(starts[1] - 1)];
        // For system/d2007_win the border lies between index 105 (NewInstance) and index 106
        // (TClass). A row moved across it would leave the total intact, so the sum check alone
        // would not notice.
        EXPECT_EQ(lastOfFirst.Name, "NewInstance");
        EXPECT_EQ(t.Entries[static_cast<std::size_t>(starts[1])].Name, "TClass");
        // Counted over the whole table, not just the first stretch, so a TObject member that
        // strayed into a later stretch is still included.
        int rootMembers = 0;
        // Owner is an index into the same Entries and is negative for an entry without one, so it
        // is tested before it is used. The figures fit together: in system/d2007_win TObject is
        // entry 81, and its 25 members bring the count to 106, the length of the first stretch.
        for (const TPredefEntry& e : t.Entries)
            if (e.Kind == PEK::pkMember && e.Owner >= 0 &&
                t.Entries[static_cast<std::size_t>(e.Owner)].Kind == PEK::pkRoot &&
                t.Entries[static_cast<std::size_t>(e.Owner)].Name == "TObject")
                ++rootMembers;
        // This figure also has to change whenever a row with a TObject member is added for the
        // target, along with Rows[0].
        EXPECT_EQ(rootMembers, c.TObjectMembers);
    }
}

// The numbers that entries hold in Visibility. They are only used as map keys in the declaration
// statistics and compared as plain numbers, so they must stay equal to the values in the tables.
constexpr uint8_t kPublic = 33, kPubOrPub = 36, kPrivate = 29, kProtected = 31, kNoScope = 0;

// A set of directives as text, "overload,platform"; "" for the empty set.
std::string DirectiveText(const TDirectiveSet& d) {
    // The order of this list decides the order of the words in the result, whatever order the
    // table gave them in. The expected keys in DirectiveSetsAsCounted, such as
    // "deprecated,overload" and "stdcall,virtual", depend on it: a reordering here would change
    // those keys.
    static const std::pair<TDirective, const char*> kNames[] = {
        {TDirective::pdAbsolute, "absolute"},     {TDirective::pdCdecl, "cdecl"},
        {TDirective::pdDeprecated, "deprecated"}, {TDirective::pdOverload, "overload"},
        {TDirective::pdOverride, "override"},     {TDirective::pdPlatform, "platform"},
        {TDirective::pdStdcall, "stdcall"},       {TDirective::pdVirtual, "virtual"},
    };
    std::string s;
    // Counts the directives that got a name, to be compared with the size of the set at the end.
    std::size_t named = 0;
    for (const auto& [dir, name] : kNames)
        if (d.Contains(dir)) {
            // The comma goes in front of each word but the first, so a set of one directive has
            // none.
            if (!s.empty()) s += ',';
            s += name;
            ++named;
        }
    // A directive that kNames doesn't list would otherwise vanish from the text. With the mark, a
    // set of virtual and one unlisted directive reads "virtual,?" and can't be counted as plain
    // "virtual". The empty set has 0 named and 0 counted, and stays "".
    if (named != d.Count()) s += ",?";
    return s;
}

// The statistics that the descriptions of the declaration lists state; -1 where one states none.
TEST(SystemTablesD2007ToXE6, DeclarationListStatistics) {
    // Valued and Owned are about constants only, ClassMethods about members, and the two overload
    // counts about global functions and procedures. NameKeyStores counts the entries that are
    // neither field nor member.
    struct TCase {
        const char* Table;
        int Valued, Owned, ClassMethods;
        // An initializer of {-1} sets only the first element to -1 and the rest to 0. So the first
        // element alone tells whether the figures are stated, and the test looks at no other to
        // decide it.
        int MemberVis[5]; // public, pub-or-pub, private, protected, no scope
        // Follows the same convention as MemberVis: -1 in the first element means that the three
        // figures are not stated.
        int FieldVis[3];  // public, private, protected
        // Params is the size of the table's whole parameter list, and Defaults is how many of
        // those parameters, reached through the entries, have a default.
        int Params, Defaults, OverloadedFuncs, OverloadedProcs, NameKeyStores;
    };
    // The figures of a row can be checked against each other. For system/dxe4_iossim the members
    // add up to 207 and the fields to 251; with the 710 name-key stores that makes 1168 entries in
    // all.
    const TCase cases[] = {
        {"system/dxe4_win32", 114, 57, 103, {-1}, {-1}, 565, 22, 51, 27, 720},
        {"system/dxe4_win64", 114, 57, 103, {-1}, {-1}, -1, -1, 51, 27, 726},
        {"system/dxe4_osx", 119, 52, 103, {102, 69, 21, 7, 7}, {241, 8, 2}, -1, -1, -1, -1, -1},
        {"system/dxe4_iosdev", 115, 63, -1, {-1}, {-1}, -1, -1, 56, 27, -1},
        {"system/dxe4_iossim", 118, 54, 104, {100, 69, 21, 10, 7}, {241, 8, 2}, -1, -1, 56, 27, 710},
        {"system/dxe5_win32", 114, 57, -1, {-1}, {-1}, -1, -1, 51, 27, 721},
        {"system/dxe5_win64", 102, 57, 104, {107, 69, 21, 7, 8}, {255, 9, 2}, 568, 22, 51, 27, 727},
        {"system/dxe5_osx", 119, 52, -1, {-1}, {-1}, -1, -1, 56, 27, 713},
        {"system/dxe6_win32", 114, 57, 104, {102, 69, 21, 7, 8}, {257, 8, 2}, 566, 22, -1, -1, -1},
        {"system/dxe6_win64", 102, -1, -1, {-1}, {-1}, -1, -1, -1, -1, -1},
        {"system/dxe6_iossim", 114, 54, -1, {-1}, {-1}, -1, -1, -1, -1, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Table);
        const TPredefTable& t = Table(c.Table);
        // The flags are added as 0 or 1, which is why the loop can sum them without an if.
        int valued = 0, owned = 0, classMethods = 0, defaults = 0, ovlFuncs = 0, ovlProcs = 0, stores = 0;
        // A visibility that doesn't occur gets no key. The maps are compared as a whole, so an
        // unexpected visibility fails as an extra key, and a stated figure of 0 would not match a
        // key that is absent.
        std::map<uint8_t, int> memberVis, fieldVis;
        for (const TPredefEntry& e : t.Entries) {
            // Each kind feeds only its own figures; variables, types and roots add nothing here
            // but still count in the lines after the switch.
            switch (e.Kind) {
            case PEK::pkConst:
                valued += e.HasValue;
                // A negative Owner means that the constant belongs to no other entry.
                owned += e.Owner >= 0;
                break;
            case PEK::pkMember:
                classMethods += e.ClassMethod;
                ++memberVis[e.Visibility];
                break;
            case PEK::pkField:
                ++fieldVis[e.Visibility];
                break;
            case PEK::pkFunc:
                // Only global functions reach this case. An overloaded method is a pkMember entry
                // and is left out of the overload figures.
                ovlFuncs += e.Directives.Contains(TDirective::pdOverload);
                break;
            case PEK::pkProc:
                // Kept apart from the functions because the descriptions state the two figures
                // separately, for example 51 functions and 27 procedures for system/dxe4_win32.
                ovlProcs += e.Directives.Contains(TDirective::pdOverload);
                break;
            default:
                break;
            }
            // Stands outside the switch so that it sees each entry: variables, constants, types,
            // roots and global routines add 1, fields and members add 0.
            stores += e.Kind != PEK::pkField && e.Kind != PEK::pkMember;
            // The parameters of all routines lie in one list, t.Params; an entry owns the
            // ParamCount items that start at FirstParam. An entry without parameters skips the
            // loop.
            for (uint32_t i = 0; i < e.ParamCount; ++i)
                defaults += t.Params[e.FirstParam + i].HasDefault;
        }
        // -1: the description states no figure.
        auto expect = [](int stated, int actual, const char* what) {
            // A count can't be negative, so -1 is free to mean that there is nothing to compare. A
            // stated 0 would still be checked.
            if (stated >= 0) {
                EXPECT_EQ(actual, stated) << what;
            }
        };
        expect(c.Valued, valued, "constants with a value");
        expect(c.Owned, owned, "owned constants");
        expect(c.ClassMethods, classMethods, "class methods");
        expect(c.Params, static_cast<int>(t.Params.size()), "parameters");
        expect(c.Defaults, defaults, "defaults");
        expect(c.OverloadedFuncs, ovlFuncs, "overloaded functions");
        expect(c.OverloadedProcs, ovlProcs, "overloaded procedures");
        expect(c.NameKeyStores, stores, "name-key stores");
        // Only the first element is tested because {-1} leaves the others at 0; comparing those
        // zeros would fail a table for which nothing was stated.
        if (c.MemberVis[0] >= 0) {
            EXPECT_EQ(memberVis, (std::map<uint8_t, int>{{kPublic, c.MemberVis[0]},
                                                         {kPubOrPub, c.MemberVis[1]},
                                                         {kPrivate, c.MemberVis[2]},
                                                         {kProtected, c.MemberVis[3]},
                                                         {kNoScope, c.MemberVis[4]}}));
        }
        // Expects exactly three keys, so a field with any visibility besides public, private and
        // protected fails the comparison even if the three figures are right.
        if (c.FieldVis[0] >= 0) {
            EXPECT_EQ(fieldVis,
                      (std::map<uint8_t, int>{
                          {kPublic, c.FieldVis[0]}, {kPrivate, c.FieldVis[1]}, {kProtected, c.FieldVis[2]}}));
        }
    }
}

// The directive sets that three descriptions count over all variables, fields, members and routines.
TEST(SystemTablesD2007ToXE6, DirectiveSetsAsCounted) {
    // The keys must be spelled as DirectiveText writes them, with the words in the order of its
    // list and no blank after the comma. The key "" stands for entries with no directive at all.
    const std::pair<const char*, std::map<std::string, int>> cases[] = {
        {"system/dxe4_iossim",
         {{"", 516},
          {"overload", 153},
          {"platform", 26},
          {"virtual", 13},
          {"deprecated", 11},
          {"stdcall", 10},
          {"cdecl", 9},
          {"deprecated,overload", 4},
          {"absolute", 1},
          {"stdcall,virtual", 1}}},
        {"system/dxe5_iosdev",
         {{"", 503},
          {"overload", 153},
          {"platform", 17},
          {"virtual", 16},
          {"deprecated", 11},
          {"stdcall", 10},
          {"cdecl", 9},
          {"deprecated,overload", 4},
          {"absolute", 1},
          {"stdcall,virtual", 1}}},
        {"system/dxe5_win64",
         {{"", 539},
          {"overload", 148},
          {"stdcall", 19},
          {"virtual", 14},
          {"platform", 12},
          {"deprecated", 11},
          {"cdecl", 9},
          {"override", 4},
          {"deprecated,overload", 4},
          {"absolute", 1},
          {"stdcall,virtual", 1},
          {"deprecated,platform", 1}}},
    };
    // The name is bound by structured binding and also serves as the trace text, so a mismatch of
    // two large maps can be traced to its table.
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        std::map<std::string, int> sets;
        // Constants, types and roots are skipped, which leaves variables, fields, members and
        // global routines. For system/dxe4_iossim the figures add up to 744 such entries.
        for (const TPredefEntry& e : Table(name).Entries)
            if (e.Kind != PEK::pkConst && e.Kind != PEK::pkType && e.Kind != PEK::pkRoot)
                ++sets[DirectiveText(e.Directives)];
        // Comparing whole maps also finds sets that nobody listed: a directive unknown to
        // DirectiveText would turn up as a key that ends in ",?".
        EXPECT_EQ(sets, expected);
    }
}

// The kinds of the types of the XE6 Win32 table as counted, and those that the Win64 table counts otherwise.
TEST(SystemTablesD2007ToXE6, TypeKindsOfXE6Windows) {
    using PKT = TPascalKindOfType;
    // Counts pkType entries only, so the two root entries are not part of the figures for ktClass
    // and ktInterface. The numbers add up to 234 types.
    std::map<PKT, int> win32 = {
        {PKT::ktPointer, 88}, {PKT::ktRecord, 48},  {PKT::ktProcedure, 20}, {PKT::ktArrayStat, 12},
        {PKT::ktUInt32, 11},  {PKT::ktClass, 10},   {PKT::ktInterface, 10}, {PKT::ktEnum, 6},
        {PKT::ktInt32, 5},    {PKT::ktUnknown, 3},  {PKT::ktArrayDyn, 3},   {PKT::ktClassRef, 3},
        {PKT::ktFloat, 3},    {PKT::ktUInt16, 2},   {PKT::ktPWideChar, 2},  {PKT::ktAnsiString, 2},
        {PKT::ktInt8, 1},     {PKT::ktInt16, 1},    {PKT::ktUInt8, 1},      {PKT::ktPAnsiChar, 1},
        {PKT::ktSet, 1},      {PKT::ktWideChar, 1},
    };
    // Starts as a copy, so only the kinds that differ need a line; a change to the Win32 figures
    // above therefore carries over to Win64 unless it is overridden here.
    std::map<PKT, int> win64 = win32;
    win64[PKT::ktUnknown] = 4;
    win64[PKT::ktInt32] = 4;
    // ktInt64 and ktUInt64 have no Win32 figure, so these assignments create the keys. Leaving
    // them out would make the maps differ, as the counted map has a key for each kind that occurs.
    win64[PKT::ktInt64] = 1;
    win64[PKT::ktUInt32] = 4;
    // Compared with Win32, ktUInt32 falls from 11 to 4 and ktUInt64 rises from none to 7. With the
    // other changes the total goes from 234 to 238.
    win64[PKT::ktUInt64] = 7;
    win64[PKT::ktPointer] = 90;
    win64[PKT::ktRecord] = 49;
    for (const auto& [name, expected] :
         {std::pair{"system/dxe6_win32", win32}, std::pair{"system/dxe6_win64", win64}}) {
        SCOPED_TRACE(name);
        std::map<PKT, int> kinds;
        int generic = 0, nested = 0;
        for (const TPredefEntry& e : Table(name).Entries)
            if (e.Kind == PEK::pkType) {
                // Indexing a missing kind creates it with 0 before the increment, so the map ends
                // up with just the kinds that the table uses.
                ++kinds[e.TypeKind];
                // GenericCount is the number of type parameters and is 0 for an ordinary type;
                // ElementsOfEntries uses the same number to build the element's name.
                generic += e.GenericCount > 0;
                // A negative Outer means that the type is not nested in another one.
                nested += e.Outer >= 0;
            }
        // Both tables have the same number of generic and of nested types, so these two figures
        // sit in the loop and not in the expected maps.
        EXPECT_EQ(kinds, expected);
        EXPECT_EQ(generic, 5);
        EXPECT_EQ(nested, 4);
    }
}

// The entries at the positions that the Android descriptions number.
TEST(SystemTablesD2007ToXE6, EntryNumbersThatTheAndroidDescriptionsGive) {
    // The numbers are 1-based. Some names occur twice in one table, such as PackageInfo at 17 and
    // 686 or HINST at 19 and 750 in system/dxe6_android, so the test goes from number to name and
    // not the other way round.
    const std::pair<const char*, std::vector<std::pair<int, const char*>>> cases[] = {
        {"system/dxe6_android",
         {{13, "CoverageLibraryName"},
          {14, "dbkFCallWrapperAddr"},
          {16, "PInitContext"},
          {17, "PackageInfo"},
          {19, "HINST"},
          {27, "Int32"},
          {31, "UInt32"},
          {34, "MarshaledAString"},
          {124, "TObject"},
          {590, "TMarshal"},
          {678, "TPackageTypeInfo"},
          {686, "PackageInfo"},
          {694, "TRaiseExceptionProc"},
          {740, "UTF8CompareCollator"},
          {741, "UTF8CompareLocale"},
          {750, "HINST"},
          {776, "TSize_T"},
          {777, "pthread_attr_t"},
          {778, "flags"},
          {783, "sched_priority"},
          {797, "TFileRec"},
          {821, "TFileIOFunc"},
          {1018, "PInitContext"},
          {1041, "TUnwindException"},
          {1047, "barrier_cache_sp"},
          {1053, "reserved1"},
          {1068, "TGetExceptionObject"},
          {1154, "PLongBool"},
          {1163, "DelphiActivity"},
          {1169, "LibICUSuffix"}}},
        {"system/dxe5_android",
         {{13, "CoverageLibraryName"},
          {14, "PtrToNil"},
          {15, "PInitContext"},
          {16, "PackageInfo"},
          {18, "HINST"},
          {21, "RTLVersion"},
          {64, "vtInteger"},
          {66, "vtChar"},
          {68, "vtString"},
          {70, "vtPChar"},
          {75, "vtAnsiString"},
          {81, "vtUnicodeString"},
          {123, "TObject"},
          {522, "TVarRec"},
          {524, "VChar"},
          {526, "VString"},
          {527, "VPChar"},
          {532, "VAnsiString"},
          {593, "TMarshal"},
          {681, "TPackageTypeInfo"},
          {689, "PackageInfo"},
          {697, "TRaiseExceptionProc"},
          {753, "HINST"},
          {800, "TFileRec"},
          {824, "TFileIOFunc"},
          {1021, "PInitContext"},
          {1022, "TInitContext"},
          {1028, "DLLSaveEBP"},
          {1031, "DLLSaveEDI"},
          {1048, "TUnwindException"},
          {1062, "PUnwind_Context"},
          {1063, "DelphiExceptionPersonality"},
          {1073, "TRaiseExceptObjProc"},
          {1074, "StringElementSize"},
          {1158, "PLongBool"}}},
    };
    // Several of these positions serve ReferencesThatFallBackToTheTypeMadeLast too: its Android
    // lists use numbers such as 124 for TObject and 1154 for PLongBool, so a shifted table fails
    // in both places.
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name);
        const TPredefTable& t = Table(name);
        // Subtracting 1 turns the description's number into an index: number 124 reads index 123.
        // at() throws if the table is shorter than the number asks for, instead of reading past
        // its end.
        for (const auto& [number, entryName] : entries)
            EXPECT_EQ(t.Entries.at(static_cast<std::size_t>(number - 1)).Name, entryName) << number;
    }
}

// The lines that a longest common subsequence leaves over on either side: removed from A, added in B.
std::pair<std::vector<std::string>, std::vector<std::string>> Difference(std::string_view a,
                                                                         std::string_view b) {
    // Both lists keep the order in which the walk reports the lines. The caller compares them as
    // vectors, so the expected lines must be written in that order.
    std::vector<std::string> removed, added;
    // The two line lists are temporaries that live until the call returns. The callback copies
    // each line that it keeps, so the result doesn't refer to them.
    testing::WalkLineDifferences(EntryLines(a), EntryLines(b), [&](TLineStep step, const std::string& line) {
        // Common lines are dropped; of the rest, Removed goes to the first list and the other step
        // to the second. A changed line therefore appears in both, once in its old and once in its
        // new form.
        if (step != TLineStep::Common) (step == TLineStep::Removed ? removed : added).push_back(line);
    });
    return {removed, added};
}

// Rows of the master list that tell its targets apart: the first line of each table that starts with the
// prefix (ignoring case), "" where the table has none; the tables in the order Delphi 2007 Win32 and .NET,
// 2009, 2010, XE, XE2 Win32, Win64 and macOS, XE3 Win32, Win64 and macOS.
TEST(SystemTablesD2007ToXE6, TellingRowsOfTheMasterList) {
    // The position in this array is the link to the expected lines: element i of each case belongs
    // to table i. Adding a table means adding a string at the same place in each case.
    static const char* const kTables[] = {
        "system/d2007_win",  "system/d2007_net",  "system/d2009_win",  "system/d2010_win",
        "system/dxe_win",    "system/dxe2_win32", "system/dxe2_win64", "system/dxe2_osx",
        "system/dxe3_win32", "system/dxe3_win64", "system/dxe3_osx",
    };
    // The prefixes end in a blank so that a whole name is matched and not the start of a longer
    // one. Each case needs all eleven strings, with "" for a table without the row: std::array
    // would fill missing ones with null pointers, which can't be compared as text.
    const std::pair<const char*, std::array<const char*, 11>> cases[] = {
        {"const vmtSelfPtr ",
         {"const vmtSelfPtr ktUnknown intr - \"76\"", "const vmtSelfPtr ktUnknown intr - \"76\"",
          "const vmtSelfPtr ktUnknown intr - \"88\"", "const vmtSelfPtr ktUnknown intr - \"88\"",
          "const vmtSelfPtr ktUnknown intr - \"88\"", "const vmtSelfPtr ktUnknown intr - \"88\"",
          "const vmtSelfPtr ktUnknown intr - \"176\"", "const vmtSelfPtr ktUnknown intr - \"88\"",
          "const vmtSelfPtr ktUnknown intr - \"0\"", "const vmtSelfPtr ktUnknown intr - \"0\"",
          "const vmtSelfPtr ktUnknown intr - \"0\""}},
        {"const hfFieldSize ",
         {"", "", "const hfFieldSize ktUnknown intr - \"4\"", "const hfFieldSize ktUnknown intr - \"4\"",
          "const hfFieldSize ktUnknown intr - -", "const hfFieldSize ktUnknown intr - -",
          "const hfFieldSize ktUnknown intr - -", "const hfFieldSize ktUnknown intr - -",
          "const hfFieldSize ktUnknown intr - -", "const hfFieldSize ktUnknown intr - -",
          "const hfFieldSize ktUnknown intr - -"}},
        {"var HInstance ",
         {"var HInstance LongWord - pre", "var HInstance LongWord - pre", "var HInstance LongWord - pre",
          "var HInstance LongWord - pre", "var HInstance LongWord - pre", "var HInstance - - pre",
          "var HInstance - - pre", "var HInstance - - pre", "var HInstance - - pre", "var HInstance - - pre",
          "var HInstance - - pre"}},
        {"type PLongInt ",
         {"type PLongint ktPointer pre 0 - LongInt", "type PLongint ktPointer pre 0 - LongInt",
          "type PLongint ktPointer pre 0 - LongInt", "type PLongint ktPointer pre 0 - LongInt",
          "type PLongInt ktPointer pre 0 - LongInt", "type PLongInt ktPointer pre 0 - LongInt",
          "type PLongInt ktPointer pre 0 - LongInt", "type PLongInt ktPointer pre 0 - LongInt",
          "type PLongInt ktPointer pre 0 - LongInt", "type PLongInt ktPointer pre 0 - LongInt",
          "type PLongInt ktPointer pre 0 - LongInt"}},
        {"field name ",
         {"field name ShortString TDynArrayTypeInfo public -",
          "field name ShortString TDynArrayTypeInfo public -",
          "field name ShortString TDynArrayTypeInfo public -",
          "field name ShortString TDynArrayTypeInfo public -",
          "field name ShortString TDynArrayTypeInfo public -",
          "field name ShortString TDynArrayTypeInfo public -",
          "field name ShortString TDynArrayTypeInfo public -",
          "field name ShortString TDynArrayTypeInfo public -", "field name Byte TDynArrayTypeInfo public -",
          "field name Byte TDynArrayTypeInfo public -", "field name Byte TDynArrayTypeInfo public -"}},
        {"type THandle ",
         {"type THandle ktUInt32 pre 0 -", "type THandle ktUInt32 pre 0 -", "type THandle ktUInt32 pre 0 -",
          "type THandle ktUInt32 pre 0 -", "type THandle ktUInt32 pre 0 -", "type THandle ktUInt32 pre 0 -",
          "type THandle ktUInt64 pre 0 -", "type THandle ktUInt32 pre 0 -", "type THandle ktUInt32 pre 0 -",
          "type THandle ktUInt64 pre 0 -", "type THandle ktUInt32 pre 0 -"}},
        {"const NumSmallBlockTypes ",
         {"const NumSmallBlockTypes ktUnknown intr - \"55\"",
          "const NumSmallBlockTypes ktUnknown intr - \"55\"",
          "const NumSmallBlockTypes ktUnknown intr - \"55\"",
          "const NumSmallBlockTypes ktUnknown intr - \"55\"",
          "const NumSmallBlockTypes ktUnknown intr - \"55\"",
          "const NumSmallBlockTypes ktUnknown intr - \"55\"",
          "const NumSmallBlockTypes ktUnknown intr - \"55\"",
          "const NumSmallBlockTypes ktUnknown intr - \"55\"",
          "const NumSmallBlockTypes ktUnknown intr - \"55\"",
          "const NumSmallBlockTypes ktUnknown intr - \"46\"",
          "const NumSmallBlockTypes ktUnknown intr - \"55\""}},
        {"field ImplGetter ",
         {"field ImplGetter Integer TInterfaceEntry public -",
          "field ImplGetter Integer TInterfaceEntry public -",
          "field ImplGetter Integer TInterfaceEntry public -",
          "field ImplGetter Integer TInterfaceEntry public -",
          "field ImplGetter NativeUInt TInterfaceEntry public -",
          "field ImplGetter NativeUInt TInterfaceEntry public -",
          "field ImplGetter NativeUInt TInterfaceEntry public -",
          "field ImplGetter NativeUInt TInterfaceEntry public -",
          "field ImplGetter NativeUInt TInterfaceEntry public -",
          "field ImplGetter NativeUInt TInterfaceEntry public -",
          "field ImplGetter NativeUInt TInterfaceEntry public -"}},
        {"func MonitorWait ",
         {"", "", "func MonitorWait (TObject;Cardinal) Boolean - pre -",
          "func MonitorWait (TObject;Cardinal) Boolean - pre -",
          "func MonitorWait (TObject;Cardinal) Boolean overload pre -",
          "func MonitorWait (TObject;Cardinal) Boolean overload pre -",
          "func MonitorWait (TObject;Cardinal) Boolean overload pre -",
          "func MonitorWait (TObject;Cardinal) Boolean overload pre -",
          "func MonitorWait (const:TObject;Cardinal) Boolean overload pre -",
          "func MonitorWait (const:TObject;Cardinal) Boolean overload pre -",
          "func MonitorWait (const:TObject;Cardinal) Boolean overload pre -"}},
        {"member ikClassFunc FieldAddress TObject ",
         {"member ikClassFunc FieldAddress TObject (const:ShortString) puborpub - - Pointer",
          "member ikClassFunc FieldAddress TObject (const:ShortString) puborpub - - Pointer",
          "member ikClassFunc FieldAddress TObject (const:ShortString) puborpub - overload Pointer",
          "member ikClassFunc FieldAddress TObject (const:ShortString) public - overload Pointer",
          "member ikClassFunc FieldAddress TObject (const:ShortString) public - overload Pointer",
          "member ikClassFunc FieldAddress TObject (const:ShortString) public - overload Pointer",
          "member ikClassFunc FieldAddress TObject (const:ShortString) public - overload Pointer",
          "member ikClassFunc FieldAddress TObject (const:ShortString) public - overload Pointer",
          "member ikClassFunc FieldAddress TObject (const:_ShortStr) public - overload Pointer",
          "member ikClassFunc FieldAddress TObject (const:_ShortStr) public - overload Pointer",
          "member ikClassFunc FieldAddress TObject (const:_ShortStr) public - overload Pointer"}},
    };
    // Runs each prefix over all tables, so a failure names one table and one row, as set in the
    // trace below.
    for (const auto& [prefix, lines] : cases) {
        for (std::size_t i = 0; i < std::size(kTables); ++i) {
            SCOPED_TRACE(std::string(kTables[i]) + ": " + prefix);
            // Stays empty when no line matches, which is just what the cases expect for
            // hfFieldSize and MonitorWait in the two Delphi 2007 tables.
            std::string first;
            // The prefix match ignores case, but the comparison after the loop doesn't. So "type
            // PLongInt " finds the PLongint rows of the older tables, and their spelling is still
            // checked exactly.
            for (const std::string& line : EntryLines(kTables[i]))
                if (line.size() >= std::strlen(prefix) &&
                    SameTextAscii(std::string_view(line).substr(0, std::strlen(prefix)), prefix)) {
                    // The search ends at the first hit because several rows may begin alike, for
                    // instance overloads of a function; only the first one is held against the
                    // case.
                    first = line;
                    break;
                }
            EXPECT_EQ(first, lines[i]);
        }
    }
}

// Tables that are another table with a stated list of changes differ from it in exactly those lines.
TEST(SystemTablesD2007ToXE6, TablesDifferFromTheirBaseByTheStatedChanges) {
    // Base is the table to start from and Table the result, so Removed holds lines found only in
    // Base and Added lines found only in Table. The direction may run from a newer version to an
    // older one, as for system/dxe6_iossim and system/dxe5_iossim.
    struct TCase {
        const char* Base;
        const char* Table;
        // Order matters in both lists, as they are compared element by element with what the walk
        // collects.
        std::vector<std::string> Removed, Added;
    };
    // The order is that of the rows in the table. Each line must end in "0" with its quotes,
    // because the loop below cuts off exactly those three characters.
    const std::vector<std::string> twelveWithValue = {
        "const CPP_ABI_ADJUST ktUnknown intr - \"0\"",  "const vmtSelfPtr ktUnknown intr - \"0\"",
        "const vmtIntfTable ktUnknown intr - \"0\"",    "const vmtAutoTable ktUnknown intr - \"0\"",
        "const vmtInitTable ktUnknown intr - \"0\"",    "const vmtTypeInfo ktUnknown intr - \"0\"",
        "const vmtFieldTable ktUnknown intr - \"0\"",   "const vmtMethodTable ktUnknown intr - \"0\"",
        "const vmtDynamicTable ktUnknown intr - \"0\"", "const vmtClassName ktUnknown intr - \"0\"",
        "const vmtInstanceSize ktUnknown intr - \"0\"", "const vmtParent ktUnknown intr - \"0\"",
    };
    std::vector<std::string> twelveWithout;
    // Replaces the quoted value by the dash that stands for no value: const vmtParent ktUnknown
    // intr - "0" becomes const vmtParent ktUnknown intr - -. Deriving the lines keeps the two
    // lists in step.
    for (const std::string& s : twelveWithValue)
        twelveWithout.push_back(s.substr(0, s.size() - 3) + "-");
    // Puts three lists one after the other and keeps their order. a is taken by value, so it can
    // be extended and returned without touching the caller's list; {} stands for an empty part,
    // and calls are nested where more than three parts are needed.
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b,
                   std::vector<std::string> c) {
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), c.begin(), c.end());
        return a;
    };
    // This field and the member after it are the two TMonitor lines that each XE4 to XE5 case here
    // adds, always next to each other and in this order.
    const std::string spin = "field FDefaultSpinCount Integer TMonitor public -";
    const std::string spinCount = "member ikRecordProc SetDefaultSpinCount TMonitor (Integer) none class - -";
    // The same four constants as in vtWith, in the same order, once without and once with a value.
    // Cases that go from XE6 to XE5 remove these and add the others; the iOS device case from XE5
    // to XE6 does the reverse.
    const std::vector<std::string> vtWithout = {
        "const vtChar ktUnknown intr - -", "const vtString ktUnknown intr - -",
        "const vtPChar ktUnknown intr - -", "const vtAnsiString ktUnknown intr - -"};
    const std::vector<std::string> vtWith = {
        "const vtChar ktUnknown intr - \"2\"", "const vtString ktUnknown intr - \"4\"",
        "const vtPChar ktUnknown intr - \"6\"", "const vtAnsiString ktUnknown intr - \"11\""};
    // Goes along with the valued constants: where a case adds vtWith it adds these four TVarRec
    // fields too, and where it removes one it removes the other.
    const std::vector<std::string> varRecFields = {
        "field VChar _AnsiChr TVarRec public -", "field VString _PShortStr TVarRec public -",
        "field VPChar _PAnsiChr TVarRec public -", "field VAnsiString Pointer TVarRec public -"};
    // Builds the version line from its number, so rtl("26.00") is the RTLVersion line of the XE5
    // tables. Each case but the one between the two XE6 device tables replaces it, since only
    // there both sides have the same version.
    auto rtl = [](const char* v) { return std::string("const RTLVersion ktUnknown intr - \"") + v + "\""; };
    // The position of a line in a list follows the table: in the XE4 to XE5 iOS device case
    // TypeImportsTable stands before the version line because its row comes first. The changes are
    // joined from the shared lists above, so an edit to one of those affects several cases.
    const std::vector<TCase> cases = {
        {"system/dxe4_win32",
         "system/dxe5_win32",
         {rtl("25.00")},
         {rtl("26.00"), spin, spinCount, "proc SetUTF8CompareLocale () platform pre -"}},
        {"system/dxe4_osx", "system/dxe5_osx", {rtl("25.00")}, {rtl("26.00"), spin, spinCount}},
        {"system/dxe4_win64", "system/dxe5_win64", join({rtl("25.00")}, twelveWithValue, {}),
         join({rtl("26.00")}, twelveWithout,
              {"member ikClassProc CPP_ABI_1 TObject () public - virtual -",
               "member ikClassProc CPP_ABI_2 TObject () public - virtual -",
               "member ikClassProc CPP_ABI_3 TObject () public - virtual -", spin, spinCount,
               "proc SetUTF8CompareLocale () platform pre -"})},
        {"system/dxe4_iosdev", "system/dxe5_iosdev", join({rtl("25.00")}, twelveWithValue, {}),
         join({"var TypeImportsTable array platform pre", rtl("26.00")}, twelveWithout,
              {"member ikClassProc CPP_ABI_1 TObject () protected - virtual -",
               "member ikClassProc CPP_ABI_2 TObject () protected - virtual -",
               "member ikClassProc CPP_ABI_3 TObject () protected - virtual -", spin, spinCount,
               "const _URC_FAILURE ktUnknown intr TUnwindReasonCode -",
               "type PUnwind_Context ktPointer pre 0 - -"})},
        {"system/dxe6_iossim", "system/dxe5_iossim", join({rtl("27.00")}, vtWithout, {}),
         join({rtl("26.00")}, vtWith, varRecFields)},
        {"system/dxe6_android", "system/dxe5_android",
         join({"var dbkFCallWrapperAddr Pointer - pre", rtl("27.00")}, vtWithout,
              {"const CPPExceptionPersonality ktUnknown intr - -",
               "type TGetExceptionObject ktProcedure pre 0 -",
               "var ExceptObjProc TGetExceptionObject - pre"}),
         join({rtl("26.00")}, vtWith,
              join(varRecFields, {},
                   {"field DLLSaveEBP Pointer TInitContext public -",
                    "field DLLSaveEBX Pointer TInitContext public -",
                    "field DLLSaveESI Pointer TInitContext public -",
                    "field DLLSaveEDI Pointer TInitContext public -"}))},
        {"system/dxe6_iosdev",
         "system/dxe6_android",
         {"var TypeImportsTable array platform pre", "func UTF8CompareLocale () Pointer - pre -",
          "const PTHREAD_ATTR_SIZE ktUnknown intr - \"36\"", "const SCHED_PARAM_SIZE ktUnknown intr - \"4\"",
          "type TSchedParam ktRecord pre 0 -", "field sched_priority Integer TSchedParam public -",
          "field opaque array TSchedParam public -", "field __sig LongInt pthread_attr_t public -"},
         {"func UTF8CompareCollator () Pointer - pre -",
          "func UTF8CompareLocale () MarshaledAString - pre -",
          "type TSize_T ktUInt32 pre 0 -",
          "field flags UInt32 pthread_attr_t public -",
          "field stack_base Pointer pthread_attr_t public -",
          "field stack_size TSize_T pthread_attr_t public -",
          "field guard_size TSize_T pthread_attr_t public -",
          "field sched_policy Int32 pthread_attr_t public -",
          "field sched_priority Int32 pthread_attr_t public -",
          "field barrier_cache_sp UInt32 TUnwindException public -",
          "field barrier_cache_bitpattern array TUnwindException public -",
          "field cleanup_cache_bitpattern array TUnwindException public -",
          "field fnstart UInt32 TUnwindException public -",
          "field ehtp NativeUInt TUnwindException public -",
          "field additional UInt32 TUnwindException public -",
          "field reserved1 UInt32 TUnwindException public -",
          "var DelphiActivity Pointer - pre",
          "var SavedStateActivity Pointer - pre",
          "var SavedStateSizeActivity Cardinal - pre",
          "proc InitEvents () - pre -",
          "var HICUUC NativeUInt - pre",
          "var HICUI18N NativeUInt - pre",
          "var LibICUSuffix UnicodeString - pre"}},
        // The two listings agree where they overlap: XE6 Win32 and macOS are XE5's but for the version.
        {"system/dxe5_win32", "system/dxe6_win32", {rtl("26.00")}, {rtl("27.00")}},
        {"system/dxe5_osx", "system/dxe6_osx", {rtl("26.00")}, {rtl("27.00")}},
        // XE6 iOS device differs from XE5's in what the XE5 Android changes also change on XE6 Android.
        {"system/dxe5_iosdev", "system/dxe6_iosdev",
         join(join({rtl("26.00")}, vtWith, {}), varRecFields,
              {"field DLLSaveEBP Pointer TInitContext public -",
               "field DLLSaveEBX Pointer TInitContext public -",
               "field DLLSaveESI Pointer TInitContext public -",
               "field DLLSaveEDI Pointer TInitContext public -"}),
         join({rtl("27.00")}, vtWithout,
              {"const CPPExceptionPersonality ktUnknown intr - -",
               "type TGetExceptionObject ktProcedure pre 0 -",
               "var ExceptObjProc TGetExceptionObject - pre"})},
    };
    // The tables compared are named in both directions of the trace, as one table can be the base
    // of one case and the result of another, like system/dxe6_android.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Base) + " -> " + c.Table);
        // Nothing besides the stated lines may differ, so a row that is edited in only one of the
        // two tables fails here even if no other test looks at it.
        const auto [removed, added] = Difference(c.Base, c.Table);
        EXPECT_EQ(removed, c.Removed);
        EXPECT_EQ(added, c.Added);
    }
}

// The elements that a build made for the entries of its System table, entry by entry (fields are found
// in their owner's members, members in their lists, everything else at the end of its list).
std::vector<TAbsElement*> ElementsOfEntries(const TPredefTable& t, const TIdentifierLists& lists) {
    // Index of the first of the last count elements of a list. With 500 elements and a count of 40
    // it is 460. This works as long as the table's elements are the last that the build put in the
    // list.
    auto tail = [](const TIdList& list, int count) { return list.NumItems() - count; };
    // One cursor for each of the five member lists, in the order of lists5 below. They start at 0
    // and not at the tail, so those lists must begin with the table's own members.
    int32_t next[5] = {};
    // Each cursor moves on by one per entry of its kind, so the elements must have been made in
    // table order.
    int32_t var = tail(*lists.VarsList, t.Count(PEK::pkVar)),
            cnst = tail(*lists.ConstsList, t.Count(PEK::pkConst));
    // Roots share the list and the cursor of the types, so both kinds are counted. With the roots
    // left out, the start would lie two elements too late in a table with two roots.
    int32_t type = tail(*lists.TypesList, t.Count(PEK::pkType) + t.Count(PEK::pkRoot));
    int32_t func = tail(*lists.FuncsList, t.Count(PEK::pkFunc)),
            proc = tail(*lists.ProcsList, t.Count(PEK::pkProc));
    // A separate position for each owner, because the fields of different types need not stand
    // together in the table.
    std::map<const TAbsElement*, int32_t> fieldCursor;
    // Has one place per entry, at the entry's index; a place stays null if no element is found for
    // it.
    std::vector<TAbsElement*> out(t.Entries.size(), nullptr);
    for (std::size_t i = 0; i < t.Entries.size(); ++i) {
        const TPredefEntry& e = t.Entries[i];
        switch (e.Kind) {
        case PEK::pkVar:
            out[i] = lists.VarsList->GetListValue(var++);
            break;
        case PEK::pkConst:
            out[i] = lists.ConstsList->GetListValue(cnst++);
            break;
        case PEK::pkType:
        case PEK::pkRoot:
            out[i] = lists.TypesList->GetListValue(type++);
            break;
        case PEK::pkFunc:
            out[i] = lists.FuncsList->GetListValue(func++);
            break;
        case PEK::pkProc:
            out[i] = lists.ProcsList->GetListValue(proc++);
            break;
        case PEK::pkField: {
            // The owner's element is read from the part of out that is already filled, so the
            // owner's entry must come before those of its fields.
            auto* owner = static_cast<TPascalType*>(out[static_cast<std::size_t>(e.Owner)]);
            // A new owner starts at 0. The reference lets the skipping and the step below write
            // straight to the stored position.
            int32_t& at = fieldCursor[owner];
            const auto& items = owner->Members().Items();
            // Methods and other members may stand between the fields, so anything that isn't
            // exactly a field is passed over. The bound comes first in the condition to keep the
            // index inside the list.
            while (at < static_cast<int32_t>(items.size()) &&
                   !items[static_cast<std::size_t>(at)]->IsExactlyField())
                ++at;
            // Takes the field and steps past it, so that the owner's next field entry continues
            // behind it. If the owner has run out of fields, the entry keeps its null.
            if (at < static_cast<int32_t>(items.size())) out[i] = items[static_cast<std::size_t>(at++)];
            break;
        }
        case PEK::pkMember: {
            using PIK = TPascalIdKind;
            const PIK k = e.IdKind;
            // Picks the list by what the member is and not by what owns it: class, record and
            // interface functions all go to 2, procedures to 3. Whatever is no constructor,
            // destructor, function or procedure counts as an operator, 4.
            const int list =
                k == PIK::ikConstructor || k == PIK::ikClassConstructor || k == PIK::ikRecordConstructor ? 0
                : k == PIK::ikDestructor || k == PIK::ikClassDestructor || k == PIK::ikRecordDestructor  ? 1
                : k == PIK::ikClassFunc || k == PIK::ikRecordFunc || k == PIK::ikInterfaceFunc           ? 2
                : k == PIK::ikClassProc || k == PIK::ikRecordProc || k == PIK::ikInterfaceProc           ? 3
                                                                                                         : 4;
            // The order must match the numbers chosen above and the cursors in next.
            const TIdList* lists5[] = {lists.ConstructorsList.get(), lists.DestructorsList.get(),
                                       lists.StrucFuncsList.get(), lists.StrucProcsList.get(),
                                       lists.OperatorsList.get()};
            out[i] = lists5[list]->GetListValue(next[list]++);
            break;
        }
        }
        // A generic type bears its parameter count in its name.
        std::string name(e.Name);
        // For a type with one parameter the suffix is <1>. Without it, the name comparison below
        // would fail for the generic types.
        if (e.GenericCount) {
            name += '<';
            name += std::to_string(e.GenericCount);
            name += '>';
        }
        // Guards the whole method of counting along: a single element too many or too few in a
        // list shifts its cursor, and the names stop matching from that entry on. Null places are
        // left for the caller to report.
        if (out[i]) {
            EXPECT_EQ(out[i]->Name(), name) << "entry " << i + 1;
        }
    }
    return out;
}

// One group of successive references that ended up at the same type. Two groups are equal only if
// type, entry number and count agree.
struct TFallback {
    std::string Type; // the type that the names fell back to
    int Entry;        // its entry number in the table, 0 where the description gives none
    int References;
    bool operator==(const TFallback&) const = default;
};

// Lets GoogleTest print a failed comparison as readable text such as {TObject 124 2} instead of
// raw bytes.
std::ostream& operator<<(std::ostream& o, const TFallback& f) {
    return o << "{" << f.Type << " " << f.Entry << " " << f.References << "}";
}

// Builds real System tables through the inherited Build and inspects the resulting elements,
// whereas the plain tests above read only the table data.
class SystemTablesBuild : public testing::PredefinedWorld {
protected:
    // Every type name of the table that resolved to a type of another name (the type made last before the
    // entry), grouped by that type in table order.
    std::vector<TFallback> Fallbacks(CV target, bool withEntries) {
        // A test calls this for many targets, so each build gets a run of its own.
        // ElementsOfEntries reads the member lists from their first item, and elements left from
        // an earlier build would put it out of step.
        EndRun();
        StartRun();
        Build(target);
        const TPredefTable& t = Table(SystemUnitTableName(target));
        const std::vector<TAbsElement*> elements = ElementsOfEntries(t, Lists);
        // Leads back from an element to its 1-based entry number, to tell where in the table the
        // type was made.
        std::map<const TAbsElement*, int> entryOf;
        for (std::size_t i = 0; i < elements.size(); ++i)
            entryOf[elements[i]] = static_cast<int>(i) + 1;
        std::vector<TFallback> out;
        // Looks at one reference: name is the index of a type name in the table, type is what the
        // build resolved it to. If the two names differ, the reference is added to the groups in
        // out.
        auto note = [&](uint16_t name, const TPascalType* type) {
            const TPredefTypeName& n = t.TypeNames[name];
            // Only names that are looked up can fall back; the other type words and empty names
            // have nothing to compare.
            if (n.Word != TPredefTypeWord::twLookup || n.Text.empty()) return;
            // ASSERT needs a function without a result and leaves just this lambda, so the scan
            // goes on with the next reference. It must precede the use of type below.
            ASSERT_NE(type, nullptr) << n.Text;
            // The lookup found a type of the wanted name, so this is no fallback. Case is ignored,
            // since tables may write a type name differently from the declaration, as with
            // PLongint and LongInt.
            if (SameTextAscii(type->Name(), n.Text)) return;
            // A type that belongs to no entry of this table gets -1, which can't be confused with
            // the 0 for a number that wasn't asked for.
            const int entry = entryOf.count(type) ? entryOf[type] : -1;
            // Only the last group is looked at, so a type that is fallen back to again after
            // another one opens a new group. Without entry numbers both sides are 0 and the name
            // alone decides.
            if (out.empty() || out.back().Type != type->Name() ||
                out.back().Entry != (withEntries ? entry : 0))
                out.push_back({type->Name(), withEntries ? entry : 0, 0});
            // Reached for a new group too, which starts at 0, so the first reference makes it 1.
            ++out.back().References;
        };
        // Goes through the entries in table order, and for a routine through the parameters before
        // the result; the order of the groups depends on this.
        for (std::size_t i = 0; i < t.Entries.size(); ++i) {
            const TPredefEntry& e = t.Entries[i];
            const TAbsElement* el = elements[i];
            // Without an element there is nothing to resolve, and the casts below would work on
            // null. The entry is reported and the scan carries on.
            if (!el) {
                ADD_FAILURE() << "no element for entry " << i + 1;
                continue;
            }
            if (e.Kind == PEK::pkVar || e.Kind == PEK::pkField) {
                // Type is an index into TypeNames, and 0 is treated as no type at all, so it is
                // not looked up.
                if (e.Type) note(e.Type, static_cast<const TAbsTypedElement*>(el)->PasType());
                continue;
            }
            // Constants, types and roots are not examined; only routines and members remain from
            // here on.
            if (e.Kind != PEK::pkFunc && e.Kind != PEK::pkProc && e.Kind != PEK::pkMember) continue;
            const auto* sub = static_cast<const TAbsSubprog*>(el);
            // Compares the built parameter count with the table's before the parameters are
            // fetched one by one by their position.
            EXPECT_EQ(sub->NumParameters(), static_cast<int32_t>(e.ParamCount)) << e.Name;
            for (uint32_t p = 0; p < e.ParamCount; ++p)
                if (const uint16_t type = t.Params[e.FirstParam + p].Type; type)
                    note(type, sub->GetParam(static_cast<int32_t>(p))->PasType());
            // The result type is read only from functions. Constructors are excluded even if the
            // table names a result for them, because the built element has none and the null check
            // in the lambda would fail.
            if (e.Type && element_class::IsFunctionFamily(el->ElementClass()) && !el->IsExactlyConstructor())
                note(e.Type, static_cast<const TPascalFunction*>(el)->ResultType());
        }
        return out;
    }
};

// The references that name a type no entry of the table makes, as the descriptions list them: each goes
// to the type made last before it. A name that the table makes only after the entry (TClass, TGUID and
// HRESULT in the members of TObject, Comp in the .NET CompToDouble, HINST in VclInit) takes that type.
TEST_F(SystemTablesBuild, ReferencesThatFallBackToTheTypeMadeLast) {
    // Stands for a target where each looked-up name resolved to a type of that name.
    const std::vector<TFallback> none;
    // With false, the entry numbers are left at 0, and the comparison covers the type names, the
    // counts and the order of the groups.
    EXPECT_EQ(Fallbacks(CV::D2007Win, false), none);
    EXPECT_EQ(Fallbacks(CV::D2009Win, false), none);
    EXPECT_EQ(Fallbacks(CV::D2010Win, false), none);
    EXPECT_EQ(Fallbacks(CV::DXEWin, false), none);
    EXPECT_EQ(Fallbacks(CV::DXE2Win32, false), none);
    EXPECT_EQ(Fallbacks(CV::DXE2OSX, false), none);
    // .NET: the parameter of CompToDouble names Comp one row before the table makes it.
    EXPECT_EQ(Fallbacks(CV::D2007NET, false), none);
    // A single reference on Win64 falls back, while the Win32 and macOS builds of the same version
    // have none.
    EXPECT_EQ(Fallbacks(CV::DXE2Win64, false), (std::vector<TFallback>{{"TExceptionPointers", 0, 1}}));
    // The groups stand in table order, so TMarshal with 18 references comes after TVarRec with 3
    // because it is made later, not because of the counts.
    const std::vector<TFallback> xe6Win32 = {
        {"TDelayedLoadHook", 0, 2},     {"TObject", 0, 2},    {"TVarRec", 0, 3},  {"TMarshal", 0, 18},
        {"TPackageTypeInfo", 0, 1},     {"TCVModInfo", 0, 2}, {"TFileRec", 0, 1}, {"TFileIOFunc", 0, 33},
        {"TRaiseExceptObjProc", 0, 15}, {"PLongBool", 0, 3},
    };
    EXPECT_EQ(Fallbacks(CV::DXE6Win32, false), xe6Win32);
    // The Win64 list is the Win32 list with one group exchanged and one put in.
    std::vector<TFallback> xe6Win64 = xe6Win32;
    // Index 8 is TRaiseExceptObjProc with its 15 references. The exchange has to precede the
    // insertion only in the sense that both indexes refer to the ten groups of the Win32 list.
    xe6Win64[8] = {"TInitContext", 0, 1};
    // Goes in directly after the exchanged group, which moves PLongBool from index 9 to 10. The
    // result has eleven groups, with TInitContext 1 and TExceptionPointers 16 in place of the 15.
    xe6Win64.insert(xe6Win64.begin() + 9, {"TExceptionPointers", 0, 16});
    EXPECT_EQ(Fallbacks(CV::DXE6Win64, false), xe6Win64);
    // Differs from the Windows lists in its first and later groups: there is no TDelayedLoadHook
    // or TCVModInfo group, and TExceptionRecord takes 18 references.
    EXPECT_EQ(Fallbacks(CV::DXE6OSX, false), (std::vector<TFallback>{{"TObject", 0, 2},
                                                                     {"TVarRec", 0, 3},
                                                                     {"TMarshal", 0, 18},
                                                                     {"TPackageTypeInfo", 0, 1},
                                                                     {"TRaiseExceptionProc", 0, 1},
                                                                     {"TFileRec", 0, 1},
                                                                     {"TFileIOFunc", 0, 33},
                                                                     {"TExceptionRecord", 0, 18},
                                                                     {"PLongBool", 0, 8}}));
    // The macOS list without the TVarRec group.
    EXPECT_EQ(Fallbacks(CV::DXE6iOSSim, false), (std::vector<TFallback>{{"TObject", 0, 2},
                                                                        {"TMarshal", 0, 18},
                                                                        {"TPackageTypeInfo", 0, 1},
                                                                        {"TRaiseExceptionProc", 0, 1},
                                                                        {"TFileRec", 0, 1},
                                                                        {"TFileIOFunc", 0, 33},
                                                                        {"TExceptionRecord", 0, 18},
                                                                        {"PLongBool", 0, 8}}));
    // The same groups and counts as expected for XE6 Android below, there with entry numbers.
    const std::vector<TFallback> xe6Device = {
        {"TObject", 0, 2},          {"TMarshal", 0, 18},
        {"TPackageTypeInfo", 0, 1}, {"TRaiseExceptionProc", 0, 1},
        {"TFileRec", 0, 1},         {"TFileIOFunc", 0, 33},
        {"TUnwindException", 0, 1}, {"TGetExceptionObject", 0, 18},
        {"PLongBool", 0, 8},
    };
    EXPECT_EQ(Fallbacks(CV::DXE6iOSDev, false), xe6Device);
    // With true, the entry of the type fallen back to is compared as well. These numbers also
    // appear in EntryNumbersThatTheAndroidDescriptionsGive, for example 590 for TMarshal and 821
    // for TFileIOFunc.
    EXPECT_EQ(Fallbacks(CV::DXE6Android, true), (std::vector<TFallback>{{"TObject", 124, 2},
                                                                        {"TMarshal", 590, 18},
                                                                        {"TPackageTypeInfo", 678, 1},
                                                                        {"TRaiseExceptionProc", 694, 1},
                                                                        {"TFileRec", 797, 1},
                                                                        {"TFileIOFunc", 821, 33},
                                                                        {"TUnwindException", 1041, 1},
                                                                        {"TGetExceptionObject", 1068, 18},
                                                                        {"PLongBool", 1154, 8}}));
    // Unlike XE6 Android it has a TVarRec group of 3, which fits the _AnsiChr, _PShortStr and
    // _PAnsiChr fields that only the XE5 table has. TRaiseExceptObjProc takes the 18 references
    // that go to TGetExceptionObject on XE6.
    EXPECT_EQ(Fallbacks(CV::DXE5Android, true), (std::vector<TFallback>{{"TObject", 123, 2},
                                                                        {"TVarRec", 522, 3},
                                                                        {"TMarshal", 593, 18},
                                                                        {"TPackageTypeInfo", 681, 1},
                                                                        {"TRaiseExceptionProc", 697, 1},
                                                                        {"TFileRec", 800, 1},
                                                                        {"TFileIOFunc", 824, 33},
                                                                        {"TUnwindException", 1048, 1},
                                                                        {"TRaiseExceptObjProc", 1073, 18},
                                                                        {"PLongBool", 1158, 8}}));
}

// What every one of these targets builds: both roots, the three recorded routines (the table's global
// routines, which hold their name keys), the version constant with its text, and the table's variables in
// the name-key slots of the intrinsic functions IsConsole and IsLibrary.
TEST_F(SystemTablesBuild, EveryTargetBuildsItsTable) {
    // Walks the enum by number, both ends included, so it relies on the targets from D2007Win to
    // DXE6Android being consecutive values. A target placed between them is tested without a
    // change here.
    for (int v = static_cast<int>(CV::D2007Win); v <= static_cast<int>(CV::DXE6Android); ++v) {
        const auto target = static_cast<CV>(v);
        SCOPED_TRACE(CompilerDisplayName(target));
        // Starts afresh before each build, so that the lookups by name and the recorded routines
        // below are those of this target.
        EndRun();
        StartRun();
        Build(target);
        // Fatal, because the lines below dereference both roots.
        ASSERT_NE(PredefRootClass(), nullptr);
        ASSERT_NE(PredefRootInterface(), nullptr);
        EXPECT_EQ(PredefRootClass()->Name(), "TObject");
        EXPECT_EQ(PredefRootInterface()->Name(), "IInterface");
        // The same three routines whose positions the first test checks in the table data; here
        // the built elements are looked at.
        for (auto [slot, name] : {std::pair{TIntrinsicRoutine::irAllocMem, "AllocMem"},
                                  std::pair{TIntrinsicRoutine::irMove, "Move"},
                                  std::pair{TIntrinsicRoutine::irGetMemory, "GetMemory"}}) {
            ASSERT_NE(IntrinsicRoutineVar(slot), nullptr) << name;
            // Compares pointers, not names: the recorded routine has to be the very element that a
            // lookup of the name finds, and not another of the same name.
            EXPECT_EQ(IntrinsicRoutineVar(slot), ByName(name)) << name;
            EXPECT_FALSE(IntrinsicRoutineVar(slot)->Intrinsic()) << name;
        }
        // The cast comes before the null check, which is harmless, as casting a null pointer
        // leaves it null.
        const auto* rtl = static_cast<const TPascalConstant*>(ByName("RTLVersion"));
        ASSERT_NE(rtl, nullptr);
        EXPECT_TRUE(rtl->Intrinsic());
        // Checks just the length of the stored text, five characters as in "18.00"; the exact text
        // per target is compared in the first test.
        EXPECT_EQ(TextOfKey(rtl->ValueKey()).size(), 5u);
        for (const char* name : {"IsConsole", "IsLibrary"}) {
            ASSERT_NE(ByName(name), nullptr) << name;
            // A variable under this name shows that the table's entry took the slot from the
            // intrinsic function, which would be neither a variable nor free of the intrinsic
            // mark.
            EXPECT_TRUE(ByName(name)->IsExactlyVariable()) << name;
            EXPECT_FALSE(ByName(name)->Intrinsic()) << name;
        }
        // A member of TObject that names TClass, made later, has TClass, which refers to TObject.
        for (TAbsElement* e : *Lists.StrucFuncsList)
            if (e->Name() == "ClassType" && static_cast<TAbsBaseElement*>(e)->Owner() == PredefRootClass()) {
                // TClass is made after the members of TObject, so this holds only if the name is
                // resolved to the later type and not to the one made last before the entry.
                EXPECT_EQ(static_cast<TPascalFunction*>(e)->ResultType(), Type("TClass"));
                EXPECT_EQ(Type("TClass")->Owner(), PredefRootClass());
            }
        // TObject.Create is a constructor without a result type, although the table names one.
        bool create = false;
        // Finds the constructor by name and owner, since other classes of the table may have a
        // Create of their own.
        for (TAbsElement* e : *Lists.ConstructorsList)
            if (e->Name() == "Create" && static_cast<TAbsBaseElement*>(e)->Owner() == PredefRootClass()) {
                // This is why Fallbacks leaves constructors out when it looks at result types.
                EXPECT_EQ(static_cast<TPascalConstructor*>(e)->ResultType(), nullptr);
                create = true;
            }
        // Without the flag, a build that made no TObject.Create at all would pass, as the check in
        // the loop would never run.
        EXPECT_TRUE(create);
    }
}

} // namespace
} // namespace rux

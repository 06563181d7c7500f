// The System tables of Delphi 10.3, Delphi 10.4 and Delphi 11 for macOS 64-bit: where their recorded
// routines, roots and ends stand, the figures and the type-name fallbacks that their descriptions
// state, the exact differences between the tables of one platform in two versions, and how the
// telling entries resolve when the tables are built.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/predefined/intrinsic_routines.h"
#include "tests/predefined/system_table_checks.h"

namespace rux {
namespace {

using namespace testing;
using CV = TCompilerVersion;
using PKT = TPascalKindOfType;
using PEK = TPredefEntryKind;

// ---- where the recorded routines, the roots and the ends stand ------------------------------------

TEST(SystemTablesD103ToD11, RecordedRoutinesRootsFirstAndLastEntries) {
    // Each Delphi 10.4 row can be held against its Delphi 10.3 row: the first, second, third and
    // fifth numbers are higher by 2 and the fourth is the same, as in win32 with 912, 973, 1247,
    // 182, 351 against 914, 975, 1249, 182, 353. The 2 is the net gain of the version changes
    // listed further down, five entries added and three removed. Android 32-bit also gains
    // LibCPP_ABI, but at the end of the table, so its numbers move by 2 as well.
    const TTableFacts cases[] = {
        {"system/d103_win32", "ModuleIsLib", "IsICUAvailable", nullptr, 912, 973, 1247, 182, 351, "33.00"},
        {"system/d103_win64", "ModuleIsLib", "IsICUAvailable", nullptr, 918, 979, 1253, 185, 358, "33.00"},
        {"system/d103_osx", "ExeBaseAddress", "LibCPP", "stdc++", 886, 947, 1226, 147, 316, "33.00"},
        {"system/d103_osx64", "MAX_EXCEPTION_PORTS", "LibCPP", "stdc++", 873, 934, 1223, 150, 331, "33.00"},
        {"system/d103_iosdev", "ExeBaseAddress", "LibCPP", "c++", 853, 914, 1205, 149, 329, "33.00"},
        {"system/d103_iosdev64", "MAX_EXCEPTION_PORTS", "LibCPP", "c++", 853, 914, 1204, 148, 329, "33.00"},
        {"system/d103_iossim", "ExeBaseAddress", "LibCPP", "stdc++", 883, 944, 1223, 149, 326, "33.00"},
        {"system/d103_android", "ExeBaseAddress", "LibCPP", "gnustl_static", 840, 902, 1201, 136, 316,
         "33.00"},
        {"system/d103_android64", "ExeBaseAddress", "LibCPP_ABI", "c++abi", 846, 908, 1205, 136, 317,
         "33.00"},
        {"system/d103_linux64", "ExeBaseAddress", "LibCPP", "stdc++", 866, 933, 1222, 137, 310, "33.00"},
        {"system/d104_win32", "ModuleIsLib", "IsICUAvailable", nullptr, 914, 975, 1249, 182, 353, "34.00"},
        {"system/d104_win64", "ModuleIsLib", "IsICUAvailable", nullptr, 920, 981, 1255, 185, 360, "34.00"},
        {"system/d104_osx64", "MAX_EXCEPTION_PORTS", "LibCPP", "stdc++", 875, 936, 1225, 150, 333, "34.00"},
        {"system/d104_iosdev64", "MAX_EXCEPTION_PORTS", "LibCPP", "c++", 855, 916, 1206, 148, 331, "34.00"},
        {"system/d104_iossim", "ExeBaseAddress", "LibCPP", "stdc++", 885, 946, 1225, 149, 328, "34.00"},
        {"system/d104_android", "ExeBaseAddress", "LibCPP_ABI", "c++abi", 842, 904, 1203, 136, 318, "34.00"},
        {"system/d104_android64", "ExeBaseAddress", "LibCPP_ABI", "c++abi", 848, 910, 1207, 136, 319,
         "34.00"},
        {"system/d104_linux64", "ExeBaseAddress", "LibCPP", "stdc++", 868, 935, 1224, 137, 312, "34.00"},
        {"system/d11_osx64", "MAX_EXCEPTION_PORTS", "LibCPP", "stdc++", 879, 940, 1235, 152, 336, "35.00"},
    };
    // The text before the numbers belongs to the second name of the row. For Android 32-bit it is
    // "gnustl_static" for LibCPP in Delphi 10.3 and "c++abi" for LibCPP_ABI in Delphi 10.4, the
    // same texts that the difference between the two tables shows below. The Windows rows end with
    // IsICUAvailable and pass nullptr instead of a text.
    for (const TTableFacts& c : cases)
        ExpectTableFacts(c);
}

// ---- figures that the descriptions of the tables give ---------------------------------------------

TEST(SystemTablesD103ToD11, FiguresThatTheDescriptionsGive) {
    // -1: the description gives no figure.
    struct TCase {
        const char* Table;
        // The rows below fill these by position, so a new figure needs a place in every row and a
        // check of its own in the loop.
        int Values, Owned, EnumMembers, ObjectMembers, ObjectFields, ObjectConsts;
    };
    // A 0 is a real expectation and differs from -1: the win32 row demands that TObject has no
    // fields and no constants, while the d103_iosdev row compares the 91 owned constants and
    // leaves the other five figures open.
    const TCase cases[] = {
        {"system/d103_win32", 122, 85, 77, 36, 0, 0},      {"system/d103_win64", 110, 85, -1, 39, 0, 0},
        {"system/d103_osx", 126, 80, -1, 36, 0, 0},        {"system/d103_osx64", 112, 91, -1, 43, 1, 2},
        {"system/d103_iosdev", -1, 91, -1, -1, -1, -1},    {"system/d104_iosdev64", 110, 92, 82, 43, 1, 2},
        {"system/d104_iossim", 125, 82, 72, -1, -1, -1},   {"system/d104_android", 108, 92, -1, -1, -1, 2},
        {"system/d104_android64", 108, 92, -1, -1, -1, 2}, {"system/d104_linux64", 112, 91, 82, -1, 0, 0},
        {"system/d11_osx64", 113, 92, 82, -1, -1, -1},
    };
    for (const TCase& c : cases) {
        // The trace puts the table name into each failure message, as the same checks run for all
        // eleven rows.
        SCOPED_TRACE(c.Table);
        const TFigures f = FiguresOf(Table(c.Table));
        // The figure arrives as a plain int with a label, because the expectation does not show
        // which column of the row was compared.
        auto check = [](int expected, int actual, const char* what) {
            if (expected >= 0) {
                // EXPECT_EQ rather than ASSERT_EQ lets the remaining figures of the row be
                // compared after a mismatch, so one run shows all of them.
                EXPECT_EQ(actual, expected) << what;
            }
        };
        check(c.Values, f.Values, "constants with a value text");
        check(c.Owned, f.Owned, "owned constants");
        check(c.EnumMembers, f.EnumMembers, "enumeration members");
        check(c.ObjectMembers, f.ObjectMembers, "members of TObject");
        check(c.ObjectFields, f.ObjectFields, "fields of TObject");
        check(c.ObjectConsts, f.ObjectConsts, "constants of TObject");
        // These three figures have no column in the rows because they are the same in all eleven
        // tables. A table for which one of them differs would need a column here.
        EXPECT_EQ(f.InterfaceMembers, 3);
        EXPECT_EQ(f.Generic, 5);
        EXPECT_EQ(f.Nested, 4);
    }

    // The iOS device 64-bit table of Delphi 10.4, in detail.
    const TFigures dev = FiguresOf(Table("system/d104_iosdev64"));
    // The whole map is compared, not single kinds, so a type of a kind that is not listed fails
    // the test too. The 20 kinds add up to 244; when a type changes its kind, two counts move and
    // the sum stays.
    EXPECT_EQ(dev.TypeKinds,
              (std::map<PKT, int>{{PKT::ktPointer, 88}, {PKT::ktRecord, 45},    {PKT::ktProcedure, 20},
                                  {PKT::ktClass, 14},   {PKT::ktUInt32, 12},    {PKT::ktArrayStat, 12},
                                  {PKT::ktUnknown, 10}, {PKT::ktInterface, 10}, {PKT::ktEnum, 7},
                                  {PKT::ktInt32, 6},    {PKT::ktFloat, 5},      {PKT::ktArrayDyn, 3},
                                  {PKT::ktClassRef, 3}, {PKT::ktUInt16, 2},     {PKT::ktPWideChar, 2},
                                  {PKT::ktInt8, 1},     {PKT::ktInt16, 1},      {PKT::ktUInt8, 1},
                                  {PKT::ktSet, 1},      {PKT::ktWideChar, 1}}));
    using PIK = TPascalIdKind;
    // The nine kinds add up to 222 members. Linux 64-bit further down has the same nine kinds with
    // a sum of 221: one class function, one record function and one record procedure fewer, and
    // two class procedures more.
    EXPECT_EQ(dev.MemberKinds, (std::map<PIK, int>{{PIK::ikClassFunc, 62},
                                                   {PIK::ikClassProc, 51},
                                                   {PIK::ikRecordFunc, 34},
                                                   {PIK::ikRecordProc, 29},
                                                   {PIK::ikOperator, 16},
                                                   {PIK::ikInterfaceFunc, 15},
                                                   {PIK::ikConstructor, 13},
                                                   {PIK::ikDestructor, 1},
                                                   {PIK::ikInterfaceProc, 1}}));
    using Dir = TDirective;
    // The key pairs a directive with the kind of entry that bears it, so overload has three counts
    // here: 56 functions, 29 procedures and 82 members. The pairs do not show which directives
    // meet on one entry; the loop over the entries below looks at that for virtual and stdcall.
    EXPECT_EQ(dev.Directives, (std::map<std::pair<Dir, PEK>, int>{{{Dir::pdOverload, PEK::pkFunc}, 56},
                                                                  {{Dir::pdOverload, PEK::pkProc}, 29},
                                                                  {{Dir::pdOverload, PEK::pkMember}, 82},
                                                                  {{Dir::pdDeprecated, PEK::pkFunc}, 5},
                                                                  {{Dir::pdDeprecated, PEK::pkProc}, 7},
                                                                  {{Dir::pdDeprecated, PEK::pkVar}, 2},
                                                                  {{Dir::pdCdecl, PEK::pkFunc}, 5},
                                                                  {{Dir::pdCdecl, PEK::pkProc}, 4},
                                                                  {{Dir::pdPlatform, PEK::pkVar}, 10},
                                                                  {{Dir::pdPlatform, PEK::pkField}, 3},
                                                                  {{Dir::pdPlatform, PEK::pkFunc}, 2},
                                                                  {{Dir::pdPlatform, PEK::pkProc}, 1},
                                                                  {{Dir::pdVirtual, PEK::pkMember}, 17},
                                                                  {{Dir::pdStdcall, PEK::pkMember}, 11},
                                                                  {{Dir::pdAbsolute, PEK::pkVar}, 1}}));
    // The figure for TObject ties in with the row of this table above: 43 members and 1 field give
    // 44, and the 2 constants are not part of it. The lookup with at() throws for an owner that
    // the table lacks, so a missing type ends the test instead of being counted as 0.
    for (const auto& [owner, n] : std::map<std::string_view, int>{
             {"TMarshal", 69}, {"TObject", 44}, {"TVariantManager", 44}, {"TMonitor", 38}, {"TVarData", 32}})
        EXPECT_EQ(dev.FieldsAndMembers.at(owner), n) << owner;
    int both = 0;
    // Each condition is a bool that adds 0 or 1. Of the 17 virtual and the 11 stdcall members
    // counted above, a single one is expected to be both.
    for (const TPredefEntry& e : Table("system/d104_iosdev64").Entries)
        both += e.Directives.Contains(Dir::pdVirtual) && e.Directives.Contains(Dir::pdStdcall);
    EXPECT_EQ(both, 1);

    // Android 32-bit and 64-bit of Delphi 10.4 differ from it in four kinds of type and in the untyped
    // fields.
    const TFigures and32 = FiguresOf(Table("system/d104_android"));
    const TFigures and64 = FiguresOf(Table("system/d104_android64"));
    // Each tuple holds a kind, its count for 32-bit and its count for 64-bit. Against the iOS
    // device table with 88, 45, 12 and 10, Android 32-bit has 87, 43, 13 and 9. Both Android
    // tables reach 152 over these four kinds, where the iOS device table reaches 155.
    for (const auto& [kind, n32, n64] :
         {std::tuple{PKT::ktPointer, 87, 86}, std::tuple{PKT::ktRecord, 43, 44},
          std::tuple{PKT::ktUInt32, 13, 13}, std::tuple{PKT::ktUnknown, 9, 9}}) {
        EXPECT_EQ(and32.TypeKinds.at(kind), n32) << static_cast<int>(kind);
        EXPECT_EQ(and64.TypeKinds.at(kind), n64) << static_cast<int>(kind);
    }
    // The other 16 kinds must have the same count as on the iOS device, so they are taken from its
    // map instead of being written out again. A kind that comes to differ between the two tables
    // has to move into the tuples above and be left out here.
    for (const auto& [kind, n] : dev.TypeKinds)
        if (kind != PKT::ktPointer && kind != PKT::ktRecord && kind != PKT::ktUInt32 &&
            kind != PKT::ktUnknown) {
            EXPECT_EQ(and32.TypeKinds.at(kind), n) << static_cast<int>(kind);
        }
    // Linux 64-bit below differs from these three figures by one untyped variable, 13 against 12;
    // its fields and functions without a type agree with 56 and 1.
    EXPECT_EQ(and32.UntypedVars, 12);
    EXPECT_EQ(and32.UntypedFields, 56);
    EXPECT_EQ(and32.UntypedFuncs, 1);

    // Linux 64-bit of Delphi 10.4.
    const TFigures lin = FiguresOf(Table("system/d104_linux64"));
    // Written out in full instead of being derived from the iOS device map, as four of the nine
    // kinds have other counts.
    EXPECT_EQ(lin.MemberKinds, (std::map<PIK, int>{{PIK::ikClassFunc, 61},
                                                   {PIK::ikClassProc, 53},
                                                   {PIK::ikRecordFunc, 33},
                                                   {PIK::ikRecordProc, 28},
                                                   {PIK::ikOperator, 16},
                                                   {PIK::ikInterfaceFunc, 15},
                                                   {PIK::ikConstructor, 13},
                                                   {PIK::ikDestructor, 1},
                                                   {PIK::ikInterfaceProc, 1}}));
    EXPECT_EQ(lin.UntypedVars, 13);
    EXPECT_EQ(lin.UntypedFields, 56);
    EXPECT_EQ(lin.UntypedFuncs, 1);
}

// Overloaded routine names of the Delphi 10.3 Win32 table, with their entry numbers.
TEST(SystemTablesD103ToD11, OverloadedRoutinesOfDelphi103Win32) {
    const TPredefTable& t = Table("system/d103_win32");
    // The map gathers functions and procedures under one name, since an overloaded name may have
    // both. The names are compared with their case, so two spellings of one Pascal name would give
    // two rows.
    std::map<std::string_view, std::vector<int>> rows;
    // The vector index starts at 0 and the entry numbers at 1, hence the + 1. Walking the table
    // from front to back leaves each list in ascending order, which the comparison with the
    // expected lists needs. Entries of kind pkMember are passed over, so overloaded methods such
    // as TMarshal.Copy do not appear.
    for (std::size_t i = 0; i < t.Entries.size(); ++i)
        if (t.Entries[i].Kind == PEK::pkFunc || t.Entries[i].Kind == PEK::pkProc)
            rows[t.Entries[i].Name].push_back(static_cast<int>(i) + 1);
    // Names with a single entry are dropped after the walk, because it is not known before the end
    // of the table whether a second entry follows.
    std::erase_if(rows, [](const auto& r) { return r.second.size() < 2; });
    // Overloads need not stand next to each other: GetMemoryManager has 901 and 903, with
    // SetMemoryManager at 902 and 904 in between. The numbers are positions in the whole table, so
    // an entry inserted before 341 moves all the lists, while one inserted after 1213 moves none.
    const std::map<std::string_view, std::vector<int>> expected = {
        {"MonitorWait", {341, 342}},
        {"GetMemoryManager", {901, 903}},
        {"SetMemoryManager", {902, 904}},
        {"ChDir", {967, 968}},
        {"MkDir", {971, 972}},
        {"RmDir", {977, 978}},
        {"UpCase", {979, 980}},
        {"Random", {988, 989}},
        {"WideCharLenToStrVar", {1028, 1029}},
        {"UnicodeToUtf8", {1034, 1036}},
        {"Utf8ToUnicode", {1035, 1037}},
        {"UTF8Encode", {1038, 1039, 1040, 1041}},
        {"UTF8EncodeToShortString", {1042, 1043, 1044}},
        {"UTF8ToUnicodeString", {1047, 1048, 1049}},
        {"UTF8ToString", {1050, 1051, 1052, 1053}},
        {"OleStrToStrVar", {1057, 1058}},
        {"StringToOleStr", {1059, 1060}},
        {"EnumModules", {1091, 1093}},
        {"EnumResourceModules", {1092, 1094}},
        {"AddModuleUnloadProc", {1095, 1097}},
        {"RemoveModuleUnloadProc", {1096, 1098}},
        {"StringElementSize", {1197, 1198}},
        {"StringCodePage", {1199, 1200}},
        {"StringRefCount", {1201, 1202}},
        {"UniqueString", {1203, 1204, 1205}},
        {"Pos", {1206, 1207, 1208, 1209}},
        {"StringOfChar", {1210, 1211}},
        {"SetAnsiString", {1212, 1213}},
    };
    // Comparing the complete maps also catches a name that gains a second entry without being
    // listed above, or a listed one that loses its overload.
    EXPECT_EQ(rows, expected);
    // Entry number 1040 stands at index 1039 and is the third of the four UTF8Encode entries. The
    // map above holds numbers without kinds, so this line is what pins the procedure down.
    EXPECT_EQ(t.Entries[1040 - 1].Kind, PEK::pkProc); // the one procedure among the UTF8Encode functions
}

// ---- the differences between the versions of one platform ----------------------------------------

// What Delphi 10.4 changed in every table of Delphi 10.3: the version, TGUID.IsEmpty, the fifth member
// constant of HPPGENAttribute and the record initialisers in place of the record constructors.
constexpr char kDelphi104Changes[] = R"(- const RTLVersion ktUnknown intr - "33.00"
+ const RTLVersion ktUnknown intr - "34.00"
after field D4 array TGUID public -
+ member ikRecordFunc IsEmpty TGUID () public - - Boolean
after const mkNonPackage ktUnknown intr HPPGENAttribute "8"
+ const mkNoOperator ktUnknown intr HPPGENAttribute "16"
)";
// Kept apart from the changes above because the differences come in table order: for Android
// 32-bit the rounding modes stand between the two parts, for the other targets nothing does. Both
// raw strings end with a line break, so that they can be joined without two entries running into
// one line.
constexpr char kDelphi104Initializers[] = R"(- proc InvokeRecordConstructor (Pointer;Pointer) - pre -
- proc InvokeRecordConstructorArray (Pointer;Pointer;NativeUInt) - pre -
+ proc InvokeRecordInitializer (Pointer;Pointer) - pre -
+ proc InvokeRecordInitializerArray (Pointer;Pointer;NativeUInt) - pre -
)";

// In the difference text a line with - is an entry of the first table, a line with + one of the
// second, and an "after" line names the entry behind which something was inserted without
// replacing anything. RTLVersion has a - and a + because its value text changed, while
// TGUID.IsEmpty needs an "after" line.
TEST(SystemTablesD103ToD11, Delphi104DiffersFromDelphi103InItsFiveEntriesOnly) {
    // The conversion to std::string is needed, as two character arrays cannot be added. The five
    // new entries are RTLVersion, IsEmpty, mkNoOperator and the two initialisers; three old ones
    // go, which makes each table two entries longer.
    const std::string fiveEntries = std::string(kDelphi104Changes) + kDelphi104Initializers;
    // The 32-bit Android target is left out of this list, since its expected text has more lines
    // and is built separately below.
    for (const char* target : {"win32", "win64", "osx64", "iosdev64", "iossim", "android64", "linux64"}) {
        SCOPED_TRACE(target);
        // The text must match as a whole, so an additional difference, a changed parameter list or
        // another order fails as much as a missing entry does.
        EXPECT_EQ(Differences(std::string("system/d103_") + target, std::string("system/d104_") + target),
                  fiveEntries);
    }
    // Android 32-bit also took the rounding modes and the C++ library of Android 64-bit.
    EXPECT_EQ(Differences("system/d103_android", "system/d104_android"),
              std::string(kDelphi104Changes) + R"(- const ferTONEAREST ktUnknown intr - "$00000000"
- const ferUPWARD ktUnknown intr - "$00400000"
- const ferDOWNWARD ktUnknown intr - "$00800000"
- const ferTOWARDZERO ktUnknown intr - "$00C00000"
- const ferALLROUND ktUnknown intr - "$00C00000"
+ const ferTONEAREST ktUnknown intr - "$0"
+ const ferUPWARD ktUnknown intr - "$1"
+ const ferDOWNWARD ktUnknown intr - "$2"
+ const ferTOWARDZERO ktUnknown intr - "$3"
+ const ferALLROUND ktUnknown intr - "$3"
)" + kDelphi104Initializers +
                  R"(- const LibCPP ktUnknown intr - "gnustl_static"
+ const LibCPP ktUnknown intr - "c++_static"
+ const LibCPP_ABI ktUnknown intr - "c++abi"
)");
}

TEST(SystemTablesD103ToD11, Delphi11DiffersFromDelphi104InItsOwnChangesOnly) {
    // This part is the same for Windows and macOS 64-bit. The pieces are joined in the order in
    // which their entries stand in the tables: on macOS the removed TypeImportsTable comes before
    // the head, and what is particular to a platform otherwise follows it. LoadResStringFunc comes
    // after the field Identifier on Windows and after Key on macOS, so that each needs its own
    // closing text.
    const std::string head = std::string(kDelphi11Head) + kDelphi11Marshal;
    // Windows: besides, Delphi 11 declares ERMSBThreshold, and for Win64 RaiseList and SetRaiseList again.
    const std::string windowsTail = std::string(
                                        R"(after func GetCPUID (UInt32;UInt32=) TCPUIDRec platform pre -
+ var ERMSBThreshold NativeInt - pre
)") + kDelphi11Utf8 + R"(after field Identifier NativeUInt TResStringRec public -
+ var LoadResStringFunc - - pre
)";
    EXPECT_EQ(Differences("system/d104_win32", "system/d11_win32"), head + windowsTail);
    // The two routines stand between the head and the Windows tail, because ReleaseExceptionObject
    // precedes GetCPUID in the table. Win32 shows no such lines: its Delphi 10.4 table already has
    // RaiseList, whereas that of Win64 lacks it, as the presence cases at the end confirm.
    EXPECT_EQ(Differences("system/d104_win64", "system/d11_win64"),
              head + R"(after proc ReleaseExceptionObject () - pre -
+ func RaiseList () Pointer deprecated pre -
+ func SetRaiseList (Pointer) Pointer deprecated pre -
)" + windowsTail);
    // macOS 64-bit: besides, Delphi 11 has no TypeImportsTable.
    EXPECT_EQ(Differences("system/d104_osx64", "system/d11_osx64"),
              "- var TypeImportsTable array platform pre\n" + head + kDelphi11Utf8 +
                  R"(after field Key MarshaledAString TResStringRec public -
+ var LoadResStringFunc - - pre
)");
}

// ---- type names that no type registered before their entry bears ----------------------------------

class SystemTablesD103ToD11Built : public testing::SystemTableWorld {};

// A type name that nothing registered so far bears gets the type that was made last. The result
// therefore depends on where the entry stands: neighbouring entries share one fallback type until
// the next type is made, and moving a type in a table changes what the entries after it get.
TEST_F(SystemTablesD103ToD11Built, TypeNamesThatFallBackToTheTypeMadeLast) {
    // The first number counts the uses of such names, the second the different names. Delphi 10.4
    // Linux 64-bit can be checked by hand: the counts in its list by name below add up to 98, and
    // the list has 25 names.
    const TFallbackTotals totals[] = {
        {CV::D103Win32, 90, 21},  {CV::D103Win64, 92, 23},   {CV::D103OSX, 98, 23},   {CV::D103OSX64, 99, 25},
        {CV::D103iOSDev, 99, 25}, {CV::D104Linux64, 98, 25}, {CV::D11OSX64, 103, 25},
    };
    ExpectFallbackTotals(totals);

    // Delphi 10.3 Win32, every entry that falls back, by the type it gets.
    const std::map<std::string, std::vector<int>> win32 = {
        {"TDelayedLoadHook", {71, 72}},
        {"TObject", {187, 188, 190, 194, 206, 209, 210, 214, 215}},
        {"TVarRec", {640, 642, 643}},
        {"TMarshal",
         {713, 714, 718, 719, 720, 721, 722, 723, 724, 725, 726, 727, 728, 729, 730, 731, 732, 733}},
        {"TPackageTypeInfo", {800}},
        {"TCVModInfo", {813, 814}},
        {"TFileRec", {945}},
        {"TFileIOFunc", {979}},
        {"TRandomizeProc", {1029, 1032, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1041, 1042, 1043, 1044,
                            1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1054, 1055, 1057, 1059}},
        {"TRaiseExceptObjProc", {1198, 1200, 1202, 1204, 1205, 1206, 1208, 1209, 1211, 1212, 1213, 1214}},
        {"PLongBool", {1288, 1289}},
    };
    // The lists hold 76 entries against 90 uses in the totals, since an entry is listed once even
    // if several of its type names fall back. The numbers are the same entry numbers as in the
    // overload test: 1198, 1200 and 1202 are the second overloads of StringElementSize,
    // StringCodePage and StringRefCount.
    EXPECT_EQ(EntriesByResolvedType(FallbacksOf(CV::D103Win32)), win32);

    // The entries of the other tables whose fallback the descriptions name.
    struct TGroup {
        CV Target;
        const char* Resolved;
        // Ascending entry numbers. An empty list is an expectation as well: no entry of that
        // target falls back to the type.
        std::vector<int> Entries;
    };
    // The same stretch of string routines gets another type on each platform, depending on the
    // type made last before it: TRaiseExceptObjProc on Win32, TExceptionPointers on Win64,
    // TExceptionRecord on macOS 32-bit and TGetExceptionObject on macOS 64-bit.
    const TGroup groups[] = {
        {CV::D103Win64, "TInitContext", {1184}},
        {CV::D103Win64,
         "TExceptionPointers",
         {1202, 1204, 1206, 1208, 1210, 1211, 1212, 1214, 1215, 1217, 1218, 1219, 1220}},
        {CV::D103OSX, "TMachEHData", {9, 10}},
        {CV::D103OSX, "TRaiseExceptionProc", {820}},
        {CV::D103OSX,
         "TExceptionRecord",
         {1174, 1176, 1178, 1179, 1180, 1181, 1183, 1184, 1185, 1187, 1188, 1190, 1191, 1192, 1193}},
        {CV::D103OSX, "PLongBool", {1271, 1272, 1273, 1274}},
        {CV::D103OSX64, "TInitContext", {1133}},
        {CV::D103OSX64, "TUnwindException", {1150}},
        {CV::D103OSX64,
         "TGetExceptionObject",
         {1171, 1173, 1175, 1176, 1177, 1178, 1180, 1181, 1182, 1184, 1185, 1187, 1188, 1189, 1190}},
        {CV::D103iOSDev, "PackageInfo", {34}},
        {CV::D103iOSDev, "TInitContext", {}},
        {CV::D11OSX64, "TInitContext", {1145}},
    };
    for (const TGroup& g : groups) {
        // A target occurs in several groups, so the trace names the fallback type along with it.
        SCOPED_TRACE(CompilerDisplayName(g.Target) + std::string(" ") + g.Resolved);
        const auto byType = EntriesByResolvedType(FallbacksOf(g.Target));
        // The lookup uses find because a type to which nothing falls back has no key in the map,
        // as with TInitContext for the 32-bit iOS device.
        const auto it = byType.find(g.Resolved);
        // A missing key counts as an empty list. The group with the empty list passes in that way,
        // and for the others a failure prints the entry numbers that were expected.
        EXPECT_EQ(it == byType.end() ? std::vector<int>{} : it->second, g.Entries);
    }

    // Delphi 10.4 Linux 64-bit: the uses by name.
    std::map<std::string_view, int> linux64;
    // This counts uses, not entries: a routine with two parameters of the same unknown type name
    // adds 2 to that name.
    for (const TFallback& f : FallbacksOf(CV::D104Linux64))
        ++linux64[f.Name];
    // The first eleven names add up to 73 uses, the eight TArray names to 16 and the remaining six
    // to 9, in all the 98 uses and 25 names that the totals above give for this target.
    const std::map<std::string_view, int> expected = {
        {"_RawByteStr", 17},
        {"_PAnsiChr", 15},
        {"_WideStr", 12},
        {"_ShortStr", 9},
        {"_AnsiStr", 9},
        {"_AnsiChr", 4},
        {"_PShortStr", 2},
        {"_PAnsiStr", 2},
        {"_PPAnsiChr", 1},
        {"__TExitDllJumpBuf", 1},
        {"_Unwind_Exception_Cleanup_Fn", 1},
        {"TArray<Byte>", 2},
        {"TArray<Char>", 2},
        {"TArray<Word>", 2},
        {"TArray<ShortInt>", 2},
        {"TArray<SmallInt>", 2},
        {"TArray<Integer>", 2},
        {"TArray<Int64>", 2},
        {"TArray<TPtrWrapper>", 2},
        {"HINST", 1},
        {"TClass", 3},
        {"TGUID", 2},
        {"HRESULT", 1},
        {"PInterfaceEntry", 1},
        {"PInterfaceTable", 1},
    };
    EXPECT_EQ(linux64, expected);
    // Delphi 11 macOS 64-bit: the four _PShortStr parameters of the new UTF-8 identifier routines.
    const TPredefTable& osx64 = Table("system/d11_osx64");
    // All three conditions must hold for a use to count: the entry belongs to one of the
    // identifier routines, the name is _PShortStr, and the fallback is TRandomizeProc. The entry
    // number of a fallback starts at 1, so 1 is taken off before it serves as an index.
    int utf8Ident = 0;
    for (const TFallback& f : FallbacksOf(CV::D11OSX64))
        utf8Ident += osx64.Entries[static_cast<std::size_t>(f.Entry - 1)].Name.starts_with("UTF8Ident") &&
                     f.Name == "_PShortStr" && f.Resolved == "TRandomizeProc";
    EXPECT_EQ(utf8Ident, 4);
}

// ---- telling entries, as the build makes them -----------------------------------------------------

class SystemTablesD103ToD11Entries : public testing::SystemTableWorld {};

// How the telling entries resolve their type names: the first registration of a name registered twice,
// names that differ in case alone, forward references and names that no type bears.
TEST_F(SystemTablesD103ToD11Entries, TellingEntriesGetTheTypesTheirPlaceGives) {
    // The number in a row picks the type name that is looked at: 0 and up for a parameter, -1 for
    // the result of a function or the type of a field or variable. GetCPUID has rows for both, 1
    // for its second parameter and -1 for TCPUIDRec. A #1 after an entry means its second
    // overload, and #0 after a type its first registration. With nullptr a row names no type, as
    // for LoadResStringFunc, whose entry has none.
    const TResolvedCase cases[] = {
        // Delphi 10.3 Win32: the early HINST and PackageInfo, TObject's forward references, the
        // instantiated TArray names of TMarshal.
        {CV::D103Win32, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D103Win32, "func FindHInstance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D103Win32, "func FindResourceHInstance", 0, PKT::ktUnknown, "HINST#0"},
        {CV::D103Win32, "field TInitContext.InitTable", -1, PKT::ktUnknown, "PackageInfo#0"},
        {CV::D103Win32, "field TInitContext.OuterContext", -1, PKT::ktPointer, "PInitContext#0"},
        {CV::D103Win32, "member TObject.ClassType", -1, PKT::ktClassRef, "TClass"},
        {CV::D103Win32, "member TObject.ClassParent", -1, PKT::ktClassRef, "TClass"},
        {CV::D103Win32, "member TObject.GetInterface", 0, PKT::ktRecord, "TGUID"},
        {CV::D103Win32, "member IInterface.QueryInterface", 0, PKT::ktRecord, "TGUID"},
        {CV::D103Win32, "member TMarshal.Copy#0", 0, PKT::ktClass, "TMarshal"},
        {CV::D103Win32, "member TMarshal.Copy#1", 1, PKT::ktClass, "TMarshal"},
        {CV::D103Win32, "member TMarshal.FixArray<1>", 0, PKT::ktArrayDyn, "TArray<1>"},
        {CV::D103Win32, "field TVarRec.VChar", -1, PKT::ktRecord, "TVarRec"},
        {CV::D103Win32, "func AllocMem", 0, PKT::ktInt32, "NativeInt"},
        // Delphi 10.3 Win64.
        {CV::D103Win64, "proc VclInit", 2, PKT::ktUnknown, "HINST#0"},
        {CV::D103Win64, "field TInitContext.OuterContext", -1, PKT::ktUnknown, "PInitContext#0"},
        {CV::D103Win64, "field TInitContext.InitTable", -1, PKT::ktUnknown, "PackageInfo#0"},
        {CV::D103Win64, "field TInitContext.ExitDllJmpBuf", -1, PKT::ktRecord, "TInitContext"},
        {CV::D103Win64, "field TExceptionPointers.ContextRecord", -1, PKT::ktRecord, "TExceptionPointers"},
        {CV::D103Win64, "func AllocMem", 0, PKT::ktInt64, "NativeInt"},
        {CV::D103Win64, "proc Move", 2, PKT::ktInt64, "NativeInt"},
        {CV::D103Win64, "func FPower10", -1, PKT::ktFloat, "Extended"},
        {CV::D103Win64, "func FPower10", 1, PKT::ktInt32, "Integer"},
        {CV::D103Win64, "var RaiseExceptionProc", -1, PKT::ktProcedure, "TRaiseExceptionProc"},
        // Delphi 10.3 macOS 32-bit: uint32 before UInt32, a single HINST.
        {CV::D103OSX, "member TMachEHData.Get", 0, PKT::ktUnknown, "uint32"},
        {CV::D103OSX, "member TMachEHData.Apply", 0, PKT::ktUnknown, "uint32"},
        {CV::D103OSX, "var RTLExceptionPort", -1, PKT::ktUnknown, "uint32"},
        {CV::D103OSX, "field TVarData.VUInt32", -1, PKT::ktUnknown, "uint32"},
        {CV::D103OSX, "field TCPUIDRec.EAX", -1, PKT::ktUnknown, "uint32"},
        {CV::D103OSX, "var DefaultMXCSR", -1, PKT::ktUnknown, "uint32"},
        {CV::D103OSX, "field TLibModule.Instance", -1, PKT::ktUInt32, "HINST#0"},
        {CV::D103OSX, "func GetThisModuleHandle", -1, PKT::ktUnknown, nullptr},
        {CV::D103OSX, "var ArgValues", -1, PKT::ktProcedure, "TRaiseExceptionProc"},
        {CV::D103OSX, "field TInitContext.OuterContext", -1, PKT::ktUnknown, "PInitContext#0"},
        {CV::D103OSX, "proc GetUnwinder", 0, PKT::ktRecord, "TUnwinder"},
        // Delphi 10.3 macOS 64-bit.
        {CV::D103OSX64, "field TInterfaceEntry._Filler", -1, PKT::ktUnknown, "uint32"},
        {CV::D103OSX64, "var DefaultFPEnv", -1, PKT::ktUnknown, "uint32"},
        {CV::D103OSX64, "field TInitContext.ExitDllJmpBuf", -1, PKT::ktRecord, "TInitContext"},
        {CV::D103OSX64, "field TUnwindException.exception_cleanup", -1, PKT::ktRecord, "TUnwindException"},
        {CV::D103OSX64, "func StringCodePage#1", 0, PKT::ktProcedure, "TGetExceptionObject"},
        {CV::D103OSX64, "field TVarRec.VObject", -1, PKT::ktPointer, "Pointer"},
        {CV::D103OSX64, "func FPower10", 0, PKT::ktFloat, "Extended"},
        // Delphi 10.3 iOS device 32-bit: HINST named before its early type.
        {CV::D103iOSDev, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D103iOSDev, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D103iOSDev, "func FindClassHInstance", -1, PKT::ktUnknown, "HINST#0"},
        // The other Delphi 10.3 targets.
        {CV::D103iOSDev64, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D103iOSDev64, "field TInterfaceEntry._Filler", -1, PKT::ktUnknown, "uint32"},
        {CV::D103iOSSim, "field TVarData.VUInt32", -1, PKT::ktUnknown, "uint32"},
        {CV::D103iOSSim, "proc VclInit", 2, PKT::ktInt32, "LongInt"},
        {CV::D103iOSSim, "func FindHInstance", -1, PKT::ktUInt32, "HINST#0"},
        {CV::D103Android, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D103Android, "var TlsIndex", -1, PKT::ktInt32, "Integer"},
        {CV::D103Android64, "field TInterfaceEntry._Filler", -1, PKT::ktUInt32, "UInt32"},
        {CV::D103Linux64, "field TInterfaceEntry._Filler", -1, PKT::ktUInt32, "UInt32"},
        {CV::D103Linux64, "field TWaitingThread.Thread", -1, PKT::ktUInt64, "TThreadID"},
        {CV::D103Linux64, "field TUnwindException.private_1", -1, PKT::ktUInt64, "UIntPtr"},
        {CV::D103Linux64, "var TlsIndex", -1, PKT::ktUInt32, "Cardinal"},
        // Delphi 10.4.
        {CV::D104Win32, "field TInitContext.OuterContext", -1, PKT::ktPointer, "PInitContext#0"},
        {CV::D104Win32, "member TGUID.IsEmpty", -1, PKT::ktBoolean, "Boolean"},
        {CV::D104Win64, "proc VclInit", 2, PKT::ktUnknown, "HINST#0"},
        {CV::D104OSX64, "member TGUID.IsEmpty", -1, PKT::ktBoolean, "Boolean"},
        {CV::D104iOSDev64, "field TMachEHData.eh_portcnt", -1, PKT::ktUnknown, nullptr},
        {CV::D104iOSDev64, "var OrigEHData", -1, PKT::ktRecord, "TMachEHData"},
        {CV::D104Android, "field pthread_attr_t.flags", -1, PKT::ktUInt32, "UInt32"},
        {CV::D104Android, "field pthread_attr_t.stack_size", -1, PKT::ktUInt32, "TSize_T"},
        {CV::D104Android, "func AllocateExceptionFrame", 0, PKT::ktClass, "TObject"},
        {CV::D104Android64, "field TVarArgList.__GR_Offs", -1, PKT::ktInt32, "Integer"},
        {CV::D104Android64, "field TInterfaceEntry._Filler", -1, PKT::ktUInt32, "UInt32"},
        {CV::D104Linux64, "field TInterfaceEntry._Filler", -1, PKT::ktUInt32, "UInt32"},
        {CV::D104Linux64, "var DefaultFPEnv", -1, PKT::ktUInt32, "UInt32"},
        {CV::D104Linux64, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D104Linux64, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D104Linux64, "field TInitContext.OuterContext", -1, PKT::ktUnknown, "PInitContext#0"},
        // Delphi 11 macOS 64-bit.
        {CV::D11OSX64, "proc VclInit", 2, PKT::ktInt32, "LongInt"},
        {CV::D11OSX64, "field TLibModule.Instance", -1, PKT::ktUInt32, "HINST#0"},
        {CV::D11OSX64, "field TCPUIDRec.EAX", -1, PKT::ktUnknown, "uint32"},
        {CV::D11OSX64, "func GetCPUID", 1, PKT::ktUnknown, "uint32"},
        {CV::D11OSX64, "func GetCPUID", -1, PKT::ktRecord, "TCPUIDRec"},
        {CV::D11OSX64, "func UTF8IdentToString", 0, PKT::ktProcedure, "TRandomizeProc"},
        {CV::D11OSX64, "field TVarArgList.__F1", -1, PKT::ktInt32, "Int32"},
        {CV::D11OSX64, "field TInitContext.ExitDllJmpBuf", -1, PKT::ktRecord, "TInitContext"},
        {CV::D11OSX64, "field TInitContext.InitTable", -1, PKT::ktUnknown, "PackageInfo#0"},
        {CV::D11OSX64, "var LoadResStringFunc", -1, PKT::ktUnknown, nullptr},
    };
    // Kind and name are both needed. NativeInt in AllocMem is ktInt32 on Win32 and ktInt64 on
    // Win64 under the same name, and PInitContext#0 is a pointer on Win32 but still ktUnknown on
    // Win64, where a second registration brings the pointer.
    ExpectResolvedCases(cases);
}

// A name registered twice: the name-key slot holds the later registration, which no type name finds.
TEST_F(SystemTablesD103ToD11Entries, NamesRegisteredTwiceKeepTheLaterInTheirSlot) {
    // The number says how often the name is registered in exactly this spelling, the kind belongs
    // to the last registration. HINST on Win32 has 2 and ktUInt32, although the fields above
    // resolve to the first one with ktUnknown. On macOS 32-bit UInt32 has 1, because the earlier
    // uint32 is spelled differently.
    const TTwiceCase cases[] = {
        {CV::D103Win32, "HINST", 2, PKT::ktUInt32},         {CV::D103Win32, "PackageInfo", 2, PKT::ktPointer},
        {CV::D103Win32, "PInitContext", 1, PKT::ktPointer}, {CV::D103Win64, "HINST", 2, PKT::ktUInt64},
        {CV::D103Win64, "PInitContext", 2, PKT::ktPointer}, {CV::D103OSX, "HINST", 1, PKT::ktUInt32},
        {CV::D103OSX, "UInt32", 1, PKT::ktUInt32},          {CV::D103iOSDev, "HINST", 2, PKT::ktUInt32},
        {CV::D103Linux64, "HINST", 2, PKT::ktUInt64},       {CV::D104Linux64, "HINST", 2, PKT::ktUInt64},
        {CV::D104Android, "HINST", 2, PKT::ktUInt32},       {CV::D11OSX64, "HINST", 1, PKT::ktUInt32},
        {CV::D11OSX64, "PInitContext", 2, PKT::ktPointer},  {CV::D11OSX64, "PackageInfo", 2, PKT::ktPointer},
    };
    ExpectRegisteredTwice(cases);
    // uint32 and UInt32 are one name: the slot holds the later UInt32.
    EndRun();
    // The checks above build several targets of their own. The run is closed and a new one opened
    // before the build, so that the lookups below refer to the types of Delphi 11 macOS 64-bit.
    StartRun();
    Build(CV::D11OSX64);
    // The name slot ignores case as Pascal does, while Type tells the two spellings apart. Asking
    // the slot for the lower-case name must therefore return the very object that is registered as
    // UInt32.
    EXPECT_EQ(ByName("uint32"), Type("UInt32"));
    EXPECT_EQ(Type("UInt32")->PasTypeKind(), PKT::ktUInt32);
    // The earlier type loses its slot but still exists, and type names in the entries still find
    // it: the second parameter of GetCPUID resolves to uint32 with ktUnknown in the cases above.
    EXPECT_EQ(Type("uint32")->PasTypeKind(), PKT::ktUnknown);
}

// What the Delphi 10.4 and Delphi 11 tables have that their neighbours lack, and the other way round.
TEST_F(SystemTablesD103ToD11Entries, EntriesOfOneVersionOrPlatformOnly) {
    // In each row the names of the first list must exist after the build and those of the second
    // must not. Many names appear on both sides: TypeImportsTable is present for macOS 64-bit in
    // Delphi 10.4 and absent in Delphi 11, and RaiseList is present for Win32 and absent for Win64
    // in Delphi 10.3.
    const TPresenceCase cases[] = {
        {CV::D103Win32,
         {"RaiseList", "SetRaiseList", "InvokeRecordConstructor", "Get8087CW", "TCVModInfo"},
         {"InvokeRecordInitializer", "FSSegBase", "TExceptionPointers", "RTLVersion111"}},
        {CV::D103Win64,
         {"FSSegBase", "GSSegBase", "TExceptionPointers", "TVarArgList", "InvokeRecordConstructor"},
         {"RaiseList", "SetRaiseList", "InvokeRecordInitializer"}},
        {CV::D103OSX,
         {"ExeBaseAddress", "GetUnwinder", "TRaisedException", "PShortString", "LibCPP", "GetTextStart"},
         {"TCVModInfo", "HPrevInst", "GetHeapStatus", "TlsStart", "FSSegBase"}},
        {CV::D103OSX64,
         {"TlsStart", "TypeImportsTable", "TUnwindException", "DefaultFPEnv", "TGetExceptionObject"},
         {"ExeBaseAddress", "GetTextStart", "Set8087CW", "GetMXCSR", "GetUnwinder", "TRaisedException",
          "PShortString", "PPAnsiChar", "VarToWStrProc"}},
        {CV::D103iOSDev,
         {"ExeBaseAddress", "DefaultFPSCR", "SetFPSCR", "GetFPSCR", "feeFLUSHTOZERO", "femFLUSHTOZERO"},
         {"TypeImportsTable", "FSSegBase", "GSSegBase", "Test8086", "Test8087", "TestFDIV", "TestSSE",
          "CPUi386", "TCPUIDRec", "CPUIDTable", "GetCPUID", "DefaultFPEnv", "feeDENORMALOPERAND",
          "femDENORMALOPERAND"}},
        {CV::D103iOSDev64,
         {"MAX_EXCEPTION_PORTS", "lldb_invoke_except_handler", "CheckForCyclesProc"},
         {"ExeBaseAddress", "InvokeRecordInitializer"}},
        {CV::D103iOSSim,
         {"ExeBaseAddress", "GetTextStart", "TextStartAdj", "GetUnwinder", "TRaisedException"},
         {"TUnwindException", "TlsStart", "TVarArgList"}},
        {CV::D103Android,
         {"InitExeCPP", "JavaMachine", "LibICUSuffix", "AllocateExceptionFrame"},
         {"LibCPP_ABI", "MAX_EXCEPTION_PORTS", "CFLocaleRef"}},
        {CV::D103Android64, {"LibCPP_ABI", "InitExeCPP"}, {"AllocateExceptionFrame", "IsLeafFunction"}},
        {CV::D103Linux64, {"TypeImportsTable", "TSize_T", "HICUUC"}, {"CheckForCyclesProc"}},
        {CV::D104Win32,
         {"InvokeRecordInitializer", "InvokeRecordInitializerArray", "mkNoOperator", "RaiseList"},
         {"InvokeRecordConstructor", "InvokeRecordConstructorArray", "RTLVersion111", "ERMSBThreshold"}},
        {CV::D104Win64,
         {"InvokeRecordInitializer", "mkNoOperator", "TExceptionPointers"},
         {"InvokeRecordConstructor", "RaiseList", "ERMSBThreshold", "TNoRefCountObject"}},
        {CV::D104OSX64,
         {"InvokeRecordInitializer", "mkNoOperator", "TypeImportsTable"},
         {"InvokeRecordConstructor", "LoadResStringFunc"}},
        {CV::D104iOSDev64,
         {"InvokeRecordInitializer", "DefaultFPSCR", "CFLocaleRef"},
         {"InvokeRecordConstructor", "ExeBaseAddress", "TCPUIDRec"}},
        {CV::D104iOSSim,
         {"InvokeRecordInitializer", "ExeBaseAddress", "GetUnwinder", "Get8087CW"},
         {"DefaultFPSCR", "TUnwindException", "TVarArgList"}},
        {CV::D104Android,
         {"InvokeRecordInitializer", "AllocateExceptionFrame", "IsLeafFunction", "LibCPP_ABI"},
         {"MAX_EXCEPTION_PORTS", "TMachEHData", "CFLocaleRef"}},
        {CV::D104Android64,
         {"InvokeRecordInitializer", "LibCPP_ABI"},
         {"AllocateExceptionFrame", "IsLeafFunction"}},
        {CV::D104Linux64,
         {"InvokeRecordInitializer", "VarToWStrProc", "UTF8CompareCollator", "HICUI18N"},
         {"MAX_EXCEPTION_PORTS", "TMachEHData", "CheckForCyclesProc", "objDisposedFlag"}},
        {CV::D11OSX64,
         {"RTLVersion111", "RTLVersion112", "RTLVersion113", "TNoRefCountObject", "UTF8ArrayToString",
          "LoadResStringFunc", "FSSegBase", "TCPUIDRec", "DefaultFPEnv"},
         {"DefaultFPSCR", "SetFPSCR", "GetFPSCR", "feeFLUSHTOZERO", "TypeImportsTable",
          "InvokeRecordConstructor", "ERMSBThreshold"}},
    };
    // These cases repeat part of the table differences on the built types and routines, so they
    // also notice an entry that is in the table but does not arrive in the build. When a version
    // change moves a name from one list to the other, both version rows of that platform need the
    // change.
    ExpectPresence(cases);
}

} // namespace
} // namespace rux

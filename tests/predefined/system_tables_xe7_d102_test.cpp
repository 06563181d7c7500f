// The System-unit tables of Delphi XE7, XE8, 10, 10.1 and 10.2: where each starts and ends, which rows
// hold the roots and the three recorded routines, which type references of each table find no type of
// their name and what they get instead, which names are declared twice, and how tables that differ in a
// few entries differ. Entry numbers count from 1 in table order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/elements/variables.h"
#include "engine/predefined/intrinsic_routines.h"
#include "engine/predefined/predefined_dispatch.h"
#include "engine/predefined/predefined_table.h"
#include "foundation/ascii_case.h"
#include "tests/predefined/predefined_world.h"
#include "tests/predefined/system_table_lines.h"

namespace rux {
namespace {

using CV = TCompilerVersion;
using PEK = TPredefEntryKind;
using IR = TIntrinsicRoutine;
using testing::PredefinedWorld;

// What is expected of one table, used by several tests below. Numbers count from 1, so 0 is free
// to mean that an entry number is not stated, while a fallback count uses -1 because 0 would be a
// real count.
struct TTableFacts {
    const char* Table;
    CV Target;
    const char* First;
    const char* Last;
    // These three are given together or not at all: the first test looks at AllocMem alone to
    // decide whether to compare all of them, so a row that states AllocMem must also state Move
    // and GetMemory.
    int AllocMem, Move, GetMemory; // entry numbers, 0 where no description states them
    // These two are checked separately, because a table may state one without the other. The XE7
    // Win64 row gives 176 for the class and 0 for the interface, so just the class number is
    // compared there.
    int RootClass, RootInterface;  // likewise
    const char* RTLVersion;
    // Where both are stated, this equals the sum of the group counts in kFallbacks. For
    // system/dxe7_win32 the groups hold 2 + 10 + 3 + 18 + 1 + 2 + 1 + 33 + 15 + 3 = 88.
    int Fallbacks; // type references that find no type of their name; -1 where not stated
};

// The list that drives the per-table tests. A new row also needs an entry of the same table name
// in kFallbacks, since the fallback test compares the lengths of both lists and looks the groups
// up by name. NamesDeclaredTwice takes the compiler target of its tables from here too.
constexpr TTableFacts kFacts[] = {
    {"system/dxe7_win32", CV::DXE7Win32, "ModuleIsLib", "UnicodeFromLocaleChars", 869, 930, 1189, 172, 325,
     "28.00", 88},
    {"system/dxe7_win64", CV::DXE7Win64, "ModuleIsLib", "UnicodeFromLocaleChars", 876, 937, 1196, 176, 0,
     "28.00", 90},
    {"system/dxe7_osx", CV::DXE7OSX, "ExeBaseAddress", "LibCPP", 831, 892, 1156, 123, 276, "28.00", 93},
    {"system/dxe7_iossim", CV::DXE7iOSSim, "ExeBaseAddress", "LibCPP", 822, 883, 1147, 125, 286, "28.00", 90},
    {"system/dxe7_iosdev", CV::DXE7iOSDev, "ExeBaseAddress", "LibCPP", 798, 859, 1134, 124, 0, "28.00", 92},
    {"system/dxe7_android", CV::DXE7Android, "ExeBaseAddress", "LibCPP", 799, 861, 1143, 124, 0, "28.00", 92},
    {"system/dxe8_win32", CV::DXE8Win32, "ModuleIsLib", "UnicodeFromLocaleChars", 892, 953, 1214, 176, 342,
     "29.00", 88},
    {"system/dxe8_win64", CV::DXE8Win64, "ModuleIsLib", "UnicodeFromLocaleChars", 899, 960, 1221, 180, 0,
     "29.00", 90},
    {"system/dxe8_osx", CV::DXE8OSX, "ExeBaseAddress", "LibCPP", 853, 914, 1180, 127, 293, "29.00", 93},
    {"system/dxe8_iosdev", CV::DXE8iOSDev, "ExeBaseAddress", "LibCPP", 0, 0, 0, 0, 0, "29.00", -1},
    {"system/dxe8_iosdev64", CV::DXE8iOSDev64, "ExeBaseAddress", "LibCPP", 0, 0, 0, 0, 0, "29.00", -1},
    {"system/dxe8_iossim", CV::DXE8iOSSim, "ExeBaseAddress", "LibCPP", 0, 0, 0, 0, 0, "29.00", -1},
    {"system/dxe8_android", CV::DXE8Android, "ExeBaseAddress", "LibCPP", 821, 883, 1167, 128, 0, "29.00", -1},
    {"system/d10_win32", CV::D10Win32, "ModuleIsLib", "UnicodeFromLocaleChars", 896, 957, 1218, 177, 346,
     "30.00", 88},
    {"system/d10_win64", CV::D10Win64, "ModuleIsLib", "UnicodeFromLocaleChars", 0, 0, 0, 0, 0, "30.00", 90},
    {"system/d10_osx", CV::D10OSX, "ExeBaseAddress", "LibCPP", 856, 917, 1183, 0, 0, "30.00", -1},
    {"system/d10_iosdev", CV::D10iOSDev, "ExeBaseAddress", "LibCPP", 0, 0, 0, 0, 0, "30.00", -1},
    {"system/d101_iossim", CV::D101iOSSim, "ExeBaseAddress", "LibCPP", 869, 930, 1200, 145, 322, "31.00", -1},
    {"system/d101_android", CV::D101Android, "ExeBaseAddress", "LibCPP", 831, 893, 1181, 130, 310, "31.00",
     -1},
    {"system/d102_win32", CV::D102Win32, "ModuleIsLib", "IsICUAvailable", 906, 967, 1233, 180, 349, "32.00",
     -1},
    {"system/d102_win64", CV::D102Win64, "ModuleIsLib", "IsICUAvailable", 912, 973, 1239, 0, 0, "32.00", -1},
    {"system/d102_osx", CV::D102OSX, "ExeBaseAddress", "LibCPP", 881, 942, 1213, 144, 313, "32.00", 98},
    {"system/d102_iossim", CV::D102iOSSim, "ExeBaseAddress", "LibCPP", 878, 939, 1210, 146, 323, "32.00", -1},
    {"system/d102_iosdev", CV::D102iOSDev, "ExeBaseAddress", "LibCPP", 848, 909, 1192, 146, 326, "32.00", 99},
    {"system/d102_iosdev64", CV::D102iOSDev64, "ExeBaseAddress", "LibCPP", 849, 910, 1192, 146, 327, "32.00",
     -1},
};

const TPredefTable& Table(std::string_view Name) {
    return testing::SystemTable(Name);
}

// Every table is the one that the dispatch names for its target; it starts and ends where the
// descriptions say, records AllocMem, Move and GetMemory (in this order) and nothing else, and makes the
// root class before the root interface.
TEST(SystemTablesXE7To102, StartEndRootsAndRecordedRoutines) {
    for (const TTableFacts& f : kFacts) {
        SCOPED_TRACE(f.Table);
        // Ties the expected row to the dispatch: without this check a wrong Target would build one
        // table in the fixture tests while the expectations describe another.
        EXPECT_EQ(SystemUnitTableName(f.Target), std::string_view(f.Table));
        const TPredefTable& t = Table(f.Table);
        EXPECT_EQ(t.Entries.front().Name, std::string_view(f.First));
        EXPECT_EQ(t.Entries.back().Name, std::string_view(f.Last));
        // Pairs of slot and entry number in the order in which the table holds them, so the checks
        // after the loop cover both which routines are recorded and their order.
        std::vector<std::pair<int16_t, int>> slots;
        std::vector<int> roots;
        int rtl = 0;
        for (std::size_t i = 0; i < t.Entries.size(); ++i) {
            const TPredefEntry& e = t.Entries[i];
            // Entry numbers are one more than the vector index, so the entry at index 868 of
            // system/dxe7_win32 is number 869, the one stated for AllocMem.
            const int row = static_cast<int>(i) + 1;
            if (e.Slot != kNoSlot) {
                slots.emplace_back(e.Slot, row);
                // The slot value is itself the number of the routine in TIntrinsicRoutine, so
                // casting it back must give the name that the entry declares. A slot attached to a
                // neighbouring entry fails here even if the order of the slots is still right.
                EXPECT_EQ(e.Name, IntrinsicRoutineName(static_cast<IR>(e.Slot)));
                // Of the recorded routines Move is a procedure and the others are functions, so
                // the expected kind follows from the slot.
                EXPECT_EQ(e.Kind, e.Slot == static_cast<int16_t>(IR::irMove) ? PEK::pkProc : PEK::pkFunc);
            }
            if (e.Kind == PEK::pkRoot) roots.push_back(row);
            // Counts the declarations as well as checking the value. A table without the constant
            // would otherwise pass, because the checks inside this branch would not run.
            if (e.Kind == PEK::pkConst && e.Name == "RTLVersion") {
                ++rtl;
                EXPECT_TRUE(e.HasValue);
                EXPECT_EQ(e.Value, std::string_view(f.RTLVersion));
            }
        }
        EXPECT_EQ(rtl, 1);
        // Has to stop the test on failure, since the following lines index slots 0 to 2. The exact
        // size also rules out a fourth recorded routine.
        ASSERT_EQ(slots.size(), 3u);
        EXPECT_EQ(slots[0].first, static_cast<int16_t>(IR::irAllocMem));
        EXPECT_EQ(slots[1].first, static_cast<int16_t>(IR::irMove));
        EXPECT_EQ(slots[2].first, static_cast<int16_t>(IR::irGetMemory));
        if (f.AllocMem) {
            EXPECT_EQ(slots[0].second, f.AllocMem);
            EXPECT_EQ(slots[1].second, f.Move);
            EXPECT_EQ(slots[2].second, f.GetMemory);
        }
        // Exactly two roots are expected, and the lines below index both. As the rows were
        // collected in table order, the first must be the class and the second the interface.
        ASSERT_EQ(roots.size(), 2u);
        // The collected rows are entry numbers, so 1 is taken off to get back to the vector index.
        EXPECT_EQ(t.Entries[roots[0] - 1].Name, "TObject");
        EXPECT_EQ(t.Entries[roots[0] - 1].TypeKind, TPascalKindOfType::ktClass);
        EXPECT_EQ(t.Entries[roots[1] - 1].Name, "IInterface");
        EXPECT_EQ(t.Entries[roots[1] - 1].TypeKind, TPascalKindOfType::ktInterface);
        if (f.RootClass) {
            EXPECT_EQ(roots[0], f.RootClass);
        }
        if (f.RootInterface) {
            EXPECT_EQ(roots[1], f.RootInterface);
        }
        // Every owner and outer type names a type made before the entry.
        for (std::size_t i = 0; i < t.Entries.size(); ++i) {
            const TPredefEntry& e = t.Entries[i];
            // Compares with the zero-based index i, so at the first entry a negative value alone
            // passes. Negative means that there is no owner or outer type, which is why fields and
            // members are additionally required to have an owner of 0 or more.
            EXPECT_LT(e.Owner, static_cast<int32_t>(i));
            EXPECT_LT(e.Outer, static_cast<int32_t>(i));
            if (e.Kind == PEK::pkField || e.Kind == PEK::pkMember) {
                EXPECT_GE(e.Owner, 0) << e.Name;
            }
        }
    }
}

// One type reference of a table entry and what the lookup of its name gives while the entry is made:
// the first type of that name (ignoring ASCII case) that exists by then, else the type made last.
struct TTypeRef {
    // The number of the entry that makes the reference, not of the type it finds. One entry can
    // give several references with the same Row, for instance a function with a result and
    // parameters.
    int Row;
    std::string_view Name;
    // 0 cannot clash with an entry number, as those start at 1. The groups in kFallbacks also use
    // 0, but there it means that the row is not stated.
    int Target; // entry number of the type found, 0 for a type made before the table
    // Holds its own copy, because the list of known types it is taken from is local to
    // ResolveReferences. Name, in contrast, is a view of the text in the table's type names.
    std::string TargetName;
    bool Fallback;
};

// The references of the table in entry order, resolved against the types that the build of Target has
// made before the table (the intrinsic types and "T").
std::vector<TTypeRef> ResolveReferences(const TPredefTable& t, const std::vector<std::string>& Before) {
    // A type that exists at the current point of the walk: its lower-case name for the search, its
    // entry number (0 if made before the table) and its name as declared.
    struct TKnown {
        std::string Lower;
        int Row;
        std::string Name;
    };
    // Kept in the order in which the types are made, and both lookup rules rest on that order: a
    // search from the front finds the earliest declaration of a name, and back() is the type made
    // last. Sorting it or dropping duplicates would break one or the other.
    std::vector<TKnown> known;
    for (const std::string& n : Before)
        known.push_back({AsciiLowerCase(n), 0, n});
    std::vector<TTypeRef> refs;
    // Captures the list of known types by reference, so each call sees just the types made by the
    // entries walked so far. Collecting all types first and resolving afterwards would hide the
    // fallbacks that come from forward references.
    auto resolve = [&](int row, uint16_t index) {
        // Index 0 stands for no type at all, as for an untyped parameter or variable. It gives no
        // reference and does not count as a fallback.
        if (index == 0) return;
        const TPredefTypeName& n = t.TypeNames[index];
        // Type names with another word are not looked up by name, so they can neither find a type
        // nor fall back and are left out of the result.
        if (n.Word != TPredefTypeWord::twLookup) return;
        for (const TKnown& k : known)
            if (k.Lower == n.Lower) {
                // The first hit ends the search, so a name declared twice gives its earlier entry.
                // In system/dxe7_win32 a reference to HINST from beyond entry 849 still gets entry
                // 13.
                refs.push_back({row, n.Text, k.Row, k.Name, false});
                return;
            }
        // No type of that name exists yet, so the reference gets the type made last. In
        // system/dxe7_win32 the missed names in entries 70 and 71 get TDelayedLoadHook from entry
        // 60. The list must not be empty here, so Before has to hold a name unless the table has
        // already made a type.
        refs.push_back({row, n.Text, known.back().Row, known.back().Name, true});
    };
    // Known types grow at the end of each pass, after the references of the entry are resolved. An
    // entry therefore cannot find the type it declares itself, and the order of the lookups within
    // one entry changes the order of the results but not what they find.
    for (std::size_t i = 0; i < t.Entries.size(); ++i) {
        const TPredefEntry& e = t.Entries[i];
        const int row = static_cast<int>(i) + 1;
        // For these kinds Type is the type of the variable or field or the result of the function.
        // Members are handled separately below, since whether their Type counts depends on the
        // kind of member.
        switch (e.Kind) {
        case PEK::pkVar:
        case PEK::pkField:
        case PEK::pkFunc:
            resolve(row, e.Type);
            break;
        default:
            break;
        }
        // Parameters lie in one array shared by the whole table, and each entry owns the run of
        // ParamCount items from FirstParam. The loop covers entries of any kind, and a count of 0
        // skips it.
        for (uint32_t p = 0; p < e.ParamCount; ++p)
            resolve(row, t.Params[e.FirstParam + p].Type);
        // Only these member kinds have a result whose type is looked up here. Constructors,
        // destructors and procedures are left out, so their Type adds no reference to the counts.
        if (e.Kind == PEK::pkMember &&
            (e.IdKind == TPascalIdKind::ikClassFunc || e.IdKind == TPascalIdKind::ikRecordFunc ||
             e.IdKind == TPascalIdKind::ikInterfaceFunc || e.IdKind == TPascalIdKind::ikOperator))
            resolve(row, e.Type);
        if (e.Kind == PEK::pkType || e.Kind == PEK::pkRoot) {
            std::string name(e.Name);
            // A generic type is known by its name and its number of parameters, so IEnumerator
            // with one parameter is entered as "IEnumerator<1>". References spell it the same way,
            // which keeps it apart from a plain type of the same name.
            if (e.GenericCount) name += "<" + std::to_string(e.GenericCount) + ">";
            known.push_back({AsciiLowerCase(name), row, name});
        }
    }
    return refs;
}

// Adds a real build to the tests, so that the resolved references start from the types that a run
// for the target has in its lists, not from a copy of those names kept here.
class SystemTablesXE7To102Build : public PredefinedWorld {
protected:
    // Builds the target and returns the names of the types made before its System table.
    std::vector<std::string> TypesBeforeTable(CV Target, const TPredefTable& t) {
        // Closes the run that is open and starts a new one, so that the type list holds the types
        // of this target alone. The new run is left open on return, and NamesDeclaredTwice relies
        // on that when it asks for names by key afterwards.
        EndRun();
        StartRun();
        Build(Target);
        // Counts the entries that make a type, roots included, since these are the ones that add
        // to the type list.
        int tableTypes = 0;
        for (const TPredefEntry& e : t.Entries)
            tableTypes += e.Kind == PEK::pkType || e.Kind == PEK::pkRoot;
        std::vector<std::string> names;
        // The earlier types are what remains at the front of the list once the table's own are
        // taken off. This holds as long as the build appends the table after them and each type or
        // root entry adds exactly one item; if that changes, the names returned here shift.
        const int32_t before = Lists.TypesList->NumItems() - tableTypes;
        for (int32_t i = 0; i < before; ++i)
            names.push_back(Lists.TypesList->GetListValue(i)->Name());
        return names;
    }
};

// A group of references that find no type of their name: the type they get (its name, and its entry
// number where stated), the entries that make them (0, 0 where not stated) and how many there are (-1
// where not stated).
struct TFallbackGroup {
    // The name of the type that the references receive, not the name they ask for and not a
    // compiler target.
    const char* Target;
    int TargetRow;
    // An inclusive range of entry numbers, checked only if First is not 0. Other references within
    // it may find their type; the range limits the fallbacks and not the entries.
    int First, Last;
    // Counts references and not entries, so it can exceed the length of the range: in
    // system/dxe7_win32 entries 606 to 609 give 3, but 1230 and 1231 also give 3.
    int Count;
};

// The groups of one table. Their order does not matter, as each reference is compared with all of
// them, but no two may accept the same reference.
struct TFallbacks {
    const char* Table;
    std::vector<TFallbackGroup> Groups;
};

// The groups of the XE8 and Delphi 10 iOS device tables, which the descriptions give by the types that
// the references get.
const std::vector<TFallbackGroup> kIOSDeviceGroups = {
    {"PackageInfo", 0, 0, 0, 1},         {"TObject", 0, 0, 0, -1},     {"TPackageTypeInfo", 0, 0, 0, 1},
    {"TRaiseExceptionProc", 0, 0, 0, 1}, {"TFileRec", 0, 0, 0, 1},     {"TUnwindException", 0, 0, 0, 1},
    {"TMarshal", 0, 0, 0, 18},           {"TFileIOFunc", 0, 0, 0, -1}, {"TGetExceptionObject", 0, 0, 0, -1},
    {"PLongBool", 0, 0, 0, -1},
};

// Copies kIOSDeviceGroups while it is being initialised, so it must stay below that list in this
// file: objects at namespace scope are initialised in the order of their definitions, and above it
// the copy would be taken from a vector not yet constructed.
const TFallbacks kFallbacks[] = {
    {"system/dxe7_win32",
     {{"TDelayedLoadHook", 60, 70, 71, 2},
      {"TObject", 172, 173, 208, 10},
      {"TVarRec", 604, 606, 609, 3},
      {"TMarshal", 674, 679, 699, 18},
      {"TPackageTypeInfo", 762, 766, 766, 1},
      {"TCVModInfo", 778, 779, 780, 2},
      {"TFileRec", 895, 902, 902, 1},
      {"TFileIOFunc", 919, 936, 1010, 33},
      {"TRaiseExceptObjProc", 1147, 1149, 1164, 15},
      {"PLongBool", 1229, 1230, 1231, 3}}},
    {"system/dxe7_win64",
     {{"TDelayedLoadHook", 64, 74, 75, 2},
      {"TObject", 176, 181, 212, 10},
      {"TMarshal", 683, 688, 708, 18},
      {"TVarRec", 612, 614, 617, 3},
      {"TPackageTypeInfo", 771, 775, 775, 1},
      {"TCVModInfo", 785, 786, 787, 2},
      {"TFileRec", 902, 909, 909, 1},
      {"TFileIOFunc", 926, 943, 1017, 33},
      {"TInitContext", 1127, 1136, 1136, 1},
      {"TExceptionPointers", 1153, 1154, 1171, 16},
      {"PLongBool", 1236, 1237, 1238, 3}}},
    {"system/dxe7_osx",
     {{"TObject", 123, 128, 156, 10},
      {"TVarRec", 555, 0, 0, 3},
      {"TMarshal", 625, 0, 0, 18},
      {"TPackageTypeInfo", 722, 0, 0, 1},
      {"TRaiseExceptionProc", 748, 773, 773, 1},
      {"TFileRec", 857, 0, 0, 1},
      {"TFileIOFunc", 881, 898, 972, 33},
      {"TExceptionRecord", 1111, 1113, 1131, 18},
      {"PLongBool", 1200, 1201, 1204, 8}}},
    {"system/dxe7_iossim",
     {{"TObject", 125, 130, 163, -1},
      {"TMarshal", 616, 621, 641, 18},
      {"TPackageTypeInfo", 713, 717, 717, 1},
      {"TRaiseExceptionProc", 739, 764, 764, 1},
      {"TFileRec", 848, 855, 855, 1},
      {"TFileIOFunc", 872, 889, 963, -1},
      {"TExceptionRecord", 1102, 1104, 1122, -1},
      {"PLongBool", 1191, 1192, 1195, -1}}},
    {"system/dxe7_iosdev",
     {{"PackageInfo", 17, 18, 18, 1},
      {"TObject", 124, 129, 165, 10},
      {"TMarshal", 619, 624, 644, 18},
      {"TPackageTypeInfo", 707, 711, 711, 1},
      {"TRaiseExceptionProc", 723, 748, 748, 1},
      {"TFileRec", 824, 831, 831, 1},
      {"TFileIOFunc", 848, 865, 934, -1},
      {"TUnwindException", 1068, 1070, 1070, 1},
      {"TGetExceptionObject", 1088, 1091, 1109, -1},
      {"PLongBool", 1178, 1179, 1182, -1}}},
    {"system/dxe7_android",
     {{"PackageInfo", 17, 18, 18, 1},
      {"TObject", 124, 129, 165, -1},
      {"TMarshal", 619, 624, 644, -1},
      {"TPackageTypeInfo", 707, 711, 711, 1},
      {"TRaiseExceptionProc", 723, 748, 748, 1},
      {"TFileRec", 826, 833, 833, 1},
      {"TFileIOFunc", 850, 867, 936, -1},
      {"TUnwindException", 1070, 1072, 1072, 1},
      {"TGetExceptionObject", 1097, 1100, 1118, -1},
      {"PLongBool", 1187, 1188, 1191, -1}}},
    {"system/dxe8_win32",
     {{"TDelayedLoadHook", 60, 70, 71, 2},
      {"TObject", 176, 181, 209, 10},
      {"TVarRec", 627, 629, 632, 3},
      {"TMarshal", 697, 702, 722, 18},
      {"TPackageTypeInfo", 785, 789, 789, 1},
      {"TCVModInfo", 801, 802, 803, 2},
      {"TFileRec", 918, 925, 925, 1},
      {"TFileIOFunc", 942, 959, 1033, 33},
      {"TRaiseExceptObjProc", 1172, 1174, 1189, 15},
      {"PLongBool", 1254, 1255, 1256, 3}}},
    {"system/dxe8_win64",
     {{"TDelayedLoadHook", 64, 74, 75, 2},
      {"TObject", 180, 185, 216, 10},
      {"TVarRec", 635, 637, 640, 3},
      {"TMarshal", 706, 711, 731, 18},
      {"TPackageTypeInfo", 794, 798, 798, 1},
      {"TCVModInfo", 808, 809, 810, 2},
      {"TFileRec", 925, 932, 932, 1},
      {"TFileIOFunc", 949, 966, 1040, 33},
      {"TInitContext", 1152, 1161, 1161, 1},
      {"TExceptionPointers", 1178, 1179, 1196, 16},
      {"PLongBool", 1261, 1262, 1263, 3}}},
    {"system/dxe8_osx",
     {{"TObject", 127, 132, 160, 10},
      {"TVarRec", 578, 580, 583, 3},
      {"TMarshal", 648, 653, 673, 18},
      {"TPackageTypeInfo", 745, 749, 749, 1},
      {"TRaiseExceptionProc", 771, 795, 795, 1},
      {"TFileRec", 879, 886, 886, 1},
      {"TFileIOFunc", 903, 920, 994, 33},
      {"TExceptionRecord", 1135, 1137, 1155, 18},
      {"PLongBool", 1224, 1225, 1228, 8}}},
    {"system/dxe8_iosdev", kIOSDeviceGroups},
    {"system/dxe8_iosdev64", kIOSDeviceGroups},
    {"system/dxe8_iossim",
     {{"TObject", 0, 0, 0, -1},
      {"TMarshal", 0, 0, 0, 18},
      {"TPackageTypeInfo", 0, 0, 0, 1},
      {"TRaiseExceptionProc", 0, 0, 0, 1},
      {"TFileRec", 0, 0, 0, 1},
      {"TFileIOFunc", 0, 0, 0, -1},
      {"TExceptionRecord", 0, 0, 0, -1},
      {"PLongBool", 0, 0, 0, -1}}},
    {"system/dxe8_android",
     {{"PackageInfo", 17, 18, 18, 1},
      {"TObject", 128, 133, 169, -1},
      {"TMarshal", 642, 647, 667, 18},
      {"TPackageTypeInfo", 730, 734, 734, 1},
      {"TRaiseExceptionProc", 746, 770, 770, 1},
      {"TFileRec", 848, 855, 855, 1},
      {"TFileIOFunc", 872, 889, 958, -1},
      {"TUnwindException", 1094, 1096, 1096, 1},
      {"TGetExceptionObject", 1121, 1124, 1142, -1},
      {"PLongBool", 1211, 1212, 1215, -1}}},
    {"system/d10_win32",
     {{"TObject", 177, 182, 210, 10},
      {"TDelayedLoadHook", 61, 71, 72, 2},
      {"TVarRec", 631, 633, 636, 3},
      {"TCVModInfo", 805, 806, 807, 2},
      {"TFileRec", 922, 929, 929, 1},
      {"TFileIOFunc", 946, 963, 1037, 33},
      {"PLongBool", 1258, 1259, 1260, 3},
      {"TRaiseExceptObjProc", 1176, 1178, 1193, 15},
      {"TPackageTypeInfo", 789, 793, 793, 1},
      {"TMarshal", 701, 706, 726, 18}}},
    {"system/d10_win64",
     {{"TObject", 0, 0, 0, 10},
      {"TDelayedLoadHook", 0, 0, 0, 2},
      {"TVarRec", 0, 0, 0, 3},
      {"TCVModInfo", 0, 0, 0, 2},
      {"TFileRec", 0, 0, 0, 1},
      {"TFileIOFunc", 0, 0, 0, 33},
      {"PLongBool", 0, 0, 0, 3},
      {"TInitContext", 0, 0, 0, 1},
      {"TExceptionPointers", 0, 0, 0, 16},
      {"TPackageTypeInfo", 0, 0, 0, 1},
      {"TMarshal", 0, 0, 0, 18}}},
    {"system/d10_osx",
     {{"TObject", 0, 0, 0, 10},
      {"TVarRec", 0, 0, 0, 3},
      {"TMarshal", 0, 0, 0, 18},
      {"TPackageTypeInfo", 0, 0, 0, 1},
      {"TRaiseExceptionProc", 0, 0, 0, 1},
      {"TFileRec", 0, 0, 0, 1},
      {"TFileIOFunc", 0, 0, 0, -1},
      {"TExceptionRecord", 0, 0, 0, -1},
      {"PLongBool", 0, 0, 0, -1}}},
    {"system/d10_iosdev", kIOSDeviceGroups},
    {"system/d101_iossim",
     {{"TMachEHData", 3, 9, 10, -1},
      {"TObject", 145, 150, 183, -1},
      {"TVarRec", 595, 597, 599, -1},
      {"TMarshal", 664, 669, 689, -1},
      {"TPackageTypeInfo", 761, 765, 765, -1},
      {"TRaiseExceptionProc", 787, 811, 811, -1},
      {"TFileRec", 895, 902, 902, -1},
      {"TFileIOFunc", 919, 936, 1010, -1},
      {"TExceptionRecord", 1151, 1153, 1171, -1},
      {"PLongBool", 1244, 1245, 1248, -1}}},
    {"system/d101_android",
     {{"PackageInfo", 0, 0, 0, -1},
      {"TObject", 0, 0, 0, -1},
      {"TVarRec", 0, 0, 0, -1},
      {"TMarshal", 0, 0, 0, -1},
      {"TPackageTypeInfo", 0, 0, 0, -1},
      {"TRaiseExceptionProc", 0, 0, 0, -1},
      {"TFileRec", 0, 0, 0, -1},
      {"TFileIOFunc", 0, 0, 0, -1},
      {"TUnwindException", 0, 0, 0, -1},
      {"TGetExceptionObject", 1131, 0, 0, -1},
      {"PLongBool", 0, 0, 0, -1}}},
    {"system/d102_win32",
     {{"TDelayedLoadHook", 0, 71, 72, 2},
      {"TObject", 180, 185, 213, 10},
      {"TVarRec", 0, 636, 639, 3},
      {"TMarshal", 0, 709, 729, 18},
      {"TPackageTypeInfo", 0, 796, 796, 1},
      {"TCVModInfo", 0, 809, 810, 2},
      {"TFileRec", 0, 939, 939, 1},
      {"TFileIOFunc", 0, 973, 1047, -1},
      {"TRaiseExceptObjProc", 0, 1186, 1202, -1},
      {"PLongBool", 0, 1274, 1275, -1}}},
    {"system/d102_win64",
     {{"TDelayedLoadHook", 0, 0, 0, 2},
      {"TObject", 0, 0, 0, 10},
      {"TVarRec", 0, 0, 0, 3},
      {"TMarshal", 0, 0, 0, 18},
      {"TPackageTypeInfo", 0, 0, 0, 1},
      {"TCVModInfo", 0, 0, 0, 2},
      {"TFileRec", 0, 0, 0, 1},
      {"TFileIOFunc", 0, 0, 0, -1},
      {"TInitContext", 0, 0, 0, 1},
      {"TExceptionPointers", 0, 0, 0, -1},
      {"PLongBool", 0, 0, 0, -1}}},
    {"system/d102_osx",
     {{"TMachEHData", 0, 0, 0, 3},
      {"TObject", 0, 0, 0, 10},
      {"TVarRec", 0, 0, 0, 3},
      {"TMarshal", 0, 0, 0, 18},
      {"TPackageTypeInfo", 0, 0, 0, 1},
      {"TRaiseExceptionProc", 791, 0, 0, 1},
      {"TFileRec", 0, 0, 0, 1},
      {"TFileIOFunc", 0, 0, 0, 33},
      {"TExceptionRecord", 1161, 0, 0, 20},
      {"PLongBool", 1257, 0, 0, 8}}},
    {"system/d102_iossim",
     {{"TMachEHData", 3, 9, 10, -1},
      {"TObject", 146, 151, 184, -1},
      {"TVarRec", 597, 599, 601, -1},
      {"TMarshal", 666, 671, 691, -1},
      {"TPackageTypeInfo", 763, 767, 767, -1},
      {"TRaiseExceptionProc", 789, 813, 813, -1},
      {"TFileRec", 904, 911, 911, -1},
      {"TFileIOFunc", 928, 945, 1019, -1},
      {"TExceptionRecord", 1158, 1160, 1179, -1},
      {"PLongBool", 1254, 1255, 1258, -1}}},
    {"system/d102_iosdev",
     {{"TMachEHData", 3, 9, 10, -1},
      {"PackageInfo", 32, 33, 33, -1},
      {"TObject", 146, 151, 187, -1},
      {"TVarRec", 600, 602, 604, -1},
      {"TMarshal", 670, 675, 695, -1},
      {"TPackageTypeInfo", 758, 762, 762, -1},
      {"TRaiseExceptionProc", 774, 798, 798, -1},
      {"TFileRec", 874, 881, 881, -1},
      {"TFileIOFunc", 898, 915, 984, -1},
      {"TUnwindException", 1118, 1120, 1120, -1},
      {"TGetExceptionObject", 1139, 1142, 1161, -1},
      {"PLongBool", 1236, 1237, 1240, -1}}},
    {"system/d102_iosdev64",
     {{"TMachEHData", 3, 0, 0, -1},
      {"PackageInfo", 32, 0, 0, -1},
      {"TObject", 146, 0, 0, -1},
      {"TVarRec", 0, 0, 0, -1},
      {"TMarshal", 0, 0, 0, -1},
      {"TPackageTypeInfo", 0, 0, 0, -1},
      {"TRaiseExceptionProc", 0, 0, 0, -1},
      {"TFileRec", 0, 0, 0, -1},
      {"TFileIOFunc", 0, 0, 0, -1},
      {"TUnwindException", 0, 0, 0, -1},
      {"TGetExceptionObject", 0, 0, 0, -1},
      {"PLongBool", 0, 0, 0, -1}}},
};

// Every reference that finds no type of its name falls into exactly one stated group, gets that
// group's type, and the groups hold as many as stated; the totals are those stated.
TEST_F(SystemTablesXE7To102Build, TypeReferencesThatFindNoTypeOfTheirName) {
    // Together with the lookup by name in the loop, this shows that the two lists cover the same
    // tables, as long as no table name is repeated in either. A group list for a table without
    // facts would otherwise go unnoticed.
    ASSERT_EQ(std::size(kFallbacks), std::size(kFacts));
    for (const TTableFacts& f : kFacts) {
        SCOPED_TRACE(f.Table);
        const TFallbacks* groups = nullptr;
        for (const TFallbacks& g : kFallbacks)
            if (std::string_view(g.Table) == f.Table) groups = &g;
        ASSERT_NE(groups, nullptr);
        const TPredefTable& t = Table(f.Table);
        // The names from the real build come first, as the table's early entries refer to types
        // made before it. Those references have a Target of 0.
        const std::vector<TTypeRef> refs = ResolveReferences(t, TypesBeforeTable(f.Target, t));
        // One counter for each group, all starting at zero and indexed like Groups.
        std::vector<int> hits(groups->Groups.size());
        int fallbacks = 0;
        for (const TTypeRef& r : refs) {
            if (!r.Fallback) continue;
            ++fallbacks;
            // All groups are tried, even after a match, so that overlapping groups show up as a
            // count of 2 and not as a silent choice of the first.
            int matched = -1, matches = 0;
            for (std::size_t g = 0; g < groups->Groups.size(); ++g) {
                const TFallbackGroup& x = groups->Groups[g];
                // The type name has to agree, while a zero TargetRow or First leaves that part
                // unchecked. For system/dxe7_win32 a miss in entry 680 that gets TMarshal from
                // entry 674 fits the group with the range 679 to 699; for system/dxe7_osx the
                // TMarshal group checks the name and row 625 but no range.
                if (r.TargetName != x.Target || (x.TargetRow && x.TargetRow != r.Target) ||
                    (x.First && (r.Row < x.First || r.Row > x.Last)))
                    continue;
                matched = static_cast<int>(g);
                ++matches;
            }
            // 0 matches means a fallback that no group describes, and 2 or more means groups that
            // cannot be told apart. The message names the entry, the name it asked for and the
            // type it got, which is what is needed to correct a group.
            EXPECT_EQ(matches, 1) << "entry " << r.Row << " " << r.Name << " gets " << r.TargetName << " ("
                                  << r.Target << ")";
            if (matched >= 0) ++hits[static_cast<std::size_t>(matched)];
        }
        for (std::size_t g = 0; g < groups->Groups.size(); ++g) {
            const TFallbackGroup& x = groups->Groups[g];
            // Applies to groups without a stated count as well, so a group that no longer catches
            // a reference fails instead of staying in the list unused.
            EXPECT_GT(hits[g], 0) << x.Target;
            if (x.Count >= 0) {
                EXPECT_EQ(hits[g], x.Count) << x.Target;
            }
        }
        if (f.Fallbacks >= 0) {
            // Counts the fallbacks themselves and not the matches, so the total is independent of
            // how the groups are cut.
            EXPECT_EQ(fallbacks, f.Fallbacks);
        }
        // The generic names find the generic types.
        for (const TTypeRef& r : refs)
            if (r.Name == "IEnumerator<1>" || r.Name == "TArray<1>") {
                // Would fail if the suffix that ResolveReferences appends to a generic type no
                // longer agreed with the spelling in the table's type names, because the reference
                // would then fall back to whichever type was made last.
                EXPECT_FALSE(r.Fallback) << r.Row;
                EXPECT_EQ(r.TargetName, r.Name);
            }
    }
}

// A type name that two entries declare: every reference finds the first, the name key holds the second.
struct TTwice {
    // Must be a table listed in kFacts, which is where the test finds the target to build.
    const char* Table;
    const char* Name;
    int First, Second; // Second 0: declared once, at First
};

// Some names are listed with a Second of 0 because they are declared twice in other tables but
// once here. HINST has entries 13 and 849 in system/dxe7_win32 and just entry 811 in
// system/dxe7_osx, so the test also notices a second declaration that should not be there.
constexpr TTwice kTwice[] = {
    {"system/dxe7_win32", "HINST", 13, 849},
    {"system/dxe7_win32", "PackageInfo", 14, 770},
    {"system/dxe7_win64", "PInitContext", 16, 1126},
    {"system/dxe7_win64", "PackageInfo", 17, 779},
    {"system/dxe7_win64", "HINST", 18, 856},
    {"system/dxe7_osx", "PInitContext", 18, 1086},
    {"system/dxe7_osx", "PackageInfo", 19, 730},
    {"system/dxe7_osx", "HINST", 811, 0},
    {"system/dxe7_iossim", "PInitContext", 18, 1077},
    {"system/dxe7_iossim", "PackageInfo", 19, 721},
    {"system/dxe7_iosdev", "HINST", 19, 778},
    {"system/dxe7_iosdev", "PInitContext", 16, 1045},
    {"system/dxe7_iosdev", "PackageInfo", 17, 715},
    {"system/dxe7_android", "HINST", 19, 779},
    {"system/dxe7_android", "PInitContext", 16, 1047},
    {"system/dxe7_android", "PackageInfo", 17, 715},
    {"system/dxe8_win32", "HINST", 13, 872},
    {"system/dxe8_win32", "PackageInfo", 14, 793},
    {"system/dxe8_win64", "PInitContext", 16, 1151},
    {"system/dxe8_win64", "PackageInfo", 17, 802},
    {"system/dxe8_win64", "HINST", 18, 879},
    {"system/dxe8_osx", "PInitContext", 18, 1110},
    {"system/dxe8_osx", "PackageInfo", 19, 753},
    {"system/dxe8_osx", "HINST", 833, 0},
    {"system/dxe8_android", "HINST", 19, 801},
    {"system/dxe8_android", "PackageInfo", 17, 738},
    {"system/dxe8_android", "PInitContext", 16, 1071},
    {"system/d10_win32", "HINST", 14, 876},
    {"system/d10_win32", "PackageInfo", 15, 797},
    {"system/d10_osx", "PInitContext", 18, 1113},
    {"system/d10_osx", "PackageInfo", 19, 756},
    {"system/d10_osx", "HINST", 836, 0},
    {"system/d102_win32", "HINST", 14, 886},
    {"system/d102_win32", "PackageInfo", 15, 800},
    {"system/d102_osx", "UInt32", 11, 50},
    {"system/d102_osx", "PInitContext", 32, 1136},
    {"system/d102_osx", "PackageInfo", 33, 773},
    {"system/d102_osx", "HINST", 861, 0},
    {"system/d102_iossim", "UInt32", 11, 50},
    {"system/d102_iossim", "PInitContext", 32, 1133},
    {"system/d102_iossim", "PackageInfo", 33, 771},
    {"system/d102_iosdev", "HINST", 34, 828},
    {"system/d101_iossim", "UInt32", 11, 50},
    {"system/d101_iossim", "PInitContext", 32, 1126},
    {"system/d101_iossim", "PackageInfo", 33, 769},
};

TEST_F(SystemTablesXE7To102Build, NamesDeclaredTwiceResolveToTheFirstAndKeyTheSecond) {
    for (const TTwice& x : kTwice) {
        SCOPED_TRACE(std::string(x.Table) + " " + x.Name);
        // Keeps its zero value if no row of kFacts has the table name, and the build below would
        // then not be for the table under test.
        CV target{};
        for (const TTableFacts& f : kFacts)
            if (std::string_view(f.Table) == x.Table) target = f.Target;
        const TPredefTable& t = Table(x.Table);
        // Besides giving the references, this call builds the target and leaves its run open, and
        // the ByName lookup at the end of the pass reads from that run.
        const std::vector<TTypeRef> refs = ResolveReferences(t, TypesBeforeTable(target, t));
        // All non-generic declarations of the name in table order, compared without regard to
        // ASCII case as in the type lookup. Generic types are left out because they are known by a
        // name with a suffix.
        std::vector<int> rows;
        for (std::size_t i = 0; i < t.Entries.size(); ++i)
            if ((t.Entries[i].Kind == PEK::pkType || t.Entries[i].Kind == PEK::pkRoot) &&
                SameTextAscii(t.Entries[i].Name, x.Name) && t.Entries[i].GenericCount == 0)
                rows.push_back(static_cast<int>(i) + 1);
        // The whole list is compared, so a third declaration fails as well as a missing one.
        const std::vector<int> expected =
            x.Second ? std::vector<int>{x.First, x.Second} : std::vector<int>{x.First};
        EXPECT_EQ(rows, expected);
        int after = 0;
        for (const TTypeRef& r : refs)
            if (SameTextAscii(r.Name, x.Name) && r.Row > x.First) {
                EXPECT_EQ(r.Target, x.First) << "entry " << r.Row;
                ++after;
            }
        // Without at least one later reference the check in the loop would hold without having
        // tested anything.
        EXPECT_GT(after, 0);
        // The name key of the built run holds the entry declared last.
        const TPredefEntry& last = t.Entries[static_cast<std::size_t>((x.Second ? x.Second : x.First) - 1)];
        // The name key and the type lookup go opposite ways: a reference gets the first
        // declaration, while the key gives the last. Code that finds a type by key can therefore
        // see another element than the table's references do.
        TAbsElement* keyed = ByName(x.Name);
        ASSERT_NE(keyed, nullptr);
        // The cast relies on the key holding a type, which is so for the names in kTwice. The kind
        // and the exact spelling are then compared with the later entry.
        EXPECT_EQ(static_cast<TPascalType*>(keyed)->PasTypeKind(), last.TypeKind);
        EXPECT_EQ(keyed->Name(), last.Name);
    }
}

// The outcome of comparing two tables. Both lists keep table order and equality compares them item
// by item, so expected lines must be written in the order in which the tables hold them.
struct TDiff {
    std::vector<std::string> Removed, Added;
    bool operator==(const TDiff&) const = default;
};

// The lines of A that B lacks and the lines of B that A lacks, each in table order, after taking out a
// longest sequence of lines that both hold in the same order.
TDiff Difference(std::string_view A, std::string_view B) {
    // Works on the text lines of the entries, so an entry with one changed part appears twice, as
    // a line removed and a line added. Swapping A and B swaps the two lists.
    TDiff d;
    testing::WalkLineDifferences(testing::EntryLines(A), testing::EntryLines(B),
                                 [&](testing::TLineStep step, const std::string& line) {
                                     // The walk reports its steps one after another, and steps
                                     // that are neither Removed nor Added are ignored. Appending
                                     // as they come is what keeps the table order.
                                     if (step == testing::TLineStep::Removed) d.Removed.push_back(line);
                                     if (step == testing::TLineStep::Added) d.Added.push_back(line);
                                 });
    return d;
}

// The attribute class with its field and constructor, in the order of the tables. Delphi 10 has
// them and XE8 does not, so the tests below expect them as removed or added depending on which
// table comes first.
const std::vector<std::string> kAlignAttribute = {
    "type AlignAttribute ktClass pre 0 -",
    "field FAlign Integer AlignAttribute none -",
    "member ikConstructor Create AlignAttribute (Integer) public - - AlignAttribute",
};

// Tables that the descriptions give as another table but for a few entries differ in exactly those.
TEST(SystemTablesXE7To102, TablesThatDifferInAFewEntries) {
    // XE8 for iOS devices: the Delphi 10 table with the XE8 version and without AlignAttribute.
    TDiff d = Difference("system/d10_iosdev", "system/dxe8_iosdev");
    // The version constant goes ahead of the attribute lines because it stands earlier in the
    // table, and TDiff compares in order.
    std::vector<std::string> removed = {"const RTLVersion ktUnknown intr - \"30.00\""};
    removed.insert(removed.end(), kAlignAttribute.begin(), kAlignAttribute.end());
    EXPECT_EQ(d, (TDiff{removed, {"const RTLVersion ktUnknown intr - \"29.00\""}}));
    // The 64-bit iOS devices of XE8 and of 10.2: the 32-bit table with _Filler and without reserved.
    const TDiff devices = {{"field reserved array TUnwindException public -"},
                           {"field _Filler UInt32 TInterfaceEntry public -"}};
    // The 32-bit table is the first argument, so the field that only it has is Removed and the
    // field that only the 64-bit table has is Added. The same pair of lines must come out for XE8
    // and for 10.2.
    EXPECT_EQ(Difference("system/dxe8_iosdev", "system/dxe8_iosdev64"), devices);
    EXPECT_EQ(Difference("system/d102_iosdev", "system/d102_iosdev64"), devices);
    // The Delphi 10 desktop tables are those of XE8 with the version and AlignAttribute (and, on Win32,
    // the variable that the XE8 Win32 table lacks).
    for (const char* platform : {"win32", "win64", "osx"}) {
        SCOPED_TRACE(platform);
        d = Difference(std::string("system/dxe8_") + platform, std::string("system/d10_") + platform);
        std::vector<std::string> added;
        // This line has to be pushed before the version constant, again because of table order.
        if (std::string_view(platform) == "win32") added.push_back("var dbkFCallWrapperAddr Pointer - pre");
        added.push_back("const RTLVersion ktUnknown intr - \"30.00\"");
        added.insert(added.end(), kAlignAttribute.begin(), kAlignAttribute.end());
        EXPECT_EQ(d, (TDiff{{"const RTLVersion ktUnknown intr - \"29.00\""}, added}));
    }
    // Delphi 10.1 for the iOS simulator against 10.2.
    d = Difference("system/d102_iossim", "system/d101_iossim");
    // The newer table is the first argument here, so Removed lists what 10.2 has and 10.1 lacks.
    // AcquireExceptionObject is in both lists, since its result is TObject in 10.2 and Pointer in
    // 10.1.
    EXPECT_EQ(d.Removed,
              (std::vector<std::string>{
                  "const RTLVersion ktUnknown intr - \"32.00\"",
                  "const varUInt32 ktUnknown intr - \"$0013\"",
                  "field VUInt32 UInt32 TVarData public -",
                  "func AcquireExceptionObject () TObject - pre -",
                  "type TCPUIDRec ktRecord pre 0 -",
                  "field EAX UInt32 TCPUIDRec public -",
                  "field EBX UInt32 TCPUIDRec public -",
                  "field ECX UInt32 TCPUIDRec public -",
                  "field EDX UInt32 TCPUIDRec public -",
                  "var CPUIDTable array platform pre",
                  "func GetCPUID (UInt32;UInt32=) TCPUIDRec platform pre -",
                  "proc SetAnsiString (_PAnsiStr;_PAnsiChr;Integer;Word) overload pre -",
                  "proc SetAnsiString (_PAnsiStr;PWideChar;Integer;Word) overload pre -",
                  "proc RegisterWeakRefTypeInfo (const:Pointer;const:Boolean;const:Integer) - pre -",
                  "func SysHasWeakRef (const:Pointer) Boolean - pre -",
                  "func IsICUAvailable () Boolean - pre -",
              }));
    // These are the lines that only 10.1 has. SetAnsiString with a PWideChar parameter is listed
    // without overload here and with it above, so it is a changed entry and not a new routine.
    EXPECT_EQ(d.Added, (std::vector<std::string>{
                           "const RTLVersion ktUnknown intr - \"31.00\"",
                           "func AcquireExceptionObject () Pointer - pre -",
                           "type TExtended80RecW ktRecord pre 0 -",
                           "field Words array TExtended80RecW public -",
                           "proc SetAnsiString (_PAnsiStr;PWideChar;Integer;Word) - pre -",
                       }));
}

// Differences that two versions share: a target's changes against its neighbour are the same in XE7
// and XE8, but for what the descriptions name.
TEST(SystemTablesXE7To102, ChangesOfATargetAreTheSameInXE7AndXE8) {
    // The iOS simulator against macOS.
    EXPECT_EQ(Difference("system/dxe7_osx", "system/dxe7_iossim"),
              Difference("system/dxe8_osx", "system/dxe8_iossim"));
    // Win64 against Win32, but for the type name of _Filler.
    TDiff xe7 = Difference("system/dxe7_win32", "system/dxe7_win64");
    // Both differences take Win32 as the first table, so Added holds what Win64 has in addition.
    // The two results can then be compared directly once the one known difference is evened out.
    TDiff xe8 = Difference("system/dxe8_win32", "system/dxe8_win64");
    auto filler =
        std::find(xe7.Added.begin(), xe7.Added.end(), "field _Filler LongWord TInterfaceEntry public -");
    // The iterator is written through on the next line, so the test has to stop if the line is not
    // found.
    ASSERT_NE(filler, xe7.Added.end());
    *filler = "field _Filler UInt32 TInterfaceEntry public -";
    // With the type of _Filler rewritten from LongWord to UInt32, every other line has to agree,
    // including its position.
    EXPECT_EQ(xe7, xe8);
    // XE8 against XE7 on macOS: the Win32 changes and four of macOS alone.
    const TDiff win32 = Difference("system/dxe7_win32", "system/dxe8_win32");
    const TDiff osx = Difference("system/dxe7_osx", "system/dxe8_osx");
    // Takes the shared lines out of all, one occurrence for each, and returns the rest. A shared
    // line that all does not hold is a failure of its own, so each use also checks that the first
    // difference contains the whole of the second. The list is passed by value, which leaves the
    // caller's TDiff unchanged.
    auto without = [](std::vector<std::string> all, const std::vector<std::string>& shared) {
        for (const std::string& s : shared) {
            auto it = std::find(all.begin(), all.end(), s);
            EXPECT_NE(it, all.end()) << s;
            // The expectation above reports a missing line but does not stop, and erasing at end()
            // is not allowed, so the condition is tested again here.
            if (it != all.end()) all.erase(it);
        }
        // The result is sorted, unlike the lists in TDiff, so the expected lists passed with it
        // below are in alphabetical order and not in table order.
        std::sort(all.begin(), all.end());
        return all;
    };
    // What remains are the macOS changes that Win32 does not share. The lines pair with those of
    // the next check: CodeSegEnd, for example, is LongWord here and NativeUInt there.
    EXPECT_EQ(
        without(osx.Removed, win32.Removed),
        (std::vector<std::string>{
            "field CodeSegEnd LongWord TLibModule public platform",
            "field CodeSegStart LongWord TLibModule public platform",
            "func GetThisModuleHandle () LongWord - pre -",
            "func SysClosestDelphiHandler (Pointer) LongWord - pre -",
            "func SysRegisterIPLookup (LongInt;LongInt;Pointer;LongInt) LongBool - pre -",
            "func SysRegisterIPLookupFunc (LongInt;LongInt;Pointer;LongInt;TUnwinderLookup) LongBool - pre -",
            "proc SysUnregisterIPLookup (LongInt) - pre -",
            "var HPrevInst LongWord deprecated pre",
        }));
    // HPrevInst has no partner in this list, so it is dropped on macOS and not changed.
    // GetThisModuleHandle stays but has a dash in place of its LongWord result.
    EXPECT_EQ(without(osx.Added, win32.Added),
              (std::vector<std::string>{
                  "field CodeSegEnd NativeUInt TLibModule public platform",
                  "field CodeSegStart NativeUInt TLibModule public platform",
                  "func GetThisModuleHandle () - - pre -",
                  "func SysClosestDelphiHandler (Pointer) NativeUInt - pre -",
                  "func SysRegisterIPLookup (NativeUInt;NativeUInt;Pointer;NativeUInt) LongBool - pre -",
                  ("func SysRegisterIPLookupFunc (NativeUInt;NativeUInt;Pointer;NativeUInt;TUnwinderLookup) "
                   "LongBool - pre -"),
                  "proc SysUnregisterIPLookup (NativeUInt) - pre -",
              }));
    // Android against the iOS device: in XE8 also TlsIndex and one personality constant fewer.
    const TDiff android7 = Difference("system/dxe7_iosdev", "system/dxe7_android");
    const TDiff android8 = Difference("system/dxe8_iosdev", "system/dxe8_android");
    // TlsIndex is LongWord in the iOS device table and Integer in the Android one, so it is in the
    // removed rest here and in the added rest below. The personality constant has no counterpart
    // there.
    EXPECT_EQ(without(android8.Removed, android7.Removed),
              (std::vector<std::string>{"const CPPExceptionPersonality1 ktUnknown intr - -",
                                        "var TlsIndex LongWord - pre"}));
    EXPECT_EQ(without(android8.Added, android7.Added),
              (std::vector<std::string>{"var TlsIndex Integer - pre"}));
    // Fixes the size of the XE7 differences, since the comparison with XE8 alone would not notice
    // a line that changed in both. With the extra lines above, XE8 has 8 + 2 = 10 lines removed
    // and 21 + 1 = 22 added.
    EXPECT_EQ(android7.Removed.size(), 8u);
    EXPECT_EQ(android7.Added.size(), 21u);
}

// Statistics that the descriptions give of single tables.
TEST(SystemTablesXE7To102, StatedStatistics) {
    struct TStats {
        const char* Table;
        // Valued is compared for each table and must be given. The other three are compared only
        // if they are 0 or more, with -1 where they are not stated.
        int Valued, Owned, UntypedVars, UntypedFields;
    };
    const TStats stats[] = {
        {"system/dxe7_win32", 114, 80, 13, 63},  {"system/dxe7_win64", 102, -1, -1, -1},
        {"system/dxe7_iossim", 115, -1, -1, -1}, {"system/dxe8_win64", 106, -1, -1, -1},
        {"system/dxe8_osx", 124, -1, -1, -1},    {"system/d10_win32", 118, 84, 13, 63},
        {"system/d10_win64", 106, -1, -1, -1},   {"system/d10_osx", 124, -1, -1, -1},
        {"system/d10_iosdev", 104, -1, -1, -1},  {"system/dxe8_iosdev", 104, 90, 13, 56},
        {"system/dxe8_iossim", 119, 80, -1, -1}, {"system/dxe8_android", 102, 90, 13, -1},
        {"system/d102_win32", 122, 84, -1, -1},
    };
    for (const TStats& s : stats) {
        SCOPED_TRACE(s.Table);
        const TPredefTable& t = Table(s.Table);
        int valued = 0, owned = 0, untypedVars = 0, untypedFields = 0;
        for (const TPredefEntry& e : t.Entries) {
            if (e.Kind == PEK::pkConst) {
                // Adds 1 for a true flag. Constants that have no value in the table, written with
                // a dash at the end of their line, are not counted.
                valued += e.HasValue;
                // An owner index of 0 is valid, so the test is for 0 or more and not for a nonzero
                // value.
                owned += e.Owner >= 0;
            }
            // Type 0 means that the entry has no type reference, the same rule by which
            // ResolveReferences passes such an entry over.
            untypedVars += e.Kind == PEK::pkVar && e.Type == 0;
            untypedFields += e.Kind == PEK::pkField && e.Type == 0;
        }
        EXPECT_EQ(valued, s.Valued);
        if (s.Owned >= 0) {
            EXPECT_EQ(owned, s.Owned);
        }
        if (s.UntypedVars >= 0) {
            EXPECT_EQ(untypedVars, s.UntypedVars);
        }
        if (s.UntypedFields >= 0) {
            EXPECT_EQ(untypedFields, s.UntypedFields);
        }
    }
    // Type kinds of the XE7 Win32 table.
    std::map<TPascalKindOfType, int> kinds;
    // Counts plain type entries only. The two roots have a kind of their own and are left out, so
    // TObject is not among the 11 classes below and IInterface is not among the 10 interfaces.
    for (const TPredefEntry& e : Table("system/dxe7_win32").Entries)
        if (e.Kind == PEK::pkType) ++kinds[e.TypeKind];
    using PKT = TPascalKindOfType;
    // Comparing whole maps also rules out kinds that are not listed. The counts add up to 236,
    // which with the two roots makes 238 types.
    EXPECT_EQ(kinds,
              (std::map<PKT, int>{{PKT::ktPointer, 88},   {PKT::ktRecord, 48},    {PKT::ktProcedure, 20},
                                  {PKT::ktArrayStat, 12}, {PKT::ktClass, 11},     {PKT::ktUInt32, 11},
                                  {PKT::ktInterface, 10}, {PKT::ktEnum, 7},       {PKT::ktInt32, 5},
                                  {PKT::ktClassRef, 3},   {PKT::ktArrayDyn, 3},   {PKT::ktFloat, 3},
                                  {PKT::ktUnknown, 3},    {PKT::ktAnsiString, 2}, {PKT::ktPWideChar, 2},
                                  {PKT::ktUInt16, 2},     {PKT::ktInt8, 1},       {PKT::ktInt16, 1},
                                  {PKT::ktUInt8, 1},      {PKT::ktWideChar, 1},   {PKT::ktPAnsiChar, 1},
                                  {PKT::ktSet, 1}}));
    // Directives of the XE7 macOS table, by the number of entries that carry each.
    std::map<TDirective, int> directives;
    // An entry with several directives is counted once under each of them, so the sum of the
    // counts is not a number of entries. Directives that no entry carries get no key, and an
    // unexpected one therefore fails the comparison.
    for (const TPredefEntry& e : Table("system/dxe7_osx").Entries)
        for (int d = 0; d < kTDirectiveCount; ++d)
            if (e.Directives.Contains(static_cast<TDirective>(d))) ++directives[static_cast<TDirective>(d)];
    using Dir = TDirective;
    EXPECT_EQ(directives, (std::map<Dir, int>{{Dir::pdPlatform, 23},
                                              {Dir::pdOverload, 160},
                                              {Dir::pdStdcall, 11},
                                              {Dir::pdDeprecated, 15},
                                              {Dir::pdCdecl, 9},
                                              {Dir::pdVirtual, 12},
                                              {Dir::pdOverride, 3},
                                              {Dir::pdAbsolute, 1}}));
    // Members of the Delphi 10 and 10.2 Win32 tables by kind, and of XE8 for iOS devices by visibility.
    using PIK = TPascalIdKind;
    // The two tables share all the counts below but one: 62 class functions in the Delphi 10 table
    // and 61 in the 10.2 table, which makes 218 and 217 members.
    for (const auto& [name, classFuncs] :
         {std::pair{"system/d10_win32", 62}, std::pair{"system/d102_win32", 61}}) {
        std::map<PIK, int> members;
        int classMethods = 0;
        for (const TPredefEntry& e : Table(name).Entries)
            if (e.Kind == PEK::pkMember) {
                ++members[e.IdKind];
                // ClassMethod is a flag beside the member kind, so this count cuts across the
                // kinds and is compared on its own.
                classMethods += e.ClassMethod;
            }
        EXPECT_EQ(members, (std::map<PIK, int>{{PIK::ikClassFunc, classFuncs},
                                               {PIK::ikClassProc, 50},
                                               {PIK::ikRecordFunc, 32},
                                               {PIK::ikRecordProc, 28},
                                               {PIK::ikOperator, 16},
                                               {PIK::ikInterfaceFunc, 15},
                                               {PIK::ikConstructor, 13},
                                               {PIK::ikDestructor, 1},
                                               {PIK::ikInterfaceProc, 1}}))
            << name;
        EXPECT_EQ(classMethods, 107) << name;
    }
    // Keyed by the number that the table stores as the visibility, without translating it. Members
    // and fields are counted apart because their expected numbers differ.
    std::map<int, int> memberVis, fieldVis;
    for (const TPredefEntry& e : Table("system/dxe8_iosdev").Entries) {
        if (e.Kind == PEK::pkMember) ++memberVis[e.Visibility];
        if (e.Kind == PEK::pkField) ++fieldVis[e.Visibility];
    }
    // The counts add up to 219 members here and 246 fields in the next check, so every member and
    // field of the table has one of the listed values.
    EXPECT_EQ(memberVis, (std::map<int, int>{{33, 107}, {36, 69}, {29, 23}, {31, 13}, {0, 7}}));
    EXPECT_EQ(fieldVis, (std::map<int, int>{{33, 232}, {29, 8}, {31, 2}, {0, 4}}));
}

// Each target builds: the lists receive the table, the roots and the recorded routines are its own, and a
// run for the next target sees nothing of the one before.
TEST_F(SystemTablesXE7To102Build, EveryTargetBuildsItsTable) {
    for (const TTableFacts& f : kFacts) {
        SCOPED_TRACE(f.Table);
        // Ends the run of the previous target first. The counts of variables and members further
        // down are exact, so elements left over from that run would make them too high.
        EndRun();
        StartRun();
        Build(f.Target);
        const TPredefTable& t = Table(f.Table);
        // Stops the test before the pointer is used, as the next line reads the name of the root
        // class.
        ASSERT_NE(PredefRootClass(), nullptr);
        EXPECT_EQ(PredefRootClass()->Name(), "TObject");
        EXPECT_EQ(PredefRootInterface()->Name(), "IInterface");
        // Compares the elements themselves and not just their names: the root class must be the
        // one that the name key of this run gives.
        EXPECT_EQ(ByName("TObject"), PredefRootClass());
        for (IR r : {IR::irAllocMem, IR::irMove, IR::irGetMemory}) {
            ASSERT_NE(IntrinsicRoutineVar(r), nullptr);
            // The recorded variable must be the same element that the key of its name gives in
            // this run. One left from the run before would differ, even though its name is equal.
            EXPECT_EQ(IntrinsicRoutineVar(r), ByName(IntrinsicRoutineName(r)));
        }
        // The constant has a value in the table but no known type kind, the same ktUnknown that
        // its line shows in the table differences above.
        EXPECT_EQ(static_cast<TPascalConstant*>(ByName("RTLVersion"))->PasTypeKind(),
                  TPascalKindOfType::ktUnknown);
        // The list must hold exactly the variables of the table, so nothing that is built before
        // the table may add to it.
        EXPECT_EQ(Lists.VarsList->NumItems(), t.Count(PEK::pkVar));
        // Members are spread over five lists by what they are, whereas the table has one entry
        // kind for all of them. Only the sum can be compared with the number of member entries.
        int members = Lists.ConstructorsList->NumItems() + Lists.DestructorsList->NumItems() +
                      Lists.StrucFuncsList->NumItems() + Lists.StrucProcsList->NumItems() +
                      Lists.OperatorsList->NumItems();
        EXPECT_EQ(members, t.Count(PEK::pkMember));
        // The last entry of the table holds its name's key.
        const TPredefEntry& last = t.Entries.back();
        // Nothing in the table comes after this entry, so no later declaration can have taken over
        // its key. Finding it also shows that the build went through to the end of the table.
        ASSERT_NE(ByName(last.Name), nullptr);
        EXPECT_EQ(ByName(last.Name)->Name(), last.Name);
    }
}

} // namespace
} // namespace rux

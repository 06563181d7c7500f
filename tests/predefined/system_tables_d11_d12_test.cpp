// The System tables of Delphi 11 and 12 for macOS ARM 64-bit, the 64-bit iOS device, the 64-bit iOS
// simulator, Android 32-bit and 64-bit and Linux 64-bit, and of Delphi 12 for macOS 64-bit: where their
// recorded routines, roots and ends stand, the type names that find no type registered before their entry,
// how the telling entries resolve when the tables are built, who owns the object-state constants, and how the
// tables differ from the Delphi 10.4 tables of their targets, the Delphi 12 ones from the Delphi 11 ones, and
// from each other.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/predefined/system_table_checks.h"

namespace rux {
namespace {

using namespace testing;
using CV = TCompilerVersion;
using PKT = TPascalKindOfType;

// The positions checked here are pinned numbers, so adding or removing one entry in a table's
// source shifts the later ones and has to be followed by new numbers. The root class is checked
// apart from the row data, because its member count follows the way in which the target counts
// references: 39, 40 or 43.
TEST(SystemTablesD11, RecordedRoutinesRootsFirstAndLastEntries) {
    // A row gives the table, its first entry, its last entry and that entry's value text, then
    // three positions for the recorded routines, two for the roots, and the text of RTLVersion.
    // The value text is nullptr where the last entry carries none: on Android the table ends with
    // the variable EnableReallocMemoryGap, elsewhere with the constant LibCPP and its "c++" or
    // "stdc++".
    const TTableFacts cases[] = {
        {"system/d11_osxarm64", "MAX_EXCEPTION_PORTS", "LibCPP", "c++", 863, 924, 1221, 149, 325, "35.00"},
        {"system/d11_iosdev64", "MAX_EXCEPTION_PORTS", "LibCPP", "c++", 860, 921, 1217, 151, 335, "35.00"},
        {"system/d11_iossim64", "ExeBaseAddress", "LibCPP", "stdc++", 890, 951, 1236, 152, 332, "35.00"},
        {"system/d11_android", "ExeBaseAddress", "EnableReallocMemoryGap", nullptr, 847, 909, 1214, 139, 322,
         "35.00"},
        {"system/d11_android64", "ExeBaseAddress", "EnableReallocMemoryGap", nullptr, 853, 915, 1219, 139,
         322, "35.00"},
        {"system/d11_linux64", "ExeBaseAddress", "LibCPP", "stdc++", 873, 940, 1235, 140, 316, "35.00"},
    };
    for (const TTableFacts& c : cases)
        ExpectTableFacts(c);
    // The members, fields and constants of the root class: the reference count in TObject on the iOS and
    // Android targets, in TInterfacedObject on macOS ARM and Linux.
    for (const char* name : {"system/d11_osxarm64", "system/d11_linux64"}) {
        // The figures are counted from the recorded table itself and need no build, which is why
        // this suite can use plain TEST without a fixture.
        const TFigures f = FiguresOf(Table(name));
        EXPECT_EQ(f.ObjectMembers, 39) << name;
        // No field and no constant may be left in TObject on these two targets: FRefCount is a
        // field of TInterfacedObject here, so a non-zero figure would mean that entries of the
        // other model slipped into the root class.
        EXPECT_EQ(f.ObjectFields, 0) << name;
        EXPECT_EQ(f.ObjectConsts, 0) << name;
    }
    // The iOS simulator is left out of this loop on purpose of its member count: it also keeps the
    // reference count in TObject but has 40 members, not 43, and gets its own check below.
    for (const char* name : {"system/d11_iosdev64", "system/d11_android", "system/d11_android64"}) {
        const TFigures f = FiguresOf(Table(name));
        EXPECT_EQ(f.ObjectMembers, 43) << name;
        EXPECT_EQ(f.ObjectFields, 1) << name;
        // The two constants are objDestroyingFlag and objDisposedFlag, which the Delphi 11 tables
        // record with TObject as their owner. In the Delphi 12 tables the same two belong to
        // TVisibilityClass, so this figure does not carry over.
        EXPECT_EQ(f.ObjectConsts, 2) << name;
    }
    // The figure follows from the device's by subtraction: 43 members less the three CPP_ABI ones
    // leaves 40.
    EXPECT_EQ(FiguresOf(Table("system/d11_iossim64")).ObjectMembers, 40); // no CPP_ABI_1 to CPP_ABI_3
}

// ---- type names that no type registered before their entry bears ----------------------------------

using TUses = std::map<std::pair<std::string, std::string>, int>;

// The uses of each name that finds no type, by the type made last before its entry. The generic names
// IEnumerator<1> and TArray<1> are not among them: they find the generic types.
TUses UsesByNameAndType(const std::vector<TFallback>& Fallbacks) {
    // The map starts empty, and a pair that never occurs has no key at all instead of a zero
    // count. Tests that derive an expected map from another one must therefore erase the pairs
    // whose count falls to zero, or the maps compare unequal.
    TUses out;
    // Uses are counted, not entries: a routine that names an unregistered type in two parameters
    // adds two. The first sight of a pair creates its count as zero and raises it to 1, so two
    // uses of TArray<Byte> made while TMarshal is the latest type end as {{"TArray<Byte>",
    // "TMarshal"}, 2}.
    for (const TFallback& f : Fallbacks)
        ++out[{std::string(f.Name), f.Resolved}];
    return out;
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need the fixture run
// under a name of their own beside SystemTablesD11. Tests here build the System unit of a target
// through the fixture before they look at types.
class SystemTablesD11Built : public SystemTableWorld {};

// A name that has no type yet when its entry is made is given the type made last, so the expected
// partner of a name depends on the order of the entries. Moving a type declaration in a table can
// change these maps although no entry is added or lost: the uses between its old and new place
// then fall to another type.
TEST_F(SystemTablesD11Built, TypeNamesThatFallBackToTheTypeMadeLast) {
    // This map is the base from which the iOS device, Android 32-bit and Linux maps are derived
    // below, so a change here reaches four expectations. Its counts add up to 105 uses. The same
    // name may appear with several partners: _AnsiChr falls to TFileIOFunc twice and to
    // TGetExceptionObject and TVarRec once each, according to where its entries stand.
    const TUses kOSXARM64 = {
        {{"HINST", "PackageInfo"}, 1},
        {{"HRESULT", "TObject"}, 1},
        {{"PInterfaceEntry", "TObject"}, 1},
        {{"PInterfaceTable", "TObject"}, 1},
        {{"TArray<Byte>", "TMarshal"}, 2},
        {{"TArray<Char>", "TMarshal"}, 2},
        {{"TArray<Int64>", "TMarshal"}, 2},
        {{"TArray<Integer>", "TMarshal"}, 2},
        {{"TArray<ShortInt>", "TMarshal"}, 2},
        {{"TArray<SmallInt>", "TMarshal"}, 2},
        {{"TArray<TPtrWrapper>", "TMarshal"}, 2},
        {{"TArray<Word>", "TMarshal"}, 2},
        {{"TClass", "TObject"}, 3},
        {{"TGUID", "TObject"}, 2},
        {{"_AnsiChr", "TFileIOFunc"}, 2},
        {{"_AnsiChr", "TGetExceptionObject"}, 1},
        {{"_AnsiChr", "TVarRec"}, 1},
        {{"_AnsiStr", "PLongBool"}, 2},
        {{"_AnsiStr", "TGetExceptionObject"}, 2},
        {{"_AnsiStr", "TMarshal"}, 2},
        {{"_AnsiStr", "TRandomizeProc"}, 3},
        {{"_PAnsiChr", "PLongBool"}, 6},
        {{"_PAnsiChr", "TFileRec"}, 1},
        {{"_PAnsiChr", "TGetExceptionObject"}, 1},
        {{"_PAnsiChr", "TRandomizeProc"}, 6},
        {{"_PAnsiChr", "TVarRec"}, 1},
        {{"_PAnsiStr", "TGetExceptionObject"}, 2},
        {{"_PPAnsiChr", "TRaiseExceptionProc"}, 1},
        {{"_PShortStr", "TPackageTypeInfo"}, 1},
        {{"_PShortStr", "TRandomizeProc"}, 4},
        {{"_PShortStr", "TVarRec"}, 1},
        {{"_RawByteStr", "TGetExceptionObject"}, 6},
        {{"_RawByteStr", "TRandomizeProc"}, 11},
        {{"_ShortStr", "TGetExceptionObject"}, 2},
        {{"_ShortStr", "TObject"}, 2},
        {{"_ShortStr", "TRandomizeProc"}, 5},
        {{"_Unwind_Exception_Cleanup_Fn", "TUnwindException"}, 1},
        {{"_WideStr", "TGetExceptionObject"}, 6},
        {{"_WideStr", "TRandomizeProc"}, 6},
        {{"__TExitDllJumpBuf", "TInitContext"}, 1},
        {{"uint32", "TMachEHData"}, 3},
    };
    // The simulator map is written out because its uses move to another type instead of merely
    // disappearing: where the macOS ARM map has TGetExceptionObject, a type that this table does
    // not make, the string routines fall to TExceptionRecord. HINST is missing too, since the
    // third parameter of VclInit is a LongInt here, and so is the unwind cleanup function. The
    // counts add up to 101.
    const TUses kiOSSim64 = {
        {{"HRESULT", "TObject"}, 1},
        {{"PInterfaceEntry", "TObject"}, 1},
        {{"PInterfaceTable", "TObject"}, 1},
        {{"TArray<Byte>", "TMarshal"}, 2},
        {{"TArray<Char>", "TMarshal"}, 2},
        {{"TArray<Int64>", "TMarshal"}, 2},
        {{"TArray<Integer>", "TMarshal"}, 2},
        {{"TArray<ShortInt>", "TMarshal"}, 2},
        {{"TArray<SmallInt>", "TMarshal"}, 2},
        {{"TArray<TPtrWrapper>", "TMarshal"}, 2},
        {{"TArray<Word>", "TMarshal"}, 2},
        {{"TClass", "TObject"}, 3},
        {{"TGUID", "TObject"}, 2},
        {{"_AnsiChr", "TExceptionRecord"}, 1},
        {{"_AnsiChr", "TFileIOFunc"}, 2},
        {{"_AnsiChr", "TVarRec"}, 1},
        {{"_AnsiStr", "PLongBool"}, 2},
        {{"_AnsiStr", "TExceptionRecord"}, 2},
        {{"_AnsiStr", "TMarshal"}, 2},
        {{"_AnsiStr", "TRandomizeProc"}, 3},
        {{"_PAnsiChr", "PLongBool"}, 6},
        {{"_PAnsiChr", "TExceptionRecord"}, 1},
        {{"_PAnsiChr", "TFileRec"}, 1},
        {{"_PAnsiChr", "TRandomizeProc"}, 6},
        {{"_PAnsiChr", "TVarRec"}, 1},
        {{"_PAnsiStr", "TExceptionRecord"}, 2},
        {{"_PPAnsiChr", "TRaiseExceptionProc"}, 1},
        {{"_PShortStr", "TPackageTypeInfo"}, 1},
        {{"_PShortStr", "TRandomizeProc"}, 4},
        {{"_RawByteStr", "TExceptionRecord"}, 6},
        {{"_RawByteStr", "TRandomizeProc"}, 11},
        {{"_ShortStr", "TExceptionRecord"}, 2},
        {{"_ShortStr", "TObject"}, 2},
        {{"_ShortStr", "TRandomizeProc"}, 5},
        {{"_WideStr", "TExceptionRecord"}, 6},
        {{"_WideStr", "TRandomizeProc"}, 6},
        {{"uint32", "TMachEHData"}, 3},
    };
    // Here the table's own OpenString cuts the string routines in two. Uses before it still fall
    // to TGetExceptionObject, uses after it to OpenString. Of the 20 uses that the macOS ARM map
    // gives to TGetExceptionObject, 12 move to OpenString and 8 stay; _RawByteStr, for example,
    // splits from 6 into 3 and 3.
    const TUses kAndroid64 = {
        {{"HINST", "PackageInfo"}, 1},
        {{"HRESULT", "TObject"}, 1},
        {{"PInterfaceEntry", "TObject"}, 1},
        {{"PInterfaceTable", "TObject"}, 1},
        {{"TArray<Byte>", "TMarshal"}, 2},
        {{"TArray<Char>", "TMarshal"}, 2},
        {{"TArray<Int64>", "TMarshal"}, 2},
        {{"TArray<Integer>", "TMarshal"}, 2},
        {{"TArray<ShortInt>", "TMarshal"}, 2},
        {{"TArray<SmallInt>", "TMarshal"}, 2},
        {{"TArray<TPtrWrapper>", "TMarshal"}, 2},
        {{"TArray<Word>", "TMarshal"}, 2},
        {{"TClass", "TObject"}, 3},
        {{"TGUID", "TObject"}, 2},
        {{"_AnsiChr", "OpenString"}, 1},
        {{"_AnsiChr", "TFileIOFunc"}, 2},
        {{"_AnsiChr", "TVarRec"}, 1},
        {{"_AnsiStr", "OpenString"}, 1},
        {{"_AnsiStr", "PLongBool"}, 2},
        {{"_AnsiStr", "TGetExceptionObject"}, 1},
        {{"_AnsiStr", "TMarshal"}, 2},
        {{"_AnsiStr", "TRandomizeProc"}, 3},
        {{"_PAnsiChr", "OpenString"}, 1},
        {{"_PAnsiChr", "PLongBool"}, 6},
        {{"_PAnsiChr", "TFileRec"}, 1},
        {{"_PAnsiChr", "TRandomizeProc"}, 6},
        {{"_PAnsiChr", "TVarRec"}, 1},
        {{"_PAnsiStr", "OpenString"}, 2},
        {{"_PPAnsiChr", "TRaiseExceptionProc"}, 1},
        {{"_PShortStr", "TPackageTypeInfo"}, 1},
        {{"_PShortStr", "TRandomizeProc"}, 4},
        {{"_PShortStr", "TVarRec"}, 1},
        {{"_RawByteStr", "OpenString"}, 3},
        {{"_RawByteStr", "TGetExceptionObject"}, 3},
        {{"_RawByteStr", "TRandomizeProc"}, 11},
        {{"_ShortStr", "OpenString"}, 2},
        {{"_ShortStr", "TObject"}, 2},
        {{"_ShortStr", "TRandomizeProc"}, 5},
        {{"_Unwind_Exception_Cleanup_Fn", "TUnwindException"}, 1},
        {{"_WideStr", "OpenString"}, 2},
        {{"_WideStr", "TGetExceptionObject"}, 4},
        {{"_WideStr", "TRandomizeProc"}, 6},
    };

    // Whole maps are compared, so an unexpected extra pair fails the test just as a missing pair
    // or a wrong count does.
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D11OSXARM64)), kOSXARM64);
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D11iOSSim64)), kiOSSim64);
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D11Android64)), kAndroid64);
    // The others: the uses of the macOS ARM table less those of the entries that they do not make.
    auto less = [&](std::initializer_list<std::pair<std::pair<std::string, std::string>, int>> gone) {
        // Each call works on a fresh copy, so the subtractions for one target do not reach the
        // next one.
        TUses out = kOSXARM64;
        // A pair whose count reaches zero is erased because the maps built from the tables hold no
        // zero counts. With {"_PShortStr", "TVarRec"} at 1 and 1 taken away, the key has to vanish
        // for the comparison to hold. A pair that is misspelt in the list would be created with a
        // negative count and stay in the map, so the mistake shows as a failed comparison.
        for (const auto& [use, n] : gone)
            if ((out[use] -= n) == 0) out.erase(use);
        return out;
    };
    // Two single uses go: this target has no VString field in TVarRec that names _PShortStr, and
    // no use of __TExitDllJumpBuf in TInitContext. That leaves 103 of the 105 uses.
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D11iOSDev64)),
              less({{{"_PShortStr", "TVarRec"}, 1}, {{"__TExitDllJumpBuf", "TInitContext"}, 1}}));
    // Beyond the two uses that the iOS device lacks, the three uint32 uses go, because they come
    // from the members of TMachEHData and the Android table has no such type. 105 less 5 leaves
    // 100.
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D11Android)),
              less({{{"_PShortStr", "TVarRec"}, 1},
                    {{"__TExitDllJumpBuf", "TInitContext"}, 1},
                    {{"uint32", "TMachEHData"}, 3}}));
    // Linux keeps VString and the exit buffer of TInitContext, so only the three uses tied to
    // TMachEHData are taken away, leaving 102.
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D11Linux64)), less({{{"uint32", "TMachEHData"}, 3}}));
    // Entries that name such a type.
    const std::pair<CV, int> entries[] = {{CV::D11OSXARM64, 86},  {CV::D11iOSDev64, 84},
                                          {CV::D11iOSSim64, 82},  {CV::D11Android, 82},
                                          {CV::D11Android64, 83}, {CV::D11Linux64, 84}};
    // These figures count entries, not uses, and so are lower than the sums of the maps: macOS ARM
    // has 105 uses in 86 entries. The differences agree with the maps above. The iOS device loses
    // two uses in two entries, 86 to 84, while Linux loses three uint32 uses that stand in two
    // entries, also giving 84.
    for (const auto& [target, n] : entries) {
        // A set keeps an entry number once however many of its parameters or results fell back,
        // which turns the list of uses into a count of entries.
        std::set<int> named;
        for (const TFallback& f : FallbacksOf(target))
            named.insert(f.Entry);
        EXPECT_EQ(static_cast<int>(named.size()), n) << CompilerDisplayName(target);
    }
}

// Where the UInt32 type names stand: in the macOS ARM table every one after the early uint32 finds it; the
// Linux table makes no uint32, so all find UInt32.
TEST_F(SystemTablesD11Built, EntriesThatNameUInt32) {
    // The scan reads the type names as the table spells them and not the types that they resolve
    // to. On macOS ARM these entries therefore appear under UInt32 although the built type that
    // they get is the early uint32.
    auto named = [&](CV target) {
        Rebuild(target);
        const TPredefTable& t = Table(SystemUnitTableName(target));
        std::vector<int> out;
        for (std::size_t i = 0; i < t.Entries.size(); ++i) {
            const TPredefEntry& e = t.Entries[i];
            // Only variables, fields, functions and members are asked for their own type name; for
            // other kinds the Type column is not looked at, so that it cannot add a false hit.
            // Constants, types and procedures can still be found through their parameters in the
            // loop that follows.
            bool uses = (e.Kind == TPredefEntryKind::pkVar || e.Kind == TPredefEntryKind::pkField ||
                         e.Kind == TPredefEntryKind::pkFunc || e.Kind == TPredefEntryKind::pkMember) &&
                        t.TypeNames[e.Type].Text == "UInt32";
            // Parameters of all entries lie in one array of the table, and an entry owns the
            // ParamCount items from FirstParam on. Each item holds an index into TypeNames, not a
            // type. An entry without parameters skips the loop and keeps the answer from its own
            // type.
            for (uint32_t p = 0; p < e.ParamCount; ++p)
                uses = uses || t.TypeNames[t.Params[e.FirstParam + p].Type].Text == "UInt32";
            // Positions are pushed as numbers from 1, the same numbering that the stated change
            // lists use, while the loop index runs from 0. An entry that names UInt32 in both its
            // result and a parameter appears once.
            if (uses) out.push_back(static_cast<int>(i) + 1);
        }
        return out;
    };
    // The positions can be checked against the Linux ones through the Linux change list of this
    // suite. Entry 208 stands after edits that take away nine entries in sum, so it becomes 199,
    // and 482 becomes 473.
    EXPECT_EQ(named(CV::D11OSXARM64),
              (std::vector<int>{208, 482, 825, 934, 962, 963, 964, 965, 966, 967, 968, 969, 970}));
    // From entry 876 of the macOS ARM list on, the edits add 16 in sum, so 934 becomes 950 and 962
    // to 968 become 978 to 984; 969 and 970 are dropped on Linux. The items 828 to 834 lie in the
    // eleven entries that replace 825 and have no counterpart in the other list.
    EXPECT_EQ(named(CV::D11Linux64), (std::vector<int>{199, 473, 828, 829, 830, 831, 833, 834, 950, 978, 979,
                                                       980, 981, 982, 983, 984}));
}

// A second fixture suite for Delphi 11: it looks at single entries of the built unit, where
// SystemTablesD11Built compares sums over a whole table. A failure in both usually has one cause,
// an entry that moved past a type declaration.
class SystemTablesD11Entries : public SystemTableWorld {};

// These cases pin the outcome of the lookup order for single entries. Many expected types look odd
// for the entry but follow from its place: in TVarRec the field VString names _PShortStr, which no
// type bears yet, and the type made last at that point is TVarRec itself, so the field is expected
// to be a record of that type.
TEST_F(SystemTablesD11Entries, TellingEntriesGetTheTypesTheirPlaceGives) {
    // The number after the entry's name chooses what is checked: -1 is the entry's own type, such
    // as a field's type or a function's result, and 0 or more is a parameter counted from 0. For
    // GetCPUID on the simulator, parameter 1 is uint32 and -1 is TCPUIDRec. A "#n" after a
    // routine's name chooses among overloads of one name.
    const TResolvedCase cases[] = {
        // macOS ARM 64-bit: the head, uint32 before UInt32, the early HINST, PackageInfo and PInitContext,
        // TObject's forward references, the generic names.
        {CV::D11OSXARM64, "member TMachEHData.Get", 0, PKT::ktUnknown, "uint32"},
        {CV::D11OSXARM64, "member TMachEHData.Get", -1, PKT::ktInt32, "Integer"},
        {CV::D11OSXARM64, "member TMachEHData.Apply", 0, PKT::ktUnknown, "uint32"},
        {CV::D11OSXARM64, "var RTLExceptionPort", -1, PKT::ktUnknown, "uint32"},
        {CV::D11OSXARM64, "var OrigEHData", -1, PKT::ktRecord, "TMachEHData"},
        {CV::D11OSXARM64, "var ExcThreadPort", -1, PKT::ktUInt64, "UInt64"},
        {CV::D11OSXARM64, "field TMachEHData.eh_ports", -1, PKT::ktArrayDyn, nullptr},
        {CV::D11OSXARM64, "field TMachEHData.eh_portcnt", -1, PKT::ktUnknown, nullptr},
        {CV::D11OSXARM64, "var DefaultFPSCR", -1, PKT::ktUnknown, "uint32"},
        {CV::D11OSXARM64, "proc SetFPSCR", 0, PKT::ktUnknown, "uint32"},
        {CV::D11OSXARM64, "func GetFPSCR", -1, PKT::ktUnknown, "uint32"},
        {CV::D11OSXARM64, "field TInterfaceEntry._Filler", -1, PKT::ktUnknown, "uint32"},
        {CV::D11OSXARM64, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D11OSXARM64, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D11OSXARM64, "func FindResourceHInstance", 0, PKT::ktUnknown, "HINST#0"},
        {CV::D11OSXARM64, "field TInitContext.OuterContext", -1, PKT::ktUnknown, "PInitContext#0"},
        {CV::D11OSXARM64, "field TInitContext.InitTable", -1, PKT::ktUnknown, "PackageInfo#0"},
        {CV::D11OSXARM64, "field TInitContext.ExitDllJmpBuf", -1, PKT::ktRecord, "TInitContext"},
        {CV::D11OSXARM64, "member TObject.ClassType", -1, PKT::ktClassRef, "TClass"},
        {CV::D11OSXARM64, "member TObject.InheritsFrom", 0, PKT::ktClassRef, "TClass"},
        {CV::D11OSXARM64, "member TObject.FieldAddress#0", 0, PKT::ktClass, "TObject"},
        {CV::D11OSXARM64, "member IEnumerable.GetEnumerator", -1, PKT::ktInterface, "IEnumerator"},
        {CV::D11OSXARM64, "member IEnumerable<1>.GetEnumerator", -1, PKT::ktInterface, "IEnumerator<1>"},
        {CV::D11OSXARM64, "member TMarshal.Copy#0", 0, PKT::ktClass, "TMarshal"},
        {CV::D11OSXARM64, "member TMarshal.FixArray<1>", 0, PKT::ktArrayDyn, "TArray<1>"},
        {CV::D11OSXARM64, "field TVarRec.VObject", -1, PKT::ktClass, "TObject"},
        {CV::D11OSXARM64, "field TVarRec.VString", -1, PKT::ktRecord, "TVarRec"},
        {CV::D11OSXARM64, "field TResStringRec.Key", -1, PKT::ktPAnsiChar, "MarshaledAString"},
        {CV::D11OSXARM64, "var HInstance", -1, PKT::ktUnknown, nullptr},
        {CV::D11OSXARM64, "func GetThisModuleHandle", -1, PKT::ktUnknown, nullptr},
        {CV::D11OSXARM64, "var ArgValues", -1, PKT::ktProcedure, "TRaiseExceptionProc"},
        {CV::D11OSXARM64, "func AllocMem", 0, PKT::ktInt32, "NativeInt"},
        {CV::D11OSXARM64, "member TInterfacedObject.GetRefCount", -1, PKT::ktInt32, "Integer"},
        // iOS device 64-bit: the 8-bit types of kind ktUnknown, VObject a pointer.
        {CV::D11iOSDev64, "field TResStringRec.Key", -1, PKT::ktUnknown, "MarshaledAString"},
        {CV::D11iOSDev64, "func UTF8CompareLocaleName", -1, PKT::ktUnknown, "MarshaledAString"},
        {CV::D11iOSDev64, "field TVarRec.VObject", -1, PKT::ktPointer, "Pointer"},
        {CV::D11iOSDev64, "field TObject.FRefCount", -1, PKT::ktInt32, "Integer"},
        {CV::D11iOSDev64, "member TObject.__SetDisposed", -1, PKT::ktBoolean, "Boolean"},
        {CV::D11iOSDev64, "member TObject.__ObjAddRef", -1, PKT::ktInt32, "Integer"},
        {CV::D11iOSDev64, "proc ChDir#1", 0, PKT::ktPWideChar, "PChar"},
        {CV::D11iOSDev64, "member TObject.ClassType", -1, PKT::ktClassRef, "TClass"},
        // iOS simulator 64-bit: a single HINST, the x86 items, the fallbacks of the string routines.
        {CV::D11iOSSim64, "proc VclInit", 2, PKT::ktInt32, "LongInt"},
        {CV::D11iOSSim64, "field TLibModule.Instance", -1, PKT::ktUInt32, "HINST"},
        {CV::D11iOSSim64, "func FindHInstance", -1, PKT::ktUInt32, "HINST"},
        {CV::D11iOSSim64, "proc ChDir#1", 0, PKT::ktWideChar, "PChar"},
        {CV::D11iOSSim64, "func UTF8CompareLocaleName", -1, PKT::ktUnknown, "MarshaledAString"},
        {CV::D11iOSSim64, "func StringOfChar#1", 0, PKT::ktRecord, "TExceptionRecord"},
        {CV::D11iOSSim64, "proc SetAnsiString#1", 0, PKT::ktRecord, "TExceptionRecord"},
        {CV::D11iOSSim64, "field TCPUIDRec.EAX", -1, PKT::ktUnknown, "uint32"},
        {CV::D11iOSSim64, "func GetCPUID", 1, PKT::ktUnknown, "uint32"},
        {CV::D11iOSSim64, "func GetCPUID", -1, PKT::ktRecord, "TCPUIDRec"},
        {CV::D11iOSSim64, "var DefaultMXCSR", -1, PKT::ktUnknown, "uint32"},
        {CV::D11iOSSim64, "proc SetMXCSR", 0, PKT::ktUnknown, "uint32"},
        {CV::D11iOSSim64, "field TRaisedException.Prev", -1, PKT::ktPointer, "PRaisedException"},
        {CV::D11iOSSim64, "proc GetUnwinder", 0, PKT::ktRecord, "TUnwinder"},
        // Android 32-bit: one UInt32, the thread attributes, the collator.
        {CV::D11Android, "var DefaultFPSCR", -1, PKT::ktUInt32, "UInt32"},
        {CV::D11Android, "func GetFPSCR", -1, PKT::ktUInt32, "UInt32"},
        {CV::D11Android, "field pthread_attr_t.flags", -1, PKT::ktUInt32, "UInt32"},
        {CV::D11Android, "field pthread_attr_t.stack_size", -1, PKT::ktUInt32, "TSize_T"},
        {CV::D11Android, "func UTF8CompareLocale", -1, PKT::ktUnknown, "MarshaledAString"},
        {CV::D11Android, "func UTF8CompareCollator", -1, PKT::ktPointer, "Pointer"},
        {CV::D11Android, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D11Android, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D11Android, "var TlsIndex", -1, PKT::ktInt32, "Integer"},
        {CV::D11Android, "func AllocateExceptionFrame", 0, PKT::ktClass, "TObject"},
        {CV::D11Android, "field TUnwindException.barrier_cache_bitpattern", -1, PKT::ktArrayDyn, nullptr},
        // Android 64-bit: the table's OpenString.
        {CV::D11Android64, "field TInterfaceEntry._Filler", -1, PKT::ktUInt32, "UInt32"},
        {CV::D11Android64, "field TUnwindException.fnstart", -1, PKT::ktUInt32, "UInt32"},
        {CV::D11Android64, "func DefaultRandom32", -1, PKT::ktUInt32, "UInt32"},
        {CV::D11Android64, "proc UniqueString#1", 0, PKT::ktProcedure, "TGetExceptionObject"},
        {CV::D11Android64, "func Pos#0", 0, PKT::ktUnknown, "OpenString"},
        {CV::D11Android64, "proc SetCodePage", 0, PKT::ktUnknown, "OpenString"},
        {CV::D11Android64, "proc ChDir#1", 0, PKT::ktWideChar, "PChar"},
        {CV::D11Android64, "field TVarRec.VObject", -1, PKT::ktPointer, "Pointer"},
        {CV::D11Android64, "var IsConsole", -1, PKT::ktBoolean, "Boolean"},
        // Linux 64-bit: 64-bit native integers, the x86 items with UInt32, TVarArgList a record.
        {CV::D11Linux64, "field TCPUIDRec.EAX", -1, PKT::ktUInt32, "UInt32"},
        {CV::D11Linux64, "func GetCPUID", 1, PKT::ktUInt32, "UInt32"},
        {CV::D11Linux64, "var TlsStart", -1, PKT::ktInt64, "NativeInt"},
        {CV::D11Linux64, "var HICUUC", -1, PKT::ktUInt64, "NativeUInt"},
        {CV::D11Linux64, "var LibICUSuffix", -1, PKT::ktUnicodeString, "UnicodeString"},
        {CV::D11Linux64, "field pthread_attr_t.__guardsize", -1, PKT::ktUInt32, "TSize_T"},
        {CV::D11Linux64, "field pthread_attr_t.__schedparam", -1, PKT::ktRecord, "TSchedParam"},
        {CV::D11Linux64, "field TUnwindException.reserved", -1, PKT::ktArrayDyn, nullptr},
        {CV::D11Linux64, "field TVarArgList.__F1", -1, PKT::ktInt32, "Int32"},
        {CV::D11Linux64, "field TVarArgList.__F3", -1, PKT::ktPointer, "Pointer"},
        {CV::D11Linux64, "var TlsIndex", -1, PKT::ktUInt32, "Cardinal"},
        {CV::D11Linux64, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D11Linux64, "func FindHInstance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D11Linux64, "field TInitContext.OuterContext", -1, PKT::ktUnknown, "PInitContext#0"},
        {CV::D11Linux64, "func GetMemory", 0, PKT::ktInt64, "NativeInt"},
        {CV::D11Linux64, "field TVarRec.VObject", -1, PKT::ktClass, "TObject"},
    };
    ExpectResolvedCases(cases);
}

// A name key has one slot, and a second registration under the same name takes it over. Entries
// that were given the first type keep it, so a lookup by name after the build may answer with a
// type other than the one an entry holds: TLibModule.Instance on macOS ARM has a HINST of kind
// ktUnknown, while the slot holds one of kind ktUInt32.
TEST_F(SystemTablesD11Entries, NamesRegisteredTwiceKeepTheLaterInTheirSlot) {
    // Each row states how many types were registered under the name and the kind of the one left
    // in the slot. The simulator row with the count 1 is the counter-example: its table makes
    // HINST once. On Linux the later HINST is a 64-bit type, ktUInt64, not ktUInt32.
    const TTwiceCase cases[] = {
        {CV::D11OSXARM64, "HINST", 2, PKT::ktUInt32},
        {CV::D11OSXARM64, "PackageInfo", 2, PKT::ktPointer},
        {CV::D11OSXARM64, "PInitContext", 2, PKT::ktPointer},
        {CV::D11iOSDev64, "HINST", 2, PKT::ktUInt32},
        {CV::D11iOSSim64, "HINST", 1, PKT::ktUInt32},
        {CV::D11Android, "HINST", 2, PKT::ktUInt32},
        {CV::D11Android64, "PInitContext", 2, PKT::ktPointer},
        {CV::D11Linux64, "HINST", 2, PKT::ktUInt64},
        {CV::D11Linux64, "PackageInfo", 2, PKT::ktPointer},
    };
    ExpectRegisteredTwice(cases);
    // On these targets the two spellings are separate types that share one name key. ByName
    // ignores the case and so gives the later UInt32 even when asked for uint32, whereas Type
    // tells the spellings apart and still reaches the early one, whose kind is ktUnknown.
    for (CV target : {CV::D11OSXARM64, CV::D11iOSDev64, CV::D11iOSSim64}) {
        Rebuild(target);
        EXPECT_EQ(ByName("uint32"), Type("UInt32"));
        EXPECT_EQ(Type("uint32")->PasTypeKind(), PKT::ktUnknown);
    }
    // No type with the lower-case spelling exists in these tables, so the lookup by exact spelling
    // has to give nullptr. This is the reason why UInt32 uses resolve to a type of kind ktUInt32
    // here and to ktUnknown on the Apple targets.
    for (CV target : {CV::D11Android, CV::D11Android64, CV::D11Linux64}) {
        Rebuild(target);
        EXPECT_EQ(Type("uint32"), nullptr);
    }
}

// The resolved types and counts above would not show an entry that belongs to a different target
// and falls back to nothing, so the presence of names is checked for itself.
TEST_F(SystemTablesD11Entries, EntriesOfOneTargetOnly) {
    // The first list of a row holds names that the built unit must have, the second names that it
    // must not have. The second lists mostly take their names from the neighbouring targets:
    // CheckForCyclesProc is required on the iOS device and forbidden on Android 64-bit, OpenString
    // the other way round for the two Android tables.
    const TPresenceCase cases[] = {
        {CV::D11OSXARM64,
         {"TMachEHData", "DefaultFPSCR", "CFLocaleRef", "PShortString", "VarToWStrProc", "RTLVersion113"},
         {"ExeBaseAddress", "objDisposedFlag", "CheckForCyclesProc", "TCPUIDRec", "vmtObjAddRef"}},
        {CV::D11iOSDev64,
         {"CheckForCyclesProc", "vmtObjAddRef", "objDisposedFlag", "CFLocaleRef"},
         {"PShortString", "PAnsiString", "PWideString", "PPAnsiChar", "VarToWStrProc", "ExeBaseAddress"}},
        {CV::D11iOSSim64,
         {"ExeBaseAddress", "TextStartAdj", "GetTextStart", "GetUnwinder", "TRaisedException", "TCPUIDRec",
          "Get8087CW", "feeDENORMALOPERAND"},
         {"TlsStart", "dbk_RTL_initialized", "DefaultFPSCR", "TUnwindException", "TVarArgList",
          "TGetExceptionObject", "feeFLUSHTOZERO"}},
        {CV::D11Android,
         {"InitExeCPP", "TSize_T", "AllocateExceptionFrame", "IsLeafFunction", "DelphiActivity",
          "ReleaseICUThreadResources", "LibCPP_ABI", "EnableReallocMemoryGap"},
         {"MAX_EXCEPTION_PORTS", "TSchedParam", "CPPExceptionPersonality1", "CFLocaleRef", "OpenString"}},
        {CV::D11Android64,
         {"OpenString", "PShortString", "VarToWStrProc", "InitExeCPP"},
         {"CheckForCyclesProc", "AllocateExceptionFrame", "IsLeafFunction"}},
        {CV::D11Linux64,
         {"TypeImportsTable", "FSSegBase", "GSSegBase", "DefaultFPEnv", "TCPUIDRec", "HICUI18N"},
         {"MAX_EXCEPTION_PORTS", "DefaultFPSCR", "SetFPSCR", "CFLocaleRef", "objDisposedFlag"}},
    };
    ExpectPresence(cases);
}

// ---- differences between the tables -----------------------------------------------------------------

// Delphi 11 for Android 64-bit against Android 32-bit: nine places.
constexpr char kAndroid64[] = R"(- const vtString ktUnknown intr - -
+ const vtString ktUnknown intr - "4"
after field IOffset Integer TInterfaceEntry public -
+ field _Filler UInt32 TInterfaceEntry public -
- type CheckForCyclesProc ktProcedure pre 0 -
after type TNoRefCountObject ktClass pre 0 -
+ type PShortString ktPointer pre 0 - ShortString
+ type PAnsiString ktPointer pre 0 - AnsiString
+ type PWideString ktPointer pre 0 - WideString
after type PPWideChar ktPointer pre 0 - PWideChar
+ type PPAnsiChar ktPointer pre 0 - PAnsiChar
after field VExtended PExtended TVarRec public -
+ field VString _PShortStr TVarRec public -
after var VarToLStrProc - - pre
+ var VarToWStrProc - - pre
- func AllocateExceptionFrame (const:TObject;NativeUInt) NativeUInt - pre -
- func IsLeafFunction (NativeUInt) Boolean - pre -
after proc UniqueString (var:_AnsiStr) overload pre -
+ type OpenString ktUnknown pre 0 -
)";

TEST(SystemTablesD11, Android64DiffersFromAndroidInNinePlaces) {
    // The text is compared as a whole, so the order of the lines and the spacing count. Its lines
    // agree with the recorded positions: up to the routines the listing adds seven entries net of
    // replacements and drops one, which moves 847 to 853 and 909 to 915. After them two functions
    // go and OpenString comes, so 1214 becomes 1219.
    EXPECT_EQ(Differences("system/d11_android", "system/d11_android64"), kAndroid64);
}

// The Delphi 11 tables stated as changes to the macOS ARM list, by the numbers of its entries: exactly the
// entries that the change lists name are dropped, replaced or inserted.
TEST(SystemTablesD11, ChangeListsNameEveryEntryThatDiffersFromMacOSARM) {
    // Numbers refer to entries of the macOS ARM list before any edit, so a position is not
    // affected by the edits to its left. "after 0" inserts in front of the first entry. For the
    // iOS device, the edits before entry 863 insert 10 and drop 13, which gives its place 860
    // there; the first root at 149 has just the two insertions after 122 before it and moves to
    // 151.
    const TStatedEdits cases[] = {
        {"system/d11_iosdev64",
         "replace 57-58 by 2; replace 60 by 1; replace 96 by 1; replace 110 by 1; after 122 insert 2; after "
         "157 "
         "insert 2; replace 167-170 by 4; after 172 insert 3; after 188 insert 2; after 252 insert 1; drop "
         "353-355; drop 359-362; drop 374-376; replace 386-387 by 2; drop 420; drop 617; replace 619 by 1; "
         "drop 822; drop 1131"},
        {"system/d11_iossim64",
         "after 0 insert 1; drop 11; drop 24; after 27 insert 3; replace 33-34 by 1; replace 57-58 by 2; "
         "replace 60 by 1; replace 96 by 1; replace 110-122 by 15; after 157 insert 2; replace 167-170 by 1; "
         "after 172 insert 3; after 188 insert 2; drop 208; after 252 insert 1; drop 353-355; drop 359-362; "
         "drop 374-376; replace 386-387 by 2; drop 420; replace 546 by 1; drop 617; replace 619 by 1; drop "
         "632; after 763 insert 9; after 783 insert 10; after 813 insert 4; drop 822; replace 825 by 12; "
         "replace 941-944 by 4; replace 946-959 by 14; replace 969-970 by 7; after 1027 insert 2; replace "
         "1055 by 2; drop 1125; after 1128 insert 4; drop 1131; replace 1134-1155 by 10; drop 1158-1167; "
         "replace 1214 by 1; replace 1276 by 1"},
        {"system/d11_android",
         "replace 1-10 by 1; replace 15 by 1; drop 25-27; drop 30; after 31 insert 1; replace 57-58 by 2; "
         "replace 60 by 1; replace 96 by 1; replace 110 by 1; after 122 insert 2; after 157 insert 2; "
         "replace "
         "167-170 by 4; after 172 insert 3; after 188 insert 2; drop 208; after 252 insert 1; drop 353-355; "
         "drop 359-362; drop 374-376; replace 386-387 by 2; drop 420; drop 617; replace 619 by 1; drop 822; "
         "replace 833-834 by 2; replace 869-873 by 1; replace 875 by 6; replace 955-959 by 5; drop 1131; "
         "after 1150 insert 8; drop 1154; after 1167 insert 2; replace 1274 by 7; replace 1276 by 3"},
        {"system/d11_android64",
         "replace 1-10 by 1; replace 15 by 1; drop 25-27; drop 30; after 31 insert 1; replace 57-58 by 2; "
         "replace 60 by 1; replace 110 by 1; after 122 insert 2; after 157 insert 2; replace 167-170 by 4; "
         "after 172 insert 3; after 188 insert 2; drop 353-355; drop 359-362; replace 386-387 by 2; replace "
         "619 by 1; replace 833-834 by 2; replace 869-873 by 1; replace 875 by 6; replace 955-959 by 5; drop "
         "1131; after 1150 insert 8; drop 1154; after 1179 insert 1; replace 1274 by 7; replace 1276 by 3"},
        {"system/d11_linux64",
         "replace 1-10 by 1; replace 15 by 1; after 22 insert 1; drop 25-27; after 28 insert 2; drop 30; "
         "after "
         "31 insert 1; replace 50 by 1; replace 54 by 1; replace 253 by 1; replace 437 by 1; replace 632 by "
         "5; after 813 insert 4; replace 825 by 11; replace 833 by 2; replace 841-845 by 5; replace 869-870 "
         "by 1; drop 873; replace 875 by 9; replace 941-944 by 4; replace 946-959 by 14; drop 969-970; after "
         "1150 insert 1; drop 1154; replace 1274 by 4; replace 1276 by 1"},
    };
    // The check works in both directions: an entry that differs but is not named fails, and so
    // does a named entry that does not differ. A change to the macOS ARM list renumbers it and
    // therefore touches all five texts.
    ExpectStatedEdits("system/d11_osxarm64", cases);
}

// The Delphi 11 tables of the mobile targets and Linux, from the macOS ARM list and its changes, against
// the Delphi 10.4 tables of the same targets, from their own listings: the Delphi 11 changes, and for
// Android and Linux the ICU and memory entries that Delphi 11 added.
TEST(SystemTablesD11, Delphi11DiffersFromDelphi104InItsOwnChanges) {
    // The pieces are joined in the order in which their entries stand in the tables, since the
    // difference is compared as one text. The head is common to the four targets, and the later
    // pieces are added per target.
    const std::string head = std::string(kDelphi11Head) + kDelphi11Marshal;
    // The anchor line names the entry before the insertion, and it differs by target:
    // TResStringRec ends with the field Key here but with Identifier on the iOS simulator. That
    // comparison therefore spells out its own last piece and does not use this one.
    const std::string tail = std::string(kDelphi11Utf8) +
                             "after field Key MarshaledAString TResStringRec public -\n"
                             "+ var LoadResStringFunc - - pre\n";
    const std::string icu = "after var LibICUSuffix UnicodeString - pre\n"
                            "+ proc ReleaseICUThreadResources () - pre -\n";
    // Only the Android comparison takes this piece. The variable follows LibCPP_ABI at the very
    // end of that table, so the piece must come after the ICU one in the joined text.
    const std::string gap = "after const LibCPP_ABI ktUnknown intr - \"c++abi\"\n"
                            "+ var EnableReallocMemoryGap Boolean - pre\n";
    EXPECT_EQ(Differences("system/d104_iosdev64", "system/d11_iosdev64"), head + tail);
    EXPECT_EQ(
        Differences("system/d104_iossim", "system/d11_iossim64"),
        head + kDelphi11Utf8 +
            "after field Identifier NativeUInt TResStringRec public -\n+ var LoadResStringFunc - - pre\n");
    // Android takes the four pieces in table order, and Linux stops before the memory gap variable
    // because its Delphi 11 table ends with LibCPP.
    EXPECT_EQ(Differences("system/d104_android", "system/d11_android"), head + tail + icu + gap);
    EXPECT_EQ(Differences("system/d104_linux64", "system/d11_linux64"), head + tail + icu);
}

// ---- Delphi 12 for the iOS device, macOS, Android, the iOS simulator and Linux ---------------------------

TEST(SystemTablesD12, RecordedRoutinesRootsFirstAndLastEntries) {
    // These positions follow from the Delphi 11 ones. Three version constants go and
    // TVisibilityClass comes, so the roots move by -2: on macOS ARM 149 becomes 147 and 325
    // becomes 323. PInterface then adds one, and 863 becomes 862. Where TestAVX is added as well,
    // as on Linux, the routines stay at 873, 940 and 1235. The last entry is a function, hence
    // nullptr for its value.
    const TTableFacts cases[] = {
        {"system/d12_iosdev64", "MAX_EXCEPTION_PORTS", "GetRTLVersion", nullptr, 859, 920, 1216, 149, 333,
         "36.00"},
        {"system/d12_osx64", "MAX_EXCEPTION_PORTS", "GetRTLVersion", nullptr, 879, 940, 1235, 150, 334,
         "36.00"},
        {"system/d12_osxarm64", "MAX_EXCEPTION_PORTS", "GetRTLVersion", nullptr, 862, 923, 1220, 147, 323,
         "36.00"},
        {"system/d12_android", "ExeBaseAddress", "GetRTLVersion", nullptr, 846, 908, 1213, 137, 320, "36.00"},
        {"system/d12_android64", "ExeBaseAddress", "GetRTLVersion", nullptr, 852, 914, 1218, 137, 320,
         "36.00"},
        {"system/d12_iossim64", "ExeBaseAddress", "GetRTLVersion", nullptr, 890, 951, 1236, 150, 330,
         "36.00"},
        {"system/d12_linux64", "ExeBaseAddress", "GetRTLVersion", nullptr, 873, 940, 1235, 138, 314, "36.00"},
    };
    for (const TTableFacts& c : cases)
        ExpectTableFacts(c);
}

// The figures of the few-valued columns that the descriptions give.
TEST(SystemTablesD12, FiguresOfTheFewValuedColumns) {
    using Dir = TDirective;
    using PEK = TPredefEntryKind;
    using PIK = TPascalIdKind;
    // Directive sets by entry kind, as texts ("-" for the empty set).
    auto sets = [](const TPredefTable& t, PEK kind) {
        // Entries are grouped by their full set of directives, so one with two directives counts
        // under the pair and not under each of them. An entry with none of the listed directives
        // is counted under "-".
        std::map<std::string, int> out;
        for (const TPredefEntry& e : t.Entries) {
            if (e.Kind != kind) continue;
            std::string s;
            // The order of this list decides how a combined key is spelt. Deprecated comes before
            // overload and stdcall before virtual, and the expected keys below are put together in
            // the same order; swapping two items here would make those pairs miss. A directive
            // that is not in the list leaves no trace in the text.
            for (Dir d : {Dir::pdAbsolute, Dir::pdCdecl, Dir::pdDeprecated, Dir::pdOverload, Dir::pdOverride,
                          Dir::pdPlatform, Dir::pdStdcall, Dir::pdVirtual})
                if (e.Directives.Contains(d)) {
                    if (!s.empty()) s += ',';
                    s += std::to_string(static_cast<int>(d));
                }
            // The counting stays complete because an empty text becomes "-": the counts of one
            // kind add up to the number of entries of that kind.
            ++out[s.empty() ? "-" : s];
        }
        return out;
    };
    // Visibilities are kept as the raw numbers of the table column, and entries with 0 are counted
    // like the others, so the sum again equals the number of entries of the kind.
    auto visibilities = [](const TPredefTable& t, PEK kind) {
        std::map<int, int> out;
        for (const TPredefEntry& e : t.Entries)
            if (e.Kind == kind) ++out[e.Visibility];
        return out;
    };
    // The keys are made from the enumerators' values and not written as digits, so a renumbering
    // of TDirective does not touch the expected maps.
    const std::string ovl = std::to_string(static_cast<int>(Dir::pdOverload));
    const std::string dep = std::to_string(static_cast<int>(Dir::pdDeprecated));
    const std::string plat = std::to_string(static_cast<int>(Dir::pdPlatform));
    const std::string cdecl = std::to_string(static_cast<int>(Dir::pdCdecl));
    const std::string virt = std::to_string(static_cast<int>(Dir::pdVirtual));
    const std::string std_ = std::to_string(static_cast<int>(Dir::pdStdcall));
    const std::string ovr = std::to_string(static_cast<int>(Dir::pdOverride));
    const std::string abs = std::to_string(static_cast<int>(Dir::pdAbsolute));
    using S = std::map<std::string, int>;
    using M = std::map<int, int>;
    constexpr int kPublic = 33, kPubOrPub = 36, kPrivate = 29, kProtected = 31, kNone = 0;

    // macOS ARM 64-bit.
    const TPredefTable& arm = Table("system/d12_osxarm64");
    // These counts and the visibility counts below describe the same entries and must give the
    // same sum. The members here are 112 + 82 + 14 + 10 + 3 + 1 + 1 = 223, and by visibility 116 +
    // 69 + 23 + 8 + 7 = 223. Adding a member to the table means changing one number in each map.
    EXPECT_EQ(sets(arm, PEK::pkMember),
              (S{{"-", 112}, {ovl, 82}, {virt, 14}, {std_, 10}, {ovr, 3}, {dep, 1}, {std_ + "," + virt, 1}}));
    EXPECT_EQ(sets(arm, PEK::pkVar), (S{{"-", 63}, {plat, 10}, {dep, 2}, {abs, 1}}));
    EXPECT_EQ(sets(arm, PEK::pkField), (S{{"-", 254}, {plat, 3}}));
    EXPECT_EQ(sets(arm, PEK::pkFunc),
              (S{{"-", 73}, {ovl, 54}, {cdecl, 5}, {dep, 3}, {dep + "," + ovl, 3}, {plat, 2}}));
    EXPECT_EQ(sets(arm, PEK::pkProc),
              (S{{"-", 42}, {ovl, 27}, {dep, 5}, {cdecl, 4}, {dep + "," + ovl, 2}, {plat, 1}}));
    EXPECT_EQ(visibilities(arm, PEK::pkMember),
              (M{{kPublic, 116}, {kPubOrPub, 69}, {kPrivate, 23}, {kProtected, 8}, {kNone, 7}}));
    // The fields offer the same cross-check: 242 + 8 + 5 + 2 = 257, which is the 254 fields
    // without a directive and the 3 with platform.
    EXPECT_EQ(visibilities(arm, PEK::pkField),
              (M{{kPublic, 242}, {kPrivate, 8}, {kNone, 5}, {kProtected, 2}}));
    EXPECT_EQ(FiguresOf(arm).Values, 112);
    // The iOS simulator.
    const TPredefTable& sim = Table("system/d12_iossim64");
    EXPECT_EQ(sets(sim, PEK::pkVar), (S{{"-", 64}, {plat, 14}, {dep, 2}, {abs, 1}}));
    EXPECT_EQ(sets(sim, PEK::pkFunc),
              (S{{"-", 78}, {ovl, 54}, {plat, 5}, {cdecl, 5}, {dep + "," + ovl, 3}, {dep, 2}}));
    EXPECT_EQ(sets(sim, PEK::pkProc),
              (S{{"-", 48}, {ovl, 27}, {dep, 6}, {cdecl, 4}, {plat, 4}, {dep + "," + ovl, 2}}));
    EXPECT_EQ(sets(sim, PEK::pkField), (S{{"-", 261}, {plat, 5}}));
    // No member of the simulator table has override or a lone deprecated, which the macOS ARM
    // table has three times and once. Its members add up to 219 in both maps.
    EXPECT_EQ(sets(sim, PEK::pkMember),
              (S{{"-", 113}, {ovl, 82}, {virt, 13}, {std_, 10}, {std_ + "," + virt, 1}}));
    EXPECT_EQ(visibilities(sim, PEK::pkField),
              (M{{kPublic, 251}, {kPrivate, 8}, {kNone, 5}, {kProtected, 2}}));
    EXPECT_EQ(visibilities(sim, PEK::pkMember),
              (M{{kPublic, 111}, {kPubOrPub, 69}, {kPrivate, 22}, {kProtected, 10}, {kNone, 7}}));
    EXPECT_EQ(FiguresOf(sim).Values, 125);
    // The iOS device: types and members by kind, class methods, value texts.
    const TFigures dev = FiguresOf(Table("system/d12_iosdev64"));
    // The map has to name each type kind that occurs, with none left out, since a kind missing
    // here would be an extra key in the counted map and fail the comparison.
    EXPECT_EQ(dev.TypeKinds,
              (std::map<PKT, int>{{PKT::ktPointer, 89}, {PKT::ktRecord, 45},    {PKT::ktProcedure, 20},
                                  {PKT::ktClass, 15},   {PKT::ktUInt32, 12},    {PKT::ktArrayStat, 12},
                                  {PKT::ktUnknown, 10}, {PKT::ktInterface, 10}, {PKT::ktEnum, 8},
                                  {PKT::ktInt32, 6},    {PKT::ktFloat, 5},      {PKT::ktClassRef, 4},
                                  {PKT::ktArrayDyn, 3}, {PKT::ktUInt16, 2},     {PKT::ktPWideChar, 2},
                                  {PKT::ktInt8, 1},     {PKT::ktInt16, 1},      {PKT::ktUInt8, 1},
                                  {PKT::ktSet, 1},      {PKT::ktWideChar, 1}}));
    // The nine kinds add up to 222 members, one less than the 223 of the macOS ARM table.
    EXPECT_EQ(dev.MemberKinds, (std::map<PIK, int>{{PIK::ikClassFunc, 62},
                                                   {PIK::ikClassProc, 51},
                                                   {PIK::ikRecordFunc, 34},
                                                   {PIK::ikRecordProc, 29},
                                                   {PIK::ikOperator, 16},
                                                   {PIK::ikInterfaceFunc, 15},
                                                   {PIK::ikConstructor, 13},
                                                   {PIK::ikDestructor, 1},
                                                   {PIK::ikInterfaceProc, 1}}));
    EXPECT_EQ(dev.Values, 110);
    EXPECT_EQ(dev.Owned, 96);
    EXPECT_EQ(FiguresOf(Table("system/d12_osx64")).Values, 113);
    EXPECT_EQ(FiguresOf(Table("system/d12_android64")).Values, 109);
    EXPECT_EQ(FiguresOf(Table("system/d12_linux64")).Owned, 95);
    for (const char* name :
         {"system/d12_iosdev64", "system/d12_osx64", "system/d12_osxarm64", "system/d12_android",
          "system/d12_android64", "system/d12_iossim64", "system/d12_linux64"}) {
        int classMethods = 0;
        // Each comparison adds 1 or 0, as a bool counts as an integer in the sum. The kind is
        // tested too, so the flag is read for members alone. The result is the same 107 in the
        // seven tables, even though their member counts differ.
        for (const TPredefEntry& e : Table(name).Entries)
            classMethods += e.Kind == PEK::pkMember && e.ClassMethod;
        EXPECT_EQ(classMethods, 107) << name;
    }
    // The special words among the type names of the iOS device and Android 64-bit tables.
    auto words = [](const TPredefTable& t) {
        // Special words are type names that are not looked up as a registered type, such as the
        // untyped array, string and pointer. They cannot fall back to the type made last, which is
        // why they are counted apart from the names in the fallback maps.
        std::map<TPredefTypeWord, int> out;
        auto count = [&](uint16_t type) {
            // Index 0 stands for an entry or parameter without a type name and is skipped before
            // TypeNames is read, so it does not add to any word.
            if (type != 0 && t.TypeNames[type].Word != TPredefTypeWord::twLookup)
                ++out[t.TypeNames[type].Word];
        };
        for (const TPredefEntry& e : t.Entries) {
            // A constructor's own Type is passed over, while its parameters are still counted by
            // the loop below, which runs for entries of each kind. Dropping the constructor test
            // would count type columns that are not meant as a result.
            if (e.Kind == PEK::pkVar || e.Kind == PEK::pkField || e.Kind == PEK::pkFunc ||
                (e.Kind == PEK::pkMember && e.IdKind != PIK::ikConstructor))
                count(e.Type);
            for (uint32_t p = 0; p < e.ParamCount; ++p)
                count(t.Params[e.FirstParam + p].Type);
        }
        return out;
    };
    using PTW = TPredefTypeWord;
    EXPECT_EQ(words(Table("system/d12_iosdev64")),
              (std::map<PTW, int>{{PTW::twArray, 22}, {PTW::twString, 13}, {PTW::twPointer, 129}}));
    EXPECT_EQ(words(Table("system/d12_android64")),
              (std::map<PTW, int>{{PTW::twArray, 20}, {PTW::twString, 13}, {PTW::twPointer, 133}}));
}

// The entries whose columns differ between the seven Delphi 12 tables: every other entry that the iOS
// device table shares with another of them has the same columns there.
TEST(SystemTablesD12, ColumnsThatDifferBetweenTheSevenTables) {
    // The changed entries of a difference: (kind, name, owner) of the lines that it removes and adds again.
    auto changed = [](std::string_view a, std::string_view b) {
        // The key leaves out the columns that may change, so that the removed and the added line
        // of one entry meet under the same text. Overloads of one routine share a key, as
        // parameters are not part of it.
        auto key = [](const std::string& line) {
            std::istringstream in(line.substr(2));
            std::vector<std::string> w{std::istream_iterator<std::string>(in),
                                       std::istream_iterator<std::string>()};
            // The owner stands at a different word for each kind. In "const vtString ktUnknown
            // intr - -" it is word 4, in "field VObject Pointer TVarRec public -" word 3, and a
            // member has its kind before its name, so its name is word 2 and its owner word 3.
            // Types, variables and routines have no owner and get "-".
            const std::string owner = w[0] == "const"                       ? w[4]
                                      : w[0] == "field" || w[0] == "member" ? w[3]
                                                                            : "-";
            return w[0] + " " + (w[0] == "member" ? w[2] : w[1]) + " " + owner;
        };
        // An entry whose key is among both the removed and the added lines counts as changed. One
        // that is in a single set was dropped or inserted for good and is left to the stated
        // change lists.
        std::set<std::string> removed, added, both;
        std::istringstream in(Differences(a, b));
        std::string line;
        while (std::getline(in, line)) {
            // The "after" lines match neither prefix and fall through, so the unchanged anchor
            // entries do not get into the sets.
            if (line.starts_with("- ")) removed.insert(key(line));
            if (line.starts_with("+ ")) added.insert(key(line));
        }
        for (const std::string& k : removed)
            if (added.count(k)) both.insert(k);
        return both;
    };
    // feeINVALID is missing from this set on purpose of the comparison: its line is the same in
    // both tables, while femINVALID does change.
    const std::set<std::string> fe = {"const feeINEXACT -",   "const feeUNDERFLOW -", "const feeOVERFLOW -",
                                      "const feeDIVBYZERO -", "const feeALLEXCEPT -", "const femINEXACT -",
                                      "const femUNDERFLOW -", "const femOVERFLOW -",  "const femDIVBYZERO -",
                                      "const femINVALID -",   "const femALLEXCEPT -"};
    const std::set<std::string> fer = {"const ferTONEAREST -", "const ferUPWARD -", "const ferDOWNWARD -",
                                       "const ferTOWARDZERO -", "const ferALLROUND -"};
    // These thirteen entries separate the targets that count references in TInterfacedObject from
    // those that count in TObject. VObject shows the effect: a Pointer on the iOS device, a
    // TObject on macOS ARM and Linux. The number agrees with the change list for macOS ARM, whose
    // replacements also cover thirteen entries.
    const std::set<std::string> interfaced = {
        "type UTF8Char -",          "type PUTF8Char -",         "type MarshaledAString -",
        "const vtString -",         "const vmtArcOffset -",     "member DisposeOf TObject",
        "member Destroy TObject",   "member CPP_ABI_1 TObject", "member CPP_ABI_2 TObject",
        "member CPP_ABI_3 TObject", "type UTF8String -",        "type RawByteString -",
        "field VObject TVarRec"};
    // Joining is a set union, so a name that stands in two parts does no harm and the order of the
    // parts is free.
    auto join = [](std::initializer_list<std::set<std::string>> parts) {
        std::set<std::string> out;
        for (const auto& p : parts)
            out.insert(p.begin(), p.end());
        return out;
    };
    const std::set<std::string> libcpp = {"const LibCPP -"};
    const std::set<std::string> android = {"var TlsIndex -", "func UTF8CompareLocale -"};
    // The twelve constants match the twelve single replacements of entries 108 to 119 in the
    // simulator's change list below.
    const std::set<std::string> vmt = {
        "const CPP_ABI_ADJUST -", "const vmtSelfPtr -",      "const vmtIntfTable -",
        "const vmtAutoTable -",   "const vmtInitTable -",    "const vmtTypeInfo -",
        "const vmtFieldTable -",  "const vmtMethodTable -",  "const vmtDynamicTable -",
        "const vmtClassName -",   "const vmtInstanceSize -", "const vmtParent -"};
    // Shared by macOS 64-bit and the iOS simulator. VclInit belongs here because its third
    // parameter is a LongInt in these two tables and a HINST in the device's. Linux does not use
    // this set, as its VclInit names HINST too.
    const std::set<std::string> x86 =
        join({fe, fer, libcpp, {"proc VclInit -", "const NumSmallBlockTypes -"}});
    const std::set<std::string> linux64 = {
        "type IntPtr -",  "type UIntPtr -",         "type TThreadID -", "type THandle -",
        "type HRSRC -",   "type TResourceHandle -", "type HINST -",     "type HMODULE -",
        "type HGLOBAL -", "type TVarArgList -",     "var TlsIndex -",   "func UTF8CompareLocale -"};
    const std::string ios = "system/d12_iosdev64";
    // TVarArgList is added for macOS 64-bit alone of the two, because the simulator table has no
    // such type: it is dropped there, and a dropped entry is not a changed one.
    EXPECT_EQ(changed(ios, "system/d12_osx64"), join({x86, {"type TVarArgList -"}}));
    EXPECT_EQ(changed(ios, "system/d12_osxarm64"), interfaced);
    EXPECT_EQ(changed(ios, "system/d12_android"), join({android, fer, libcpp}));
    // The one name more than for Android 32-bit is vtString, whose value text is "4" in the 64-bit
    // table and absent in the 32-bit one.
    EXPECT_EQ(changed(ios, "system/d12_android64"), join({android, fer, libcpp, {"const vtString -"}}));
    EXPECT_EQ(changed(ios, "system/d12_iossim64"), join({x86, vmt}));
    // Linux takes the interface model of macOS ARM and its own 64-bit handle types and adds the
    // floating-point constants, so its set is the largest of the six.
    EXPECT_EQ(changed(ios, "system/d12_linux64"), join({interfaced, linux64, fe, fer, libcpp}));
}

// The six Delphi 12 tables stated as changes to the iOS device list, by the numbers of its entries: exactly
// the entries that their descriptions leave out, change or insert differ; an entry whose columns all stay,
// such as feeINVALID among the reordered floating-point constants, is no change.
TEST(SystemTablesD12, StatedChangesNameEveryEntryThatDiffersFromTheDeviceList) {
    // The base list is now the iOS device table, and numbers mean its entries before any edit. For
    // macOS 64-bit the edits before entry 859 add 2 - 1 + 4 + 5 + 10 = 20, which gives 879, the
    // routine's recorded place. The last of the three adds 20 - 2 + 1 = 19 and moves from 1216 to
    // 1235.
    const TStatedEdits cases[] = {
        {"system/d12_osx64", "after 28 insert 2; replace 33 by 1; drop 34; replace 544 by 1; replace 629 by "
                             "5; after 810 insert 5; replace 821 by 11; replace 937-940 by 4; replace "
                             "942-955 by 14; drop 965; drop 966; after 1126 insert 1; replace 1271 by 1"},
        {"system/d12_osxarm64",
         "replace 54 by 1; replace 55 by 1; replace 57 by 1; replace 93 by 1; replace 107 by 1; drop "
         "120-121; replace 152 by 1; drop 158-159; replace 169 by 1; replace 170-172 by 3; drop 175-177; "
         "drop 194-195; drop 260; after 360 insert 3; after 363 insert 4; after 374 insert 3; replace "
         "384-385 by 2; after 418 insert 1; after 614 insert 1; replace 616 by 1; after 818 insert 1; after "
         "1126 insert 1"},
        {"system/d12_android",
         "replace 1-10 by 1; replace 15 by 1; drop 25-27; drop 30; after 31 insert 1; drop 215; replace "
         "829-830 by 2; replace 865-869 by 1; replace 871 by 6; replace 951-955 by 5; after 1145 insert 8; "
         "drop 1149; after 1162 insert 2; replace 1269 by 7; replace 1271 by 3"},
        {"system/d12_android64",
         "replace 1-10 by 1; replace 15 by 1; drop 25-27; drop 30; after 31 insert 1; replace 93 by 1; drop "
         "260; after 374 insert 3; after 418 insert 1; after 614 insert 1; after 818 insert 1; replace "
         "829-830 by 2; replace 865-869 by 1; replace 871 by 6; replace 951-955 by 5; after 1145 insert 8; "
         "drop 1149; after 1174 insert 1; replace 1269 by 7; replace 1271 by 3"},
        {"system/d12_iossim64",
         "after 0 insert 1; drop 11; drop 24; after 27 insert 3; replace 33 by 1; drop 34; replace 108 by 1; "
         "replace 109 by 1; replace 110 by 1; replace 111 by 1; replace 112 by 1; replace 113 by 1; replace "
         "114 by 1; replace 115 by 1; replace 116 by 1; replace 117 by 1; replace 118 by 1; replace 119 by "
         "1; drop 170-172; drop 215; replace 544 by 1; drop 629; after 760 insert 9; after 780 insert 10; "
         "after 810 insert 5; replace 821 by 12; replace 937-940 by 4; replace 942-955 by 14; replace "
         "965-966 by 7; after 1023 insert 2; replace 1051 by 2; drop 1121; after 1124 insert 4; replace "
         "1129-1150 by 10; drop 1153-1162; replace 1209 by 1; replace 1271 by 1"},
        {"system/d12_linux64",
         "replace 1-10 by 1; replace 15 by 1; after 22 insert 1; drop 25-27; after 28 insert 2; drop 30; "
         "after 31 insert 1; replace 47 by 1; replace 51 by 1; replace 54 by 1; replace 55 by 1; replace 57 "
         "by 1; replace 93 by 1; replace 107 by 1; drop 120-121; replace 152 by 1; drop 158-159; replace 169 "
         "by 1; replace 170-172 by 3; drop 175-177; drop 194-195; drop 260; replace 261 by 1; after 360 "
         "insert 3; after 363 insert 4; after 374 insert 3; replace 384-385 by 2; after 418 insert 1; "
         "replace 435 by 1; after 614 insert 1; replace 616 by 1; replace 629 by 5; after 810 insert 5; "
         "after 818 insert 1; replace 821 by 11; after 828 insert 1; replace 829 by 1; replace 837-841 by 5; "
         "replace 865-866 by 1; drop 869; replace 871 by 9; replace 937-940 by 4; replace 942-955 by 14; "
         "drop 965; drop 966; after 1126 insert 1; after 1145 insert 1; drop 1149; replace 1269 by 4; "
         "replace 1271 by 1"},
    };
    // The device list is the only one that the six texts are measured against, so an entry added
    // to it shifts the numbers in each of them.
    ExpectStatedEdits("system/d12_iosdev64", cases);
}

// Each Delphi 12 table, from its own listing, against the Delphi 11 table of its target: the Delphi 12
// changes (the version, TVisibilityClass owning the visibility constants, PInterface, the Handle of
// TFileRec, the two version functions), the owner of the object-state constants, and where the target
// has them, TestAVX and the deprecated DisposeOf.
TEST(SystemTablesD12, Delphi12DiffersFromDelphi11InItsOwnChanges) {
    // Four constants go and one comes, because the 35.00 line is replaced and the three numbered
    // versions have no successor. The block begins with a removal and therefore has no "after"
    // line: an anchor is written only in front of a pure insertion.
    const std::string version = R"(- const RTLVersion ktUnknown intr - "35.00"
- const RTLVersion111 ktUnknown intr - -
- const RTLVersion112 ktUnknown intr - -
- const RTLVersion113 ktUnknown intr - -
+ const RTLVersion ktUnknown intr - "36.00"
)";
    // The new type takes over the four constants. As the owner is one of the compared columns,
    // each of them shows as removed and added again, and the net effect is one entry more. The
    // block starts with an insertion, so the cases below put the hfMonitorOffset anchor before it.
    const std::string visibility = R"(+ type TVisibilityClass ktEnum pre 0 -
+ const vcPrivate ktUnknown intr TVisibilityClass -
+ const vcProtected ktUnknown intr TVisibilityClass -
+ const vcPublic ktUnknown intr TVisibilityClass -
+ const vcPublished ktUnknown intr TVisibilityClass -
- const vcPrivate ktUnknown intr - -
- const vcProtected ktUnknown intr - -
- const vcPublic ktUnknown intr - -
- const vcPublished ktUnknown intr - -
)";
    // Only the owner changes, and the entries keep their place among the members of TObject. macOS
    // ARM and Linux have no such block, since their objDestroyingFlag belongs to TInterfacedObject
    // in the Delphi 12 tables.
    const std::string flags = R"(- const objDestroyingFlag ktUnknown intr TObject -
- const objDisposedFlag ktUnknown intr TObject -
+ const objDestroyingFlag ktUnknown intr TVisibilityClass -
+ const objDisposedFlag ktUnknown intr TVisibilityClass -
)";
    // This block is used just for macOS ARM and Linux, the two cases that leave out the flags
    // block.
    const std::string disposeOf = R"(- member ikClassProc DisposeOf TObject () public - - -
+ member ikClassProc DisposeOf TObject () public - deprecated -
)";
    const std::string handle = R"(- field Handle NativeInt TFileRec public -
+ field Handle THandle TFileRec public -
)";
    const std::string functions = R"(+ func GetCompilerVersion () Word - pre -
+ func GetRTLVersion () Word - pre -
)";
    auto after = [](const char* line) { return std::string("after ") + line + "\n"; };
    // TestAVX is expected on macOS 64-bit, the iOS simulator and Linux, in each case right after
    // TestSSE. The ARM targets have neither this line nor its anchor in their expected text.
    const std::string avx = "+ var TestAVX Cardinal - pre\n";
    const std::string pinterface = "+ type PInterface ktPointer pre 0 - IInterface\n";
    struct TCase {
        const char* D11;
        const char* D12;
        std::string Expected;
    };
    // Pieces must follow the order of the table, as the joined text is compared literally. The
    // anchor before the two version functions is the last entry of the Delphi 11 table: LibCPP
    // with "c++" or "stdc++", or EnableReallocMemoryGap on Android.
    const TCase cases[] = {
        {"system/d11_iosdev64", "system/d12_iosdev64",
         version + after("const hfMonitorOffset ktUnknown intr - \"0\"") + visibility + flags +
             after("type PPUnknown ktPointer pre 0 - PUnknown") + pinterface + handle +
             after("const LibCPP ktUnknown intr - \"c++\"") + functions},
        {"system/d11_osx64", "system/d12_osx64",
         version + after("const hfMonitorOffset ktUnknown intr - \"0\"") + visibility + flags +
             after("type PPUnknown ktPointer pre 0 - PUnknown") + pinterface +
             after("var TestSSE Cardinal - pre") + avx + handle +
             after("const LibCPP ktUnknown intr - \"stdc++\"") + functions},
        {"system/d11_osxarm64", "system/d12_osxarm64",
         version + after("const hfMonitorOffset ktUnknown intr - \"0\"") + visibility + disposeOf +
             after("type PPUnknown ktPointer pre 0 - PUnknown") + pinterface + handle +
             after("const LibCPP ktUnknown intr - \"c++\"") + functions},
        {"system/d11_android", "system/d12_android",
         version + after("const hfMonitorOffset ktUnknown intr - \"0\"") + visibility + flags +
             after("type PPUnknown ktPointer pre 0 - PUnknown") + pinterface + handle +
             after("var EnableReallocMemoryGap Boolean - pre") + functions},
        {"system/d11_android64", "system/d12_android64",
         version + after("const hfMonitorOffset ktUnknown intr - \"0\"") + visibility + flags +
             after("type PPUnknown ktPointer pre 0 - PUnknown") + pinterface + handle +
             after("var EnableReallocMemoryGap Boolean - pre") + functions},
        {"system/d11_iossim64", "system/d12_iossim64",
         version + after("const hfMonitorOffset ktUnknown intr - \"0\"") + visibility + flags +
             after("type PPUnknown ktPointer pre 0 - PUnknown") + pinterface +
             after("var TestSSE Cardinal - pre") + avx + handle +
             after("const LibCPP ktUnknown intr - \"stdc++\"") + functions},
        {"system/d11_linux64", "system/d12_linux64",
         version + after("const hfMonitorOffset ktUnknown intr - \"0\"") + visibility + disposeOf +
             after("type PPUnknown ktPointer pre 0 - PUnknown") + pinterface +
             after("var TestSSE Cardinal - pre") + avx + handle +
             after("const LibCPP ktUnknown intr - \"stdc++\"") + functions},
    };
    for (const TCase& c : cases) {
        // Seven long texts are compared by the same line, so the trace with the table's name is
        // what tells which target failed.
        SCOPED_TRACE(c.D12);
        EXPECT_EQ(Differences(c.D11, c.D12), c.Expected);
    }
}

// The fixture suite for whole-table checks of Delphi 12, named apart from SystemTablesD12 because
// that suite consists of plain TEST cases.
class SystemTablesD12Built : public SystemTableWorld {};

TEST_F(SystemTablesD12Built, TypeNamesThatFallBackToTheTypeMadeLast) {
    // The base map here is the iOS device, not macOS ARM as for Delphi 11. Its 103 uses are the
    // same as those of the Delphi 11 table for that target, so the Delphi 12 changes add no name
    // that falls back and remove none.
    const TUses kiOSDevice = {
        {{"HINST", "PackageInfo"}, 1},
        {{"HRESULT", "TObject"}, 1},
        {{"PInterfaceEntry", "TObject"}, 1},
        {{"PInterfaceTable", "TObject"}, 1},
        {{"TArray<Byte>", "TMarshal"}, 2},
        {{"TArray<Char>", "TMarshal"}, 2},
        {{"TArray<Int64>", "TMarshal"}, 2},
        {{"TArray<Integer>", "TMarshal"}, 2},
        {{"TArray<ShortInt>", "TMarshal"}, 2},
        {{"TArray<SmallInt>", "TMarshal"}, 2},
        {{"TArray<TPtrWrapper>", "TMarshal"}, 2},
        {{"TArray<Word>", "TMarshal"}, 2},
        {{"TClass", "TObject"}, 3},
        {{"TGUID", "TObject"}, 2},
        {{"_AnsiChr", "TFileIOFunc"}, 2},
        {{"_AnsiChr", "TGetExceptionObject"}, 1},
        {{"_AnsiChr", "TVarRec"}, 1},
        {{"_AnsiStr", "PLongBool"}, 2},
        {{"_AnsiStr", "TGetExceptionObject"}, 2},
        {{"_AnsiStr", "TMarshal"}, 2},
        {{"_AnsiStr", "TRandomizeProc"}, 3},
        {{"_PAnsiChr", "PLongBool"}, 6},
        {{"_PAnsiChr", "TFileRec"}, 1},
        {{"_PAnsiChr", "TGetExceptionObject"}, 1},
        {{"_PAnsiChr", "TRandomizeProc"}, 6},
        {{"_PAnsiChr", "TVarRec"}, 1},
        {{"_PAnsiStr", "TGetExceptionObject"}, 2},
        {{"_PPAnsiChr", "TRaiseExceptionProc"}, 1},
        {{"_PShortStr", "TPackageTypeInfo"}, 1},
        {{"_PShortStr", "TRandomizeProc"}, 4},
        {{"_RawByteStr", "TGetExceptionObject"}, 6},
        {{"_RawByteStr", "TRandomizeProc"}, 11},
        {{"_ShortStr", "TGetExceptionObject"}, 2},
        {{"_ShortStr", "TObject"}, 2},
        {{"_ShortStr", "TRandomizeProc"}, 5},
        {{"_Unwind_Exception_Cleanup_Fn", "TUnwindException"}, 1},
        {{"_WideStr", "TGetExceptionObject"}, 6},
        {{"_WideStr", "TRandomizeProc"}, 6},
        {{"uint32", "TMachEHData"}, 3},
    };

    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D12iOSDev64)), kiOSDevice);
    // The other tables: the uses of the iOS device table, less those of the entries that they do not make
    // and with those of the entries that they add; where a table declares other types before some uses,
    // those uses move to another type.
    using TChange = std::pair<std::pair<std::string, std::string>, int>;
    // Changes carry a sign, unlike the subtractions of the Delphi 11 test, because the base lacks
    // some uses that other targets have. Each call starts from its own copy of the device map.
    auto with = [&](std::initializer_list<TChange> changes) {
        TUses out = kiOSDevice;
        // The same rule about zero counts applies: {"HINST", "PackageInfo"} at 1 with -1 added is
        // erased. A positive change to a pair that the base does not have creates it, which is how
        // exitDll and varRecString come in.
        for (const auto& [use, n] : changes)
            if ((out[use] += n) == 0) out.erase(use);
        return out;
    };
    // The three uses are the ones in the members of TMachEHData, so this change applies where a
    // table has no such type: the two Android tables and Linux.
    const TChange noUInt32 = {{"uint32", "TMachEHData"}, -3};
    const TChange exitDll = {{"__TExitDllJumpBuf", "TInitContext"}, 1};
    const TChange varRecString = {{"_PShortStr", "TVarRec"}, 1};
    // HINST drops out because VclInit takes a LongInt here and no longer names HINST before the
    // type is made.
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D12OSX64)), with({{{"HINST", "PackageInfo"}, -1}, exitDll}));
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D12OSXARM64)), with({varRecString, exitDll}));
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D12Android)), with({noUInt32}));
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D12Linux64)), with({noUInt32, varRecString, exitDll}));
    // Android 64-bit: the twelve uses after its OpenString get that type.
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D12Android64)),
              with({noUInt32,
                    varRecString,
                    {{"_ShortStr", "TGetExceptionObject"}, -2},
                    {{"_ShortStr", "OpenString"}, 2},
                    {{"_WideStr", "TGetExceptionObject"}, -2},
                    {{"_WideStr", "OpenString"}, 2},
                    {{"_RawByteStr", "TGetExceptionObject"}, -3},
                    {{"_RawByteStr", "OpenString"}, 3},
                    {{"_AnsiChr", "TGetExceptionObject"}, -1},
                    {{"_AnsiChr", "OpenString"}, 1},
                    {{"_AnsiStr", "TGetExceptionObject"}, -1},
                    {{"_AnsiStr", "OpenString"}, 1},
                    {{"_PAnsiStr", "TGetExceptionObject"}, -2},
                    {{"_PAnsiStr", "OpenString"}, 2},
                    {{"_PAnsiChr", "TGetExceptionObject"}, -1},
                    {{"_PAnsiChr", "OpenString"}, 1}}));
    // The iOS simulator: no HINST use and no unwind exception; the string routines get TExceptionRecord.
    TUses sim;
    // The simulator map is worked out by renaming instead of listing changes: two names are
    // skipped and the partner TGetExceptionObject becomes TExceptionRecord, the type made last
    // before the string routines in that table. Adding with += would also merge two pairs that
    // come to have the same key.
    for (const auto& [use, n] : kiOSDevice) {
        if (use.first == "HINST" || use.first == "_Unwind_Exception_Cleanup_Fn") continue;
        sim[{use.first, use.second == "TGetExceptionObject" ? "TExceptionRecord" : use.second}] += n;
    }
    EXPECT_EQ(UsesByNameAndType(FallbacksOf(CV::D12iOSSim64)), sim);
    // The number of names.
    const std::pair<CV, int> names[] = {{CV::D12iOSDev64, 25}, {CV::D12OSX64, 25},     {CV::D12OSXARM64, 26},
                                        {CV::D12Android, 24},  {CV::D12Android64, 24}, {CV::D12iOSSim64, 23},
                                        {CV::D12Linux64, 25}};
    for (const auto& [target, n] : names) {
        std::set<std::string_view> seen;
        for (const TFallback& f : FallbacksOf(target))
            seen.insert(f.Name);
        EXPECT_EQ(static_cast<int>(seen.size()), n) << CompilerDisplayName(target);
    }
}

// Every target whose System table the engine carries builds it: the roots, the three recorded routines and
// the last entry's name-key slot are the table's.
TEST_F(SystemTablesD12Built, EveryTargetWithATableBuildsIt) {
    using IR = TIntrinsicRoutine;
    // Targets without a table are skipped silently in the loop, so the number of those actually
    // built has to be checked at the end. Without it the test would pass even if no table were
    // found.
    int built = 0;
    for (int v = 0; v < kTCompilerVersionCount; ++v) {
        const auto target = static_cast<CV>(v);
        const std::string_view name = SystemUnitTableName(target);
        // Both conditions are needed: a target may have no table name at all, or a name for which
        // the engine holds no table. Neither is a failure here.
        if (name.empty() || !FindPredefTable(name)) continue;
        SCOPED_TRACE(CompilerDisplayName(target));
        // The root types, the recorded routines and the name slots belong to the unit built last,
        // so each check below must come after the Rebuild of its own target.
        Rebuild(target);
        ++built;
        // A missing root ends the whole test through ASSERT, and the targets after this one are
        // then not examined. The trace above names the target that stopped it.
        ASSERT_NE(PredefRootClass(), nullptr);
        EXPECT_EQ(ByName("TObject"), PredefRootClass());
        EXPECT_EQ(ByName("IInterface"), PredefRootInterface());
        for (IR r : {IR::irAllocMem, IR::irMove, IR::irGetMemory}) {
            ASSERT_NE(IntrinsicRoutineVar(r), nullptr);
            // The recorded variable has to be the very object in the name slot. A table that
            // declared the routine again later under the same name would leave the slot with the
            // newer one, and the pointers would differ.
            EXPECT_EQ(IntrinsicRoutineVar(r), ByName(IntrinsicRoutineName(r)));
        }
        const TPredefEntry& last = Table(name).Entries.back();
        ASSERT_NE(ByName(last.Name), nullptr);
        // The lookup ignores the case of the name, so finding something is not enough. Comparing
        // the spelling shows that the slot holds the last entry itself and not one whose name
        // differs in case.
        EXPECT_EQ(ByName(last.Name)->Name(), last.Name);
    }
    // At least the tables of Delphi XE7 to 12.
    EXPECT_GE(built, 69);
}

class SystemTablesD12Entries : public SystemTableWorld {};

// The device is covered most fully, and the other targets mainly at the points where their tables
// depart from it. TFileRec.Handle shows why the same entry is repeated: its type is THandle on
// both the device and Linux, but of kind ktUInt32 on the first and ktUInt64 on the second.
TEST_F(SystemTablesD12Entries, TellingEntriesGetTheTypesTheirPlaceGives) {
    // The Android 64-bit rows stand on both sides of one declaration. The overloads of
    // UniqueString come before OpenString in the table and fall to TGetExceptionObject, while
    // SetCodePage comes after it and falls to OpenString, a type of kind ktUnknown.
    const TResolvedCase cases[] = {
        // iOS device 64-bit.
        {CV::D12iOSDev64, "field TInterfaceEntry._Filler", -1, PKT::ktUnknown, "uint32"},
        {CV::D12iOSDev64, "member TObject.FieldAddress#0", 0, PKT::ktClass, "TObject"},
        {CV::D12iOSDev64, "func UTF8EncodeToShortString#0", -1, PKT::ktProcedure, "TRandomizeProc"},
        {CV::D12iOSDev64, "member TMachEHData.Get", 0, PKT::ktUnknown, "uint32"},
        {CV::D12iOSDev64, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D12iOSDev64, "member IEnumerable<1>.GetEnumerator", -1, PKT::ktInterface, "IEnumerator<1>"},
        {CV::D12iOSDev64, "member IEnumerable.GetEnumerator", -1, PKT::ktInterface, "IEnumerator"},
        {CV::D12iOSDev64, "member TMarshal.FixArray<1>", 0, PKT::ktArrayDyn, "TArray<1>"},
        {CV::D12iOSDev64, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D12iOSDev64, "field TInitContext.OuterContext", -1, PKT::ktUnknown, "PInitContext#0"},
        {CV::D12iOSDev64, "field TFileRec.Handle", -1, PKT::ktUInt32, "THandle"},
        {CV::D12iOSDev64, "func GetCompilerVersion", -1, PKT::ktUInt16, "Word"},
        {CV::D12iOSDev64, "func GetFPSCR", -1, PKT::ktUnknown, "uint32"},
        {CV::D12iOSDev64, "field TVarRec.VObject", -1, PKT::ktPointer, "Pointer"},
        // macOS 64-bit.
        {CV::D12OSX64, "field TVarArgList.__F1", -1, PKT::ktInt32, "Int32"},
        {CV::D12OSX64, "field TInitContext.ExitDllJmpBuf", -1, PKT::ktRecord, "TInitContext"},
        {CV::D12OSX64, "func GetCPUID", 1, PKT::ktUnknown, "uint32"},
        {CV::D12OSX64, "func GetCPUID", -1, PKT::ktRecord, "TCPUIDRec"},
        {CV::D12OSX64, "field TCPUIDRec.EAX", -1, PKT::ktUnknown, "uint32"},
        {CV::D12OSX64, "var DefaultFPEnv", -1, PKT::ktUnknown, "uint32"},
        {CV::D12OSX64, "field TLibModule.Instance", -1, PKT::ktUInt32, "HINST"},
        {CV::D12OSX64, "proc VclInit", 2, PKT::ktInt32, "LongInt"},
        {CV::D12OSX64, "var TestAVX", -1, PKT::ktUInt32, "Cardinal"},
        // macOS ARM 64-bit.
        {CV::D12OSXARM64, "field TVarRec.VString", -1, PKT::ktRecord, "TVarRec"},
        {CV::D12OSXARM64, "field TVarRec.VObject", -1, PKT::ktClass, "TObject"},
        {CV::D12OSXARM64, "field TInitContext.ExitDllJmpBuf", -1, PKT::ktRecord, "TInitContext"},
        {CV::D12OSXARM64, "member TInterfacedObject.NewInstance", -1, PKT::ktClass, "TObject"},
        {CV::D12OSXARM64, "member TInterfacedObject.GetRefCount", -1, PKT::ktInt32, "Integer"},
        {CV::D12OSXARM64, "field TInterfacedObject.FRefCount", -1, PKT::ktInt32, "Integer"},
        {CV::D12OSXARM64, "field TResStringRec.Key", -1, PKT::ktPAnsiChar, "MarshaledAString"},
        // Android 32-bit.
        {CV::D12Android, "field pthread_attr_t.stack_size", -1, PKT::ktUInt32, "TSize_T"},
        {CV::D12Android, "field pthread_attr_t.flags", -1, PKT::ktUInt32, "UInt32"},
        {CV::D12Android, "func UTF8CompareLocale", -1, PKT::ktUnknown, "MarshaledAString"},
        {CV::D12Android, "func AllocateExceptionFrame", 0, PKT::ktClass, "TObject"},
        {CV::D12Android, "field TUnwindException.exception_cleanup", -1, PKT::ktRecord, "TUnwindException"},
        {CV::D12Android, "var TlsIndex", -1, PKT::ktInt32, "Integer"},
        {CV::D12Android, "proc ChDir#1", 0, PKT::ktWideChar, "PChar"},
        // Android 64-bit.
        {CV::D12Android64, "field TInterfaceEntry._Filler", -1, PKT::ktUInt32, "UInt32"},
        {CV::D12Android64, "proc SetCodePage", 0, PKT::ktUnknown, "OpenString"},
        {CV::D12Android64, "proc UniqueString#1", 0, PKT::ktProcedure, "TGetExceptionObject"},
        {CV::D12Android64, "proc UniqueString#2", 0, PKT::ktProcedure, "TGetExceptionObject"},
        {CV::D12Android64, "field TVarRec.VString", -1, PKT::ktRecord, "TVarRec"},
        {CV::D12Android64, "field TUnwindException.reserved", -1, PKT::ktArrayDyn, nullptr},
        // The iOS simulator 64-bit.
        {CV::D12iOSSim64, "proc VclInit", 2, PKT::ktInt32, "LongInt"},
        {CV::D12iOSSim64, "field TLibModule.Instance", -1, PKT::ktUInt32, "HINST"},
        {CV::D12iOSSim64, "func Pos#2", 0, PKT::ktRecord, "TExceptionRecord"},
        {CV::D12iOSSim64, "field TRaisedException.Prev", -1, PKT::ktPointer, "PRaisedException"},
        {CV::D12iOSSim64, "func GetCPUID", 0, PKT::ktUnknown, "uint32"},
        {CV::D12iOSSim64, "var DefaultMXCSR", -1, PKT::ktUnknown, "uint32"},
        {CV::D12iOSSim64, "field TUnwinder.ClosestHandler", -1, PKT::ktUnknown, nullptr},
        {CV::D12iOSSim64, "field TResStringRec.Module", -1, PKT::ktUnknown, nullptr},
        // Linux 64-bit.
        {CV::D12Linux64, "field TCPUIDRec.EAX", -1, PKT::ktUInt32, "UInt32"},
        {CV::D12Linux64, "func GetCPUID", -1, PKT::ktRecord, "TCPUIDRec"},
        {CV::D12Linux64, "var TlsStart", -1, PKT::ktInt64, "NativeInt"},
        {CV::D12Linux64, "var HICUUC", -1, PKT::ktUInt64, "NativeUInt"},
        {CV::D12Linux64, "field pthread_attr_t.__guardsize", -1, PKT::ktUInt32, "TSize_T"},
        {CV::D12Linux64, "field TVarArgList.__F3", -1, PKT::ktPointer, "Pointer"},
        {CV::D12Linux64, "field TVarRec.VObject", -1, PKT::ktClass, "TObject"},
        {CV::D12Linux64, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D12Linux64, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D12Linux64, "field TInitContext.ExitDllJmpBuf", -1, PKT::ktRecord, "TInitContext"},
        {CV::D12Linux64, "field TFileRec.Handle", -1, PKT::ktUInt64, "THandle"},
    };
    ExpectResolvedCases(cases);
}

// The object-state constants stand among the members of TObject and belong to the enumeration
// TVisibilityClass, not to TObject, wherever the root class keeps the reference count; on macOS ARM and
// Linux the one objDestroyingFlag belongs to TInterfacedObject.
TEST_F(SystemTablesD12Entries, OwnersOfTheObjectStateConstants) {
    // These are the five targets whose root class has the FRefCount field; the other two are
    // handled by the second loop with the opposite expectations.
    for (CV target : {CV::D12iOSDev64, CV::D12OSX64, CV::D12Android, CV::D12Android64, CV::D12iOSSim64}) {
        SCOPED_TRACE(CompilerDisplayName(target));
        Rebuild(target);
        // The type is fetched anew after each Rebuild, since the expected owner is an object of
        // the unit that was just built.
        const TPascalType* visibility = Type("TVisibilityClass");
        ASSERT_NE(visibility, nullptr);
        for (const char* name : {"objDestroyingFlag", "objDisposedFlag"}) {
            // The cast is not checked at run time and relies on these names standing for
            // constants, which are elements with an owner. A null result stays null through
            // static_cast, so the ASSERT that follows still catches a missing name.
            const auto* flag = static_cast<const TAbsBaseElement*>(ByName(name));
            ASSERT_NE(flag, nullptr) << name;
            EXPECT_EQ(flag->Owner(), visibility) << name;
            EXPECT_NE(flag->Owner(), PredefRootClass()) << name;
        }
        // The enumeration has the four visibilities and the two flags, in this order.
        std::vector<std::string> members;
        // The names are collected in the order of the enumeration's member list, which makes the
        // order part of the check. The two flags come last because their entries stand further
        // down, among the members of TObject.
        for (const TAbsBaseElement* e : visibility->Members().Items())
            members.push_back(e->Name());
        EXPECT_EQ(members, (std::vector<std::string>{"vcPrivate", "vcProtected", "vcPublic", "vcPublished",
                                                     "objDestroyingFlag", "objDisposedFlag"}));
        EXPECT_NE(MemberOf("TObject", "FRefCount", 0), nullptr);
    }
    for (CV target : {CV::D12OSXARM64, CV::D12Linux64}) {
        SCOPED_TRACE(CompilerDisplayName(target));
        Rebuild(target);
        const auto* flag = static_cast<const TAbsBaseElement*>(ByName("objDestroyingFlag"));
        ASSERT_NE(flag, nullptr);
        // With the reference count in TInterfacedObject, its flag moves there as well, and the
        // owner is compared as an object and not by name.
        EXPECT_EQ(flag->Owner(), Type("TInterfacedObject"));
        EXPECT_EQ(ByName("objDisposedFlag"), nullptr);
        // Four members are left because neither flag belongs to the enumeration on these targets:
        // objDestroyingFlag has another owner, and objDisposedFlag does not exist.
        EXPECT_EQ(Type("TVisibilityClass")->Members().Items().size(), 4u);
        // The pair of checks makes the two models exclude each other: the field must be gone from
        // TObject and present in TInterfacedObject, so a table that declared it in both would
        // fail.
        EXPECT_EQ(MemberOf("TObject", "FRefCount", 0), nullptr);
        EXPECT_NE(MemberOf("TInterfacedObject", "FRefCount", 0), nullptr);
    }
}

TEST_F(SystemTablesD12Entries, EntriesOfOneTargetOnly) {
    // Beside the differences between targets, the device row checks the step from Delphi 11:
    // TVisibilityClass, PInterface and GetCompilerVersion must be there and RTLVersion111 must be
    // gone. The names of the Android row that must be absent include the exception port items,
    // which the table replaces by its single first entry ExeBaseAddress.
    const TPresenceCase cases[] = {
        {CV::D12iOSDev64,
         {"TMachEHData", "DefaultFPSCR", "CFLocaleRef", "TVisibilityClass", "PInterface",
          "GetCompilerVersion"},
         {"RTLVersion111", "ExeBaseAddress", "PShortString", "VarToWStrProc", "TCPUIDRec"}},
        {CV::D12OSX64,
         {"FSSegBase", "GSSegBase", "TCPUIDRec", "DefaultFPEnv", "TestAVX", "feeDENORMALOPERAND"},
         {"DefaultFPSCR", "SetFPSCR", "GetFPSCR", "feeFLUSHTOZERO", "femFLUSHTOZERO"}},
        {CV::D12OSXARM64,
         {"PShortString", "PPAnsiChar", "VarToWStrProc", "objDestroyingFlag"},
         {"vmtObjAddRef", "vmtObjRelease", "objDisposedFlag", "CheckForCyclesProc"}},
        {CV::D12Android,
         {"ExeBaseAddress", "InitExeCPP", "TSize_T", "AllocateExceptionFrame", "IsLeafFunction",
          "LibCPP_ABI"},
         {"TMachEHData", "MAX_EXCEPTION_PORTS", "ExcThreadPort", "RTLExceptionPort", "OrigEHData",
          "lldb_invoke_except_handler", "UTF8CompareLocaleName", "PTHREAD_ATTR_SIZE", "SCHED_PARAM_SIZE",
          "TSchedParam", "CPPExceptionPersonality1", "CFLocaleRef"}},
        {CV::D12Android64,
         {"OpenString", "VarToWStrProc", "PShortString", "EnableReallocMemoryGap"},
         {"CheckForCyclesProc", "AllocateExceptionFrame", "IsLeafFunction", "UTF8CompareLocaleName"}},
        {CV::D12iOSSim64,
         {"ExeBaseAddress", "TextStartAdj", "GetUnwinder", "TRaisedException", "Get8087CW",
          "SetMXCSRExceptionFlag"},
         {"TlsStart", "dbk_RTL_initialized", "DefaultFPSCR", "SetFPSCR", "GetFPSCR", "feeFLUSHTOZERO",
          "femFLUSHTOZERO", "TVarArgList", "TUnwindReasonCode", "TGetExceptionObject", "ExceptObjProc"}},
        {CV::D12Linux64,
         {"TypeImportsTable", "FSSegBase", "InitExeCPP", "UTF8CompareCollator", "HICUUC", "TestAVX"},
         {"MAX_EXCEPTION_PORTS", "DefaultFPSCR", "CFLocaleRef", "objDisposedFlag", "CheckForCyclesProc"}},
    };
    ExpectPresence(cases);
    // uint32 and UInt32 are one name key: these tables have only UInt32.
    for (CV target : {CV::D12Android, CV::D12Linux64}) {
        // Both lookups are made because they answer differently: the one by exact spelling finds
        // nothing, and the one by name key finds UInt32. Testing only ByName would not show
        // whether a second, lower-case type had been made.
        Rebuild(target);
        EXPECT_EQ(Type("uint32"), nullptr);
        EXPECT_EQ(ByName("uint32"), Type("UInt32"));
    }
}

} // namespace
} // namespace rux

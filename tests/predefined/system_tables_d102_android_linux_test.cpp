// The System tables of Delphi 10.2 for Android and Linux 64-bit, each given as changes to a Delphi 10.3
// table: where their recorded routines, roots and ends stand, that each differs from its base in exactly
// its stated changes, how each differs from the Delphi 10.3 table of its own target (from a listing
// written apart), and how their telling entries resolve when they are built.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/predefined/system_table_checks.h"

namespace rux {
namespace {

using namespace testing;
using CV = TCompilerVersion;
using PKT = TPascalKindOfType;

TEST(SystemTablesD102AndroidLinux, RecordedRoutinesRootsFirstAndLastEntries) {
    const TTableFacts cases[] = {
        {"system/d102_android", "ExeBaseAddress", "LibCPP", "gnustl_static", 835, 897, 1186, 133, 313,
         "32.00"},
        {"system/d102_linux64", "ExeBaseAddress", "LibCPP", "stdc++", 858, 925, 1206, 136, 317, "32.00"},
    };
    for (const TTableFacts& c : cases)
        ExpectTableFacts(c);
    EXPECT_EQ(SystemUnitTableName(CV::D102Android), "system/d102_android");
    EXPECT_EQ(SystemUnitTableName(CV::D102Linux64), "system/d102_linux64");
    // The entries just before the last, and the object-state constants among the members of TObject.
    const TPredefTable& android = Table("system/d102_android");
    EXPECT_EQ(android.Entries[1244].Name, "IsICUAvailable");
    const TPredefTable& linux64 = Table("system/d102_linux64");
    EXPECT_EQ(linux64.Entries[1261].Name, "IsICUAvailable");
    struct TRow {
        const TPredefTable& Table;
        int Entry;
        const char* Name;
    };
    for (const TRow& r : {TRow{android, 158, "CheckDisposed"}, TRow{android, 159, "objDestroyingFlag"},
                          TRow{android, 160, "objDisposedFlag"}, TRow{android, 161, "FRefCount"},
                          TRow{linux64, 161, "CheckDisposed"}, TRow{linux64, 162, "objDestroyingFlag"},
                          TRow{linux64, 163, "objDisposedFlag"}, TRow{linux64, 164, "FRefCount"}}) {
        const TPredefEntry& e = r.Table.Entries[static_cast<std::size_t>(r.Entry - 1)];
        EXPECT_EQ(e.Name, std::string_view(r.Name)) << r.Entry;
        ASSERT_GE(e.Owner, 0) << r.Name;
        EXPECT_EQ(r.Table.Entries[static_cast<std::size_t>(e.Owner)].Kind, TPredefEntryKind::pkRoot)
            << r.Name;
        if (e.Kind == TPredefEntryKind::pkConst) {
            EXPECT_FALSE(e.HasValue) << r.Name;
        }
    }
}

// Each table is its base with exactly the stated changes, by the numbers of the base's entries.
TEST(SystemTablesD102AndroidLinux, EachDiffersFromItsBaseInItsStatedChangesOnly) {
    ExpectStatedEdits(
        "system/d103_iosdev", "system/d102_android",
        "drop 2-11; replace 16 by 1; drop 26-28; drop 30-31; after 32 insert 1; replace 38 by 1; "
        "drop 53-54; drop 399; drop 510; replace 823-824 by 2; replace 859-863 by 1; replace 865 "
        "by 6; drop 922-927; after 1134 insert 7; drop 1138; drop 1183-1184; replace 1258 by 6; "
        "replace 1260 by 1");
    ExpectStatedEdits(
        "system/d103_osx64", "system/d102_linux64",
        "replace 1-10 by 1; replace 15 by 1; drop 26-28; drop 32-33; after 34 insert 1; replace 36 "
        "by 2; replace 39 by 1; replace 49 by 1; replace 53-55 by 1; replace 259 by 1; drop 401; "
        "replace 431 by 1; drop 512; replace 540 by 1; replace 843 by 2; replace 851-855 by 5; "
        "replace 879-880 by 1; drop 883; replace 885 by 9; drop 942-947; after 1152 insert 1; drop "
        "1156; drop 1201-1202; replace 1276 by 3");
}

// What Delphi 10.3 added on both targets: the version, the ThreadInitProc hook, Float32 and Float64,
// PUint32, tkMRecord, the random-number hooks and the record constructors.
constexpr char kDelphi103Head[] = R"(- var ThreadInitProc Pointer - pre
- const RTLVersion ktUnknown intr - "33.00"
+ const RTLVersion ktUnknown intr - "32.00"
- type Float32 ktFloat pre 0 -
- type Float64 ktFloat pre 0 -
)";
constexpr char kDelphi103Random[] = R"(- type TRandom32Proc ktProcedure pre 0 -
- type TRandomizeProc ktProcedure pre 0 -
- func DefaultRandom32 () UInt32 - pre -
- proc DefaultRandomize (UInt64) - pre -
- var Random32Proc TRandom32Proc - pre
- var RandomizeProc TRandomizeProc - pre
)";
constexpr char kDelphi103RecordConstructors[] = R"(- proc InvokeRecordConstructor (Pointer;Pointer) - pre -
- proc InvokeRecordConstructorArray (Pointer;Pointer;NativeUInt) - pre -
)";

// The Delphi 10.3 tables of Android and Linux 64-bit come from another listing than their Delphi 10.2
// tables and their bases. Android differs in the Delphi 10.3 additions and two unwinder functions only.
// Linux differs besides in what Delphi 10.3 dropped on it: the automatic reference counting of objects,
// which Delphi 10.2 for Linux keeps in TObject (with the object-state constants, the reference-count
// members and vmt constants, ANSI string types of no fixed kind) as the mobile targets do.
TEST(SystemTablesD102AndroidLinux, DelphiTenThreeAddsItsOwnEntriesOnly) {
    EXPECT_EQ(Differences("system/d103_android", "system/d102_android"),
              std::string(kDelphi103Head) + "- type PUint32 ktPointer pre 0 - UInt32\n" +
                  "- const tkMRecord ktUnknown intr TTypeKind -\n" + kDelphi103Random +
                  "- func AllocateExceptionFrame (const:TObject;NativeUInt) NativeUInt - pre -\n"
                  "- func IsLeafFunction (NativeUInt) Boolean - pre -\n" +
                  kDelphi103RecordConstructors);
    const std::string linux64 = Differences("system/d103_linux64", "system/d102_linux64");
    for (const char* line :
         {"- var ThreadInitProc Pointer - pre\n", "+ const RTLVersion ktUnknown intr - \"32.00\"\n",
          "- type Float32 ktFloat pre 0 -\n", "- type PUint32 ktPointer pre 0 - UInt32\n",
          "- const tkMRecord ktUnknown intr TTypeKind -\n", "- type TRandomizeProc ktProcedure pre 0 -\n",
          "- proc InvokeRecordConstructorArray (Pointer;Pointer;NativeUInt) - pre -\n",
          // Reference counting in TObject, as on the mobile targets.
          "+ const objDestroyingFlag ktUnknown intr TObject -\n",
          "+ field FRefCount Integer TObject protected -\n",
          "+ member ikClassFunc __ObjAddRef TObject () public - virtual Integer\n",
          "- const objDestroyingFlag ktUnknown intr TInterfacedObject -\n",
          "- field FRefCount Integer TInterfacedObject protected -\n",
          "+ type UTF8String ktUnknown pre 0 -\n"})
        EXPECT_NE(linux64.find(line), std::string::npos) << line;
    EXPECT_EQ(linux64.find("AllocateExceptionFrame"), std::string::npos);
    EXPECT_EQ(linux64.find("pthread_attr_t"), std::string::npos);
    EXPECT_EQ(linux64.find("HINST"), std::string::npos);
}

class SystemTablesD102AndroidLinuxBuilt : public SystemTableWorld {};

// The string helper names that no type bears fall back to TFileIOFunc, the last type before them, in one
// stretch of each table (the Delphi 10.3 bases reach TRandomizeProc there, which these tables lack); the
// instance parameter of VclInit names HINST one entry before its first registration.
TEST_F(SystemTablesD102AndroidLinuxBuilt, TypeNamesThatFallBackToTheTypeMadeLast) {
    struct TCase {
        CV Target;
        int First, Last; // the stretch that gets TFileIOFunc
        int VclInit;
    };
    for (const TCase& c : {TCase{CV::D102Android, 942, 972, 20}, TCase{CV::D102Linux64, 968, 998, 23}}) {
        SCOPED_TRACE(CompilerDisplayName(c.Target));
        const std::vector<TFallback> uses = FallbacksOf(c.Target);
        int first = 0, last = 0;
        for (const TFallback& f : uses) {
            if (f.Entry < c.First || f.Entry > c.Last) continue;
            EXPECT_EQ(f.Resolved, "TFileIOFunc") << f.Entry << " " << f.Name;
            if (!first) first = f.Entry;
            last = f.Entry;
        }
        EXPECT_EQ(first, c.First);
        EXPECT_EQ(last, c.Last);
        const auto byType = EntriesByResolvedType(uses);
        ASSERT_TRUE(byType.count("TFileIOFunc"));
        EXPECT_EQ(byType.at("TFileIOFunc").back(), c.Last);
        EXPECT_FALSE(byType.count("TRandomizeProc"));
        EXPECT_EQ(byType.at("PackageInfo"), std::vector<int>{c.VclInit});
        EXPECT_FALSE(byType.count("TMachEHData"));
    }
}

// The intrinsic types that the build registers before the tables: those of the Delphi 10.3 targets that
// the tables rest on (32 for Android, 38 for Linux 64-bit), then T; no Android entry names an ANSI type,
// which that target does not have.
TEST_F(SystemTablesD102AndroidLinuxBuilt, IntrinsicTypesOfTheirTargets) {
    EXPECT_EQ(TypesBeforeTable(CV::D102Android).size(), 33u);
    EXPECT_EQ(TypesBeforeTable(CV::D103iOSDev), TypesBeforeTable(CV::D102Android));
    EXPECT_EQ(TypesBeforeTable(CV::D102Linux64).size(), 39u);
    EXPECT_EQ(TypesBeforeTable(CV::D103OSX64), TypesBeforeTable(CV::D102Linux64));
    for (const TPredefTypeName& n : Table("system/d102_android").TypeNames)
        for (const char* ansi :
             {"ansichar", "ansistring", "openstring", "pansichar", "shortstring", "widestring"})
            EXPECT_NE(n.Lower, ansi);
    Rebuild(CV::D102Linux64);
    EXPECT_EQ(Type("NativeInt")->PasTypeKind(), PKT::ktInt64);
    EXPECT_EQ(Type("NativeUInt")->PasTypeKind(), PKT::ktUInt64);
}

class SystemTablesD102AndroidLinuxEntries : public SystemTableWorld {};

TEST_F(SystemTablesD102AndroidLinuxEntries, TellingEntriesGetTheTypesTheirPlaceGives) {
    const TResolvedCase cases[] = {
        // Android: UInt32 is registered once, pthread_attr_t has its six fields, the later HINST is
        // found by no name.
        {CV::D102Android, "field pthread_attr_t.flags", -1, PKT::ktUInt32, "UInt32"},
        {CV::D102Android, "field pthread_attr_t.stack_size", -1, PKT::ktUInt32, "TSize_T"},
        {CV::D102Android, "field pthread_attr_t.sched_priority", -1, PKT::ktInt32, "Int32"},
        {CV::D102Android, "field TUnwindException.reserved1", -1, PKT::ktUInt32, "UInt32"},
        {CV::D102Android, "field TUnwindException.ehtp", -1, PKT::ktUInt32, "NativeUInt"},
        {CV::D102Android, "func UTF8CompareLocale", -1, PKT::ktUnknown, "MarshaledAString"},
        {CV::D102Android, "func UTF8CompareCollator", -1, PKT::ktPointer, "Pointer"},
        {CV::D102Android, "var TlsIndex", -1, PKT::ktInt32, "Integer"},
        {CV::D102Android, "proc WideCharLenToStrVar#1", 2, PKT::ktProcedure, "TFileIOFunc"},
        {CV::D102Android, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D102Android, "var DelphiActivity", -1, PKT::ktPointer, "Pointer"},
        // Linux 64-bit: the pointer-sized types are 64-bit; HINST is first a type of no kind.
        {CV::D102Linux64, "field TInterfaceEntry._Filler", -1, PKT::ktUInt32, "UInt32"},
        {CV::D102Linux64, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D102Linux64, "field TLibModule.ResInstance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D102Linux64, "func FindHInstance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D102Linux64, "func FindResourceHInstance", 0, PKT::ktUnknown, "HINST#0"},
        {CV::D102Linux64, "proc VclInit", 2, PKT::ktUnknown, "HINST#0"},
        {CV::D102Linux64, "field pthread_attr_t.__schedparam", -1, PKT::ktRecord, "TSchedParam"},
        {CV::D102Linux64, "field pthread_attr_t.__guardsize", -1, PKT::ktUInt32, "TSize_T"},
        {CV::D102Linux64, "field pthread_attr_t.__stacksize", -1, PKT::ktUInt32, "TSize_T"},
        {CV::D102Linux64, "field TSchedParam.sched_priority", -1, PKT::ktInt32, "Integer"},
        {CV::D102Linux64, "proc WideCharLenToStrVar#1", 2, PKT::ktProcedure, "TFileIOFunc"},
        {CV::D102Linux64, "var TlsIndex", -1, PKT::ktUInt32, "Cardinal"},
        {CV::D102Linux64, "var TlsStart", -1, PKT::ktInt64, "NativeInt"},
        {CV::D102Linux64, "var HICUUC", -1, PKT::ktUInt64, "NativeUInt"},
        {CV::D102Linux64, "func UTF8CompareLocale", -1, PKT::ktUnknown, "MarshaledAString"},
    };
    ExpectResolvedCases(cases);
}

// A name registered twice: the name-key slot holds the later registration, which no type name finds.
TEST_F(SystemTablesD102AndroidLinuxEntries, NamesRegisteredTwiceKeepTheLaterInTheirSlot) {
    const TTwiceCase cases[] = {
        {CV::D102Android, "HINST", 2, PKT::ktUInt32},
        {CV::D102Android, "PInitContext", 2, PKT::ktPointer},
        {CV::D102Android, "PackageInfo", 2, PKT::ktPointer},
        {CV::D102Android, "UInt32", 1, PKT::ktUInt32},
        {CV::D102Linux64, "HINST", 2, PKT::ktUInt64},
        {CV::D102Linux64, "PInitContext", 2, PKT::ktPointer},
        {CV::D102Linux64, "PackageInfo", 2, PKT::ktPointer},
        {CV::D102Linux64, "UInt32", 1, PKT::ktUInt32},
    };
    ExpectRegisteredTwice(cases);
}

// What the two tables declare of their own and what their bases have that they lack; the kinds of the
// pointer-sized types of Linux 64-bit.
TEST_F(SystemTablesD102AndroidLinuxEntries, EntriesOfTheirTargetsOnly) {
    const TPresenceCase cases[] = {
        {CV::D102Android,
         {"ExeBaseAddress", "InitExeCPP", "UTF8CompareCollator", "UTF8CompareLocale", "TSize_T",
          "DelphiActivity", "JavaMachine", "JavaContext", "HICUUC", "HICUI18N", "LibICUSuffix",
          "IsICUAvailable"},
         {"UTF8CompareLocaleName", "TMachEHData", "MAX_EXCEPTION_PORTS", "ThreadInitProc", "Float32",
          "Float64", "PUint32", "tkMRecord", "TRandom32Proc", "TRandomizeProc", "Random32Proc",
          "CPPExceptionPersonality1", "InvokeRecordConstructor", "CFLocaleRef", "TSchedParam",
          "PTHREAD_ATTR_SIZE", "ExcThreadPort", "lldb_invoke_except_handler"}},
        {CV::D102Linux64,
         {"ExeBaseAddress", "InitExeCPP", "UTF8CompareCollator", "UTF8CompareLocaleName", "TSize_T",
          "TSchedParam", "HICUUC", "HICUI18N", "LibICUSuffix"},
         {"MAX_EXCEPTION_PORTS",
          "TMachEHData",
          "ExcThreadPort",
          "RTLExceptionPort",
          "OrigEHData",
          "ThreadInitProc",
          "lldb_invoke_except_handler",
          "Float32",
          "Float64",
          "PUint32",
          "tkMRecord",
          "PTHREAD_ATTR_SIZE",
          "SCHED_PARAM_SIZE",
          "TRandom32Proc",
          "TRandomizeProc",
          "DefaultRandom32",
          "DefaultRandomize",
          "Random32Proc",
          "RandomizeProc",
          "CPPExceptionPersonality1",
          "InvokeRecordConstructor",
          "InvokeRecordConstructorArray",
          "CFLocaleRef",
          "DelphiActivity"}},
    };
    ExpectPresence(cases);
    Rebuild(CV::D102Linux64);
    const std::pair<const char*, PKT> kinds[] = {
        {"IntPtr", PKT::ktInt64},       {"UIntPtr", PKT::ktUInt64},   {"TThreadID", PKT::ktUInt64},
        {"THandle", PKT::ktUInt64},     {"HRSRC", PKT::ktUInt64},     {"HMODULE", PKT::ktUInt64},
        {"FixedInt", PKT::ktInt32},     {"FixedUInt", PKT::ktUInt32}, {"CppLongInt", PKT::ktInt32},
        {"CppULongInt", PKT::ktUInt32}, {"TSize_T", PKT::ktUInt32},
    };
    for (const auto& [name, kind] : kinds) {
        ASSERT_NE(Type(name), nullptr) << name;
        EXPECT_EQ(Type(name)->PasTypeKind(), kind) << name;
    }
    // pthread_attr_t has the nine fields of Linux, TSchedParam one; TUnwindException ends with reserved.
    auto fields = [this](const char* owner) {
        std::vector<std::string> names;
        for (const TAbsBaseElement* e : Type(owner)->Members().Items())
            if (e->IsExactlyField()) names.push_back(e->Name());
        return names;
    };
    EXPECT_EQ(fields("pthread_attr_t"),
              (std::vector<std::string>{"__detachstate", "__schedpolicy", "__schedparam", "__inheritsched",
                                        "__scope", "__guardsize", "__stackaddr_set", "__stackaddr",
                                        "__stacksize"}));
    EXPECT_EQ(fields("TSchedParam"), std::vector<std::string>{"sched_priority"});
    EXPECT_EQ(fields("TUnwindException").size(), 5u);
    EXPECT_EQ(fields("TUnwindException").back(), "reserved");
    Rebuild(CV::D102Android);
    EXPECT_EQ(fields("pthread_attr_t"),
              (std::vector<std::string>{"flags", "stack_base", "stack_size", "guard_size", "sched_policy",
                                        "sched_priority"}));
    EXPECT_EQ(fields("TUnwindException").size(), 12u);
    EXPECT_EQ(fields("TUnwindException").back(), "reserved1");
    int typeKinds = 0;
    for (const TAbsBaseElement* e : Type("TTypeKind")->Members().Items())
        typeKinds += e->IsExactlyConstant();
    EXPECT_EQ(typeKinds, 22);
}

} // namespace
} // namespace rux

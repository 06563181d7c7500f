// The System tables of Delphi 10 for the 64-bit iOS device, the iOS simulator and Android, and of Delphi
// 10.1 for Win32, Win64, macOS and both iOS devices: where their recorded routines, roots and ends stand,
// the type names that find no type registered before their entry, how the telling entries resolve when
// the tables are built, who owns the object-state constants, and the exact differences between the
// tables that are stated as a base and its changes.
#include <gtest/gtest.h>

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
using PEK = TPredefEntryKind;

TEST(SystemTablesD10ToD101, RecordedRoutinesRootsFirstAndLastEntries) {
    const TTableFacts cases[] = {
        {"system/d10_iosdev64", "ExeBaseAddress", "LibCPP", "c++", 824, 885, 1162, 128, 309, "30.00"},
        {"system/d10_iossim", "ExeBaseAddress", "LibCPP", "stdc++", 847, 908, 1174, 129, 306, "30.00"},
        {"system/d10_android", "ExeBaseAddress", "LibCPP", "gnustl_static", 824, 886, 1170, 128, 308,
         "30.00"},
        {"system/d101_win32", "ModuleIsLib", "CP_UTF8", "65001", 897, 958, 1223, 179, 348, "31.00"},
        {"system/d101_win64", "ModuleIsLib", "CP_UTF8", "65001", 903, 964, 1229, 182, 355, "31.00"},
        {"system/d101_osx", "ExeBaseAddress", "LibCPP", "stdc++", 872, 933, 1203, 143, 312, "31.00"},
        {"system/d101_iosdev", "ExeBaseAddress", "LibCPP", "c++", 845, 906, 1188, 144, 324, "31.00"},
        {"system/d101_iosdev64", "ExeBaseAddress", "LibCPP", "c++", 846, 907, 1188, 144, 325, "31.00"},
    };
    for (const TTableFacts& c : cases)
        ExpectTableFacts(c);
    // Of the 235 constants of Delphi 10.1 Win32, 121 carry a value text; the members of TObject and
    // IInterface.
    const TFigures w32 = FiguresOf(Table("system/d101_win32"));
    EXPECT_EQ(w32.Values, 121);
    EXPECT_EQ(w32.ObjectMembers, 36);
    EXPECT_EQ(w32.InterfaceMembers, 3);
    EXPECT_EQ(FiguresOf(Table("system/d101_win64")).ObjectMembers, 39);
    const TFigures dev = FiguresOf(Table("system/d101_iosdev"));
    EXPECT_EQ(dev.ObjectMembers, 43);
    EXPECT_EQ(dev.ObjectFields, 1);
    EXPECT_EQ(dev.ObjectConsts, 2);
    EXPECT_EQ(dev.TypeKinds.at(PKT::ktUnknown), 10);
    EXPECT_EQ(FiguresOf(Table("system/d101_osx")).FieldsAndMembers.at("TRaisedException"), 8);
}

class SystemTablesD10ToD101Built : public SystemTableWorld {};

// The first and last entry of each stretch of entries whose type names find no type and so get the type
// made last before them, by that type.
std::map<std::string, std::pair<int, int>> Stretches(const std::vector<TFallback>& uses) {
    std::map<std::string, std::pair<int, int>> out;
    for (const TFallback& f : uses) {
        auto [it, fresh] = out.try_emplace(f.Resolved, f.Entry, f.Entry);
        if (!fresh) it->second.second = f.Entry;
    }
    return out;
}

TEST_F(SystemTablesD10ToD101Built, TypeNamesThatFallBackToTheTypeMadeLast) {
    const TFallbackTotals totals[] = {
        {CV::D101Win32, 88, 21},  {CV::D101Win64, 90, 23},    {CV::D101OSX, 96, 23},
        {CV::D101iOSDev, 97, 25}, {CV::D101iOSDev64, 97, 25}, {CV::D10iOSDev64, 92, 24},
        {CV::D10iOSSim, 90, 22},  {CV::D10Android, 92, 24},
    };
    ExpectFallbackTotals(totals);
    using S = std::map<std::string, std::pair<int, int>>;
    EXPECT_EQ(Stretches(FallbacksOf(CV::D101Win32)), (S{{"TDelayedLoadHook", {71, 72}},
                                                        {"TObject", {184, 212}},
                                                        {"TVarRec", {634, 637}},
                                                        {"TMarshal", {707, 727}},
                                                        {"TPackageTypeInfo", {794, 794}},
                                                        {"TCVModInfo", {807, 808}},
                                                        {"TFileRec", {930, 930}},
                                                        {"TFileIOFunc", {964, 1038}},
                                                        {"TRaiseExceptObjProc", {1179, 1194}},
                                                        {"PLongBool", {1264, 1265}}}));
    EXPECT_EQ(Stretches(FallbacksOf(CV::D101Win64)), (S{{"TDelayedLoadHook", {74, 75}},
                                                        {"TObject", {187, 218}},
                                                        {"TVarRec", {641, 644}},
                                                        {"TMarshal", {715, 735}},
                                                        {"TPackageTypeInfo", {802, 802}},
                                                        {"TCVModInfo", {813, 814}},
                                                        {"TFileRec", {936, 936}},
                                                        {"TFileIOFunc", {970, 1044}},
                                                        {"TInitContext", {1165, 1165}},
                                                        {"TExceptionPointers", {1183, 1200}},
                                                        {"PLongBool", {1270, 1271}}}));
    const S osx = Stretches(FallbacksOf(CV::D101OSX));
    EXPECT_EQ(osx.at("TMachEHData"), std::make_pair(9, 10));
    EXPECT_EQ(osx.at("TRaiseExceptionProc"), std::make_pair(813, 813));
    EXPECT_EQ(osx.at("TExceptionRecord"), std::make_pair(1156, 1174));
    EXPECT_EQ(osx.at("PLongBool"), std::make_pair(1248, 1251));
    EXPECT_EQ(osx.count("TRaiseExceptObjProc"), 0u);

    // Delphi 10.1 iOS device 32-bit: every use, by type name.
    std::map<std::string_view, std::vector<int>> byName;
    for (const TFallback& f : FallbacksOf(CV::D101iOSDev))
        if (byName[f.Name].empty() || byName[f.Name].back() != f.Entry) byName[f.Name].push_back(f.Entry);
    const std::map<std::string_view, std::vector<int>> expected = {
        {"uint32", {9, 10}},
        {"HINST", {32}},
        {"TClass", {149, 176, 179}},
        {"TGUID", {152, 184}},
        {"HRESULT", {158}},
        {"PInterfaceEntry", {184}},
        {"PInterfaceTable", {185}},
        {"_ShortStr", {150, 180, 964, 965, 966, 970, 973, 1152}},
        {"_PShortStr", {759}},
        {"_AnsiChr", {599, 912, 1157}},
        {"_PAnsiChr", {601, 878, 956, 957, 958, 959, 971, 974, 1233, 1234, 1235, 1236}},
        {"_PPAnsiChr", {795}},
        {"_AnsiStr", {672, 673, 951, 979, 981, 1151, 1157, 1234, 1236}},
        {"_PAnsiStr", {1158}},
        {"_WideStr", {954, 955, 960, 964, 967, 968, 1146, 1147, 1148, 1150, 1154}},
        {"_RawByteStr", {960, 961, 963, 966, 967, 968, 969, 972, 976, 977, 1141, 1143, 1145, 1155, 1159}},
        {"_Unwind_Exception_Cleanup_Fn", {1119}},
        {"TArray<Byte>", {677, 678}},
        {"TArray<Char>", {679, 680}},
        {"TArray<Word>", {681, 682}},
        {"TArray<ShortInt>", {683, 684}},
        {"TArray<SmallInt>", {685, 686}},
        {"TArray<Integer>", {687, 688}},
        {"TArray<Int64>", {689, 690}},
        {"TArray<TPtrWrapper>", {691, 692}},
    };
    EXPECT_EQ(byName, expected);

    // Delphi 10 without the exception-port block and with a single UInt32: the names of the device base
    // less uint32, each use resolving as there.
    for (CV target : {CV::D10iOSDev64, CV::D10Android}) {
        SCOPED_TRACE(CompilerDisplayName(target));
        std::set<std::string_view> names;
        for (const TFallback& f : FallbacksOf(target))
            names.insert(f.Name);
        std::set<std::string_view> base;
        for (const auto& [name, entries] : expected)
            if (name != "uint32") base.insert(name);
        EXPECT_EQ(names, base);
    }
    const S sim = Stretches(FallbacksOf(CV::D10iOSSim));
    EXPECT_EQ(sim.at("TExceptionRecord"), std::make_pair(1131, 1149));
    EXPECT_EQ(sim.count("TGetExceptionObject"), 0u);
    EXPECT_EQ(Stretches(FallbacksOf(CV::D10iOSDev64)).at("TUnwindException"), std::make_pair(1098, 1098));
    EXPECT_EQ(Stretches(FallbacksOf(CV::D10Android)).at("TFileIOFunc").first, 892);
}

class SystemTablesD10ToD101Entries : public SystemTableWorld {};

TEST_F(SystemTablesD10ToD101Entries, TellingEntriesGetTheTypesTheirPlaceGives) {
    const TResolvedCase cases[] = {
        // Delphi 10.1 Win32: the early HINST and PackageInfo, TObject's forward references, the generic
        // names, the special words.
        {CV::D101Win32, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D101Win32, "func FindResourceHInstance", 0, PKT::ktUnknown, "HINST#0"},
        {CV::D101Win32, "field TInitContext.InitTable", -1, PKT::ktUnknown, "PackageInfo#0"},
        {CV::D101Win32, "member TObject.ClassType", -1, PKT::ktClassRef, "TClass"},
        {CV::D101Win32, "member TObject.GetInterface", 0, PKT::ktRecord, "TGUID"},
        {CV::D101Win32, "member TMarshal.Copy#0", 0, PKT::ktClass, "TMarshal"},
        {CV::D101Win32, "member TMarshal.FixArray<1>", 0, PKT::ktArrayDyn, "TArray<1>"},
        {CV::D101Win32, "member IEnumerable<1>.GetEnumerator", -1, PKT::ktInterface, "IEnumerator<1>"},
        {CV::D101Win32, "member IEnumerable.GetEnumerator", -1, PKT::ktInterface, "IEnumerator"},
        {CV::D101Win32, "field TVarRec.VChar", -1, PKT::ktRecord, "TVarRec"},
        {CV::D101Win32, "func UpCase#0", 0, PKT::ktProcedure, "TFileIOFunc"},
        {CV::D101Win32, "var HInstance", -1, PKT::ktUnknown, nullptr},
        {CV::D101Win32, "var ImageBase", -1, PKT::ktPointer, "Pointer"},
        {CV::D101Win32, "var CoverageLibraryName", -1, PKT::ktArrayDyn, nullptr},
        {CV::D101Win32, "member TObject.ToString", -1, PKT::ktUnicodeString, nullptr},
        {CV::D101Win32, "field TAggregatedObject.FController", -1, PKT::ktInterface, "IInterface"},
        {CV::D101Win32, "func AllocMem", 0, PKT::ktInt32, "NativeInt"},
        // Delphi 10.1 Win64: 64-bit native integers, HINST named before its early type, the second
        // PInitContext.
        {CV::D101Win64, "proc VclInit", 2, PKT::ktUnknown, "HINST#0"},
        {CV::D101Win64, "field TInitContext.OuterContext", -1, PKT::ktUnknown, "PInitContext#0"},
        {CV::D101Win64, "field TLibModule.Instance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D101Win64, "field TImageThunkData.ForwarderString", -1, PKT::ktUInt64, "NativeUInt"},
        {CV::D101Win64, "func GetMemory", 0, PKT::ktInt64, "NativeInt"},
        {CV::D101Win64, "var MainInstance", -1, PKT::ktUInt64, "THandle"},
        {CV::D101Win64, "var RaiseExceptionProc", -1, PKT::ktProcedure, "TRaiseExceptionProc"},
        {CV::D101Win64, "field TInterfaceEntry._Filler", -1, PKT::ktUInt32, "UInt32"},
        {CV::D101Win64, "field TInitContext.ExitDllJmpBuf", -1, PKT::ktRecord, "TInitContext"},
        {CV::D101Win64, "field TExceptionPointers.ContextRecord", -1, PKT::ktRecord, "TExceptionPointers"},
        {CV::D101Win64, "func StringElementSize#1", 0, PKT::ktRecord, "TExceptionPointers"},
        {CV::D101Win64, "func FPower10", -1, PKT::ktFloat, "Extended"},
        {CV::D101Win64, "func FPower10", 1, PKT::ktInt32, "Integer"},
        // Delphi 10.1 macOS: uint32 before UInt32, a single HINST.
        {CV::D101OSX, "var DefaultMXCSR", -1, PKT::ktUnknown, "uint32"},
        {CV::D101OSX, "member TMachEHData.Get", 1, PKT::ktUnknown, "uint32"},
        {CV::D101OSX, "member TMachEHData.Get", -1, PKT::ktInt32, "Integer"},
        {CV::D101OSX, "var RTLExceptionPort", -1, PKT::ktUnknown, "uint32"},
        {CV::D101OSX, "var OrigEHData", -1, PKT::ktRecord, "TMachEHData"},
        {CV::D101OSX, "field TInitContext.OuterContext", -1, PKT::ktUnknown, "PInitContext#0"},
        {CV::D101OSX, "field TLibModule.Instance", -1, PKT::ktUInt32, "HINST"},
        {CV::D101OSX, "func GetThisModuleHandle", -1, PKT::ktUnknown, nullptr},
        {CV::D101OSX, "func BeginThread", -1, PKT::ktInt32, "Integer"},
        {CV::D101OSX, "func BeginThread", 0, PKT::ktPointer, "PThreadAttr"},
        {CV::D101OSX, "func UTF8CompareLocaleName", -1, PKT::ktPAnsiChar, "MarshaledAString"},
        {CV::D101OSX, "var ArgValues", -1, PKT::ktProcedure, "TRaiseExceptionProc"},
        {CV::D101OSX, "var envp", -1, PKT::ktPointer, "PPChar"},
        {CV::D101OSX, "func GetModuleFileName", 0, PKT::ktUInt32, "HMODULE"},
        {CV::D101OSX, "func LocaleCharsFromUnicode#1", 0, PKT::ktPointer, "PLongBool"},
        {CV::D101OSX, "func LocaleCharsFromUnicode#1", 1, PKT::ktUInt32, "Cardinal"},
        {CV::D101OSX, "func StringRefCount#2", -1, PKT::ktInt32, "Integer"},
        // Delphi 10.1 iOS device 32-bit and 64-bit.
        {CV::D101iOSDev, "member TMachEHData.Get", 0, PKT::ktUnknown, "uint32"},
        {CV::D101iOSDev, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D101iOSDev, "func FGetRound", -1, PKT::ktUnknown, "uint32"},
        {CV::D101iOSDev, "func FindHInstance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D101iOSDev, "field TObject.FRefCount", -1, PKT::ktInt32, "Integer"},
        {CV::D101iOSDev, "member TObject.__SetDisposed", -1, PKT::ktBoolean, "Boolean"},
        {CV::D101iOSDev, "member TMarshal.Copy#0", 0, PKT::ktClass, "TMarshal"},
        {CV::D101iOSDev, "member IEnumerable<1>.GetEnumerator", -1, PKT::ktInterface, "IEnumerator<1>"},
        {CV::D101iOSDev, "proc ChDir#1", 0, PKT::ktPWideChar, "PChar"},
        {CV::D101iOSDev64, "field TInterfaceEntry._Filler", -1, PKT::ktUnknown, "uint32"},
        {CV::D101iOSDev64, "func FindHInstance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D101iOSDev64, "member TMarshal.Copy#0", 0, PKT::ktClass, "TMarshal"},
        // Delphi 10 iOS device 64-bit: one UInt32, the controller of TAggregatedObject.
        {CV::D10iOSDev64, "func GetFPSCR", -1, PKT::ktUInt32, "UInt32"},
        {CV::D10iOSDev64, "field TInterfaceEntry._Filler", -1, PKT::ktUInt32, "UInt32"},
        {CV::D10iOSDev64, "field TAggregatedObject.FController", -1, PKT::ktPointer, "Pointer"},
        {CV::D10iOSDev64, "member TAggregatedObject.GetController", -1, PKT::ktInterface, "IInterface"},
        {CV::D10iOSDev64, "proc VclInit", 2, PKT::ktUnknown, "HINST"},
        {CV::D10iOSDev64, "field TUnwindException.exception_cleanup", -1, PKT::ktRecord, "TUnwindException"},
        // Delphi 10 iOS simulator.
        {CV::D10iOSSim, "proc VclInit", 2, PKT::ktInt32, "LongInt"},
        {CV::D10iOSSim, "field TLibModule.Instance", -1, PKT::ktUInt32, "HINST"},
        {CV::D10iOSSim, "func FindClassHInstance", -1, PKT::ktUInt32, "HINST"},
        {CV::D10iOSSim, "var DefaultMXCSR", -1, PKT::ktUInt32, "UInt32"},
        {CV::D10iOSSim, "var TestFDIV", -1, PKT::ktInt8, "ShortInt"},
        {CV::D10iOSSim, "field TRaisedException.Prev", -1, PKT::ktPointer, "PRaisedException"},
        {CV::D10iOSSim, "field TRaisedException.ExceptObject", -1, PKT::ktClass, "TObject"},
        {CV::D10iOSSim, "proc GetUnwinder", 0, PKT::ktRecord, "TUnwinder"},
        {CV::D10iOSSim, "func SysRegisterIPLookupFunc", 4, PKT::ktProcedure, "TUnwinderLookup"},
        {CV::D10iOSSim, "func StringElementSize#1", 0, PKT::ktRecord, "TExceptionRecord"},
        {CV::D10iOSSim, "field TUnwinder.RaiseException", -1, PKT::ktUnknown, nullptr},
        {CV::D10iOSSim, "field TInitContext.OuterContext", -1, PKT::ktUnknown, "PInitContext#0"},
        {CV::D10iOSSim, "proc ChDir#1", 0, PKT::ktWideChar, "PChar"},
        // Delphi 10 Android.
        {CV::D10Android, "func GetFPSCR", -1, PKT::ktUInt32, "UInt32"},
        {CV::D10Android, "var TlsIndex", -1, PKT::ktInt32, "Integer"},
        {CV::D10Android, "proc ChDir#1", 0, PKT::ktWideChar, "PChar"},
        {CV::D10Android, "field pthread_attr_t.stack_size", -1, PKT::ktUInt32, "TSize_T"},
        {CV::D10Android, "field pthread_attr_t.stack_base", -1, PKT::ktPointer, "Pointer"},
        {CV::D10Android, "field TUnwindException.barrier_cache_bitpattern", -1, PKT::ktArrayDyn, nullptr},
        {CV::D10Android, "func UTF8CompareLocale", -1, PKT::ktUnknown, "MarshaledAString"},
        {CV::D10Android, "func FindHInstance", -1, PKT::ktUnknown, "HINST#0"},
        {CV::D10Android, "func UpCase#0", 0, PKT::ktProcedure, "TFileIOFunc"},
        {CV::D10Android, "var LibICUSuffix", -1, PKT::ktUnicodeString, "UnicodeString"},
    };
    ExpectResolvedCases(cases);
}

// objDestroyingFlag belongs to TInterfacedObject on Win32, Win64 and macOS, which declare no
// objDisposedFlag; on the iOS and Android targets both constants are owned by the root class.
TEST_F(SystemTablesD10ToD101Entries, OwnersOfTheObjectStateConstants) {
    for (CV target : {CV::D101Win32, CV::D101Win64, CV::D101OSX}) {
        SCOPED_TRACE(CompilerDisplayName(target));
        Rebuild(target);
        const auto* flag = static_cast<const TAbsBaseElement*>(ByName("objDestroyingFlag"));
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(flag->Owner(), Type("TInterfacedObject"));
        EXPECT_EQ(ByName("objDisposedFlag"), nullptr);
    }
    for (CV target : {CV::D101iOSDev, CV::D101iOSDev64, CV::D10iOSDev64, CV::D10iOSSim, CV::D10Android}) {
        SCOPED_TRACE(CompilerDisplayName(target));
        Rebuild(target);
        for (const char* name : {"objDestroyingFlag", "objDisposedFlag"}) {
            const auto* flag = static_cast<const TAbsBaseElement*>(ByName(name));
            ASSERT_NE(flag, nullptr) << name;
            EXPECT_EQ(flag->Owner(), PredefRootClass()) << name;
            EXPECT_EQ(static_cast<const TPascalConstant*>(flag)->ValueKey(), -1) << name;
        }
    }
}

// A type name registered twice: every use resolves to the first, the name-key slot holds the second.
TEST_F(SystemTablesD10ToD101Entries, NamesRegisteredTwiceKeepTheLaterInTheirSlot) {
    const TTwiceCase cases[] = {
        {CV::D101Win32, "HINST", 2, PKT::ktUInt32},
        {CV::D101Win32, "PackageInfo", 2, PKT::ktPointer},
        {CV::D101Win32, "PInitContext", 1, PKT::ktPointer},
        {CV::D101Win64, "HINST", 2, PKT::ktUInt64},
        {CV::D101Win64, "PInitContext", 2, PKT::ktPointer},
        {CV::D101OSX, "HINST", 1, PKT::ktUInt32},
        {CV::D101OSX, "PInitContext", 2, PKT::ktPointer},
        {CV::D101iOSDev, "HINST", 2, PKT::ktUInt32},
        {CV::D101iOSDev, "PInitContext", 2, PKT::ktPointer},
        {CV::D10iOSDev64, "HINST", 2, PKT::ktUInt32},
        {CV::D10iOSSim, "HINST", 1, PKT::ktUInt32},
        {CV::D10iOSSim, "PackageInfo", 2, PKT::ktPointer},
        {CV::D10Android, "PInitContext", 2, PKT::ktPointer},
    };
    ExpectRegisteredTwice(cases);
    // uint32 and UInt32 are one name: the slot holds the later UInt32, every use finds uint32.
    for (CV target : {CV::D101OSX, CV::D101iOSDev, CV::D101iOSDev64}) {
        Rebuild(target);
        EXPECT_EQ(ByName("uint32"), Type("UInt32"));
        EXPECT_EQ(Type("uint32")->PasTypeKind(), PKT::ktUnknown);
    }
    Rebuild(CV::D10iOSDev64);
    EXPECT_EQ(Type("uint32"), nullptr);
    EXPECT_EQ(ByName("uint32")->Name(), "UInt32");
}

TEST_F(SystemTablesD10ToD101Entries, EntriesOfOneVersionOrPlatformOnly) {
    const TPresenceCase cases[] = {
        {CV::D101Win32,
         {"TDelayedLoadHook", "RaiseList", "CmdLine", "MoveArray", "UTF8Char", "GetHeapStatus"},
         {"FSSegBase", "TExceptionPointers", "TVarArgList", "ExeBaseAddress", "IsICUAvailable"}},
        {CV::D101Win64,
         {"FSSegBase", "GSSegBase", "TVarArgList", "TExceptionPointers", "PInitContext"},
         {"RaiseList", "SetRaiseList"}},
        {CV::D101OSX,
         {"TMachEHData", "GetUnwinder", "TRaisedException", "PTHREAD_ATTR_SIZE", "GetACP",
          "InvalidateModuleCache"},
         {"CmdLine", "CmdShow", "HPrevInst", "GetHeapStatus", "RaiseList", "TCVModInfo", "dliNotification",
          "GetResourceModuleName", "TRaiseExceptObjProc"}},
        {CV::D101iOSDev,
         {"TMachEHData", "lldb_invoke_except_handler", "DefaultFPSCR", "TUnwindException", "UTF8String"},
         {"GetUnwinder", "TRaisedException", "VarToWStrProc"}},
        {CV::D10iOSDev64,
         {"VarToWStrProc", "CopyArray"},
         {"TMachEHData", "UTF8String", "RawByteString", "MoveArray", "CopyRecord", "UTF8CompareLocaleName",
          "MAX_EXCEPTION_PORTS", "UTF8Char"}},
        {CV::D10iOSSim,
         {"TextStartAdj", "GetUnwinder", "TRaisedException", "Test8086", "CPUi386", "Get8087CW",
          "feeDENORMALOPERAND"},
         {"TlsStart", "TUnwindException", "TVarArgList", "DefaultFPSCR", "feeFLUSHTOZERO", "TMachEHData"}},
        {CV::D10Android,
         {"TSize_T", "UTF8CompareCollator", "DelphiActivity", "JavaContext", "HICUI18N", "VarToWStrProc"},
         {"TSchedParam", "PTHREAD_ATTR_SIZE", "CPPExceptionPersonality1", "UTF8CompareLocaleName",
          "TMachEHData"}},
    };
    ExpectPresence(cases);
    // The members and fields that these tables drop or add.
    Rebuild(CV::D10iOSDev64);
    EXPECT_EQ(MemberOf("TUnwindException", "reserved", 0), nullptr);
    EXPECT_NE(MemberOf("TAggregatedObject", "GetController", 0), nullptr);
    EXPECT_EQ(MemberOf("TVarRec", "VChar", 0), nullptr);
    Rebuild(CV::D101iOSDev64);
    EXPECT_EQ(MemberOf("TUnwindException", "reserved", 0), nullptr);
    EXPECT_NE(MemberOf("TInterfaceEntry", "_Filler", 0), nullptr);
    Rebuild(CV::D101Win64);
    EXPECT_NE(MemberOf("TObject", "CPP_ABI_3", 0), nullptr);
    EXPECT_EQ(MemberOf("TInitContext", "DLLSaveEBP", 0), nullptr);
}

// ---- tables stated as a base and its changes ------------------------------------------------------

// Delphi 10.1 for the 64-bit iOS device: the 32-bit table with one field more and one field less.
constexpr char kIOSDevice64[] = R"(after field IOffset Integer TInterfaceEntry public -
+ field _Filler UInt32 TInterfaceEntry public -
- field reserved array TUnwindException public -
)";

TEST(SystemTablesD10ToD101, TheSixtyFourBitDeviceDiffersInTwoFields) {
    EXPECT_EQ(Differences("system/d101_iosdev", "system/d101_iosdev64"), kIOSDevice64);
    // Delphi 10 for the 32-bit device, from its own listing, differs from the 64-bit table built from
    // the Delphi 10.1 base in the same two fields.
    EXPECT_EQ(Differences("system/d10_iosdev", "system/d10_iosdev64"), kIOSDevice64);
}

// The exception-port block of the Delphi 10.1 iOS tables.
constexpr char kMachExceptionPorts[] = R"(- const MAX_EXCEPTION_PORTS ktUnknown intr - "16"
- type TMachEHData ktRecord pre 0 -
- field eh_port_masks array TMachEHData public -
- field eh_ports array TMachEHData public -
- field eh_behaviors array TMachEHData public -
- field eh_flavors array TMachEHData public -
- field eh_portcnt - TMachEHData public -
- member ikRecordFunc Get TMachEHData (uint32;uint32) public - - Integer
- member ikRecordProc Apply TMachEHData (uint32) public - - -
- type uint32 ktUnknown pre 0 -
- var ExcThreadPort UInt64 - pre
- var RTLExceptionPort uint32 - pre
- var OrigEHData TMachEHData - pre
- proc lldb_invoke_except_handler (UnicodeString) - pre -
)";

// Delphi 10 against 10.1 before TObject: the version, no UTF-8 character types, three vt constants
// without value.
constexpr char kD10Head[] = R"(- const RTLVersion ktUnknown intr - "31.00"
+ const RTLVersion ktUnknown intr - "30.00"
- type UTF8Char ktUnknown pre 0 -
- type PUTF8Char ktUnknown pre 0 -
- const vtChar ktUnknown intr - "2"
+ const vtChar ktUnknown intr - -
- const vtPChar ktUnknown intr - "6"
+ const vtPChar ktUnknown intr - -
- const vtAnsiString ktUnknown intr - "11"
+ const vtAnsiString ktUnknown intr - -
)";

// The controller of TAggregatedObject: a pointer, and a function that gives it as an interface.
constexpr char kD10Controller[] = R"(- field FController IInterface TAggregatedObject private -
+ field FController Pointer TAggregatedObject private -
+ member ikClassFunc GetController TAggregatedObject () private - - IInterface
)";

// No UTF-8 and raw-byte string types.
constexpr char kD10StringTypes[] = R"(- type UTF8String ktUnknown pre 0 -
- type RawByteString ktUnknown pre 0 -
- type PUTF8String ktPointer pre 0 - UTF8String
- type PRawByteString ktPointer pre 0 - RawByteString
)";

// No 8-bit character and string fields of TVarRec.
constexpr char kD10VarRecFields[] = R"(- field VChar _AnsiChr TVarRec public -
- field VPChar _PAnsiChr TVarRec public -
- field VAnsiString Pointer TVarRec public -
)";

// The variant converter to WideString.
constexpr char kD10VarToWStr[] = R"(after var VarToLStrProc - - pre
+ var VarToWStrProc - - pre
)";

// No function UTF8CompareLocaleName.
constexpr char kD10UTF8CompareLocaleName[] = R"(- func UTF8CompareLocaleName () MarshaledAString - pre -
)";

// No MoveArray and record routines.
constexpr char kD10RecordRoutines[] = R"(- proc MoveArray (Pointer;Pointer;Pointer;NativeInt) - pre -
- proc CopyRecord (Pointer;Pointer;Pointer) - pre -
- proc MoveRecord (Pointer;Pointer;Pointer) - pre -
- proc FinalizeRecord (Pointer;Pointer) - pre -
)";

// Delphi 10.1 for Win64 against Win32.
constexpr char kD101Win64[] = R"(after const PtrToNil ktUnknown intr - -
+ const FSSegBase ktUnknown intr - -
+ const GSSegBase ktUnknown intr - -
+ type PInitContext ktUnknown pre 0 -
+ type PackageInfo ktUnknown pre 0 -
- type PackageInfo ktUnknown pre 0 -
- proc VclInit (Boolean;Boolean;LongInt;Boolean) cdecl pre -
+ proc VclInit (Boolean;Boolean;HINST;Boolean) cdecl pre -
- type IntPtr ktInt32 pre 0 -
+ type IntPtr ktInt64 pre 0 -
- type UIntPtr ktUInt32 pre 0 -
+ type UIntPtr ktUInt64 pre 0 -
- const CPP_ABI_ADJUST ktUnknown intr - "0"
- const vmtSelfPtr ktUnknown intr - "0"
- const vmtIntfTable ktUnknown intr - "0"
- const vmtAutoTable ktUnknown intr - "0"
- const vmtInitTable ktUnknown intr - "0"
- const vmtTypeInfo ktUnknown intr - "0"
- const vmtFieldTable ktUnknown intr - "0"
- const vmtMethodTable ktUnknown intr - "0"
- const vmtDynamicTable ktUnknown intr - "0"
- const vmtClassName ktUnknown intr - "0"
- const vmtInstanceSize ktUnknown intr - "0"
- const vmtParent ktUnknown intr - "0"
+ const CPP_ABI_ADJUST ktUnknown intr - -
+ const vmtSelfPtr ktUnknown intr - -
+ const vmtIntfTable ktUnknown intr - -
+ const vmtAutoTable ktUnknown intr - -
+ const vmtInitTable ktUnknown intr - -
+ const vmtTypeInfo ktUnknown intr - -
+ const vmtFieldTable ktUnknown intr - -
+ const vmtMethodTable ktUnknown intr - -
+ const vmtDynamicTable ktUnknown intr - -
+ const vmtClassName ktUnknown intr - -
+ const vmtInstanceSize ktUnknown intr - -
+ const vmtParent ktUnknown intr - -
after member ikDestructor Destroy TObject () public - virtual -
+ member ikClassProc CPP_ABI_1 TObject () public - virtual -
+ member ikClassProc CPP_ABI_2 TObject () public - virtual -
+ member ikClassProc CPP_ABI_3 TObject () public - virtual -
after field IOffset Integer TInterfaceEntry public -
+ field _Filler UInt32 TInterfaceEntry public -
- type THandle ktUInt32 pre 0 -
+ type THandle ktUInt64 pre 0 -
- const NumSmallBlockTypes ktUnknown intr - "55"
+ const NumSmallBlockTypes ktUnknown intr - "46"
after field VType Byte TVarRec public -
+ type TVarArgList ktPointer pre 0 - -
- func RaiseList () Pointer deprecated pre -
- func SetRaiseList (Pointer) Pointer deprecated pre -
- var RaiseExceptionProc Pointer - pre
+ var RaiseExceptionProc TRaiseExceptionProc - pre
- type HRSRC ktUInt32 pre 0 -
- type TResourceHandle ktUInt32 pre 0 -
- type HINST ktUInt32 pre 0 -
- type HMODULE ktUInt32 pre 0 -
- type HGLOBAL ktUInt32 pre 0 -
+ type HRSRC ktUInt64 pre 0 -
+ type TResourceHandle ktUInt64 pre 0 -
+ type HINST ktUInt64 pre 0 -
+ type HMODULE ktUInt64 pre 0 -
+ type HGLOBAL ktUInt64 pre 0 -
after const feeALLEXCEPT ktUnknown intr - "$003F"
+ const femINEXACT ktUnknown intr - "$1000"
+ const femUNDERFLOW ktUnknown intr - "$0800"
+ const femOVERFLOW ktUnknown intr - "$0400"
+ const femDIVBYZERO ktUnknown intr - "$0200"
+ const femINVALID ktUnknown intr - "$0080"
+ const femALLEXCEPT ktUnknown intr - "$1F80"
- const femINEXACT ktUnknown intr - "$0020"
- const femUNDERFLOW ktUnknown intr - "$0010"
- const femOVERFLOW ktUnknown intr - "$0008"
- const femDIVBYZERO ktUnknown intr - "$0004"
- const femINVALID ktUnknown intr - "$0001"
- const femALLEXCEPT ktUnknown intr - "$003F"
- const ferUPWARD ktUnknown intr - "$0800"
- const ferDOWNWARD ktUnknown intr - "$0400"
- const ferTOWARDZERO ktUnknown intr - "$0C00"
- const ferALLROUND ktUnknown intr - "$0C00"
+ const ferUPWARD ktUnknown intr - "$4000"
+ const ferDOWNWARD ktUnknown intr - "$2000"
+ const ferTOWARDZERO ktUnknown intr - "$6000"
+ const ferALLROUND ktUnknown intr - "$6000"
- field DLLSaveEBP Pointer TInitContext public -
- field DLLSaveEBX Pointer TInitContext public -
- field DLLSaveESI Pointer TInitContext public -
- field DLLSaveEDI Pointer TInitContext public -
after field ThreadID TThreadID TInitContext public -
+ field ExitDllJmpBuf __TExitDllJumpBuf TInitContext public -
after type TRaiseExceptObjProc ktProcedure pre 0 -
+ type PExceptionPointers ktPointer pre 0 - TExceptionPointers
+ type TExceptionPointers ktRecord pre 0 -
+ field ContextRecord _PContext TExceptionPointers public -
- proc FPower10 () deprecated pre -
+ func FPower10 (Extended;Integer) Extended deprecated pre -
)";

// The Delphi 10 tables are stated as the Delphi 10.1 iOS device table with the changes of their target and
// of the older version; the Delphi 10 tables of the iOS simulator and Android differ from the Delphi 10.1
// tables of those targets, which come from other listings, in the changes of the version alone.
TEST(SystemTablesD10ToD101, Delphi10DiffersFromDelphi101InItsOwnChanges) {
    const std::string d10 =
        std::string(kD10Head) + kD10Controller + kD10StringTypes + kD10VarRecFields + kD10VarToWStr;
    EXPECT_EQ(Differences("system/d101_android", "system/d10_android"), d10 + kD10RecordRoutines);
    EXPECT_EQ(Differences("system/d101_iossim", "system/d10_iossim"),
              kMachExceptionPorts + d10 + kD10UTF8CompareLocaleName + kD10RecordRoutines);
    const std::string head = std::string(kMachExceptionPorts) + kD10Head;
    const std::string filler(kIOSDevice64, std::string_view(kIOSDevice64).find("- field reserved"));
    EXPECT_EQ(Differences("system/d101_iosdev", "system/d10_iosdev64"),
              head + filler + kD10Controller + kD10StringTypes + kD10VarRecFields + kD10VarToWStr +
                  kD10UTF8CompareLocaleName + "- field reserved array TUnwindException public -\n" +
                  kD10RecordRoutines);
}

// The number of lines that a difference removes and adds.
std::pair<int, int> RemovedAndAdded(const std::string& Diff) {
    std::pair<int, int> n{0, 0};
    std::istringstream in(Diff);
    std::string line;
    while (std::getline(in, line)) {
        n.first += line.starts_with("- ");
        n.second += line.starts_with("+ ");
    }
    return n;
}

TEST(SystemTablesD10ToD101, Delphi101TablesStatedAgainstTheirBase) {
    EXPECT_EQ(Differences("system/d101_win32", "system/d101_win64"), kD101Win64);
    // macOS: 99 entries of Win32 left out, 87 inserted and 8 changed in place.
    EXPECT_EQ(RemovedAndAdded(Differences("system/d101_win32", "system/d101_osx")), std::make_pair(107, 95));
    // Android of Delphi 10 against the Delphi 10.1 iOS device table: a few of its own changes.
    const std::string android = Differences("system/d101_iosdev", "system/d10_android");
    for (const char* line : {"- var TlsIndex LongWord - pre\n+ var TlsIndex Integer - pre\n",
                             "+ func UTF8CompareCollator () Pointer - pre -\n+ func UTF8CompareLocale () "
                             "MarshaledAString - pre -\n",
                             "- const CPPExceptionPersonality1 ktUnknown intr - -\n",
                             "- const LibCPP ktUnknown intr - \"c++\"\n"})
        EXPECT_NE(android.find(line), std::string::npos) << line;
}

// The tables stated as changes to a base, by the numbers of the base entries: exactly the entries that the
// change lists name are left out, replaced or inserted, and every other entry is the base's. (Win64, whose
// list also moves entries, is held against its whole difference from Win32 above.)
TEST(SystemTablesD10ToD101, ChangeListsNameEveryEntryThatDiffersFromTheBase) {
    ExpectStatedEdits("system/d101_iosdev", "system/d10_iosdev64",
                      "drop 2-11; drop 25-27; drop 29; replace 36 by 1; drop 51-52; replace 87 by 1; "
                      "replace 91 by 1; replace 96 by 1; after 208 insert 1; replace 357 by 1; after 357 "
                      "insert 1; drop 374-377; drop 599; drop 601; drop 606; after 804 insert 1; drop 816; "
                      "drop 1122; drop 1165; drop 1167-1169");
    ExpectStatedEdits(
        "system/d101_iosdev", "system/d10_iossim",
        "drop 2-11; drop 12; drop 25-27; after 24 insert 3; drop 29; replace 32 by 1; drop 33; replace 36 by "
        "1; "
        "drop 51-52; replace 87 by 1; replace 91 by 1; replace 96 by 1; replace 104 by 1; replace 105 by 1; "
        "replace 106 by 1; replace 107 by 1; replace 108 by 1; replace 109 by 1; replace 110 by 1; replace "
        "111 by 1; replace 112 by 1; replace 113 by 1; replace 114 by 1; replace 115 by 1; drop 165-167; "
        "replace 357 by 1; after 357 insert 1; drop 374-377; replace 530 by 1; drop 599; drop 601; drop 606; "
        "drop 615; after 746 insert 9; after 766 insert 10; after 796 insert 4; after 804 insert 1; drop "
        "807; "
        "after 806 insert 5; drop 816; replace 917 by 1; replace 918 by 1; replace 919 by 1; replace 920 by "
        "1; drop 922; replace 923 by 1; after 923 insert 1; replace 924 by 1; replace 925 by 1; replace 926 "
        "by 1; replace 927 by 1; replace 928 by 1; drop 929; replace 930 by 1; after 930 insert 1; replace "
        "931 by 1; replace 932 by 1; replace 933 by 1; replace 934 by 1; replace 935 by 1; drop 945-946; "
        "after 944 insert 7; after 998 insert 2; drop 1026; after 1025 insert 2; drop 1097; after 1100 "
        "insert "
        "4; drop 1105-1127; after 1104 insert 10; drop 1130-1139; drop 1165; drop 1167-1169; replace 1181 by "
        "1; replace 1241 by 1");
    ExpectStatedEdits(
        "system/d101_iosdev", "system/d10_android",
        "drop 2-11; replace 16 by 1; drop 25-27; drop 29; replace 36 by 1; drop 51-52; replace 87 by 1; "
        "replace 91 by 1; replace 96 by 1; replace 357 by 1; after 357 insert 1; drop 374-377; drop 599; "
        "drop 601; drop 606; after 804 insert 1; after 814 insert 1; replace 815 by 1; drop 816; drop "
        "851-855; after 850 insert 1; drop 857; after 856 insert 6; after 1122 insert 7; drop 1126; drop "
        "1165; drop 1167-1169; after 1240 insert 6; replace 1241 by 1");
    ExpectStatedEdits(
        "system/d101_win32", "system/d101_osx",
        "after 0 insert 11; after 12 insert 6; drop 14; after 13 insert 2; drop 18-72; after 17 insert 1; "
        "after "
        "781 insert 9; drop 802-803; after 801 insert 10; drop 806-810; drop 817-820; drop 828; drop "
        "832-833; "
        "after 841 insert 4; after 865 insert 1; drop 868-869; after 867 insert 3; replace 880 by 1; replace "
        "881 by 1; replace 882 by 1; replace 883 by 1; replace 885 by 1; drop 902-910; drop 912-915; after "
        "911 insert 13; replace 916 by 1; after 1052 insert 5; drop 1068; after 1077 insert 1; drop 1152; "
        "drop "
        "1160; after 1164 insert 10; drop 1167-1177; after 1183 insert 3; after 1253 insert 2; replace 1257 "
        "by "
        "1; replace 1258 by 1; after 1258 insert 2; after 1264 insert 1; after 1265 insert 2; after 1268 "
        "insert 1");
    ExpectStatedEdits("system/d101_iosdev", "system/d101_iosdev64", "after 208 insert 1; drop 1122");
}

} // namespace
} // namespace rux

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/predefined/intrinsic_routines.h"
#include "engine/predefined/intrinsic_types.h"
#include "engine/predefined/predefined_dispatch.h"
#include "engine/predefined/predefined_table.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "tests/predefined/predefined_world.h"

namespace rux {
namespace {

using CV = TCompilerVersion;
using PKT = TPascalKindOfType;
using IT = TIntrinsicType;
using IR = TIntrinsicRoutine;
using testing::PredefinedWorld;

class PredefinedBuild : public PredefinedWorld {};

int FilledRoutineSlots() {
    int n = 0;
    for (TAbsElement* e : IntrinsicRoutineVars)
        if (e) ++n;
    return n;
}

// The size, or -100 when PredefinedTypeSize knows none (it must leave Size 0 then).
int32_t SizeOf(const TAbsElement* e) {
    int32_t size = -1;
    if (PredefinedTypeSize(e, size)) return size;
    return size == 0 ? -100 : -200;
}

// Intrinsic types by target: presence, kinds and sizes.
TEST_F(PredefinedBuild, IntrinsicTypesKindsAndSizesPerTarget) {
    struct TCase {
        CV Target;
        int Types;
        PKT Char;
        int32_t CharSize;
        PKT NativeInt;
        int32_t NativeIntSize;
        int32_t ExtendedSize; // -100: no known size
        int32_t ClassSize;
    };
    const TCase cases[] = {
        {CV::D2007Win, 37, PKT::ktAnsiChar, 1, PKT::ktInt32, 4, 10, 4},
        {CV::D2007NET, 33, PKT::ktAnsiChar, 1, PKT::ktInt32, 4, 10, 4},
        {CV::D2009Win, 38, PKT::ktWideChar, 2, PKT::ktInt32, 4, 10, 4},
        {CV::DXE2OSX, 38, PKT::ktWideChar, 2, PKT::ktInt32, 4, -100, 4},
        {CV::DXE4Win64, 38, PKT::ktWideChar, 2, PKT::ktInt64, 8, 8, 8},
        {CV::D104iOSSim, 32, PKT::ktWideChar, 2, PKT::ktInt32, 4, -100, 4},
        {CV::D11OSXARM64, 38, PKT::ktWideChar, 2, PKT::ktInt32, 8, 16, 8},
        {CV::D12Win32, 38, PKT::ktWideChar, 2, PKT::ktInt32, 4, 10, 4},
        {CV::D12Win64, 38, PKT::ktWideChar, 2, PKT::ktInt64, 8, 8, 8},
        {CV::D12iOSDev64, 32, PKT::ktWideChar, 2, PKT::ktInt32, 8, -100, 8},
        {CV::D12iOSSim64, 32, PKT::ktWideChar, 2, PKT::ktInt32, 8, -100, 8},
        {CV::D12Android, 32, PKT::ktWideChar, 2, PKT::ktInt32, 4, -100, 4},
        {CV::D12Linux64, 38, PKT::ktWideChar, 2, PKT::ktInt64, 8, 16, 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(CompilerDisplayName(c.Target));
        EndRun();
        StartRun();
        Build(c.Target);
        int types = 0;
        for (int i = 0; i < kTIntrinsicTypeCount; ++i)
            if (TPascalType* t = IntrinsicTypeVar(static_cast<IT>(i))) {
                ++types;
                EXPECT_TRUE(t->Intrinsic());
                EXPECT_TRUE(t->PreDefined());
                EXPECT_EQ(t->Name(), IntrinsicTypeName(static_cast<IT>(i)));
                EXPECT_EQ(Type(IntrinsicTypeName(static_cast<IT>(i))), t);
            }
        EXPECT_EQ(types, c.Types);
        // The intrinsic types come first in TypesList, then "T".
        EXPECT_EQ(Lists.TypesList->GetListValue(types), GenericPlaceholderT());
        TPascalType* chr = IntrinsicTypeVar(IT::itChar);
        ASSERT_NE(chr, nullptr);
        EXPECT_EQ(chr->PasTypeKind(), c.Char);
        EXPECT_EQ(SizeOf(chr), c.CharSize);
        TPascalType* nativeInt = IntrinsicTypeVar(IT::itNativeInt);
        EXPECT_EQ(nativeInt->PasTypeKind(), c.NativeInt);
        EXPECT_EQ(SizeOf(nativeInt), c.NativeIntSize);
        EXPECT_EQ(SizeOf(IntrinsicTypeVar(IT::itPointer)), c.ClassSize);
        EXPECT_EQ(SizeOf(IntrinsicTypeVar(IT::itExtended)), c.ExtendedSize);
        if (TPascalType* obj = PredefRootClass()) {
            EXPECT_EQ(SizeOf(obj), c.ClassSize);
        }
        EXPECT_EQ(SizeOf(IntrinsicTypeVar(IT::itDouble)), 8);
        EXPECT_EQ(SizeOf(IntrinsicTypeVar(IT::itInteger)), 4);
        EXPECT_EQ(SizeOf(IntrinsicTypeVar(IT::itWordBool)), 2);
        EXPECT_EQ(SizeOf(IntrinsicTypeVar(IT::itByteBool)), 1);
        // A Variant is a TVarData, whose value part is 8 bytes, 16 with the padding of a 64-bit target.
        if (TPascalType* variant = IntrinsicTypeVar(IT::itVariant)) {
            EXPECT_EQ(SizeOf(variant), c.ClassSize == 8 ? 24 : 16);
        }
        // Sizes that no rule gives.
        for (IT none : {IT::itText, IT::itTextFile, IT::itLongBool})
            if (TPascalType* t = IntrinsicTypeVar(none)) {
                EXPECT_EQ(SizeOf(t), -100) << t->Name();
            }
        EXPECT_TRUE(IsPredefinedFloatType(IntrinsicTypeVar(IT::itDouble)));
        EXPECT_FALSE(IsPredefinedFloatType(IntrinsicTypeVar(IT::itComp)));
        EXPECT_FALSE(IsPredefinedFloatType(IntrinsicTypeVar(IT::itInteger)));
        EXPECT_EQ(PredefinedTypeOfKind(PKT::ktInt32), IntrinsicTypeVar(IT::itInteger));
        EXPECT_EQ(PredefinedTypeOfKind(PKT::ktPointer), IntrinsicTypeVar(IT::itPointer));
        EXPECT_EQ(PredefinedTypeOfKind(PKT::ktFloat), nullptr);
    }
}

TEST_F(PredefinedBuild, TypeSizesOfOtherTypesAndNil) {
    Build(CV::D12Win64);
    int32_t size = 7;
    EXPECT_FALSE(PredefinedTypeSize(nullptr, size));
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(IsPredefinedFloatType(nullptr));
    // An enumeration has the size 1 whatever the number of its values; a class the pointer size.
    EXPECT_EQ(SizeOf(Type("TTypeKind")), 1);
    EXPECT_EQ(SizeOf(Type("TCustomAttribute")), 8);
    EXPECT_EQ(SizeOf(IntrinsicTypeVar(IT::itShortString)), -100);
    EXPECT_EQ(SizeOf(IntrinsicTypeVar(IT::itOpenString)), 8); // kind ktAnsiString
    // A record takes the room of its fields.
    EXPECT_EQ(SizeOf(Type("TMethod")), 16);
    // Also TVarData, whose variant part the tables list field after field; OleVariant has its size.
    EXPECT_EQ(SizeOf(Type("TVarData")), 24);
    EXPECT_EQ(SizeOf(Type("OleVariant")), 24);
    // A dynamic array holds an address.
    EXPECT_EQ(SizeOf(Type("TBoundArray")), 8);
    EXPECT_EQ(SizeOf(Type("UCS4String")), 8);
}

// The records of the System unit that the tables list without their layout (the fields of a variant
// part one after another, or out of order) take their real room, on either target.
TEST_F(PredefinedBuild, SystemRecordsTakeTheirRealRoom) {
    struct TCase {
        const char* Name;
        int32_t Size32, Size64, Align32, Align64;
    };
    const TCase cases[] = {
        {"TVarRec", 8, 16, 4, 8},   {"TMethod", 8, 16, 4, 8},     {"TGUID", 16, 16, 4, 4},
        {"TVarData", 16, 24, 8, 8}, {"OleVariant", 16, 24, 8, 8},
    };
    for (CV target : {CV::D12Win32, CV::D12Win64}) {
        SCOPED_TRACE(CompilerDisplayName(target));
        EndRun();
        StartRun();
        Build(target);
        const bool wide = target == CV::D12Win64;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            const TAbsElement* t = Type(c.Name);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(SizeOf(t), wide ? c.Size64 : c.Size32);
            int32_t align = 0;
            EXPECT_TRUE(PredefinedTypeAlign(t, align));
            EXPECT_EQ(align, wide ? c.Align64 : c.Align32);
        }
    }
}

TEST_F(PredefinedBuild, TargetsBeforeDelphi2007GetFalseTrueAndT) {
    for (CV target : {CV::BP7, CV::D7, CV::D2006NET}) {
        SCOPED_TRACE(CompilerDisplayName(target));
        EndRun();
        StartRun();
        Build(target);
        ASSERT_EQ(Lists.ConstsList->NumItems(), 2);
        EXPECT_EQ(Lists.ConstsList->GetListValue(0)->Name(), "False");
        EXPECT_EQ(Lists.ConstsList->GetListValue(1)->Name(), "True");
        EXPECT_EQ(static_cast<TPascalConstant*>(Lists.ConstsList->GetListValue(1))->PasTypeKind(),
                  PKT::ktBoolean);
        EXPECT_TRUE(Lists.ConstsList->GetListValue(1)->Intrinsic());
        ASSERT_EQ(Lists.TypesList->NumItems(), 1);
        EXPECT_EQ(Lists.TypesList->GetListValue(0), GenericPlaceholderT());
        EXPECT_EQ(FilledRoutineSlots(), 0);
        EXPECT_EQ(Lists.FuncsList->NumItems() + Lists.ProcsList->NumItems() + Lists.VarsList->NumItems(), 0);
        EXPECT_EQ(PredefRootClass(), nullptr);
    }
}

// Filled IntrinsicRoutineVars per list; a target with a System table adds AllocMem, GetMemory and Move.
TEST_F(PredefinedBuild, FilledRoutineSlotsPerList) {
    const std::pair<CV, int> cases[] = {
        {CV::D2007Win, 62},    {CV::D2007NET, 51}, {CV::DXE2OSX, 62},  {CV::D102Linux64, 62},
        {CV::D11OSXARM64, 62}, {CV::D11Win32, 62}, {CV::D11Win64, 62}, {CV::D12Win32, 120},
        {CV::D12Win64, 90},    {CV::D12OSX, 90},
    };
    for (const auto& [target, filled] : cases) {
        SCOPED_TRACE(CompilerDisplayName(target));
        EndRun();
        StartRun();
        Build(target);
        const bool system = FindPredefTable(SystemUnitTableName(target)) != nullptr;
        EXPECT_EQ(FilledRoutineSlots(), filled + (system ? 3 : 0));
    }
}

TEST_F(PredefinedBuild, RoutineListsOfDelphi2007) {
    Build(CV::D2007NET);
    // The list's routines and variables are the intrinsic ones at the head of their lists; the System
    // table's follow them (its constants are intrinsic too: 136 of them).
    auto intrinsic = [](const TIdList& list) {
        int n = 0;
        for (TAbsElement* e : list)
            n += e->Intrinsic() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(intrinsic(*Lists.FuncsList), 55);
    EXPECT_EQ(intrinsic(*Lists.ProcsList), 50);
    EXPECT_EQ(Lists.ConstsList->NumItems(), 2 + 6 + 136);
    ASSERT_EQ(intrinsic(*Lists.VarsList), 3);
    EXPECT_EQ(Lists.VarsList->GetListValue(2)->Name(), "RandSeed");
    EXPECT_TRUE(Lists.VarsList->GetListValue(2)->Intrinsic());
    EXPECT_EQ(static_cast<TPascalVariable*>(Lists.VarsList->GetListValue(2))->PasType(),
              IntrinsicTypeVar(IT::itLongInt));
    for (IR absent : {IR::irGetMem, IR::irFreeMem, IR::irDispose, IR::irBlockRead, IR::irVarCopy})
        EXPECT_EQ(IntrinsicRoutineVar(absent), nullptr) << IntrinsicRoutineName(absent);
    EXPECT_NE(IntrinsicRoutineVar(IR::irNew), nullptr);
    // "string" is an AnsiString before Delphi 2009.
    auto* del = static_cast<TPascalProcedure*>(IntrinsicRoutineVar(IR::irDelete));
    EXPECT_EQ(del->GetParam(0)->PasTypeKind(), PKT::ktAnsiString);
    // The list's last Pos is its WideString overload; the name key went on to the System table's Pos.
    TPascalFunction* pos = nullptr;
    for (TAbsElement* e : *Lists.FuncsList)
        if (e->Name() == "Pos" && e->Intrinsic()) pos = static_cast<TPascalFunction*>(e);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->GetParam(0)->PasType(), IntrinsicTypeVar(IT::itWideString));
    EXPECT_TRUE(pos->HasDirective(TDirective::pdAsmMacro));
    EXPECT_TRUE(pos->HasDirective(TDirective::pdOverload));
    ASSERT_NE(ByName("Pos"), nullptr);
    EXPECT_NE(ByName("Pos"), pos);
    EXPECT_FALSE(ByName("Pos")->Intrinsic());
}

TEST_F(PredefinedBuild, ListOfDelphi10To11WindowsAndMobile) {
    // The lists hold the routine list's entries first, then those of the System table.
    Build(CV::D10Win32);
    EXPECT_EQ(Lists.FuncsList->NumItems(), 39 + 131);
    EXPECT_EQ(Lists.ProcsList->NumItems(), 55 + 81);
    EXPECT_NE(Find(*Lists.FuncsList, "CmdLine"), nullptr);
    auto* del = static_cast<TPascalProcedure*>(IntrinsicRoutineVar(IR::irDelete));
    EXPECT_EQ(del->GetParam(0)->PasTypeKind(), PKT::ktUnicodeString);
    EndRun();
    StartRun();
    Build(CV::D10OSX);
    EXPECT_EQ(Lists.FuncsList->NumItems(), 38 + 135);
    EXPECT_EQ(Find(*Lists.FuncsList, "CmdLine"), nullptr);
    // The procedure list holds the list's procedures in their order.
    EXPECT_EQ(Lists.ProcsList->GetListValue(0)->Name(), "Append");
    EXPECT_EQ(Lists.ProcsList->GetListValue(54)->Name(), "Writeln");
    EXPECT_TRUE(Lists.ProcsList->GetListValue(54)->HasDirective(TDirective::pdOverload));
}

// Which entry holds a name key: the last one made.
TEST_F(PredefinedBuild, TheLastEntryOfANameHoldsItsNameKey) {
    Build(CV::D12Win64);
    auto* assertProc = static_cast<TPascalProcedure*>(ByName("Assert"));
    ASSERT_NE(assertProc, nullptr);
    EXPECT_EQ(assertProc->NumParameters(), 2);
    EXPECT_EQ(Count(*Lists.ProcsList, "Assert"), 2);
    EXPECT_EQ(ByName("AtomicCmpExchange"), Find(*Lists.FuncsList, "AtomicCmpExchange", 5));
    EXPECT_EQ(ByName("AtomicCmpExchange"), IntrinsicRoutineVar(IR::irAtomicCmpExchange_6));
    EXPECT_EQ(ByName("Str"), Find(*Lists.ProcsList, "Str", 1));
    // System entries made after the intrinsic ones take their names.
    EXPECT_EQ(ByName("fmClosed"), Find(*Lists.ConstsList, "fmClosed", 1));
    EXPECT_FALSE(ByName("fmClosed")->Intrinsic() &&
                 static_cast<TPascalConstant*>(ByName("fmClosed"))->ValueKey() < 0);
    EXPECT_TRUE(ByName("Flush")->IsExactlyFunction());
    EXPECT_TRUE(IntrinsicRoutineVar(IR::irFlush)->IsExactlyProcedure());
    // Types made twice: the lookup finds the first, the name key leads to the second.
    EXPECT_EQ(Count(*Lists.TypesList, "HINST"), 2);
    EXPECT_EQ(ByName("HINST"), Type("HINST", 1));
    EXPECT_EQ(static_cast<TPascalType*>(ByName("HINST"))->PasTypeKind(), PKT::ktUInt64);
    EXPECT_EQ(static_cast<TPascalFunction*>(ByName("FindHInstance"))->ResultVar()->PasType(),
              Type("HINST", 0));
    EXPECT_EQ(Type("HINST", 0)->PasTypeKind(), PKT::ktUnknown);
    EXPECT_EQ(ByName("PInitContext"), Type("PInitContext", 1));
    // Four UTF8Encode entries, all overloaded; the last holds the key.
    EXPECT_EQ(ByName("UTF8Encode"), Find(*Lists.FuncsList, "UTF8Encode", 2));

    // Delphi 11: the table's variables IsConsole and CmdLine win over the intrinsic functions.
    EndRun();
    StartRun();
    Build(CV::D11Win32);
    EXPECT_TRUE(ByName("IsConsole")->IsExactlyVariable());
    EXPECT_TRUE(ByName("CmdLine")->IsExactlyVariable());
    EXPECT_NE(Find(*Lists.FuncsList, "IsConsole"), nullptr) << "the intrinsic function stays in its list";
    EXPECT_NE(Find(*Lists.FuncsList, "CmdLine"), nullptr);
    EXPECT_EQ(static_cast<TPascalConstant*>(ByName("fmInOut"))->ValueKey(), KeyOfText("$D7B3"));
    EXPECT_EQ(static_cast<TPascalConstant*>(Find(*Lists.ConstsList, "fmInOut"))->ValueKey(), -1);
}

// The entry operations used directly inside an open build scope.
class PredefinedOperations : public PredefinedWorld {
protected:
    void SetUp() override {
        PredefinedWorld::SetUp();
        Scope = std::make_unique<TPredefinedBuildScope>(Lists, CV::D12Win32);
    }
    void TearDown() override {
        Scope.reset();
        PredefinedWorld::TearDown();
    }
    std::unique_ptr<TPredefinedBuildScope> Scope;
};

TEST_F(PredefinedOperations, ResolverWordsFirstMatchFallbackAndMissing) {
    TPascalType* t = nullptr;
    PKT kind = PKT::ktUnknown;
    // An empty TypesList: the lookup raises, naming the type.
    try {
        ResolvePredefinedTypeName("Integer", t, kind);
        ADD_FAILURE();
    } catch (const ERuxError& e) {
        EXPECT_STREQ(e.what(), "Predefined type \"Integer\" missing");
    }
    // The words need no type.
    ResolvePredefinedTypeName("STRING", t, kind);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(kind, PKT::ktUnicodeString);
    ResolvePredefinedTypeName("", t, kind);
    EXPECT_EQ(kind, PKT::ktUnknown);
    AddIntrinsicTypes();
    const std::pair<const char*, PKT> words[] = {
        {"file", PKT::ktFileUntyped}, {"File", PKT::ktFileUntyped}, {"array", PKT::ktArrayDyn},
        {"set", PKT::ktSet},          {"object", PKT::ktObject},    {"pointer", PKT::ktPointer},
    };
    for (const auto& [name, k] : words) {
        ResolvePredefinedTypeName(name, t, kind);
        EXPECT_EQ(kind, k) << name;
        EXPECT_EQ(t, std::string_view(name) == "pointer" ? IntrinsicTypeVar(IT::itPointer) : nullptr) << name;
    }
    // Any letter case finds the intrinsic type.
    for (const char* name : {"Integer", "INTEGER", "integer", "inTeGer"}) {
        ResolvePredefinedTypeName(name, t, kind);
        EXPECT_EQ(t, IntrinsicTypeVar(IT::itInteger)) << name;
        EXPECT_EQ(kind, PKT::ktInt32);
    }
    // A second type of the same name never displaces the first; an unknown name gets the type made last.
    TPascalType* second = AddPredefType("integer", PKT::ktRecord, false, 0, nullptr);
    ResolvePredefinedTypeName("Integer", t, kind);
    EXPECT_EQ(t, IntrinsicTypeVar(IT::itInteger));
    ResolvePredefinedTypeName("_NoSuchType", t, kind);
    EXPECT_EQ(t, second);
    EXPECT_EQ(kind, PKT::ktRecord);
    TPascalType* generic = AddPredefType("TList", PKT::ktClass, false, 1, nullptr);
    EXPECT_EQ(generic->Name(), "TList<1>");
    ResolvePredefinedTypeName("tlist<1>", t, kind);
    EXPECT_EQ(t, generic);
    ResolvePredefinedTypeName("TList<Byte>", t, kind);
    EXPECT_EQ(t, generic) << "the type made last";
}

TEST_F(PredefinedOperations, EntryOperationsMakeWhatTheySay) {
    AddIntrinsicTypes();
    AddGenericPlaceholderType();
    TPascalType* placeholder = GenericPlaceholderT();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Name(), "T");
    EXPECT_FALSE(placeholder->Intrinsic());
    EXPECT_TRUE(placeholder->PreDefined());
    EXPECT_EQ(ByName("T"), placeholder);

    TPascalType* root = AddPredefRootType("TObject", PKT::ktClass);
    EXPECT_EQ(PredefRootClass(), root);
    EXPECT_EQ(root->Owner(), nullptr) << "the root is not its own ancestor";
    TPascalType* cls = AddPredefType("TFoo", PKT::ktClass, false, 0, nullptr);
    EXPECT_EQ(cls->Owner(), root);
    TPascalType* arr = AddPredefType("TArray", PKT::ktArrayDyn, false, 1, nullptr);
    ASSERT_NE(arr->GenericParams(), nullptr);
    ASSERT_EQ(arr->GenericParams()->size(), 1u);
    EXPECT_EQ((*arr->GenericParams())[0], placeholder);
    TPascalType* nested = AddPredefType("TInner", PKT::ktRecord, false, 0, cls);
    EXPECT_EQ(nested->NestedOuter(), cls);

    // Constants: with and without value, owned.
    AddPredefConstant("RTLVersion", PKT::ktUnknown, true, nullptr, true, "36.00");
    AddPredefConstant("NoValue", PKT::ktUnknown, true, nullptr, false, "ignored");
    AddPredefConstant("Empty", PKT::ktUnknown, false, nullptr, true, "");
    AddPredefConstant("csOne", PKT::ktUnknown, true, cls, false, {});
    auto* rtl = static_cast<TPascalConstant*>(ByName("RTLVersion"));
    EXPECT_EQ(rtl->ValueKey(), KeyOfText("36.00"));
    EXPECT_EQ(TextOfKey(rtl->ValueKey()), "36.00");
    EXPECT_TRUE(rtl->Intrinsic());
    EXPECT_EQ(static_cast<TPascalConstant*>(ByName("NoValue"))->ValueKey(), -1);
    EXPECT_EQ(static_cast<TPascalConstant*>(ByName("Empty"))->ValueKey(), 0);
    EXPECT_FALSE(ByName("Empty")->Intrinsic());
    EXPECT_TRUE(ByName("Empty")->PreDefined());
    EXPECT_EQ(static_cast<TPascalConstant*>(ByName("csOne"))->Owner(), cls);

    // A variable with directives; a field, which enters no list.
    AddPredefVariable("CmdShow", "Integer", TDirectiveSet{TDirective::pdPlatform}, false);
    auto* cmdShow = static_cast<TPascalVariable*>(ByName("CmdShow"));
    EXPECT_EQ(cmdShow->PasType(), IntrinsicTypeVar(IT::itInteger));
    EXPECT_EQ(cmdShow->PasTypeKind(), PKT::ktInt32);
    EXPECT_TRUE(cmdShow->HasDirective(TDirective::pdPlatform));
    const int32_t fieldsBefore = Lists.FieldsList->NumItems();
    AddPredefField("FValue", "Pointer", nested, TElementFlags::efPrivate_Member, TDirectiveSet());
    EXPECT_EQ(Lists.FieldsList->NumItems(), fieldsBefore);
    EXPECT_EQ(ByName("FValue"), nullptr);
    EXPECT_TRUE(nested->HasField());

    // Routines: parameters are named "x", take their kinds, types and default flags.
    const std::string_view names[] = {"Dest", "Count", "Flag"};
    const uint8_t kinds[] = {static_cast<uint8_t>(TElementFlags::efVar_Param),
                             static_cast<uint8_t>(TElementFlags::efValue_Param),
                             static_cast<uint8_t>(TElementFlags::efUntypedConst_Param)};
    const std::string_view types[] = {"string", "Integer", ""};
    const uint8_t defaults[] = {0, 1, 0};
    TPascalFunction* f = AddPredefFunction("Foo", names, kinds, types, defaults, "Boolean",
                                           TDirectiveSet{TDirective::pdOverload}, false);
    ASSERT_EQ(f->NumParameters(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f->GetParam(i)->Name(), "x");
        EXPECT_EQ(f->GetParam(i)->SubProgOwner(), f);
        EXPECT_EQ(f->GetParam(i)->Scope(), TElementFlags::efSystem_Scope);
        EXPECT_FALSE(f->GetParam(i)->Intrinsic());
    }
    EXPECT_EQ(f->GetParam(0)->ParamType(), TElementFlags::efVar_Param);
    EXPECT_EQ(f->GetParam(0)->PasTypeKind(), PKT::ktUnicodeString);
    EXPECT_TRUE(f->GetParam(1)->IsDefaultParam());
    EXPECT_EQ(f->GetParam(2)->PasType(), nullptr);
    EXPECT_EQ(f->GetParam(2)->PasTypeKind(), PKT::ktUnknown);
    EXPECT_EQ(f->ResultVar()->Name(), "Result");
    EXPECT_EQ(f->ResultVar()->Scope(), TElementFlags::efLocal_Scope);
    EXPECT_EQ(f->ResultVar()->PasType(), IntrinsicTypeVar(IT::itBoolean));
    TPascalFunction* untyped = NewIntrinsicFunction("Abs", {}, {}, {}, {}, "", TDirectiveSet());
    EXPECT_EQ(untyped->NumParameters(), 0);
    EXPECT_EQ(untyped->ResultVar()->PasTypeKind(), PKT::ktUnknown);
    EXPECT_TRUE(untyped->Intrinsic());

    // Every predefined element lies at module 1, line 0, and is not declared.
    for (TAbsElement* e : {static_cast<TAbsElement*>(f), static_cast<TAbsElement*>(f->GetParam(0)),
                           static_cast<TAbsElement*>(cls), static_cast<TAbsElement*>(rtl)}) {
        EXPECT_EQ(e->DeclarationBeginsLoc(), BuildLoc(1, 0));
        EXPECT_FALSE(e->Declared());
        EXPECT_EQ(e->Scope(), TElementFlags::efSystem_Scope);
    }

    // Members by kind: lists, class-method flags, results.
    const uint8_t one[] = {static_cast<uint8_t>(TElementFlags::efConst_Param)};
    const std::string_view oneType[] = {"TFoo"};
    const uint8_t noDefault[] = {0};
    AddPredefMember(TPascalIdKind::ikConstructor, "Create", cls, {}, one, oneType, noDefault,
                    TElementFlags::efPublic_Member, false, TDirectiveSet{TDirective::pdOverload}, "TFoo");
    AddPredefMember(TPascalIdKind::ikClassFunc, "ClassName", cls, {}, {}, {}, {},
                    TElementFlags::efPublic_Member, true, TDirectiveSet(), "string");
    AddPredefMember(TPascalIdKind::ikInterfaceFunc, "GetCount", cls, {}, {}, {}, {},
                    TElementFlags::efPublic_Member, true, TDirectiveSet(), "Integer");
    AddPredefMember(TPascalIdKind::ikRecordProc, "Reset", nested, {}, {}, {}, {}, TElementFlags::efNone, true,
                    TDirectiveSet(), "");
    AddPredefMember(TPascalIdKind::ikOperator, "Equal", nested, {}, one, oneType, noDefault,
                    TElementFlags::efPublic_Member, true, TDirectiveSet(), "Boolean");
    AddPredefMember(TPascalIdKind::ikDestructor, "Destroy", cls, {}, {}, {}, {},
                    TElementFlags::efPublic_Member, false, TDirectiveSet{TDirective::pdVirtual}, "");
    ASSERT_EQ(Lists.ConstructorsList->NumItems(), 1);
    auto* ctor = static_cast<TPascalConstructor*>(Lists.ConstructorsList->GetListValue(0));
    EXPECT_EQ(ctor->ResultVar()->PasType(), nullptr) << "a constructor's result type name is not used";
    EXPECT_EQ(ctor->Owner(), cls);
    EXPECT_FALSE(ctor->Intrinsic());
    EXPECT_TRUE(ctor->PreDefined());
    EXPECT_EQ(ctor->GetParam(0)->PasType(), cls);
    ASSERT_EQ(Lists.StrucFuncsList->NumItems(), 2);
    auto* className = static_cast<TPascalStrucFunction*>(Lists.StrucFuncsList->GetListValue(0));
    EXPECT_TRUE(className->ClassMethod());
    EXPECT_EQ(className->ResultVar()->PasTypeKind(), PKT::ktUnicodeString);
    auto* getCount = static_cast<TPascalStrucFunction*>(Lists.StrucFuncsList->GetListValue(1));
    EXPECT_FALSE(getCount->ClassMethod()) << "interface members are never class methods";
    EXPECT_EQ(getCount->ResultVar()->Name(), "Result");
    EXPECT_EQ(getCount->ResultVar()->PasType(), IntrinsicTypeVar(IT::itInteger));
    ASSERT_EQ(Lists.StrucProcsList->NumItems(), 1);
    EXPECT_EQ(Lists.StrucProcsList->GetListValue(0)->ClassScope(), TElementFlags::efNone);
    ASSERT_EQ(Lists.OperatorsList->NumItems(), 1);
    auto* op = static_cast<TPascalOperator*>(Lists.OperatorsList->GetListValue(0));
    EXPECT_FALSE(op->ClassMethod());
    EXPECT_EQ(op->ResultVar()->PasType(), IntrinsicTypeVar(IT::itBoolean));
    ASSERT_EQ(Lists.DestructorsList->NumItems(), 1);
    EXPECT_TRUE(Lists.DestructorsList->GetListValue(0)->HasDirective(TDirective::pdVirtual));
    // Members take no name key.
    EXPECT_EQ(ByName("ClassName"), nullptr);
    // A kind that is no member kind is refused before anything is made.
    EXPECT_THROW(AddPredefMember(TPascalIdKind::ikFunc, "Bad", cls, {}, {}, {}, {},
                                 TElementFlags::efPublic_Member, false, TDirectiveSet(), ""),
                 EInternalError);
    EXPECT_EQ(Lists.StrucFuncsList->NumItems(), 2);
    // Parameter arrays shorter than the kinds are refused.
    const std::string_view noTypes[] = {"Integer"};
    const uint8_t twoKinds[] = {46, 47};
    EXPECT_THROW(AddPredefProcedure("Short", {}, twoKinds, noTypes, defaults, TDirectiveSet(), false),
                 EInternalError);
}

TEST_F(PredefinedOperations, OutsideABuildTheOperationsRefuse) {
    Scope.reset();
    EXPECT_THROW(NewIntrinsicConstant("X", PKT::ktInt32), EInternalError);
    EXPECT_THROW(NewIntrinsicType("X", PKT::ktInt32), EInternalError);
    TPascalType* t = nullptr;
    PKT kind{};
    EXPECT_THROW(ResolvePredefinedTypeName("Integer", t, kind), EInternalError);
}

// Per-kind counts of the four System tables, as the identifier lists receive them.
TEST_F(PredefinedBuild, SystemTablesFillTheListsWithTheirEntries) {
    struct TCase {
        CV Target;
        int Vars, Consts, Types, Fields, Members, Funcs, Procs;
        int IntrinsicTypes, IntrinsicFuncs, IntrinsicProcs;
    };
    const TCase cases[] = {
        {CV::D11Win32, 85, 241, 253, 277, 218, 140, 91, 38, 39, 55},
        {CV::D11Win64, 85, 243, 257, 276, 221, 141, 90, 38, 39, 55},
        {CV::D12Win32, 86, 238, 257, 278, 218, 142, 91, 38, 88, 61},
        {CV::D12Win64, 86, 240, 259, 276, 221, 143, 90, 38, 58, 61},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(CompilerDisplayName(c.Target));
        EndRun();
        StartRun();
        const int32_t fieldsBefore = ElementPoolNumUsed(TElementClass::ecPascalField);
        Build(c.Target);
        EXPECT_EQ(Lists.VarsList->NumItems(), c.Vars);
        EXPECT_EQ(Lists.ConstsList->NumItems(), 2 + 6 + c.Consts);
        EXPECT_EQ(Lists.TypesList->NumItems(), c.IntrinsicTypes + 1 + c.Types + 2);
        EXPECT_EQ(ElementPoolNumUsed(TElementClass::ecPascalField) - fieldsBefore, c.Fields);
        EXPECT_EQ(Lists.ConstructorsList->NumItems() + Lists.DestructorsList->NumItems() +
                      Lists.StrucFuncsList->NumItems() + Lists.StrucProcsList->NumItems() +
                      Lists.OperatorsList->NumItems(),
                  c.Members);
        EXPECT_EQ(Lists.FuncsList->NumItems(), c.IntrinsicFuncs + c.Funcs);
        EXPECT_EQ(Lists.ProcsList->NumItems(), c.IntrinsicProcs + c.Procs);
        EXPECT_EQ(Lists.FieldsList->NumItems(), 0);
        // The roots and their members.
        ASSERT_NE(PredefRootClass(), nullptr);
        EXPECT_EQ(PredefRootClass()->Name(), "TObject");
        EXPECT_EQ(PredefRootInterface()->Name(), "IInterface");
        EXPECT_EQ(Type("IUnknown")->Owner(), PredefRootInterface());
        // The three System routines are recorded.
        EXPECT_EQ(IntrinsicRoutineVar(IR::irAllocMem), ByName("AllocMem"));
        EXPECT_EQ(IntrinsicRoutineVar(IR::irGetMemory), ByName("GetMemory"));
        EXPECT_EQ(IntrinsicRoutineVar(IR::irMove), ByName("Move"));
        EXPECT_FALSE(IntrinsicRoutineVar(IR::irMove)->Intrinsic());
        // Table constants are intrinsic, nothing else of the table is.
        EXPECT_TRUE(ByName("RTLVersion")->Intrinsic());
        EXPECT_FALSE(ByName("TGUID")->Intrinsic());
        EXPECT_FALSE(ByName("AllocMem")->Intrinsic());
    }
}

// Type names that the tables resolve by the rules of the lookup.
TEST_F(PredefinedBuild, SystemTableTypeNamesResolveWhenTheirEntryIsMade) {
    Build(CV::D12Win64);
    TPascalType* tobject = PredefRootClass();
    // A member of TObject that names a type made later gets that type once the table is made: ClassType
    // gives a TClass, a reference to TObject. A name that no entry makes gets the type made last before
    // its entry (FieldAddress names "_ShortStr").
    TPascalStrucFunction* classType = nullptr;
    TPascalStrucFunction* fieldAddress = nullptr;
    for (TAbsElement* e : *Lists.StrucFuncsList) {
        if (static_cast<TAbsBaseElement*>(e)->Owner() != tobject) continue;
        if (e->Name() == "ClassType") classType = static_cast<TPascalStrucFunction*>(e);
        if (!fieldAddress && e->Name() == "FieldAddress")
            fieldAddress = static_cast<TPascalStrucFunction*>(e);
    }
    ASSERT_NE(classType, nullptr);
    ASSERT_NE(Type("TClass"), nullptr);
    EXPECT_EQ(classType->ResultVar()->PasType(), Type("TClass"));
    EXPECT_EQ(classType->ResultVar()->PasTypeKind(), PKT::ktClassRef);
    EXPECT_EQ(Type("TClass")->Owner(), tobject);
    ASSERT_NE(fieldAddress, nullptr);
    ASSERT_GT(fieldAddress->NumParameters(), 0);
    EXPECT_EQ(fieldAddress->GetParam(0)->PasType(), tobject);
    // The generic IEnumerable's GetEnumerator finds the generic IEnumerator by its registered name.
    TPascalType* genericEnumerable = Type("IEnumerable<1>");
    TPascalType* genericEnumerator = Type("IEnumerator<1>");
    ASSERT_NE(genericEnumerable, nullptr);
    ASSERT_NE(genericEnumerator, nullptr);
    bool checked = false;
    for (TAbsElement* e : *Lists.StrucFuncsList)
        if (e->Name() == "GetEnumerator" && static_cast<TAbsBaseElement*>(e)->Owner() == genericEnumerable) {
            EXPECT_EQ(static_cast<TPascalStrucFunction*>(e)->ResultVar()->PasType(), genericEnumerator);
            checked = true;
        }
    EXPECT_TRUE(checked);
    // The fields of TMonitor after its nested TSpinLock belong to TMonitor.
    TPascalType* monitor = Type("TMonitor");
    TPascalType* spinLock = Type("TSpinLock");
    EXPECT_EQ(spinLock->NestedOuter(), monitor);
    TAbsBaseElement* queueLock = nullptr;
    ASSERT_TRUE(monitor->Members().GetMember(KeyOfName("FQueueLock"), queueLock, TPascalIdKind::ikUnknown, -1,
                                             false));
    EXPECT_EQ(static_cast<TPascalField*>(queueLock)->PasType(), spinLock);
    // The Win64 field that names a type no entry makes gets the type made last: TInitContext.
    TAbsBaseElement* jumpBuf = nullptr;
    ASSERT_TRUE(Type("TInitContext")
                    ->Members()
                    .GetMember(KeyOfName("ExitDllJmpBuf"), jumpBuf, TPascalIdKind::ikUnknown, -1, false));
    EXPECT_EQ(static_cast<TPascalField*>(jumpBuf)->PasType(), Type("TInitContext"));
    // The intrinsic NativeInt of Win64 is 64-bit for the size parameter of AllocMem.
    auto* allocMem = static_cast<TPascalFunction*>(IntrinsicRoutineVar(IR::irAllocMem));
    EXPECT_EQ(allocMem->GetParam(0)->PasTypeKind(), PKT::ktInt64);
    // Enumeration values are owned constants numbered in order.
    TPascalType* typeKind = Type("TTypeKind");
    EXPECT_EQ(typeKind->Members().Count(), 23);
    EXPECT_EQ(static_cast<TPascalConstant*>(ByName("tkMRecord"))->EnumOrdinal(), 22u);
}

// A pointer type of a System table points to the type its line names, even one made later (PGUID before
// TGUID), and to nothing where the line names none; "string" points to the target's string type.
TEST_F(PredefinedBuild, SystemPointerTypesPointToTheirTargets) {
    struct TCase {
        CV Target;
        std::string_view Pointer;
        std::string_view Pointed; // empty: none
    };
    const TCase cases[] = {
        {CV::D12Win64, "PInteger", "Integer"},
        {CV::D12Win64, "PGUID", "TGUID"},
        {CV::D12Win64, "PVarRec", "TVarRec"},
        {CV::D12Win64, "PPAnsiChar", "PAnsiChar"},
        {CV::D12Win64, "PRawByteString", "RawByteString"},
        {CV::D12Win64, "PString", "UnicodeString"},
        {CV::D12Win64, "PPointer", "Pointer"},
        {CV::D2007Win, "PString", "AnsiString"},
        {CV::D12Linux64, "PUnwind_Context", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(CompilerDisplayName(c.Target)) + " " + std::string(c.Pointer));
        EndRun();
        StartRun();
        Build(c.Target);
        TPascalType* p = Type(c.Pointer);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->PasTypeKind(), PKT::ktPointer);
        EXPECT_EQ(p->BaseType(), c.Pointed.empty() ? nullptr : Type(c.Pointed));
    }
}

TEST_F(PredefinedBuild, TargetsWithoutSystemTable) {
    for (CV target : {CV::D12OSX, CV::D12iOSDev, CV::D11OSX, CV::D104iOSDev}) {
        SCOPED_TRACE(CompilerDisplayName(target));
        EndRun();
        StartRun();
        Build(target);
        EXPECT_EQ(PredefRootClass(), nullptr);
        EXPECT_EQ(PredefRootInterface(), nullptr);
        EXPECT_EQ(IntrinsicRoutineVar(IR::irAllocMem), nullptr);
        EXPECT_EQ(IntrinsicRoutineVar(IR::irMove), nullptr);
        EXPECT_NE(IntrinsicRoutineVar(IR::irInc), nullptr);
        EXPECT_EQ(Lists.TypesList->GetListValue(Lists.TypesList->NumItems() - 1), GenericPlaceholderT());
        // A class made afterwards (as the parser would) has no root class to descend from, and sizes still
        // work.
        TPascalType* cls =
            TakePooledType("TUser", BuildLoc(2, 5), TElementFlags::efInterfaced_Scope, PKT::ktClass);
        EXPECT_EQ(cls->Owner(), nullptr);
        EXPECT_EQ(SizeOf(cls), TargetPointerSize(target));
    }
}

// Constants whose values the language fixes have them, sLineBreak that of the target's platform: a unit
// that declares one again with the same value means the same constant.
TEST_F(PredefinedBuild, FixedValuesOfSystemConstants) {
    const struct {
        CV Target;
        const char* LineBreak;
    } cases[] = {
        {CV::D12Win64, "\r\n"}, {CV::D12Win32, "\r\n"},   {CV::D2007Win, "\r\n"}, {CV::D2007NET, "\r\n"},
        {CV::D12Linux64, "\n"}, {CV::D12Android64, "\n"}, {CV::D11OSX64, "\n"},   {CV::DXE2Win64, "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CompilerDisplayName(c.Target));
        EndRun();
        StartRun();
        Build(c.Target);
        const auto* lineBreak = static_cast<TPascalConstant*>(ByName("SLINEBREAK"));
        ASSERT_NE(lineBreak, nullptr);
        ASSERT_TRUE(lineBreak->IsExactlyConstant());
        EXPECT_EQ(lineBreak->ValueKey(), KeyOfText(c.LineBreak));
        for (const char* name : {"MaxInt", "MaxLongInt"}) {
            const auto* k = static_cast<TPascalConstant*>(ByName(name));
            ASSERT_NE(k, nullptr) << name;
            EXPECT_EQ(k->ValueKey(), KeyOfText("2147483647")) << name;
        }
    }
}

// Two runs for different targets in one process: nothing of the first is seen by the second.
TEST_F(PredefinedBuild, ASecondRunForAnotherTargetSeesNothingOfTheFirst) {
    Build(CV::D12Win32);
    ASSERT_NE(IntrinsicRoutineVar(IR::irBuiltInSin_1), nullptr);
    ASSERT_NE(IntrinsicTypeVar(IT::itAnsiChar), nullptr);
    TAbsElement* firstInc = IntrinsicRoutineVar(IR::irInc);
    EndRun();
    // After the release every reference is empty.
    EXPECT_EQ(FilledRoutineSlots(), 0);
    EXPECT_EQ(IntrinsicTypeVar(IT::itAnsiChar), nullptr);
    EXPECT_EQ(PredefRootClass(), nullptr);
    EXPECT_EQ(GenericPlaceholderT(), nullptr);
    EXPECT_EQ(PredefinedIdsByNameKey().Count(), 0);
    StartRun();
    Build(CV::D12iOSDev64);
    EXPECT_EQ(IntrinsicTypeVar(IT::itAnsiChar), nullptr);
    EXPECT_EQ(IntrinsicRoutineVar(IR::irBuiltInSin_1), nullptr);
    EXPECT_NE(IntrinsicRoutineVar(IR::irInc), nullptr);
    (void)firstInc;
    // The slots and the root class hold this run's elements of the target's System table.
    ASSERT_NE(IntrinsicRoutineVar(IR::irAllocMem), nullptr);
    EXPECT_EQ(IntrinsicRoutineVar(IR::irAllocMem), ByName("AllocMem"));
    EXPECT_EQ(PredefRootClass(), ByName("TObject"));
    EndRun();
    StartRun();
    Build(CV::D11Win32);
    for (IR r : {IR::irAtomicCmpExchange_1, IR::irAtomicCmpExchange_6, IR::irBuiltInTan_3, IR::irDefault})
        EXPECT_EQ(IntrinsicRoutineVar(r), nullptr) << IntrinsicRoutineName(r);
    EXPECT_NE(PredefRootClass(), nullptr);
    // The name-key table holds only this run's elements.
    EXPECT_EQ(ByName("BuiltInSin"), nullptr);
    EXPECT_EQ(ByName("RTLVersion"), Find(*Lists.ConstsList, "RTLVersion"));
    // A build without a release in between (a run that ended early) starts from empty references too.
    TPascalType* firstRoot = PredefRootClass();
    TIdentifierLists second;
    second.Initialize();
    BuildPredefinedIdentifiers(second, CV::D2007NET);
    EXPECT_EQ(IntrinsicRoutineVar(IR::irGetMem), nullptr);
    EXPECT_NE(PredefRootClass(), firstRoot);
    EXPECT_EQ(PredefRootClass(), Find(*second.TypesList, "TObject"));
    EXPECT_EQ(IntrinsicTypeVar(IT::itVariant), nullptr);
    second.Finalize();
}

TEST_F(PredefinedBuild, ClearPredefinedTypesEmptiesEveryReference) {
    Build(CV::D12Win64);
    SetDeclaredTControlType(Type("TObject"));
    ClearPredefinedTypes();
    EXPECT_EQ(DeclaredTControlType(), nullptr);
    EXPECT_EQ(PredefRootClass(), nullptr);
    EXPECT_EQ(PredefRootInterface(), nullptr);
    EXPECT_EQ(GenericPlaceholderT(), nullptr);
    for (int i = 0; i < kTIntrinsicTypeCount; ++i)
        EXPECT_EQ(IntrinsicTypeVar(static_cast<IT>(i)), nullptr);
}

} // namespace
} // namespace rux

namespace rux {
namespace {

using testing::PredefinedWorld;

class PredefinedEveryTarget : public PredefinedWorld {};

// Every one of the 118 targets builds: False, True and "T" always, the routine list where the target
// has one, the roots only with a System table, and never a stale reference.
TEST_F(PredefinedEveryTarget, EveryTargetBuildsWhatItHas) {
    for (int v = 0; v < kTCompilerVersionCount; ++v) {
        const auto target = static_cast<TCompilerVersion>(v);
        SCOPED_TRACE(CompilerDisplayName(target));
        EndRun();
        StartRun();
        Build(target);
        EXPECT_NE(ByName("False"), nullptr);
        EXPECT_NE(ByName("True"), nullptr);
        EXPECT_EQ(ByName("T"), GenericPlaceholderT());
        const bool routines = !IntrinsicRoutineTableName(target).empty();
        EXPECT_EQ(IntrinsicRoutineVar(TIntrinsicRoutine::irInc) != nullptr, routines);
        const bool system = FindPredefTable(SystemUnitTableName(target)) != nullptr;
        EXPECT_EQ(PredefRootClass() != nullptr, system);
        EXPECT_EQ(IntrinsicRoutineVar(TIntrinsicRoutine::irAllocMem) != nullptr, system);
        EXPECT_EQ(PredefinedTarget(), target);
        // Every target a System table names for a pointer or class reference type is a type of that target,
        // or an intrinsic type the target lacks (the ANSI types of the mobile compilers).
        if (!system) continue;
        auto lackedIntrinsic = [](std::string_view name) {
            for (int i = 0; i < kTIntrinsicTypeCount; ++i)
                if (IntrinsicTypeName(static_cast<IT>(i)) == name)
                    return !IntrinsicTypeVar(static_cast<IT>(i));
            return false;
        };
        const TPredefTable& table = *FindPredefTable(SystemUnitTableName(target));
        std::map<std::string_view, int> seen;
        for (const TPredefEntry& e : table.Entries) {
            if (e.Kind != TPredefEntryKind::pkType) continue;
            const int nth = seen[e.Name]++;
            if (e.Target == 0) continue;
            const TPascalType* p = Type(e.Name, nth);
            ASSERT_NE(p, nullptr) << e.Name;
            const std::string_view pointed = table.TypeNames[e.Target].Text;
            const bool linked =
                e.TypeKind == PKT::ktClassRef ? p->Owner() != nullptr : p->BaseType() != nullptr;
            EXPECT_TRUE(linked || lackedIntrinsic(pointed)) << e.Name << " -> " << pointed;
        }
    }
}

// The type-name index answers as the definition does: the first type of TypesList with the name,
// ignoring ASCII case, else the last type.
TEST_F(PredefinedEveryTarget, TheIndexAnswersLikeAScanOfTheTypeList) {
    for (TCompilerVersion target : {TCompilerVersion::D11Win64, TCompilerVersion::D12Win32}) {
        SCOPED_TRACE(CompilerDisplayName(target));
        EndRun();
        StartRun();
        Build(target);
        auto scan = [&](std::string_view name) -> TPascalType* {
            for (TAbsElement* e : *Lists.TypesList)
                if (SameTextAscii(e->Name(), name)) return static_cast<TPascalType*>(e);
            return static_cast<TPascalType*>(Lists.TypesList->GetListValue(Lists.TypesList->NumItems() - 1));
        };
        std::vector<std::string> names;
        for (TAbsElement* e : *Lists.TypesList) {
            names.push_back(e->Name());
            names.push_back(AsciiUpperCase(e->Name()));
        }
        for (const TPredefTypeName& n : FindPredefTable(SystemUnitTableName(target))->TypeNames)
            if (n.Word == TPredefTypeWord::twLookup && !n.Text.empty()) names.emplace_back(n.Text);
        TPredefinedBuildScope scope(Lists, target);
        for (const std::string& name : names) {
            TPascalType* t = nullptr;
            TPascalKindOfType kind{};
            ResolvePredefinedTypeName(name, t, kind);
            ASSERT_EQ(t, scan(name)) << name;
            EXPECT_EQ(kind, t->PasTypeKind()) << name;
        }
    }
}

} // namespace
} // namespace rux

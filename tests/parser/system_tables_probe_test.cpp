// A probe unit that uses the identifiers of unit System which every table declares (the root class and
// its constructor and ClassName, the root interface's _AddRef, TGUID, AllocMem, Move, RTLVersion) and one
// that belongs to the target's version or platform: on each target from Delphi 2007 to XE6 every name
// finds the System table's element, as the types of the probe's variables and the elements of its
// recorded expressions show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expr_manager_recording.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/services/expression_recording.h"
#include "engine/model/services/service_slot.h"
#include "engine/predefined/intrinsic_routines.h"
#include "foundation/ascii_case.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

using CV = TCompilerVersion;

class SystemTablesProbe : public CodeParserWorld {
protected:
    // Parses the probe with expression recording on and answers the elements that its recorded
    // expressions name, their children's included.
    std::vector<const TAbsElement*> ProbeObjects(const std::string& Text) {
        TScopedService<TExpressionRecording> recording(ExpressionRecordingSlot(), ExprManagerRecording());
        TExprSelectedReports selected;
        selected.Bits = 1;
        Globals->ExprManager()->SetSelectedReports(selected);
        std::vector<const TAbsElement*> out;
        if (ErrorOf(Text) != 0) {
            ADD_FAILURE() << LastMessage;
            return out;
        }
        TExprManager& m = *Globals->ExprManager();
        std::vector<const TBaseExpression*> todo;
        for (int32_t i = 0; i < m.Count(); ++i)
            todo.push_back(m.RawExpression(i));
        while (!todo.empty()) {
            const auto* e = dynamic_cast<const TExpression*>(todo.back());
            todo.pop_back();
            if (!e) continue;
            for (const TAbsElement* o : e->RawObjects())
                if (o) out.push_back(o);
            for (const auto& c : e->Children())
                todo.push_back(c.get());
        }
        return out;
    }
    static bool Names(const std::vector<const TAbsElement*>& Objects, const TAbsElement* E) {
        return E && std::find(Objects.begin(), Objects.end(), E) != Objects.end();
    }
    // The table's element of that name owned by a type of that name, or nil.
    const TAbsElement* Member(std::string_view Name, const TAbsElement* Owner) {
        TIdentifierLists& l = Ids();
        for (auto* list : {&l.StrucProcsList, &l.StrucFuncsList, &l.ConstructorsList})
            for (TAbsElement* e : **list)
                if (e->Name() == Name && static_cast<const TAbsBaseElement*>(e)->Owner() == Owner) return e;
        return nullptr;
    }
    // The top-level predefined element of a name (its name-key slot), or nil.
    static const TAbsElement* Top(std::string_view Name) {
        const int32_t key = KeyOfName(Name);
        TDynPointerArray& ids = PredefinedIdsByNameKey();
        if (key < 0 || key >= ids.Count()) return nullptr;
        return static_cast<const TAbsElement*>(ids.GetListValue(key));
    }
};

struct TProbe {
    CV Target;
    const char* Decl;      // a variable declaration of the procedure, or ""
    const char* Statement; // a statement of its body, or ""
    const char* Name;      // the table's identifier that the declaration or statement names
    const char* Owner;     // its owning type, "" for a top-level identifier
};

constexpr TProbe kProbes[] = {
    {CV::D2007Win, "", "S := ParamStr(0);", "ParamStr", ""},
    {CV::D2007NET, "Va: Variant;", "", "Variant", ""},
    {CV::D2009Win, "", "if MonitorEnter(O) then N := 2;", "MonitorEnter", ""},
    {CV::D2010Win, "Attr: TCustomAttribute;", "", "TCustomAttribute", ""},
    {CV::DXEWin, "Tid: TThreadID;", "", "TThreadID", ""},
    {CV::DXE2Win32, "Ip: IntPtr;", "", "IntPtr", ""},
    {CV::DXE2Win64, "", "N := SizeOf(FSSegBase);", "FSSegBase", ""},
    {CV::DXE2OSX, "", "N := ArgCount;", "ArgCount", ""},
    {CV::DXE3Win32, "M: TMarshal;", "", "TMarshal", ""},
    {CV::DXE3Win64, "M: TMarshal;", "", "TMarshal", ""},
    {CV::DXE3OSX, "Ms: MarshaledString;", "", "MarshaledString", ""},
    {CV::DXE4Win32, "", "P := @FClearExcept;", "FClearExcept", ""},
    {CV::DXE4Win64, "", "P := @FClearExcept;", "FClearExcept", ""},
    {CV::DXE4OSX, "", "P := @FClearExcept;", "FClearExcept", ""},
    {CV::DXE4iOSDev, "", "P := @SetFPSCR;", "SetFPSCR", ""},
    {CV::DXE4iOSSim, "", "N := vmtObjAddRef;", "vmtObjAddRef", ""},
    {CV::DXE5Win32, "", "P := @SetUTF8CompareLocale;", "SetUTF8CompareLocale", ""},
    {CV::DXE5Win64, "", "P := @SetUTF8CompareLocale;", "SetUTF8CompareLocale", ""},
    {CV::DXE5OSX, "", "P := @TMonitor.SetDefaultSpinCount;", "SetDefaultSpinCount", "TMonitor"},
    {CV::DXE5iOSDev, "Uc: PUnwind_Context;", "", "PUnwind_Context", ""},
    {CV::DXE5iOSSim, "", "P := @TMonitor.SetDefaultSpinCount;", "SetDefaultSpinCount", "TMonitor"},
    {CV::DXE5Android, "", "P := DelphiActivity;", "DelphiActivity", ""},
    {CV::DXE6Win32, "", "P := @TMonitor.SetDefaultSpinCount;", "SetDefaultSpinCount", "TMonitor"},
    {CV::DXE6Win64, "", "N := SizeOf(FSSegBase);", "FSSegBase", ""},
    {CV::DXE6OSX, "", "N := ArgCount;", "ArgCount", ""},
    {CV::DXE6iOSDev, "Geo: TGetExceptionObject;", "", "TGetExceptionObject", ""},
    {CV::DXE6iOSSim, "", "N := vmtObjAddRef;", "vmtObjAddRef", ""},
    {CV::DXE6Android, "", "P := DelphiActivity;", "DelphiActivity", ""},
};

std::string ProbeUnit(const TProbe& p) {
    return std::string("unit Probe;\n"
                       "interface\n"
                       "implementation\n"
                       "procedure Run;\n"
                       "var\n"
                       "  O: TObject;\n"
                       "  I: IInterface;\n"
                       "  G: TGUID;\n"
                       "  P: Pointer;\n"
                       "  S: string;\n"
                       "  N: Integer;\n"
                       "  ") +
           p.Decl +
           "\n"
           "begin\n"
           "  O := TObject.Create;\n"
           "  S := O.ClassName;\n"
           "  N := I._AddRef;\n"
           "  G.D1 := 0;\n"
           "  P := AllocMem(16);\n"
           "  P := @Move;\n"
           "  if RTLVersion > 0 then N := 1;\n"
           "  " +
           p.Statement +
           "\n"
           "end;\n"
           "end.\n";
}

TEST_F(SystemTablesProbe, EveryNameOfTheProbeFindsTheSystemTablesElement) {
    for (const TProbe& p : kProbes) {
        SCOPED_TRACE(CompilerDisplayName(p.Target));
        Restart(p.Target);
        const std::vector<const TAbsElement*> named = ProbeObjects(ProbeUnit(p));
        const TPascalType* root = PredefRootClass();
        const TPascalType* rootIntf = PredefRootInterface();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(rootIntf, nullptr);
        // The declarations take the table's types.
        auto typeOf = [&](std::string_view var) {
            const auto* v = FindAs<TAbsTypedElement>(var);
            return v ? static_cast<const TAbsElement*>(v->PasType()) : nullptr;
        };
        EXPECT_EQ(typeOf("O"), root);
        EXPECT_EQ(typeOf("I"), rootIntf);
        ASSERT_NE(Top("TGUID"), nullptr);
        EXPECT_EQ(typeOf("G"), Top("TGUID"));
        // The statements name the table's elements.
        EXPECT_TRUE(Names(named, Member("Create", root))) << "TObject.Create";
        EXPECT_TRUE(Names(named, Member("ClassName", root))) << "ClassName";
        EXPECT_TRUE(Names(named, Member("_AddRef", rootIntf))) << "_AddRef";
        EXPECT_TRUE(Names(named, IntrinsicRoutineVar(TIntrinsicRoutine::irAllocMem))) << "AllocMem";
        EXPECT_TRUE(Names(named, IntrinsicRoutineVar(TIntrinsicRoutine::irMove))) << "Move";
        ASSERT_NE(Top("RTLVersion"), nullptr);
        EXPECT_TRUE(Names(named, Top("RTLVersion"))) << "RTLVersion";
        // The identifier of the version or platform, in the declaration or in the statement.
        const TAbsElement* own = *p.Owner ? Member(p.Name, Top(p.Owner)) : Top(p.Name);
        ASSERT_NE(own, nullptr) << p.Name;
        // Made by the table: predefined, and intrinsic only when it is a constant.
        EXPECT_TRUE(own->PreDefined()) << p.Name;
        EXPECT_EQ(own->Intrinsic(), own->IsExactlyConstant()) << p.Name;
        if (*p.Decl) {
            const std::string_view decl = p.Decl;
            EXPECT_EQ(typeOf(decl.substr(0, decl.find(':'))), own) << p.Name;
        } else {
            EXPECT_TRUE(Names(named, own)) << p.Name;
        }
        // Before Delphi 2009 string is an ANSI string, from Delphi 2009 on a Unicode string.
        const auto* s = FindAs<TAbsTypedElement>("S");
        ASSERT_NE(s, nullptr);
        const bool ansi = p.Target == CV::D2007Win || p.Target == CV::D2007NET;
        EXPECT_EQ(s->PasTypeKind(),
                  ansi ? TPascalKindOfType::ktAnsiString : TPascalKindOfType::ktUnicodeString);
    }
    // ParamStr of Delphi 2007 returns the table's AnsiString, the kind of the probe's string.
    Restart(CV::D2007Win);
    const auto* paramStr = static_cast<const TPascalFunction*>(Top("ParamStr"));
    ASSERT_NE(paramStr, nullptr);
    EXPECT_EQ(paramStr->ResultVar()->PasTypeKind(), TPascalKindOfType::ktAnsiString);
}

} // namespace
} // namespace rux::test

// A probe unit parsed for every target of the System tables of Delphi 10.3 to 12 but the Win32 and Win64
// ones of Delphi 11 and 12: its declarations and statements reach the root class and interface, TGUID,
// AllocMem, Move, RTLVersion and an identifier that only that table declares, as the references that
// the parse records show.
#include "engine/predefined/intrinsic_routines.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

using CV = TCompilerVersion;

class SystemTableProbe : public CodeParserWorld {
protected:
    // The references that module M's element Name recorded on the 0-based Line.
    std::vector<TRef> RefsAt(std::string_view Name, int32_t Line) {
        std::vector<TRef> out;
        const auto* e = static_cast<const TAbsBaseElement*>(Find(Name));
        if (!e || !e->RefsOrNil()) return out;
        for (const TRef& r : e->RefsOrNil()->Items())
            if (r.Loc.GetLine() == Line) out.push_back(r);
        return out;
    }
    // Some reference of the line reached a member of Owner named Member.
    bool ReachedMember(std::string_view Name, int32_t Line, const TAbsElement* Owner,
                       std::string_view Member) {
        for (const TRef& r : RefsAt(Name, Line))
            if (r.Tag2 && r.Tag2->Name() == Member &&
                static_cast<const TAbsBaseElement*>(r.Tag2)->Owner() == Owner)
                return true;
        return false;
    }
    // Some reference of the line was passed to a parameter of Routine.
    bool PassedTo(std::string_view Name, int32_t Line, const TAbsElement* Routine) {
        for (const TRef& r : RefsAt(Name, Line))
            if (r.Tag3 && r.Tag3->IsExactlyParameter() &&
                static_cast<const TAbsBaseElement*>(r.Tag3)->SubProgOwner() == Routine)
                return true;
        return false;
    }
    TAbsElement* Visible(std::string_view Name) {
        return Parsers.back()->Finder().SymbolTable().GetSymbol(KeyOfName(Name));
    }
};

constexpr char kProbe[] = R"(unit Probe;
interface
type
  TProbe = class(TObject)
    FGuid: TGUID;
  end;
  TProbeIntf = interface(IInterface)
  end;
implementation
procedure Run;
var
  O: TObject;
  S: string;
  I: IInterface;
  N: NativeInt;
  P: Pointer;
begin
  O := TObject.Create;
  S := O.ClassName;
  N := I._AddRef;
  P := AllocMem(N);
  Move(P^, P^, N);
  N := SizeOf(RTLVersion) + SizeOf(@Own@);
end;
end.
)";

TEST_F(SystemTableProbe, EveryTableResolvesTheNamesOfTheProbe) {
    struct TCase {
        CV Target;
        const char* RTLVersion;
        const char* Own;    // declared by this table and not by its neighbours
        const char* Absent; // declared by a neighbour, not by this table
    };
    const TCase cases[] = {
        {CV::D103Win32, "33.00", "RaiseList", "InvokeRecordInitializer"},
        {CV::D103Win64, "33.00", "TExceptionPointers", "RaiseList"},
        {CV::D103OSX, "33.00", "GetUnwinder", "TlsStart"},
        {CV::D103OSX64, "33.00", "TUnwindException", "GetUnwinder"},
        {CV::D103iOSDev, "33.00", "DefaultFPSCR", "FSSegBase"},
        {CV::D103iOSDev64, "33.00", "lldb_invoke_except_handler", "ExeBaseAddress"},
        {CV::D103iOSSim, "33.00", "GetTextStart", "TUnwindException"},
        {CV::D103Android, "33.00", "JavaMachine", "LibCPP_ABI"},
        {CV::D103Android64, "33.00", "LibCPP_ABI", "IsLeafFunction"},
        {CV::D103Linux64, "33.00", "HICUUC", "CheckForCyclesProc"},
        {CV::D104Win32, "34.00", "InvokeRecordInitializer", "InvokeRecordConstructor"},
        {CV::D104Win64, "34.00", "InvokeRecordInitializer", "RaiseList"},
        {CV::D104OSX64, "34.00", "InvokeRecordInitializer", "LoadResStringFunc"},
        {CV::D104iOSDev64, "34.00", "InvokeRecordInitializer", "TCPUIDRec"},
        {CV::D104iOSSim, "34.00", "Get8087CW", "DefaultFPSCR"},
        {CV::D104Android, "34.00", "IsLeafFunction", "CFLocaleRef"},
        {CV::D104Android64, "34.00", "LibCPP_ABI", "IsLeafFunction"},
        {CV::D104Linux64, "34.00", "UTF8CompareCollator", "objDisposedFlag"},
        {CV::D11OSX64, "35.00", "RTLVersion113", "DefaultFPSCR"},
        {CV::D11iOSDev64, "35.00", "CheckForCyclesProc", "PShortString"},
        {CV::D11iOSSim64, "35.00", "TRaisedException", "TUnwindException"},
        {CV::D11Android, "35.00", "AllocateExceptionFrame", "OpenString"},
        {CV::D11Android64, "35.00", "OpenString", "AllocateExceptionFrame"},
        {CV::D11Linux64, "35.00", "TypeImportsTable", "DefaultFPSCR"},
        {CV::D11OSXARM64, "35.00", "CFLocaleRef", "objDisposedFlag"},
        {CV::D12iOSDev64, "36.00", "TVisibilityClass", "PShortString"},
        {CV::D12OSX64, "36.00", "TestAVX", "DefaultFPSCR"},
        {CV::D12OSXARM64, "36.00", "VarToWStrProc", "vmtObjAddRef"},
        {CV::D12Android, "36.00", "IsLeafFunction", "UTF8CompareLocaleName"},
        {CV::D12Android64, "36.00", "OpenString", "IsLeafFunction"},
        {CV::D12iOSSim64, "36.00", "GetUnwinder", "TVarArgList"},
        {CV::D12Linux64, "36.00", "TypeImportsTable", "CFLocaleRef"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(CompilerDisplayName(c.Target));
        Restart(c.Target);
        std::string text = kProbe;
        text.replace(text.find("@Own@"), 5, c.Own);
        Parse(text, "Probe");
        const TPascalType* root = PredefRootClass();
        const TPascalType* rootIntf = PredefRootInterface();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(rootIntf, nullptr);
        // Declarations: the ancestors and the field type are the table's.
        EXPECT_EQ(FindAs<TPascalType>("TProbe")->Owner(), root);
        EXPECT_EQ(FindAs<TPascalType>("TProbeIntf")->Owner(), rootIntf);
        const TPascalType* guid = FindAs<TPascalField>("FGuid")->PasType();
        ASSERT_NE(guid, nullptr);
        EXPECT_EQ(guid->Name(), "TGUID");
        EXPECT_TRUE(guid->PreDefined());
        EXPECT_EQ(guid->ModuleIndex(), kPredefinedModule);
        // Statements (0-based lines): the members of the roots and the recorded routines.
        EXPECT_TRUE(ReachedMember("O", 17, root, "Create"));
        EXPECT_TRUE(ReachedMember("O", 18, root, "ClassName"));
        EXPECT_TRUE(ReachedMember("I", 19, rootIntf, "_AddRef"));
        ASSERT_NE(IntrinsicRoutineVar(TIntrinsicRoutine::irAllocMem), nullptr);
        ASSERT_NE(IntrinsicRoutineVar(TIntrinsicRoutine::irMove), nullptr);
        EXPECT_TRUE(PassedTo("N", 20, IntrinsicRoutineVar(TIntrinsicRoutine::irAllocMem)));
        EXPECT_TRUE(PassedTo("P", 21, IntrinsicRoutineVar(TIntrinsicRoutine::irMove)));
        EXPECT_TRUE(PassedTo("N", 21, IntrinsicRoutineVar(TIntrinsicRoutine::irMove)));
        // The names that the module sees: the table's, with RTLVersion's value of this version.
        const auto* rtl = static_cast<const TPascalConstant*>(Visible("RTLVersion"));
        ASSERT_NE(rtl, nullptr);
        EXPECT_EQ(rtl->ModuleIndex(), kPredefinedModule);
        EXPECT_EQ(TextOfKey(rtl->ValueKey()), c.RTLVersion);
        for (const char* name : {"TObject", "IInterface", "TGUID", "AllocMem", "Move", c.Own}) {
            const TAbsElement* e = Visible(name);
            ASSERT_NE(e, nullptr) << name;
            EXPECT_EQ(e->ModuleIndex(), kPredefinedModule) << name;
        }
        EXPECT_EQ(Visible("AllocMem"), IntrinsicRoutineVar(TIntrinsicRoutine::irAllocMem));
        EXPECT_EQ(Visible("Move"), IntrinsicRoutineVar(TIntrinsicRoutine::irMove));
        EXPECT_EQ(Visible(c.Absent), nullptr) << c.Absent;
    }
}

} // namespace
} // namespace rux::test

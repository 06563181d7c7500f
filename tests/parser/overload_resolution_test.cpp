#include <gtest/gtest.h>

#include <string>

#include "engine/model/references/reference_kind.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

constexpr std::string_view kOverloads = R"(unit O;
interface
type
  TDigits = set of 0..9;
  TCounts = array of Integer;
procedure A(V: Integer); overload;
procedure A(const V: array of Integer); overload;
procedure M(const V: string); overload;
procedure M(V: TDigits); overload;
procedure C(V: Double); overload;
procedure C(const V: TCounts); overload;
procedure P(I: Integer); overload;
procedure P(S: string); overload;
procedure Q(A: Integer; var B: Integer); overload;
procedure Q(A: Integer; B: Byte); overload;
procedure R(V: Integer); overload;
procedure R(V: Int64); overload;
procedure R(V: Double); overload;
procedure Single(V: Integer); overload;
implementation
procedure A(V: Integer); begin end;
procedure A(const V: array of Integer); begin end;
procedure M(const V: string); begin end;
procedure M(V: TDigits); begin end;
procedure C(V: Double); begin end;
procedure C(const V: TCounts); begin end;
procedure P(I: Integer); begin end;
procedure P(S: string); begin end;
procedure Q(A: Integer; var B: Integer); begin end;
procedure Q(A: Integer; B: Byte); begin end;
procedure R(V: Integer); begin end;
procedure R(V: Int64); begin end;
procedure R(V: Double); begin end;
procedure Single(V: Integer); begin end;
procedure Test;
var
  N: Integer;
  T: string;
  L: Int64;
  W: Word;
  D: Double;
begin
  %CALL%;
end;
end.
)";

// The 0-based line of %CALL%.
constexpr int32_t kCallLine = 42;

class OverloadResolutionTest : public CodeParserWorld {
protected:
    // The overload that got the call's reference, as "Name(type of the first parameter)"; "-" when none.
    std::string ChosenFor(std::string_view Call) {
        // A run of its own: overload sets gather routines of one name from every module of a run.
        Restart(TCompilerVersion::D12Win32);
        std::string Text(kOverloads);
        Text.replace(Text.find("%CALL%"), 6, Call);
        Parse(Text, "O");
        const int32_t CallLine = kCallLine;
        std::string Chosen = "-";
        for (const auto* List : {&Ids().ProcsList})
            for (const TAbsElement* E : **List) {
                if (!E || E->ModuleIndex() != LastModule || !E->IsSubprog()) continue;
                const auto* S = static_cast<const TAbsSubprog*>(E);
                const TRefList* Refs = S->RefsOrNil();
                if (!Refs) continue;
                for (const TRef& R : *Refs)
                    if (R.Loc.GetLine() == CallLine) {
                        std::string Sig = S->Name() + "(";
                        for (int32_t I = 0; I < S->NumParameters(); ++I) {
                            const TPascalParameter* Prm = S->GetParam(I);
                            Sig += std::string(I ? "," : "") +
                                   (Prm->ParamType() == TElementFlags::efVar_Param ? "var " : "") +
                                   (Prm->PasType() ? Prm->PasType()->Name() : "?");
                        }
                        Chosen = Sig + ")";
                    }
            }
        return Chosen;
    }

    // The kinds of the reference that the variable Name got at the call.
    std::string ArgumentKinds(std::string_view Name) {
        const auto* V = static_cast<const TAbsBaseElement*>(Find(Name));
        if (!V || !V->RefsOrNil()) return "";
        std::string Kinds;
        for (const TRef& R : *V->RefsOrNil()) {
            if (R.Loc.GetLine() != kCallLine) continue;
            for (TKindType K : KindLabelOrder())
                if (R.Kind.Contains(K) && (K == TKindType::kfValParam || K == TKindType::kfVarParam ||
                                           K == TKindType::kfConstParam || K == TKindType::kfUnkParam ||
                                           K == TKindType::kfRead || K == TKindType::kfSet))
                    Kinds += std::string(Kinds.empty() ? "" : ",") + std::string(KindLabel(K));
        }
        return Kinds;
    }
};

TEST_F(OverloadResolutionTest, ChosenOverloads) {
    struct TCase {
        const char* Call;
        const char* Chosen;
        const char* Arg;      // the variable whose reference is checked
        const char* ArgKinds; // its kinds after the resolution
    };
    const TCase Cases[] = {
        {"P(N)", "P(Integer)", "N", "Read,ValP"},
        {"P(T)", "P(UnicodeString)", "T", "Read,ValP"},
        {"R(L)", "R(Int64)", "L", "Read,ValP"},
        {"R(N)", "R(Integer)", "N", "Read,ValP"},
        {"R(D)", "R(Double)", "D", "Read,ValP"},
        // No exact type and no integer of the same size: the first candidate in the order of the overload
        // list that takes a Word.
        {"R(W)", "R(Int64)", "W", "Read,ValP"},
        {"R(1.5)", "R(Double)", "", ""},
        {"Q(N, 5)", "Q(Integer,Byte)", "N", "Read,ValP"},
        {"Q(N, N)", "Q(Integer,var Integer)", "N", "Read,ValP,Set,VarP"},
        {"Single(N)", "Single(Integer)", "N", "Read,ValP"},
        // The call is recorded when its name is resolved, so literal arguments decide as well.
        {"P(5)", "P(Integer)", "", ""},
        {"P('text')", "P(UnicodeString)", "", ""},
        // No candidate fits: nothing is recorded.
        {"P([1])", "-", "", ""},
        // A set or array constructor goes to an open array, a set or a dynamic array.
        {"A([N, 2])", "A(?)", "N", "Read,ConstP"},
        {"M([1, 2])", "M(TDigits)", "", ""},
        {"C([1, 2])", "C(TCounts)", "", ""},
        {"A(N)", "A(Integer)", "N", "Read,ValP"},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(ChosenFor(C.Call), C.Chosen) << C.Call;
        if (*C.Arg) {
            EXPECT_EQ(ArgumentKinds(C.Arg), C.ArgKinds) << C.Call;
        }
    }
}

TEST_F(OverloadResolutionTest, CallGraphAndSpelling) {
    EXPECT_EQ(ChosenFor("p(T)"), "P(UnicodeString)");
    const auto* Test = FindAs<TAbsSubprog>("Test");
    ASSERT_TRUE(Test && Test->Calls());
    ASSERT_EQ(Test->NumCalls(), 1);
    const TAbsSubprog* Callee = (*Test->Calls())[0];
    EXPECT_EQ(Callee->GetParam(0)->PasType()->Name(), "UnicodeString");
    ASSERT_TRUE(Callee->CalledBy());
    EXPECT_EQ((*Callee->CalledBy())[0], Test);
    // Written p, declared P.
    ASSERT_EQ(Structures.BadCaseElements.Count(), 1);
}

} // namespace
} // namespace rux::test

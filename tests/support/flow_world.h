// A world in which flow-analysis tests run: the expression world (string tables, analysis globals,
// element store, expressions) plus a run that knows the code structures built by a test, the modules'
// subprograms with code and module names, and helpers that lay out subprogram bodies, structures and
// references line by line. Path masks print as one character per line of the body:
// '.' valid, 'x' invalid, 'f' valid in a finally part, 'm' / 'e' the shared line taken by main / else.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/checks/code_paths_handler.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/case_structure.h"
#include "engine/model/structures/code_structures.h"
#include "engine/predefined/intrinsic_routine.h"
#include "tests/support/expr_world.h"

namespace rux::test {

struct FlowRun : ExprRun {
    std::map<TModuleIndex, std::vector<TSubprogramCodeRange>> Code;

    std::span<const TSubprogramCodeRange> SubprogramsWithCode(TModuleIndex M) const override {
        const auto it = Code.find(M);
        return it == Code.end() ? std::span<const TSubprogramCodeRange>() : it->second;
    }
};

class FlowWorld : public ExprWorld {
public:
    FlowWorld() : FRunGuard(RunQueriesSlot(), Run2) {
        Run2.Structures = &Structures;
        Run2.Names[2] = "Unit2";
        SavedIntrinsics = IntrinsicRoutineVars;
        IntrinsicRoutineVars.fill(nullptr);
    }
    ~FlowWorld() { IntrinsicRoutineVars = SavedIntrinsics; }

    // A procedure of unit 2 whose body runs from line Begins to line Ends.
    template <class T = TPascalProcedure>
    T* Sub(std::string_view Name, TExpandedLine Begins, TExpandedLine Ends) {
        auto* s = Declare<T>(Name, Begins > 0 ? Begins - 1 : 0);
        s->SetCodeBeginsLoc(L(Begins));
        s->SetCodeEndsLoc(L(Ends));
        return s;
    }
    // Enters the subprogram in its module's list of subprograms with code (keep begin-line order).
    void WithCode(const TAbsSubprog* S) {
        Run2.Code[S->CodeBeginsLoc().GetModule()].push_back(
            {S->CodeBeginsLoc().GetLine(), S->CodeEndsLoc().GetLine(), S});
    }
    TPascalVariable* Local(std::string_view Name, TAbsSubprog* Owner,
                           TPascalKindOfType Kind = TPascalKindOfType::ktInt32) {
        auto* v = Declare<TPascalVariable>(Name, 1, TElementFlags::efLocal_Scope);
        v->SetSubProgOwner(Owner);
        v->SetPasTypeKind(Kind);
        return v;
    }

    // An if statement at line Start whose main block runs from MainStart to MainStop; with ElseStart
    // >= 0 an else block from ElseStart to Stop (sharing the line when ElseStart == MainStop).
    TIfStructure* If(TExpandedLine Start, TExpandedLine MainStart, TExpandedLine MainStop, TExpandedLine Stop,
                     TExpandedLine ElseStart = -1, TStructure* Parent = nullptr) {
        TIfStructure* s = Structures.New<TIfStructure>(L(Start), Parent);
        Register(s);
        s->MainBlock()->SetStartLoc(L(MainStart));
        s->MainBlock()->SetStopLoc(L(MainStop));
        if (ElseStart >= 0) s->CreateElseBlock(L(ElseStart), TTokenLineStatus::tsFirst);
        s->SetStopLoc(L(Stop));
        return s;
    }
    template <class T> T* Loop(TExpandedLine Start, TExpandedLine Stop, TStructure* Parent = nullptr) {
        T* s = Structures.New<T>(L(Start), Parent);
        Register(s);
        s->MainBlock()->SetStartLoc(L(Start + 1));
        s->SetStopLoc(L(Stop));
        return s;
    }
    // A try statement at Start; Except or Finally is the line of that keyword (-1 for none).
    TTryStructure* Try(TExpandedLine Start, TExpandedLine Except, TExpandedLine Finally, TExpandedLine Stop,
                       TStructure* Parent = nullptr) {
        TTryStructure* s = Structures.New<TTryStructure>(L(Start), Parent);
        Register(s);
        s->MainBlock()->SetStartLoc(L(Start + 1));
        s->SetExceptLine(Except);
        s->SetFinallyLine(Finally);
        s->SetStopLoc(L(Stop));
        return s;
    }
    // A case statement at Start with a label on each of the given lines, ending at Stop; with ElseLine
    // >= 0 an else part from that line.
    TCaseStructure* Case(TExpandedLine Start, const std::vector<TExpandedLine>& Labels, TExpandedLine Stop,
                         TExpandedLine ElseLine = -1, TStructure* Parent = nullptr) {
        TCaseStructure* s = Structures.New<TCaseStructure>(L(Start), Parent);
        Register(s);
        for (TExpandedLine line : Labels)
            s->AddLabel(L(line));
        if (ElseLine >= 0) s->CreateElseBlock(L(ElseLine), TTokenLineStatus::tsAlone);
        s->SetStopLoc(L(Stop));
        return s;
    }
    // After the structures are made: the per-module index ranges, as the run computes them.
    void Loaded() { Structures.LoadStructIndexa(); }

    // A reference of kinds at a line; the reference list is the element's own.
    static TRef& AddRef(TAbsBaseElement* E, TExpandedLine Line, TKindSet Kinds) {
        TRef r;
        r.Loc = L(Line);
        r.Kind = Kinds;
        E->Refs().Add(r);
        return E->Refs().GetList().back();
    }

    // The masks of the paths, each as a line per character, " E" / " H" / " R" for the path's end.
    static std::vector<std::string> Masks(const TCodePathList& Paths) {
        std::vector<std::string> out;
        for (const auto& p : Paths) {
            std::string s;
            for (TLineStatus st : p->ValidLines)
                s += "?x.fmec"[static_cast<int>(st)];
            if (p->HasExit) s += " E";
            if (p->HasHalt) s += " H";
            if (p->HasRaise) s += " R";
            out.push_back(s);
        }
        return out;
    }

    // Keeps an expression alive for the test (the expression manager owns them in a run).
    template <class T> TBaseExpression* Keep(std::unique_ptr<T> E) {
        TBaseExpression* raw = E.get();
        Expressions.push_back(std::move(E));
        return raw;
    }

    TCodeStructures Structures;
    FlowRun Run2;
    std::vector<std::unique_ptr<TBaseExpression>> Expressions;

private:
    void Register(TStructure* s) {
        if (TStrucBlock* parentBlock = s->ParentBlock()) parentBlock->AddChildStructure(s);
    }

    TScopedService<TRunQueries> FRunGuard;
    decltype(IntrinsicRoutineVars) SavedIntrinsics{};
};

} // namespace rux::test

/*
 * Checks the predicates that classify intrinsic routines: whether the first argument is read or
 * updated, whether a reference counts as safe, whether a routine yields an integer, and whether an
 * argument is created or freed. A test first calls Build for a target, which settles the entries
 * in IntrinsicRoutineVars, and then passes those entries or routines made as if by a source to the
 * predicates. Supports and FreeAndNil are recognised by name and unit instead, so tests for them
 * install FakeModules to supply the unit names.
 */
#include "engine/predefined/intrinsic_routines.h"

#include <gtest/gtest.h>

#include "engine/model/services/run_queries.h"
#include "engine/model/well_known_names.h"
#include "tests/predefined/predefined_world.h"

namespace rux {
namespace {

using CV = TCompilerVersion;
using IR = TIntrinsicRoutine;
using testing::PredefinedWorld;

// Module 2 is "System.SysUtils", module 3 "MySysUtilsHelpers", module 4 "Classes".
class FakeModules : public TRunQueries {
public:
    // The names separate an exact unit name from a mere substring: module 3 holds "SysUtils"
    // inside a longer name, module 4 not at all. An index outside 1 to 4 gives an empty name.
    std::string ModuleNameOfIndex(TModuleIndex module) const override {
        switch (module) {
        case 1:
            return "System";
        case 2:
            return "System.SysUtils";
        case 3:
            return "MySysUtilsHelpers";
        case 4:
            return "Classes";
        default:
            return {};
        }
    }
};

// Extends the predefined world with the well-known names and with helpers that make source
// routines and collect the kinds marked on an argument.
class IntrinsicRoutines : public PredefinedWorld {
protected:
    void SetUp() override {
        PredefinedWorld::SetUp();
        InternWellKnownNames([](std::string_view s) { return InternName(s); });
    }

    // The entry as the last Build left it; null where the target lacks the routine, as for
    // irFreeMem on D2007NET.
    TAbsElement* Var(IR r) const { return IntrinsicRoutineVar(r); }

    // A routine that a source declares, in module Module, with one parameter.
    TPascalProcedure* UserProc(std::string_view Name, TModuleIndex Module) {
        TPascalProcedure* p =
            TakePooledProcedure(Name, BuildLoc(Module, 10), TElementFlags::efInterfaced_Scope);
        TPascalParameter* x = TakePooledParameter("AObj", BuildLoc(Module, 10), TElementFlags::efLocal_Scope,
                                                  TElementFlags::efVar_Param);
        // The link is needed in both directions: MarkCreatedOrFreedArgument receives only the
        // parameter and depends on its owner, while AddParam lets Marked find the parameter from
        // the routine.
        x->SetSubProgOwner(p);
        p->AddParam(x);
        return p;
    }

    // Returns the kinds after marking. The set starts with kfVarParam, so a caller sees both what
    // was added and whether an existing kind survived. Routine must be a non-null subprogram,
    // because the cast checks nothing.
    static TKindSet Marked(const TAbsElement* Routine, int ParamIndex) {
        TKindSet kinds;
        kinds.Include(TKindType::kfVarParam);
        const auto* sub = static_cast<const TAbsSubprog*>(Routine);
        MarkCreatedOrFreedArgument(sub->GetParam(ParamIndex), kinds);
        return kinds;
    }
};

TEST_F(IntrinsicRoutines, ArgumentPredicatesLookAtTheFirstArgumentOnly) {
    Build(CV::D12Win64);
    // Positions count from zero, and -1 is refused just like a position past the first.
    EXPECT_TRUE(UpdatesFirstArgument(Var(IR::irInc), 0));
    EXPECT_FALSE(UpdatesFirstArgument(Var(IR::irInc), 1));
    EXPECT_FALSE(UpdatesFirstArgument(Var(IR::irInc), -1));
    EXPECT_TRUE(OnlyReadsFirstArgument(Var(IR::irBlockRead), 0));
    EXPECT_FALSE(OnlyReadsFirstArgument(Var(IR::irBlockRead), 1));
    EXPECT_FALSE(OnlyReadsFirstArgument(Var(IR::irInc), 0));
    // Dispose counts as only reading its argument, although the same argument is marked as freed
    // further down; the two questions are answered independently.
    EXPECT_TRUE(OnlyReadsFirstArgument(Var(IR::irDispose), 0));
    EXPECT_FALSE(UpdatesFirstArgument(Var(IR::irBlockRead), 0));
    // Totals over the whole table catch a routine that enters or leaves a set without being named
    // above. Null entries add nothing, since both predicates answer false for null.
    int updates = 0, reads = 0;
    for (TAbsElement* e : IntrinsicRoutineVars) {
        if (UpdatesFirstArgument(e, 0)) ++updates;
        if (OnlyReadsFirstArgument(e, 0)) ++reads;
    }
    EXPECT_EQ(updates, 12);
    EXPECT_EQ(reads, 28);
}

TEST_F(IntrinsicRoutines, IdentityNotName) {
    Build(CV::D12Win64);
    // Bears the intrinsic's name but is another element, so a comparison by name would give the
    // wrong answer here.
    TPascalProcedure* userInc = UserProc("Inc", 4);
    EXPECT_FALSE(IsIntrinsicInc(userInc));
    EXPECT_TRUE(IsIntrinsicInc(Var(IR::irInc)));
    EXPECT_TRUE(IsIntrinsicDec(Var(IR::irDec)));
    EXPECT_FALSE(IsIntrinsicDec(Var(IR::irInc)));
    // Nil answers false everywhere.
    EXPECT_FALSE(IsIntrinsicInc(nullptr));
    EXPECT_FALSE(IsIntrinsicDec(nullptr));
    EXPECT_FALSE(IsIntrinsicRoutine(nullptr));
    EXPECT_FALSE(OnlyReadsFirstArgument(nullptr, 0));
    EXPECT_FALSE(UpdatesFirstArgument(nullptr, 0));
    EXPECT_FALSE(CountsAsSafeReference(nullptr));
    EXPECT_FALSE(IsIntegerValuedIntrinsic(nullptr));
    TKindSet kinds;
    MarkCreatedOrFreedArgument(nullptr, kinds);
    EXPECT_TRUE(kinds.Empty());
}

TEST_F(IntrinsicRoutines, IsIntrinsicRoutineAndTheTwoReads) {
    Build(CV::D12Win32);
    // Being listed in TIntrinsicRoutine is not enough: Addr counts as a safe reference in the next
    // test, yet answers false here.
    EXPECT_FALSE(IsIntrinsicRoutine(Var(IR::irAddr)));
    EXPECT_FALSE(IsIntrinsicRoutine(Var(IR::irHalt)));
    EXPECT_FALSE(IsIntrinsicRoutine(Var(IR::irMove)));
    EXPECT_TRUE(IsIntrinsicRoutine(Var(IR::irAllocMem)));
    EXPECT_TRUE(IsIntrinsicRoutine(Var(IR::irGetMemory)));
    EXPECT_TRUE(IsIntrinsicRoutine(Var(IR::irBuiltInSin_2)));
    int n = 0;
    for (TAbsElement* e : IntrinsicRoutineVars)
        if (IsIntrinsicRoutine(e)) ++n;
    // The total belongs to this target; another one may leave entries null and so change it.
    EXPECT_EQ(n, 118);
    // Read has two rows; only the second (var Text) is the entry.
    TAbsElement* firstRead = Find(*Lists.ProcsList, "Read", 0);
    // The last argument of Find picks among rows of the same name, counted from 0.
    TAbsElement* secondRead = Find(*Lists.ProcsList, "Read", 1);
    EXPECT_FALSE(IsIntrinsicRoutine(firstRead));
    EXPECT_TRUE(IsIntrinsicRoutine(secondRead));
    EXPECT_EQ(secondRead, Var(IR::irRead));
}

TEST_F(IntrinsicRoutines, SafeReferencesAndIntegerValues) {
    Build(CV::D12Win64);
    for (IR r : {IR::irAddr, IR::irAssigned, IR::irGetMem, IR::irGetMemory, IR::irHigh, IR::irLength,
                 IR::irLow, IR::irSetLength_1, IR::irSetLength_2, IR::irSizeOf})
        EXPECT_TRUE(CountsAsSafeReference(Var(r))) << IntrinsicRoutineName(r);
    EXPECT_FALSE(CountsAsSafeReference(Var(IR::irInc)));
    // AllocMem passes IsIntrinsicRoutine above but is no safe reference, so neither answer can
    // stand in for the other.
    EXPECT_FALSE(CountsAsSafeReference(Var(IR::irAllocMem)));
    for (IR r : {IR::irHi, IR::irHigh, IR::irLength, IR::irLo, IR::irLow, IR::irOrd, IR::irSizeOf})
        EXPECT_TRUE(IsIntegerValuedIntrinsic(Var(r))) << IntrinsicRoutineName(r);
    // Assigned is a safe reference without an integer value, whereas High, Length, Low and SizeOf
    // belong to both sets.
    EXPECT_FALSE(IsIntegerValuedIntrinsic(Var(IR::irAssigned)));

    // Supports of a SysUtils unit, declared in the sources, is a safe reference; elsewhere it is not.
    FakeModules modules;
    // Puts the fake in the service slot for the lifetime of scoped. The fake is declared first so
    // that it is destroyed last.
    TScopedService<TRunQueries> scoped(RunQueriesSlot(), modules);
    // Makes a new element on each call, so the predefined flag and the generic parameter set below
    // affect one function and not the others.
    auto supports = [](TModuleIndex module) {
        return TakePooledFunction("Supports", BuildLoc(module, 3), TElementFlags::efInterfaced_Scope);
    };
    EXPECT_TRUE(CountsAsSafeReference(supports(2)));
    // "MySysUtilsHelpers" merely contains the unit name, which is not enough for Supports.
    // FreeAndNil is matched more loosely and accepts this same module.
    EXPECT_FALSE(CountsAsSafeReference(supports(3)));
    EXPECT_FALSE(CountsAsSafeReference(supports(4)));
    TPascalFunction* predefinedSupports = supports(2);
    predefinedSupports->SetPreDefined(true);
    EXPECT_FALSE(CountsAsSafeReference(predefinedSupports));
    EXPECT_FALSE(CountsAsSafeReference(UserProc("Supports", 2))) << "a procedure is no Supports function";
    EXPECT_TRUE(CountsAsSafeReference(
        TakePooledFunction("SUPPORTS", BuildLoc(2, 4), TElementFlags::efInterfaced_Scope)))
        << "the name in any case";
    TPascalFunction* genericSupports = supports(2);
    // A null entry will do, because the answer turns on there being a generic parameter and not on
    // what it is.
    genericSupports->AddGenericParam(nullptr);
    EXPECT_FALSE(CountsAsSafeReference(genericSupports)) << "a generic Supports<T> is another routine";
}

TEST_F(IntrinsicRoutines, CreatedAndFreedArguments) {
    Build(CV::D12Win64);
    EXPECT_TRUE(Marked(Var(IR::irFreeMem), 0).Contains(TKindType::kfFreed));
    // Only position 0 carries the effect; the same routine must mark nothing at position 1.
    EXPECT_FALSE(Marked(Var(IR::irFreeMem), 1).Contains(TKindType::kfFreed));
    EXPECT_TRUE(Marked(Var(IR::irGetMem), 0).Contains(TKindType::kfCreated));
    EXPECT_FALSE(Marked(Var(IR::irGetMem), 1).Contains(TKindType::kfCreated));
    EXPECT_TRUE(Marked(Var(IR::irNew), 0).Contains(TKindType::kfCreated));
    EXPECT_TRUE(Marked(Var(IR::irDispose), 0).Contains(TKindType::kfFreed));
    // At most one kind is added, and the kinds already there stay.
    const TKindSet k = Marked(Var(IR::irDispose), 0);
    EXPECT_TRUE(k.Contains(TKindType::kfVarParam));
    EXPECT_FALSE(k.Contains(TKindType::kfCreated));
    // Compares the whole set: Inc hands back the starting kind and nothing more.
    EXPECT_TRUE(Marked(Var(IR::irInc), 0) == TKindSet{TKindType::kfVarParam});

    // FreeAndNil frees its argument when its unit's name holds "SysUtils", in any letter case.
    FakeModules modules;
    TScopedService<TRunQueries> scoped(RunQueriesSlot(), modules);
    EXPECT_TRUE(Marked(UserProc("FreeAndNil", 2), 0).Contains(TKindType::kfFreed));
    EXPECT_TRUE(Marked(UserProc("freeandnil", 3), 0).Contains(TKindType::kfFreed));
    EXPECT_FALSE(Marked(UserProc("FreeAndNil", 4), 0).Contains(TKindType::kfFreed));
    // Unlike FreeAndNil, a source routine called FreeMem gains nothing from its name; the mark
    // belongs to the intrinsic element.
    EXPECT_FALSE(Marked(UserProc("FreeMem", 4), 0).Contains(TKindType::kfFreed));
    // A parameter without owner marks nothing.
    TPascalParameter* orphan =
        TakePooledParameter("P", BuildLoc(4, 1), TElementFlags::efLocal_Scope, TElementFlags::efVar_Param);
    TKindSet kinds;
    MarkCreatedOrFreedArgument(orphan, kinds);
    EXPECT_TRUE(kinds.Empty());
}

TEST_F(IntrinsicRoutines, TargetsWithoutTheRoutinesMarkNothing) {
    Build(CV::D2007NET);
    EXPECT_EQ(Var(IR::irFreeMem), nullptr);
    EXPECT_EQ(Var(IR::irGetMem), nullptr);
    EXPECT_EQ(Var(IR::irDispose), nullptr);
    EXPECT_TRUE(Marked(Var(IR::irNew), 0).Contains(TKindType::kfCreated));
    // The FreeMem entry is null for this target, and a source routine of that name must not take
    // its place.
    EXPECT_FALSE(Marked(UserProc("FreeMem", 4), 0).Contains(TKindType::kfFreed));
    // Closes the first run and opens another before the second Build, so the entries checked below
    // are those of D2006NET.
    EndRun();
    StartRun();
    Build(CV::D2006NET);
    int safe = 0;
    for (TAbsElement* e : *Lists.FuncsList)
        if (CountsAsSafeReference(e) || IsIntrinsicRoutine(e)) ++safe;
    EXPECT_EQ(safe, 0);
    // This target fills no entry at all, which leaves the predicates nothing to match.
    for (TAbsElement* e : IntrinsicRoutineVars)
        EXPECT_EQ(e, nullptr);
}

} // namespace
} // namespace rux

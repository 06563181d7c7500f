// Identifier lists with their counts, the record of twenty lists and the analysis globals.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/element_world.h"

namespace rux::test {

using EF = TElementFlags;
using PKT = TPascalKindOfType;
using KT = TKindType;
using ICQ = TIdCountQualifier;
using ICF = TIdCountFamily;

namespace {

void Record(TAbsBaseElement* E, TKindSet Kind) {
    TRef r;
    r.Loc = L(50);
    r.Kind = Kind;
    E->Refs().Add(r);
}

} // namespace

TEST(IdList, AppendingGrowthAndCompaction) {
    ElementWorld w;
    TIdList list;
    EXPECT_EQ(list.NumItems(), 0);
    EXPECT_EQ(list.Size(), 64);
    for (const TIdCountDef& d : TIdList::CountDefs())
        EXPECT_EQ(list.Count(d.Family, d.Qualifier), 0) << d.Name;
    std::vector<TPascalVariable*> vars;
    for (int i = 0; i < 65; ++i) {
        vars.push_back(w.Declare<TPascalVariable>("V", 1));
        list.AddId(vars.back());
        if (i == 63) {
            EXPECT_EQ(list.Size(), 64);
        }
    }
    EXPECT_EQ(list.Size(), 128);
    list.AddFirstId(vars[0]);
    EXPECT_EQ(list.NumItems(), 65);
    list.AddId(vars[0]);
    EXPECT_EQ(list.NumItems(), 66);
    EXPECT_EQ(list.CountByName("NumDeclared"), 66); // counted twice

    TIdList small;
    small.AddId(vars[0]);
    small.AddId(nullptr);
    small.AddId(vars[1]);
    small.AddId(nullptr);
    small.RemoveNilPointers();
    EXPECT_EQ(small.NumItems(), 2);
    EXPECT_EQ(small.GetListValue(1), vars[1]);
    small.SetListValue(0, nullptr);
    small.RemoveNilPointers();
    EXPECT_EQ(small.NumItems(), 1);
}

// Appending a run of elements at once leaves the list as appending them one by one: the same entries
// in the same order and the same storage length, from any start.
TEST(IdList, AppendingManyAtOnceGrowsAsOneByOne) {
    ElementWorld w;
    std::vector<TAbsElement*> vars;
    for (int i = 0; i < 300; ++i)
        vars.push_back(w.Declare<TPascalVariable>("V", 1));
    struct TCase {
        int Before, Added;
    };
    for (const TCase c : {TCase{0, 0},
                          {0, 1},
                          {0, 64},
                          {0, 65},
                          {10, 54},
                          {10, 55},
                          {63, 1},
                          {64, 1},
                          {0, 300},
                          {100, 200}}) {
        TIdList single, bulk;
        for (int i = 0; i < c.Before; ++i) {
            single.AddId(vars[static_cast<std::size_t>(i)]);
            bulk.AddId(vars[static_cast<std::size_t>(i)]);
        }
        const std::span<TAbsElement* const> added(vars.data() + c.Before, static_cast<std::size_t>(c.Added));
        for (TAbsElement* e : added)
            single.AddId(e);
        bulk.AddIds(added);
        EXPECT_EQ(bulk.Size(), single.Size()) << c.Before << " + " << c.Added;
        ASSERT_EQ(bulk.NumItems(), single.NumItems()) << c.Before << " + " << c.Added;
        for (int i = 0; i < bulk.NumItems(); ++i)
            EXPECT_EQ(bulk.GetListValue(i), single.GetListValue(i));
    }
}

TEST(IdList, TheNamedCountsAreComplete) {
    std::set<std::string_view> names;
    for (const TIdCountDef& d : TIdList::CountDefs())
        names.insert(d.Name);
    EXPECT_EQ(names.size(), 170u);
    TIdList list;
    EXPECT_EQ(list.CountByName("NumTypeClassLocal"), -1); // class types have no local count
    EXPECT_EQ(list.CountByName("NumUnusedOwnerIsObject"), 0);
}

TEST(IdList, CountsOfElements) {
    ElementWorld w;
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto make = [&](auto* e, EF scope) {
        e->SetScope(scope);
        return e;
    };
    struct Case {
        const char* Count;
        int Expected;
    };
    TIdList list;
    // A declared variable, interfaced, of kind WideChar (no type group).
    auto* wide = make(w.Declare<TPascalVariable>("W", 1), EF::efInterfaced_Scope);
    wide->SetPasTypeKind(PKT::ktWideChar);
    // An interfaced value parameter.
    auto* param = make(w.Declare<TPascalParameter>("P", 1), EF::efInterfaced_Scope);
    param->SetParamType(EF::efValue_Param);
    // A const parameter that is set but never read, a var parameter that is set and never read.
    auto* constParam = make(w.Declare<TPascalParameter>("C", 1), EF::efLocal_Scope);
    constParam->SetParamType(EF::efConst_Param);
    Record(constParam, Kinds({KT::kfSet}));
    auto* varParam = make(w.Declare<TPascalParameter>("V", 1), EF::efLocal_Scope);
    varParam->SetParamType(EF::efVar_Param);
    Record(varParam, Kinds({KT::kfSet}));
    // A subprogram (no typed element) with only a set reference.
    auto* proc = make(w.Declare<TPascalProcedure>("Proc", 1), EF::efModuleGlobal_Scope);
    Record(proc, Kinds({KT::kfSet}));
    // A class field without references, and one that is read.
    auto* unusedField = make(w.Declare<TPascalField>("F1", 1), EF::efModuleGlobal_Scope);
    unusedField->SetOwner(cls);
    auto* readField = make(w.Declare<TPascalField>("F2", 1), EF::efModuleGlobal_Scope);
    readField->SetOwner(cls);
    Record(readField, Kinds({KT::kfRead}));
    // A class type of the undefined kind, and an element that is not declared.
    auto* undefinedClass = make(w.Declare<TPascalType>("TFwd", 1), EF::efInterfaced_Scope);
    undefinedClass->SetPasTypeKind(PKT::ktClassUndefined);
    auto* predefined = w.Make<TPascalVariable>("Sys", L(0, 1), EF::efSystem_Scope);
    for (TAbsElement* e : std::initializer_list<TAbsElement*>{
             wide, param, constParam, varParam, proc, unusedField, readField, undefinedClass, predefined})
        list.AddId(e);

    const Case cases[] = {
        {"NumDeclared", 8},
        {"NumInterfaced", 3},
        {"NumGlobal", 6},
        {"NumLocal", 2},
        {"NumValueParamsInterfaced", 1},
        {"NumValueParamsGlobal", 0},
        {"NumUnusedConstParams", 1},
        {"NumUnusedVarParams", 0},
        {"NumTypeSimple", 6}, // the procedure, the parameters and the fields, all of unknown kind
        {"NumTypeClass", 0},
        {"NumUnusedOwnerIsClass", 1},
        {"NumDeclaredOwnerIsClass", 2},
        {"NumUnused", 5}, // W, P, the procedure, F1 and TFwd
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.CountByName(c.Count), c.Expected) << c.Count;
    EXPECT_EQ(list.GetNumUnusedOwnerIsClass(), 1);
}

TEST(IdentifierLists, InitializeAndFinalize) {
    TIdentifierLists ids;
    EXPECT_FALSE(ids.Initialized());
    ids.Initialize();
    EXPECT_TRUE(ids.Initialized());
    EXPECT_EQ(ids.ThirdPartyIds->NumItems(), 0);
    ids.Finalize();
    EXPECT_FALSE(ids.Initialized());
    EXPECT_EQ(ids.ThirdPartyIds, nullptr);
    ids.Finalize();
}

TEST(AnalysisGlobals, FreshStateAndAliases) {
    ElementWorld w;
    TAnalysisGlobals g;
    EXPECT_TRUE(g.AllIds().Initialized());
    EXPECT_FALSE(g.AfterParsing() || g.BreakOnMissingInc() || g.CompleteParsing() || g.SuppressedLines());
    EXPECT_EQ(g.SearchedStringsRef(), nullptr);
    EXPECT_EQ(g.Compiler(), TCompilerVersion::BP7);
    g.StringsFound()->Add("b");
    g.StringsFound()->Add("a");
    g.StringsFound()->Add("b");
    EXPECT_EQ(g.StringsFound()->Count(), 2);
    EXPECT_EQ(g.StringsFound()->Get(0), "a");
    g.OldUnitAliases()->Add("wintypes");
    g.NewUnitAliases()->Add("Windows");
    EXPECT_EQ(g.ResolveUnitAlias("WinTypes"), "Windows");
    EXPECT_EQ(g.ResolveUnitAlias("SysUtils"), "SysUtils");
}

TEST(AnalysisGlobals, ElementFactsAnswerWhileARunExists) {
    ElementFactsSlot().Install(nullptr);
    const TElementFacts& before = ElementFacts();
    {
        ElementWorld w;
        auto* f = w.Declare<TPascalFunction>("F", 1);
        EXPECT_TRUE(ElementFacts().IsFunction(f));
        EXPECT_FALSE(ElementFacts().IsParameter(f));
    }
    EXPECT_EQ(&ElementFacts(), &before);
}

} // namespace rux::test

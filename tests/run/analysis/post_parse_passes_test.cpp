// The post-parse passes on small element worlds taken from the element pools, as the parser would leave
// them: class hierarchies, references through class references, instances and their owners.
#include "engine/run/analysis/post_parse_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/model/elements/module_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/code_structures.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/kept_predefined.h"
#include "engine/run/analysis/code_handler.h"
#include "engine/run/analysis/parsed_lines.h"
#include "foundation/string_table.h"
#include "tests/support/parse_run_state.h"

namespace rux {
namespace {

using EF = TElementFlags;
using KT = TKindType;
using IL = TIdentifierLists;
using TListField = std::unique_ptr<TIdList> TIdentifierLists::*;

// Module indexes are plain numbers in these tests: Class and Method declare everything in module
// 2, and 3 serves as some other module.
TLoc At(TModuleIndex Module, TExpandedLine Line) {
    TLoc loc;
    loc.SetModuleLine(Module, Line);
    return loc;
}

TRef Ref(TLoc Loc, std::initializer_list<KT> Kinds) {
    TRef r;
    r.Loc = Loc;
    r.Kind = TKindSet(Kinds);
    return r;
}

// A run's globals, string tables and element pools, without a project.
class PostParsePasses : public ::testing::Test {
protected:
    // The pools must exist before any element is taken from them, so they are set up here and not
    // in a test.
    PostParsePasses() : FHandler(false, nullptr, nullptr, AddParsedLines, true) {
        FHandler.Globals().SetCompiler(TCompilerVersion::D12Win64);
        SetUpElementPools();
    }
    // The destructor's body runs before FHandler is destroyed, so the pools are released while the
    // handler and its lists still exist.
    ~PostParsePasses() override { ReleaseElementPools(); }

    TIdentifierLists& Ids() { return FHandler.Globals().AllIds(); }

    // Makes a declared class as the parser would leave it. For a type the owner is its ancestor,
    // not the type around it, which SetNestedOuter sets. The element belongs to the pool, so no
    // caller frees it, and it joins TypesList because the passes see only what the lists hold.
    TPascalType* Class(std::string_view Name, TPascalType* Ancestor, TExpandedLine Line) {
        TPascalType* t =
            TakePooledType(Name, At(2, Line), EF::efInterfaced_Scope, TPascalKindOfType::ktClass);
        t->SetDeclared(true);
        if (Ancestor) t->SetOwner(Ancestor);
        Ids().TypesList->AddId(t);
        return t;
    }
    // For a method the owner is its class. Methods enter StrucProcsList in the order of the calls,
    // and MarkOverridingNamesakesUsed depends on that order, so calls in a test cannot be
    // rearranged freely.
    TPascalStrucProcedure* Method(std::string_view Name, TPascalType* Owner, TExpandedLine Line,
                                  EF ClassScope = EF::efPublic_Member) {
        TPascalStrucProcedure* m =
            TakePooledStrucProcedure(Name, At(2, Line), EF::efInterfaced_Scope, false, ClassScope);
        m->SetDeclared(true);
        m->SetOwner(Owner);
        Ids().StrucProcsList->AddId(m);
        return m;
    }

    TCodeHandler FHandler;
};

// Three things must hold together: the name Execute, the override directive and TThread among the
// ancestors. The second method lacks the directive, the third the ancestor, and neither may be
// marked.
TEST_F(PostParsePasses, ThreadExecuteThatOverridesIsPossiblyUsed) {
    TPascalType* thread = Class("TThread", nullptr, 1);
    TPascalType* worker = Class("TWorker", thread, 10);
    TPascalType* other = Class("TOther", nullptr, 20);
    TPascalStrucProcedure* overriding = Method("Execute", worker, 11);
    overriding->SetDirective(TDirective::pdOverride, true);
    TPascalStrucProcedure* plain = Method("Execute", worker, 12);
    TPascalStrucProcedure* unrelated = Method("Execute", other, 21);
    unrelated->SetDirective(TDirective::pdOverride, true);

    MarkThreadExecuteUsed(Ids());
    EXPECT_TRUE(overriding->PossiblyUsed());
    EXPECT_FALSE(plain->PossiblyUsed());
    EXPECT_FALSE(unrelated->PossiblyUsed());
}

// Two passes treat the same hierarchy differently. ShareClassReferenceRefs copies references made
// through a class reference to namesakes in descendants but leaves strict private ones out;
// MarkDescendantNamesakesUsed marks the strict private one as well. A namesake in an unrelated
// class gets nothing from either.
TEST_F(PostParsePasses, ClassReferenceUsesReachDescendantNamesakes) {
    TPascalType* base = Class("TBase", nullptr, 1);
    TPascalType* derived = Class("TDerived", base, 10);
    TPascalType* hidden = Class("THidden", base, 20);
    TPascalType* unrelated = Class("TUnrelated", nullptr, 30);
    TPascalStrucProcedure* p = Method("Make", base, 2);
    TPascalStrucProcedure* q = Method("Make", derived, 11);
    TPascalStrucProcedure* strict = Method("Make", hidden, 21, EF::efStrictPrivate_Member);
    TPascalStrucProcedure* other = Method("Make", unrelated, 31);
    p->Refs().Add(Ref(At(3, 40), {KT::kfRead, KT::kfClassRef}));
    p->Refs().Add(Ref(At(3, 41), {KT::kfRead}));

    ShareClassReferenceRefs(Ids());
    ASSERT_NE(q->RefsOrNil(), nullptr);
    ASSERT_EQ(q->RefsOrNil()->Count(), 1);
    EXPECT_EQ((*q->RefsOrNil())[0].Loc, At(3, 40));
    // RefsOrNil gives null for an element without references, so this also shows that the pass
    // created no empty list.
    EXPECT_EQ(strict->RefsOrNil(), nullptr);
    EXPECT_EQ(other->RefsOrNil(), nullptr);

    MarkDescendantNamesakesUsed(Ids());
    EXPECT_TRUE(q->PossiblyUsed());
    EXPECT_TRUE(strict->PossiblyUsed());
    EXPECT_FALSE(other->PossiblyUsed());
    // The base method itself is not marked; the pass is about its namesakes further down.
    EXPECT_FALSE(p->PossiblyUsed());
}

TEST_F(PostParsePasses, ReadsOfVirtualMethodsInsideTheirClassReachTheOverrides) {
    TPascalType* base = Class("TBase", nullptr, 1);
    TPascalType* derived = Class("TDerived", base, 10);
    TPascalStrucProcedure* p = Method("Paint", base, 2);
    p->SetDirective(TDirective::pdVirtual, true);
    TPascalStrucProcedure* caller = Method("Refresh", base, 3);
    caller->SetCodeBeginsLoc(At(2, 45));
    caller->SetCodeEndsLoc(At(2, 55));
    TPascalStrucProcedure* q = Method("Paint", derived, 11);
    q->SetDirective(TDirective::pdOverride, true);
    TPascalStrucProcedure* hides = Method("Paint", derived, 12); // a namesake that does not override
    TPascalStrucProcedure* abstract = Method("Draw", base, 4);
    abstract->SetDirective(TDirective::pdAbstractMethod, true);
    // The abstract method is given a reference and is expected to have none after the pass, which
    // takes it away.
    abstract->Refs().Add(Ref(At(2, 70), {KT::kfRead}));
    p->Refs().Add(Ref(At(2, 50), {KT::kfRead})); // inside Refresh
    p->Refs().Add(Ref(At(2, 80), {KT::kfRead})); // outside every method of TBase
    p->Refs().Add(Ref(At(3, 50), {KT::kfRead})); // another module

    ShareOverrideReads(Ids());
    ASSERT_NE(q->RefsOrNil(), nullptr);
    ASSERT_EQ(q->RefsOrNil()->Count(), 1);
    EXPECT_EQ((*q->RefsOrNil())[0].Loc, At(2, 50));
    EXPECT_EQ(hides->RefsOrNil(), nullptr);
    EXPECT_EQ(abstract->RefsOrNil(), nullptr);
    // References are copied to the override, not moved: the virtual method keeps all three.
    EXPECT_EQ(p->RefsOrNil()->Count(), 3);
}

// The result depends on the position in the list. TLeaf descends from TDerived and that from
// TBase. The entries are 0 Paint of TDerived (virtual), 1 Paint of TBase, 2 and 3 Paint of TLeaf,
// 4 Draw of TBase, 5 Draw of TLeaf, 6 Draw of TDerived (virtual). Seen from a virtual method,
// later entries count only in descendants and earlier ones only in ancestors, which leaves 2 and 4
// marked.
TEST_F(PostParsePasses, OverridingNamesakesOfVirtualMethodsArePossiblyUsed) {
    TPascalType* base = Class("TBase", nullptr, 1);
    TPascalType* derived = Class("TDerived", base, 10);
    TPascalType* leaf = Class("TLeaf", derived, 20);
    TPascalStrucProcedure* inDerived = Method("Paint", derived, 11);
    inDerived->SetDirective(TDirective::pdVirtual, true);
    TPascalStrucProcedure* inBase = Method("Paint", base, 2);
    inBase->SetDirective(TDirective::pdOverride, true);
    TPascalStrucProcedure* inLeaf = Method("Paint", leaf, 21);
    inLeaf->SetDirective(TDirective::pdOverride, true);
    // Same class and name as the method before it, but without the override directive, so it must
    // stay unmarked.
    TPascalStrucProcedure* notOverriding = Method("Paint", leaf, 22);
    // An earlier namesake in an ancestor, and an earlier one in a descendant.
    TPascalStrucProcedure* drawInBase = Method("Draw", base, 3);
    drawInBase->SetDirective(TDirective::pdOverride, true);
    TPascalStrucProcedure* drawInLeaf = Method("Draw", leaf, 23);
    drawInLeaf->SetDirective(TDirective::pdOverride, true);
    TPascalStrucProcedure* drawInDerived = Method("Draw", derived, 12);
    // The virtual Draw comes last, so both other Draw methods are earlier entries and only the one
    // in the ancestor TBase counts.
    drawInDerived->SetDirective(TDirective::pdVirtual, true);

    MarkOverridingNamesakesUsed(Ids());
    EXPECT_TRUE(inLeaf->PossiblyUsed());  // a later namesake in a descendant
    EXPECT_FALSE(inBase->PossiblyUsed()); // later in the list: only descendants are looked for there
    EXPECT_FALSE(notOverriding->PossiblyUsed());
    EXPECT_FALSE(inDerived->PossiblyUsed());
    EXPECT_TRUE(drawInBase->PossiblyUsed());  // earlier in the list: ancestors are looked for there
    EXPECT_FALSE(drawInLeaf->PossiblyUsed()); // and only ancestors
    EXPECT_FALSE(drawInDerived->PossiblyUsed());
}

TEST_F(PostParsePasses, MethodsOfClassesThatNameAnUnknownInterfaceArePossiblyUsed) {
    TPascalType* unknown = Class("IUnknownHere", nullptr, 1);
    // Class marks what it makes as declared; taking that back is what makes the interface unknown
    // to the pass.
    unknown->SetDeclared(false);
    TPascalType* known = Class("IKnown", nullptr, 2);
    TPascalType* a = Class("TA", nullptr, 10);
    a->AddInterface(unknown);
    TPascalType* b = Class("TB", nullptr, 20);
    b->AddInterface(known);
    // A class without interfaces is the third case beside an unknown and a known one, and its
    // method must stay unmarked.
    TPascalType* c = Class("TC", nullptr, 30);
    // A class's methods in a row, and again after another class's.
    TPascalStrucProcedure* a1 = Method("One", a, 11);
    TPascalStrucProcedure* a2 = Method("Two", a, 12);
    TPascalStrucProcedure* b1 = Method("One", b, 21);
    TPascalStrucProcedure* b2 = Method("Two", b, 22);
    // Back to TA after two methods of TB: the answer has to follow the method's owner, so a result
    // remembered for the preceding class must not be reused here.
    TPascalStrucProcedure* a3 = Method("Three", a, 13);
    TPascalStrucProcedure* c1 = Method("One", c, 31);

    MarkUnknownInterfaceImplementersUsed(Ids());
    for (TPascalStrucProcedure* m : {a1, a2, a3})
        EXPECT_TRUE(m->PossiblyUsed()) << m->Name();
    for (TPascalStrucProcedure* m : {b1, b2, c1})
        EXPECT_FALSE(m->PossiblyUsed()) << m->Name();
}

// One element stands for each outcome: a declared global is kept, a local is dropped unless locals
// are shown, an undeclared predefined one moves to the separate vector, and an undeclared one that
// is not predefined vanishes from both.
TEST_F(PostParsePasses, FilterKeepsReportedDeclarations) {
    TPascalType* type = Class("TShown", nullptr, 1);
    TPascalVariable* global = TakePooledVariable("Count", At(2, 5), EF::efModuleGlobal_Scope);
    global->SetDeclared(true);
    TPascalVariable* local = TakePooledVariable("I", At(2, 6), EF::efLocal_Scope);
    local->SetDeclared(true);
    TPascalVariable* system = TakePooledVariable("IsConsole", TLoc{}, EF::efSystem_Scope);
    system->SetDeclared(false);
    system->SetPreDefined(true);
    TPascalVariable* undeclared = TakePooledVariable("Ghost", At(2, 7), EF::efModuleGlobal_Scope);
    undeclared->SetDeclared(false);
    for (TAbsElement* e : {static_cast<TAbsElement*>(global), static_cast<TAbsElement*>(local),
                           static_cast<TAbsElement*>(system), static_cast<TAbsElement*>(undeclared)})
        Ids().VarsList->AddId(e);
    TModule* module = TakePooledModule("Main", At(2, 0), EF::efUnit_Module);
    module->SetDeclared(true);
    // An undeclared module goes from ModulesList in the same way as an undeclared variable goes
    // from VarsList.
    TModule* missing = TakePooledModule("Lost", TLoc{}, EF::efUnit_Module);
    missing->SetDeclared(false);
    Ids().ModulesList->AddId(module);
    Ids().ModulesList->AddId(missing);

    std::vector<TAbsElement*> predefined;
    FilterAcceptedIds(Ids(), false, false, predefined);
    // Whole vectors are compared, so an extra entry, a missing one or a null left in the list
    // would show.
    EXPECT_EQ(std::vector<TAbsElement*>(Ids().VarsList->begin(), Ids().VarsList->end()),
              std::vector<TAbsElement*>{global});
    EXPECT_EQ(std::vector<TAbsElement*>(Ids().ModulesList->begin(), Ids().ModulesList->end()),
              std::vector<TAbsElement*>{module});
    EXPECT_EQ(Ids().TypesList->NumItems(), 1);
    EXPECT_EQ(predefined, std::vector<TAbsElement*>{system});
    EXPECT_EQ(PredefinedIdentifiersByName(predefined).count("isconsole"), 1u); // by name, ignoring case
    (void)type;

    // The first filter removed the local from the list, so it has to be added again before the
    // second call, which now keeps it beside the global.
    Ids().VarsList->AddId(local);
    FilterAcceptedIds(Ids(), true, false, predefined);
    EXPECT_EQ(Ids().VarsList->NumItems(), 2); // local identifiers shown
}

TEST_F(PostParsePasses, GenericInstancesAreNotReported) {
    TPascalType* list = Class("TList", nullptr, 1);
    TPascalType* instance = Class("TList", nullptr, 2);
    // The instance has the same name as the template; its generic argument is all that tells the
    // two apart here.
    instance->AddGenericArg(list);
    TPascalStrucProcedure* ofTemplate = Method("Add", list, 3);
    TPascalStrucProcedure* ofInstance = Method("Add", instance, 4);
    TPascalProcedure* genericCall = TakePooledProcedure("Swap", At(2, 5), EF::efModuleGlobal_Scope);
    // A subprogram can be an instance on its own account, without an owner: an argument of its own
    // is enough for it to be removed.
    genericCall->AddGenericArg(list);
    Ids().ProcsList->AddId(genericCall);

    RemoveGenericInstances(Ids());
    // The method of the template stays, the one of the instance goes, although neither method has
    // arguments itself; the decision comes from the owner.
    EXPECT_EQ(std::vector<TAbsElement*>(Ids().StrucProcsList->begin(), Ids().StrucProcsList->end()),
              std::vector<TAbsElement*>{ofTemplate});
    EXPECT_EQ(Ids().ProcsList->NumItems(), 0);
    (void)ofInstance;
}

// A generic type is keyed by its parameters' names after the parse, not by their number: two types
// of one name and count but other parameters differ then; a nested one is found in its outer type by
// the new key; a type without generic parameters keeps its key.
TEST_F(PostParsePasses, GenericTypesTakeTheKeyOfTheirFullName) {
    TPascalType* t = Class("T", nullptr, 1);
    TPascalType* key = Class("TKey", nullptr, 1);
    TPascalType* value = Class("TValue", nullptr, 1);
    // Builds a type with both its parameter count and its parameters. The count gives the key used
    // during the parse, such as "tlist<1>"; the parameters give the one after it, such as
    // "tlist<t>".
    auto generic = [&](std::string_view Name, std::initializer_list<TPascalType*> Params,
                       TExpandedLine Line) {
        TPascalType* type = Class(Name, nullptr, Line);
        type->SetNumGenericParams(static_cast<std::int32_t>(Params.size()));
        for (TPascalType* p : Params)
            type->AddGenericParam(p);
        return type;
    };
    TPascalType* list = generic("TList", {t}, 2);
    TPascalType* pair = generic("TPair", {key, value}, 3);
    // Two parameters like the pair above, so both have one key before the pass; the first
    // parameter differs, which separates them afterwards.
    TPascalType* otherPair = generic("TPair", {t, value}, 4);
    TPascalType* outer = Class("TOuter", nullptr, 5);
    TPascalType* inner = generic("TInner", {t}, 6);
    inner->SetNestedOuter(outer);
    TPascalType* plain = Class("TPlain", nullptr, 7);
    EXPECT_EQ(list->NameKey(), KeyOfName("tlist<1>"));
    EXPECT_EQ(pair->NameKey(), otherPair->NameKey());
    // Saved before the pass, to show that a type without generic parameters comes out with the key
    // it had.
    const std::int32_t plainKey = plain->NameKey();

    RekeyGenericTypes(Ids());
    EXPECT_EQ(list->NameKey(), KeyOfName("tlist<t>"));
    EXPECT_EQ(pair->NameKey(), KeyOfName("tpair<tkey,tvalue>"));
    EXPECT_EQ(otherPair->NameKey(), KeyOfName("tpair<t,tvalue>"));
    EXPECT_EQ(plain->NameKey(), plainKey);
    // The outer type must find the member under its new key, so changing the nested type's key
    // alone would not be enough.
    EXPECT_EQ(outer->GetTypeMember(KeyOfName("tinner<t>"), nullptr, {}, true, -1, false), inner);
    // The name reads as before: by the count while the parse goes on, by the parameters after it.
    EXPECT_EQ(list->Name(), "TList<1>");
    // Name depends on this flag of the run and not on the key: the keys have changed already, yet
    // the name still showed the count above. The flag is put back after the check.
    FHandler.Globals().SetAfterParsing(true);
    EXPECT_EQ(pair->Name(), "TPair<TKey,TValue>");
    FHandler.Globals().SetAfterParsing(false);
}

// A field instance's references belong to its variable too. The pass hands them to the owner in
// line order, leaving out those the owner already has and those marked implicit.
TEST_F(PostParsePasses, InstanceReferencesReachTheirVariables) {
    TPascalVariable* record = TakePooledVariable("R", At(2, 1), EF::efModuleGlobal_Scope);
    TPascalFieldInstance* field = TakePooledFieldInstance("X", At(2, 1), EF::efModuleGlobal_Scope);
    field->SetOwner(record);
    Ids().FieldInstancesList->AddId(field);
    record->Refs().Add(Ref(At(2, 50), {KT::kfRead}));
    // An earlier line than the one the record already has, so appending it at the end would break
    // the order of the list.
    field->Refs().Add(Ref(At(2, 40), {KT::kfSet}));
    field->Refs().Add(Ref(At(2, 50), {KT::kfRead}));
    field->Refs().Add(Ref(At(2, 60), {KT::kfRead, KT::kfImplicit}));

    PropagateInstanceRefs(Ids());
    const TRefList& refs = *record->RefsOrNil();
    ASSERT_EQ(refs.Count(), 2);        // the one at line 50 was there, the implicit one is not passed on
    EXPECT_EQ(refs[0].Loc, At(2, 40)); // inserted in line order
    EXPECT_TRUE(refs[0].IsSet());
    EXPECT_EQ(refs[1].Loc, At(2, 50));

    // The record is not in VarsList yet, so this call does not reach it through that list; the
    // second call, after it was added, must leave each reference with its position in the list.
    OrderAssignmentRefs(Ids());
    Ids().VarsList->AddId(record);
    OrderAssignmentRefs(Ids());
    EXPECT_EQ(refs[0].IndexInList, 0);
    EXPECT_EQ(refs[1].IndexInList, 1);
}

// One entry is spread over three parallel lists, for location, object and unit names. Whatever
// drops an entry must remove the same index from all three, or the rest no longer match.
TEST_F(PostParsePasses, AmbiguousUnitReferencesWithoutModuleAreDropped) {
    TCodeStructures& s = FHandler.Structures();
    s.AmbiguousUnitRefLoc.AddLocation(At(2, 3));
    s.AmbiguousUnitRefObj.push_back(nullptr);
    s.AmbiguousUnitRefUnits.push_back("SysUtils, Windows");
    // An empty location names no module, so this entry goes even with suppression off, as the call
    // below passes false.
    s.AmbiguousUnitRefLoc.AddLocation(TLoc{});
    s.AmbiguousUnitRefObj.push_back(nullptr);
    s.AmbiguousUnitRefUnits.push_back("Classes");
    DropSuppressedAmbiguousUnitRefs(s, false);
    ASSERT_EQ(s.AmbiguousUnitRefLoc.Count(), 1);
    EXPECT_EQ(s.AmbiguousUnitRefUnits, std::vector<std::string>{"SysUtils, Windows"});

    s.AmbiguousUnitRefUnits[0] = "SysUtils, ";
    DropSuppressedAmbiguousUnitRefs(s, true); // an unfinished unit list goes with suppression on
    EXPECT_EQ(s.AmbiguousUnitRefLoc.Count(), 0);
    EXPECT_TRUE(s.AmbiguousUnitRefUnits.empty());
}

// A run that took the kept predefined elements back answers for them as saved for the kept set, unless
// it changed the name or the predefined or declared flag of one of them, or took one out of its list;
// either way the collection of third-party identifiers and the filter answer as over a copy of the lists
// (which they walk entry by entry), with the run's own elements after the kept ones.
TEST_F(PostParsePasses, FilterAnswersForTheKeptPredefinedElementsAsTheWalk) {
    // One change to the kept elements, with the expectation whether the answer saved for them may
    // still be used. Change is a plain function pointer, so the lambdas cannot capture anything
    // and work on the lists they are given.
    struct TCase {
        const char* What;
        void (*Change)(TIdentifierLists&);
        bool Saved; // the saved answer applies
    };
    const TCase cases[] = {
        {"nothing changed", [](TIdentifierLists&) {}, true},
        {"a kept function written",
         [](TIdentifierLists& Lists) {
             // The possibly-used flag is not among the properties the saved answer rests on, so
             // that answer still applies after this write.
             static_cast<TAbsBaseElement*>(Lists.FuncsList->GetListValue(1))->SetPossiblyUsed(true);
         },
         true},
        {"a kept function renamed to the generic placeholder",
         [](TIdentifierLists& Lists) { Lists.FuncsList->GetListValue(1)->SetName("T"); }, false},
        {"a kept variable no longer predefined",
         [](TIdentifierLists& Lists) { Lists.VarsList->GetListValue(0)->SetPreDefined(false); }, false},
        {"a kept function taken out of its list",
         [](TIdentifierLists& Lists) {
             // Removal takes two steps: the entry is set to null and the list is then closed up,
             // which shifts the kept elements behind it.
             Lists.FuncsList->SetListValue(0, nullptr);
             Lists.FuncsList->RemoveNilPointers();
         },
         false},
        {"a kept constant declared in an interface",
         [](TIdentifierLists& Lists) {
             TAbsElement* e = Lists.ConstsList->GetListValue(0);
             e->SetDeclared(true);
             e->SetScope(EF::efInterfaced_Scope);
         },
         false},
    };
    // The same table drives the copying of the lists and the comparison at the end. A list missing
    // here would be empty in the copy and would not be compared either.
    const TListField compared[] = {
        &IL::ConstsList,       &IL::ModulesList,     &IL::TypesList,      &IL::ModuleBlocksList,
        &IL::FuncsList,        &IL::ProcsList,       &IL::StrucProcsList, &IL::StrucFuncsList,
        &IL::ConstructorsList, &IL::DestructorsList, &IL::OperatorsList,  &IL::VarsList,
        &IL::FieldsList,       &IL::PropsList,       &IL::ParamsList,     &IL::ThirdPartyIds};
    // Starts without a kept set left by an earlier test, so that run 0 has to build it.
    DropKeptPredefined();
    // The counter goes on across tests, so only the difference from this value is checked.
    const std::uint64_t takeBacks = KeptPredefinedTakeBacks();
    // The first run builds the kept set; each case runs twice, changing only in the first run, so that
    // the second one meets the kept elements as built again.
    for (int run = 0; run <= 2 * static_cast<int>(std::size(cases)); ++run) {
        // Run 0 and run 1 use case 0, and from there each case has an odd run with the change and
        // an even one without it: run 3 gives (3 - 1) / 2 = 1 and changes, run 4 gives 1 and does
        // not.
        const TCase& c = cases[static_cast<std::size_t>(std::max(run - 1, 0)) / 2];
        SCOPED_TRACE(std::to_string(run) + ": " + c.What);
        rux::testing::BeginRunOverKeptElements(run == 0);
        TIdentifierLists lists;
        lists.Initialize();
        TakePredefinedIdentifiers(lists, TCompilerVersion::D12Win64);
        // The cases reach for function 1 and variable 0, so the lists must be long enough before a
        // change is applied.
        ASSERT_GT(lists.FuncsList->NumItems(), 1);
        ASSERT_GT(lists.VarsList->NumItems(), 0);
        const bool changed = run % 2 == 1;
        if (changed) c.Change(lists);
        TPascalVariable* global = TakePooledVariable("Count", At(2, 5), EF::efModuleGlobal_Scope);
        global->SetDeclared(true);
        // A predefined element of the run itself, behind the kept ones. The saved answer does not
        // cover it, so the filter still has to look at the entries after the kept part; the count
        // below expects it once.
        TPascalVariable* own = TakePooledVariable("IsConsole", TLoc{}, EF::efSystem_Scope);
        own->SetPreDefined(true);
        lists.VarsList->AddId(global);
        lists.VarsList->AddId(own);
        TPascalFunction* function = TakePooledFunction("Own", At(2, 6), EF::efModuleGlobal_Scope);
        function->SetDeclared(true);
        lists.FuncsList->AddId(function);
        TModule* module = TakePooledModule("Main", At(2, 0), EF::efUnit_Module);
        module->SetDeclared(true);
        lists.ModulesList->AddId(module);
        // Declared in an interface and without a module, this constant has to turn up once among
        // the third-party identifiers, whichever way the kept part is answered.
        TPascalConstant* exported =
            TakePooledConstant("Shared", TLoc{}, EF::efInterfaced_Scope, TPascalKindOfType::ktUnknown);
        exported->SetDeclared(true);
        lists.ConstsList->AddId(exported);

        // The copy has the same element pointers in lists of its own. It is made after the change
        // and before any pass, so both start from equal contents.
        TIdentifierLists walked;
        walked.Initialize();
        for (const TListField field : compared)
            (walked.*field)->AddIds((lists.*field)->Items());
        // The real list has a usable kept part unless this run made a change that rules the saved
        // answer out. The copy has none in any run, so it serves as the reference.
        EXPECT_EQ(KeptPrefixAsBuiltShape(*lists.FuncsList).Count > 0, !changed || c.Saved);
        EXPECT_EQ(KeptPrefixAsBuiltShape(*walked.FuncsList).Count, 0);
        CollectThirdPartyIds(walked, "", false);
        CollectThirdPartyIds(lists, "", false);
        EXPECT_EQ(std::count(lists.ThirdPartyIds->begin(), lists.ThirdPartyIds->end(), exported), 1);
        std::vector<TAbsElement*> predefined, predefinedWalked;
        // Filtering comes after collecting because it takes entries out of the lists.
        FilterAcceptedIds(walked, false, false, predefinedWalked);
        FilterAcceptedIds(lists, false, false, predefined);
        // Order counts as well as content: the short way over the kept elements must leave each
        // list as the walk does.
        for (const TListField field : compared)
            EXPECT_EQ(std::vector<TAbsElement*>((lists.*field)->begin(), (lists.*field)->end()),
                      std::vector<TAbsElement*>((walked.*field)->begin(), (walked.*field)->end()));
        EXPECT_EQ(predefined, predefinedWalked);
        EXPECT_EQ(std::count(predefined.begin(), predefined.end(), own), 1);
        EXPECT_EQ(std::count(lists.VarsList->begin(), lists.VarsList->end(), global), 1);
        EXPECT_EQ(std::count(lists.FuncsList->begin(), lists.FuncsList->end(), function), 1);
        // Both sets of lists let go of their entries before the pools that own the elements are
        // released.
        walked.Finalize();
        lists.Finalize();
        ReleaseElementPools();
    }
    // With six cases there are 13 runs; run 0 builds the kept set and the other 12 take it back,
    // which is 2 * 6.
    EXPECT_EQ(KeptPredefinedTakeBacks() - takeBacks, 2 * std::size(cases));
    DropKeptPredefined();
    // The last run released the pools, and the fixture's destructor will release them once more,
    // so they are set up again for it.
    SetUpElementPools();
}

} // namespace
} // namespace rux

// The symbol table's displacement rules, local shadowing and the enumeration of displaced elements,
// alone and across small in-memory units.
#include "parser_world.h"

#include "engine/predefined/predefined_state.h"
#include "foundation/dyn_pointer_array.h"

namespace rux::test {
namespace {

class SymbolTable : public ParserWorld {
protected:
    // Creates a pooled variable at module M and registers it in the VarsList. The scope is
    // interfaced even for module 2, so in these tests an element counts as the table's own through
    // its module index, not through its scope.
    TPascalVariable* Var(std::string_view Name, TModuleIndex M, TExpandedLine Line = 1) {
        auto* v = TakePooledVariable(Name, At(M, Line), TElementFlags::efInterfaced_Scope);
        Ids().VarsList->AddId(v);
        return v;
    }
    // Collects what ExistsReplaced yields one element per call. The start position and the object
    // go in by reference and carry the progress from call to call, so both live outside the loop
    // and must not be reset inside it.
    static std::vector<TAbsElement*> AllReplaced(const TSymbolTable& T, std::string_view Name) {
        std::vector<TAbsElement*> found;
        int32_t start = 0;
        TAbsElement* obj = nullptr;
        while (T.ExistsReplaced(KeyOfName(Name), start, obj))
            found.push_back(obj);
        return found;
    }
};

TEST_F(SymbolTable, DisplacementRules) {
    TSymbolTable t;
    // Makes module 2 the table's own module. The rules below depend on it: an element of module 2
    // holds its name, while elements of modules 3, 4 and 5 count as coming from used units.
    t.SetModIndex(2);
    TPascalVariable* a = Var("x", 3);
    // Differs from the previous name only in case; both have the same name key and so compete for
    // one slot.
    TPascalVariable* b = Var("X", 4);
    TPascalVariable* own = Var("Y", 2);
    TPascalVariable* usedY = Var("y", 5);
    TPascalVariable* first = Var("Z", 3, 1);
    TPascalVariable* second = Var("z", 3, 7);

    t.AddSymbol(a);
    t.AddSymbol(b);
    EXPECT_EQ(t.GetSymbol(KeyOfName("x")), b) << "a later unit takes over the name";
    EXPECT_EQ(AllReplaced(t, "x"), std::vector<TAbsElement*>{a}) << "the earlier element is returned once";

    t.AddSymbol(own);
    t.AddSymbol(usedY);
    EXPECT_EQ(t.GetSymbol(KeyOfName("y")), own) << "the module's own declaration is never displaced";
    EXPECT_TRUE(AllReplaced(t, "y").empty());

    t.AddSymbol(first);
    t.AddSymbol(second);
    EXPECT_EQ(t.GetSymbol(KeyOfName("z")), first) << "within one module the first declaration stays";
    EXPECT_TRUE(AllReplaced(t, "z").empty());
}

TEST_F(SymbolTable, ReplacedElementsWithoutModuleAreSkippedUnlessPredefined) {
    TSymbolTable t;
    t.SetModIndex(2);
    auto* orphan = TakePooledVariable("w", UndefinedLoc, TElementFlags::efInterfaced_Scope);
    auto* predefined = TakePooledVariable("w", UndefinedLoc, TElementFlags::efSystem_Scope);
    predefined->SetPreDefined(true);
    TPascalVariable* u3 = Var("w", 3);
    TPascalVariable* u4 = Var("w", 4);
    TPascalVariable* u5 = Var("w", 5);
    t.AddSymbol(orphan);
    t.AddSymbol(u3);
    t.AddSymbol(predefined);
    t.AddSymbol(u4);
    t.AddSymbol(u5);
    // Each addition takes the name from the one before, so orphan, u3, predefined and u4 are
    // displaced in that order and u5 is current. The orphan drops out because it has no module;
    // the predefined element has none either but is kept.
    EXPECT_EQ(AllReplaced(t, "w"), (std::vector<TAbsElement*>{u3, predefined, u4}));
    int32_t start = 0;
    TAbsElement* obj = nullptr;
    EXPECT_FALSE(t.ExistsReplaced(KeyOfName("nothing"), start, obj));
    // A failed search leaves the start position as it was.
    EXPECT_EQ(start, 0);
}

TEST_F(SymbolTable, LocalShadowingIsUndoneInOrder) {
    TSymbolTable t;
    t.SetModIndex(2);
    TPascalVariable* global = Var("v", 2);
    auto* outer = TakePooledVariable("v", At(2, 5), TElementFlags::efLocal_Scope);
    auto* inner = TakePooledVariable("v", At(2, 6), TElementFlags::efLocal_Scope);
    // This name has no earlier entry, so undoing it has to bring back an empty slot rather than a
    // shadowed element.
    auto* fresh = TakePooledVariable("brandnew", At(2, 6), TElementFlags::efLocal_Scope);
    t.AddSymbol(global);
    t.AddLocalSymbol(outer);
    t.AddLocalSymbol(inner);
    t.AddLocalSymbol(fresh);
    EXPECT_EQ(t.GetSymbol(KeyOfName("v")), inner);
    // Three symbols were pushed: outer, inner, fresh. Popping two undoes fresh, then inner, and
    // leaves outer visible with one entry still pushed.
    t.PopLocalSymbols(2);
    EXPECT_EQ(t.GetSymbol(KeyOfName("v")), outer);
    EXPECT_EQ(t.GetSymbol(KeyOfName("brandnew")), nullptr);
    // More than were pushed: everything pushed is restored, nothing more.
    t.PopLocalSymbols(5);
    EXPECT_EQ(t.GetSymbol(KeyOfName("v")), global);
    EXPECT_EQ(t.NumPushed(), 0);
    // Popping with nothing pushed must leave the global in place.
    t.PopLocalSymbols(1);
    EXPECT_EQ(t.GetSymbol(KeyOfName("v")), global);
}

TEST_F(SymbolTable, KeysBeyondTheTableGrowItOnWrite) {
    TSymbolTable t;
    // Reading a key past the end or a negative key gives null.
    EXPECT_EQ(t.GetSymbol(200000), nullptr);
    EXPECT_EQ(t.GetSymbol(-1), nullptr);
    std::string name;
    // Interns n0 to n69999 so that the last name gets a key beyond the initial slots. The
    // assertion below guards this: with a smaller key the test would not touch growth at all.
    for (int i = 0; i < 70000; ++i) {
        name = std::to_string(i);
        name.insert(name.begin(), 'n');
        InternNameNew(name);
    }
    TPascalVariable* far = Var("n69999", 3);
    ASSERT_GE(far->NameKey(), TSymbolTable::kInitialSlots);
    t.AddSymbol(far);
    EXPECT_EQ(t.GetSymbol(far->NameKey()), far);
    t.RemoveSymbol(far);
    EXPECT_EQ(t.GetSymbol(far->NameKey()), nullptr);
}

// Tables reuse the slot arrays of finished ones: every table, however many came and went before it and
// whatever they shadowed or displaced, starts with the predefined identifiers alone.
TEST_F(SymbolTable, EachTableStartsWithThePredefinedIdentifiersAlone) {
    const TDynPointerArray& predefined = PredefinedIdsByNameKey();
    TAbsElement* aPredefined = nullptr;
    // The list is indexed by name key and can have null gaps, so this looks for the first occupied
    // slot. It may find none, which is why later use is conditional.
    for (int32_t k = 0; k < predefined.Count() && !aPredefined; ++k)
        aPredefined = static_cast<TAbsElement*>(predefined.GetListValue(k));
    std::vector<TAbsElement*> used;
    // A failed ASSERT leaves only this lambda, not the test. Elements whose key lies inside the
    // predefined range are skipped in the second loop because the first has already compared those
    // slots.
    auto expectFresh = [&](const TSymbolTable& t) {
        for (int32_t k = 0; k < predefined.Count(); ++k)
            ASSERT_EQ(t.GetSymbol(k), predefined.GetListValue(k)) << "key " << k;
        for (const TAbsElement* e : used) {
            if (e->NameKey() < predefined.Count()) continue;
            EXPECT_EQ(t.GetSymbol(e->NameKey()), nullptr) << e->Name();
        }
    };
    for (int round = 0; round < 3; ++round) {
        // Nested units keep several tables alive at once.
        std::vector<std::unique_ptr<TSymbolTable>> alive;
        for (int depth = 0; depth < 10; ++depth) {
            alive.push_back(std::make_unique<TSymbolTable>());
            TSymbolTable& t = *alive.back();
            t.SetModIndex(2);
            expectFresh(t);
            std::string name = "v";
            name += std::to_string(round);
            name += '_';
            name += std::to_string(depth);
            TPascalVariable* global = Var(name, 3);
            // Round 1, depth 4 gives v1_4 and lv1_4. The names are unique to each table, so a
            // leftover shows which table it came from.
            TPascalVariable* local = Var("l" + name, 2);
            t.AddSymbol(global);
            t.AddLocalSymbol(local);
            used.push_back(global);
            used.push_back(local);
            if (aPredefined) {
                // A used unit's namesake displaces the predefined element; a local one shadows it.
                t.AddSymbol(Var(aPredefined->Name(), 4));
                t.AddLocalSymbol(Var(aPredefined->Name(), 2));
            }
            // Tables at even depth undo their last local symbol, the others are destroyed with
            // everything still pushed. Arrays are thus given up in both states.
            if (depth % 2 == 0) t.PopLocalSymbols(1);
        }
        // Destroys the newest table first, as nested units finish.
        while (!alive.empty())
            alive.pop_back();
    }
    const TSymbolTable last;
    expectFresh(last);
}

// A table reuses a finished table's array: it still starts with the predefined identifiers as they are
// when it is made, also when one of them changed or there are fewer or more of them since, and a
// predefined slot that the finished table changed or emptied is back.
TEST_F(SymbolTable, ATableTakesThePredefinedIdentifiersAsTheyAreNow) {
    // This is the shared list itself, not a copy, so the test has to put back both the slot and
    // the count at the end.
    TDynPointerArray& predefined = PredefinedIdsByNameKey();
    const int32_t countBefore = predefined.Count();
    TPascalVariable* const original = Var("zzPredefined", 4);
    const int32_t key = original->NameKey();
    ASSERT_GE(key, 0);
    void* const slotBefore = key < countBefore ? predefined.GetListValue(key) : nullptr;
    predefined.SetListValue(key, original);
    // Read after the write above, which lengthens the list if the key lay past its end.
    const int32_t n = predefined.Count();
    TPascalVariable* other = Var("zzOther", 4);
    // Checks up to n even while the list is shorter; keys past its current count must then read as
    // null.
    auto expectPredefined = [&](const TSymbolTable& t, const char* when) {
        for (int32_t k = 0; k < n; ++k)
            ASSERT_EQ(t.GetSymbol(k), k < predefined.Count() ? predefined.GetListValue(k) : nullptr)
                << when << ", key " << k;
    };
    {
        TSymbolTable t;
        t.AddSymbol(Var("zzPredefined", 3)); // displaces the predefined element
        EXPECT_NE(t.GetSymbol(key), original);
        // Lives alongside t, so two arrays are given up at the end of the block, one with the slot
        // displaced and one with it emptied. The next block also makes two tables at once, to take
        // up both.
        TSymbolTable inner;
        inner.RemoveSymbol(original);
        EXPECT_EQ(inner.GetSymbol(key), nullptr);
    }
    {
        const TSymbolTable a;
        const TSymbolTable b;
        expectPredefined(a, "unchanged");
        expectPredefined(b, "unchanged");
    }
    predefined.SafeSet(key, other);
    {
        const TSymbolTable t;
        EXPECT_EQ(t.GetSymbol(key), other);
        expectPredefined(t, "one changed");
    }
    predefined.SafeSet(key, original);
    // The slot at key is now the first one outside the list.
    predefined.SetCount(key);
    {
        const TSymbolTable t;
        expectPredefined(t, "fewer");
    }
    // Nothing is stored again here: the check below expects the original to reappear at key once
    // the count covers it.
    predefined.SetCount(n);
    {
        const TSymbolTable t;
        EXPECT_EQ(t.GetSymbol(key), original);
        expectPredefined(t, "as before");
    }
    // Written while the count still covers key. If key was past the old end, the saved value is
    // null and the slot falls away with the next line.
    predefined.SafeSet(key, slotBefore);
    predefined.SetCount(countBefore);
}

// Units A (3) and B (4) both declare X in their interface; Main (2) uses A, B.
TEST_F(SymbolTable, UsedUnitsInUsesOrder) {
    TestParser& a = NewParser(3, "UnitA");
    TestParser& b = NewParser(4, "UnitB");
    // AddVar receives only a location; scope and name come from the parser's context, so both must
    // be set before the call.
    auto declare = [&](TestParser& p, std::string_view name, TExpandedLine line) {
        p.Context().SetCurrScope(TElementFlags::efInterfaced_Scope);
        p.Context().SetCurrTokenString(name);
        return p.ObjectHandler().AddVar(At(p.ModIndex(), line));
    };
    TPascalVariable* ax = declare(a, "X", 4);
    TPascalVariable* bx = declare(b, "X", 9);
    TPascalVariable* ay = declare(a, "OnlyA", 5);
    ASSERT_EQ(Host.Modules[3].InterfacedIds->Count(), 2);

    TestParser& main = NewParser(2, "Main");
    main.ParseForUses("unit Main;\ninterface\nuses UnitA, UnitB;\n", true, false, false);
    // Has to follow the parsing, which supplies the unit names, and precede the import of symbols,
    // which needs the module indexes.
    main.ResolveUsesIntfIndexes();
    ASSERT_EQ(main.Uses().UsesIntf->Count(), 3); // System, UnitA, UnitB
    main.Finder().AddSymbolsFromUsesList(*main.Uses().UsesIntf);
    bool isSelf = false;
    EXPECT_EQ(main.Finder().FindSymbol(KeyOfName("x"), isSelf), bx);
    EXPECT_EQ(main.Finder().FindSymbol(KeyOfName("onlya"), isSelf), ay);
    int32_t start = 0;
    TAbsElement* obj = nullptr;
    ASSERT_TRUE(main.Finder().ExistsReplaced(KeyOfName("x"), start, obj));
    EXPECT_EQ(obj, ax);
    // Continues from the position left by the first call; only one X was displaced, so nothing
    // remains.
    EXPECT_FALSE(main.Finder().ExistsReplaced(KeyOfName("x"), start, obj));
    // The System entry comes first and has index -1, as no such unit was set up here.
    EXPECT_EQ(std::vector<TModuleIndex>(main.Finder().UsesList().begin(), main.Finder().UsesList().end()),
              (std::vector<TModuleIndex>{-1, 3, 4}));

    // The module's own declaration takes the name and keeps it against units added later.
    main.Context().SetCurrScope(TElementFlags::efModuleGlobal_Scope);
    main.Context().SetCurrTokenString("X");
    TPascalVariable* own = main.ObjectHandler().AddVar(At(2, 12));
    // Module 2 takes the name from module 4, so a lower index is no obstacle to the module's own
    // declaration.
    EXPECT_EQ(main.Finder().FindSymbol(KeyOfName("x"), isSelf), own);
    main.Finder().SymbolTable().AddModuleSymbols(3);
    EXPECT_EQ(main.Finder().FindSymbol(KeyOfName("x"), isSelf), own);
}

} // namespace
} // namespace rux::test

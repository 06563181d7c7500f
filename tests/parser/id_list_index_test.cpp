// The identifier-list indexes answer what a walk over the list answers, while the list grows, after an
// element near its end is renamed, and after the list is rebuilt.
#include <set>

#include "engine/model/elements/id_list.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/parser/id_list_index.h"
#include "engine/predefined/kept_predefined.h"
#include "parser_world.h"
#include "tests/support/parse_run_state.h"

namespace rux::test {
namespace {

class IdListIndex : public ParserWorld {};

// The answer the index is measured against. It walks from the front, so among several elements
// with the same key and module the one nearest the front wins, and it gives null when none
// matches. Emptied slots are stepped over, because a list can hold null pointers until it is
// compacted.
TAbsElement* LinearFirst(const TIdList& L, TModuleIndex M, int32_t Key) {
    for (TAbsElement* e : L)
        if (e && e->NameKey() == Key && e->ModuleIndex() == M) return e;
    return nullptr;
}

TEST_F(IdListIndex, AnswersAsTheWalkInListOrder) {
    TIdList list;
    TIdListIndex index;
    std::vector<std::string> names = {"a", "b", "c", "d"};
    // One index object serves all three rounds. Each round adds 150 elements, so its look-ups must
    // also cover what was added since the previous ones.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 150; ++i) {
            // The name repeats every 4 elements and the module every 3, so a pair comes back after
            // 12: elements 0 and 12 are both "a" in module 2. Each name thus has several
            // candidates in modules 2 to 4, and none in 1 and 5.
            const std::string& n = names[static_cast<std::size_t>(i % 4)];
            list.AddId(TakePooledVariable(n, At(2 + i % 3, i), TElementFlags::efModuleGlobal_Scope));
        }
        for (const std::string& n : names) {
            const int32_t key = KeyOfName(n);
            for (TModuleIndex m = 1; m <= 5; ++m)
                EXPECT_EQ(index.FirstInModule(list, m, key), LinearFirst(list, m, key));
            std::vector<TAbsElement*> found, walked;
            index.AllWithKey(list, key, found);
            for (TAbsElement* e : list)
                if (e->NameKey() == key) walked.push_back(e);
            EXPECT_EQ(found, walked);
        }
    }
    // A name changed right after the element was added is found under its new name.
    TPascalVariable* renamed = TakePooledVariable("a", At(9, 1), TElementFlags::efModuleGlobal_Scope);
    list.AddId(renamed);
    // Module 9 holds only this element, so no namesake can answer in its place. This look-up lets
    // the index meet the element under its old key, which it must let go of after the rename.
    EXPECT_EQ(index.FirstInModule(list, 9, KeyOfName("a")), renamed);
    renamed->SetName("e");
    EXPECT_EQ(index.FirstInModule(list, 9, KeyOfName("a")), nullptr);
    EXPECT_EQ(index.FirstInModule(list, 9, KeyOfName("e")), renamed);
    // Slots emptied and the list compacted: the index starts afresh.
    for (int32_t i = 0; i < list.NumItems(); i += 2)
        list.SetListValue(i, nullptr);
    // The loop emptied the even slots, which held "a", "c" and the renamed element. The first "b"
    // now moves from slot 1 to slot 0, so an index that kept old positions would go wrong on the
    // look-ups of "b" below.
    list.RemoveNilPointers();
    for (TModuleIndex m = 2; m <= 4; ++m)
        EXPECT_EQ(index.FirstInModule(list, m, KeyOfName("b")), LinearFirst(list, m, KeyOfName("b")));
}

// All the operators are named "Add", so only the owner tells them apart. Each look-up runs before
// the next addition: it must give null for the empty list, the operator of i = 0 while i is 1 to
// 5, and that of i = 5 when i is 6.
TEST_F(IdListIndex, LastWithOwnerSeesOwnersSetAfterAdding) {
    TIdList list;
    TIdListIndex index;
    TPascalType* r1 =
        TakePooledType("R1", At(2, 1), TElementFlags::efModuleGlobal_Scope, TPascalKindOfType::ktRecord);
    TPascalType* r2 =
        TakePooledType("R2", At(2, 1), TElementFlags::efModuleGlobal_Scope, TPascalKindOfType::ktRecord);
    TPascalOperator* last = nullptr;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(index.LastWithOwner(list, r1), last);
        TPascalOperator* op = TakePooledOperator("Add", At(2, i), TElementFlags::efModuleGlobal_Scope,
                                                 TElementFlags::efPublic_Member);
        list.AddId(op);
        // The owner comes after AddId, so an owner noted at the moment of adding would be out of
        // date at the next look-up.
        op->SetOwner(i % 5 == 0 ? r1 : r2);
        if (i % 5 == 0) last = op;
    }
    EXPECT_EQ(index.LastWithOwner(list, r1), last);
}

TEST_F(IdListIndex, NamesakesOfGivenOwnersComeInListOrder) {
    TIdList list;
    TIdListIndex index;
    std::vector<TPascalType*> types;
    for (const char* name : {"TA", "TB", "TC"})
        types.push_back(
            TakePooledType(name, At(2, 1), TElementFlags::efModuleGlobal_Scope, TPascalKindOfType::ktClass));
    // Gives the expected elements in list order, whatever the order of Owners. An element that is
    // no base element counts as having no owner, so a null in Owners matches it. Slots are read
    // without a null check, so the list must be compacted before this runs.
    auto walked = [&](int32_t Key, std::span<const TAbsElement* const> Owners) {
        std::vector<TAbsElement*> found;
        for (TAbsElement* e : list) {
            const TAbsElement* owner =
                e->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(e)->Owner() : nullptr;
            if (e->NameKey() == Key && std::find(Owners.begin(), Owners.end(), owner) != Owners.end())
                found.push_back(e);
        }
        return found;
    };
    // Null stands for elements without an owner. An owner given twice must not bring its elements
    // twice, and the empty set must add nothing.
    const std::vector<std::vector<const TAbsElement*>> ownerSets = {
        {types[0]}, {types[1], types[0]}, {nullptr}, {types[2], nullptr, types[2]}, {}};
    auto check = [&] {
        for (const char* name : {"Add", "Free"})
            for (const auto& owners : ownerSets) {
                std::vector<TAbsElement*> found = {nullptr}; // appended to, never replaced
                index.AllWithKeyOwnedBy(list, KeyOfName(name), owners, found);
                std::vector<TAbsElement*> expected = walked(KeyOfName(name), owners);
                expected.insert(expected.begin(), nullptr);
                EXPECT_EQ(found, expected);
            }
    };
    // Name and owner both follow from i % 3, so "Free" belongs to TA or nobody, and "Add" to TB,
    // TC or nobody. For example, i = 3 is a "Free" of TA, i = 5 an "Add" of TC, and i = 4 an "Add"
    // without owner.
    for (int i = 0; i < 300; ++i) {
        TPascalStrucProcedure* m =
            TakePooledStrucProcedure(i % 3 ? "Add" : "Free", At(2, i), TElementFlags::efInterfaced_Scope,
                                     false, TElementFlags::efPublic_Member);
        list.AddId(m);
        // The owner is set right after adding, or never.
        if (i % 4) m->SetOwner(types[static_cast<std::size_t>(i % 3)]);
        if (i % 50 == 0) check();
    }
    check();
    // Slots 0, 3, 6 and so on hold exactly the "Free" elements, so the last check expects nothing
    // for that name beyond the null put in front, while the "Add" elements have all moved.
    for (int32_t i = 0; i < list.NumItems(); i += 3)
        list.SetListValue(i, nullptr);
    list.RemoveNilPointers();
    check();
}

// The lists of a run start with the kept predefined elements: a later run copies the index of that part
// from the run that made it, and answers as the walk over the whole list, with the run's own elements
// after the kept ones; so does a run that changed a kept element before its first look-up, whether in
// what the index holds (it makes the index anew) or not.
TEST_F(IdListIndex, AListThatStartsWithTheKeptPredefinedElementsAnswersAsTheWalk) {
    // Change is run once the predefined elements are in the list and before the index exists. What
    // only labels the failures of a case.
    struct TCase {
        const char* What;
        void (*Change)(TIdList& List, TPascalType* Type);
    };
    const TCase cases[] = {
        {"the kept set built", [](TIdList&, TPascalType*) {}},
        {"nothing changed", [](TIdList&, TPascalType*) {}},
        {"a kept function written",
         [](TIdList& List, TPascalType*) {
             static_cast<TAbsBaseElement*>(List.GetListValue(1))->SetPossiblyUsed(true);
         }},
        {"a kept function renamed",
         [](TIdList& List, TPascalType*) { List.GetListValue(1)->SetName("RenamedBeforeTheLookUp"); }},
        {"a kept function given an owner",
         [](TIdList& List, TPascalType* Type) {
             static_cast<TAbsBaseElement*>(List.GetListValue(1))->SetOwner(Type);
         }},
        {"a kept function declared in a module",
         [](TIdList& List, TPascalType*) { List.GetListValue(1)->SetDeclarationBeginsLoc(At(2, 90)); }},
    };
    DropKeptPredefined();
    // Only the growth of the counter from here on is compared at the end, whatever it had reached
    // before.
    const std::uint64_t takeBacks = KeptPredefinedTakeBacks();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const bool first = &c == &cases[0];
        // Each run starts from the names and texts that every run adds first, as an analysis does.
        rux::testing::BeginRunOverKeptElements(first);
        TIdentifierLists lists;
        lists.Initialize();
        TakePredefinedIdentifiers(lists, TCompilerVersion::D12Win32);
        TIdList& list = *lists.FuncsList;
        ASSERT_GT(list.NumItems(), 2 * TIdListIndex::kTail);
        TPascalType* type = TakePooledType("TOwn", At(2, 1), TElementFlags::efModuleGlobal_Scope,
                                           TPascalKindOfType::ktRecord);
        c.Change(list, type);
        // This name is looked up in every case, so where nothing was renamed both the index and
        // the walk must come back empty.
        std::set<int32_t> keys = {KeyOfName("RenamedBeforeTheLookUp")};
        for (TAbsElement* e : list)
            keys.insert(e->NameKey());
        for (int i = 0; i < 80; ++i) {
            TPascalFunction* own =
                TakePooledFunction(i % 2 ? "Copy" : "Own", At(2, i), TElementFlags::efModuleGlobal_Scope);
            if (i % 3 == 0) own->SetOwner(type);
            list.AddId(own);
        }
        // The keys were gathered before the run's own functions were added, so this name has to be
        // put in by hand.
        keys.insert(KeyOfName("Own"));
        TIdListIndex index;
        const std::vector<const TAbsElement*> owners = {nullptr, type};
        const std::vector<const TAbsElement*> typeOnly = {type};
        for (const int32_t key : keys) {
            // Module 2 holds the run's own functions and, in the last case, also the kept function
            // at slot 1, which then stands ahead of them.
            for (TModuleIndex m = 1; m <= 2; ++m)
                EXPECT_EQ(index.FirstInModule(list, m, key), LinearFirst(list, m, key)) << key;
            std::vector<TAbsElement*> found, walked, ownedFound, ownedWalked, typeFound, typeWalked;
            index.AllWithKey(list, key, found);
            index.AllWithKeyOwnedBy(list, key, owners, ownedFound);
            index.AllWithKeyOwnedBy(list, key, typeOnly, typeFound);
            for (TAbsElement* e : list) {
                if (e->NameKey() != key) continue;
                walked.push_back(e);
                const TAbsElement* owner = static_cast<const TAbsBaseElement*>(e)->Owner();
                if (owner == owners[0] || owner == owners[1]) ownedWalked.push_back(e);
                if (owner == type) typeWalked.push_back(e);
            }
            EXPECT_EQ(found, walked) << key;
            EXPECT_EQ(ownedFound, ownedWalked) << key;
            EXPECT_EQ(typeFound, typeWalked) << key;
        }
        lists.Finalize();
        ReleaseElementPools();
    }
    // Of the six cases the first builds the kept set and the other five take it back, so the
    // counter must have grown by 5.
    EXPECT_EQ(KeptPredefinedTakeBacks() - takeBacks, std::size(cases) - 1);
    DropKeptPredefined();
    // Each case releases the pools at its end, so they are set up again before control goes back
    // to the fixture.
    SetUpElementPools();
}

} // namespace
} // namespace rux::test

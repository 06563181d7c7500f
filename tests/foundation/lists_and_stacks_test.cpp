/*
 * Tests two pointer stacks, a pointer list that may own its objects, and a guard that frees one
 * object at scope end. Stack and list entries are mostly addresses of array cells, compared but
 * never dereferenced, while ownership is checked by counting destructor runs. The error types are
 * part of what is tested: the fixed stack throws EInternalError on misuse, the growable stack and
 * the list's index checks EListError.
 */
#include "foundation/auto_free_local.h"
#include "foundation/auto_list.h"
#include "foundation/exceptions.h"
#include "foundation/fixed_pointer_stack.h"
#include "foundation/pointer_stack.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace rux {

namespace {

// Adds one to the caller's counter when destroyed; the counter is held by reference and must
// outlive the object.
struct TTracked {
    explicit TTracked(int& Deaths) : FDeaths(Deaths) {}
    ~TTracked() { ++FDeaths; }
    int& FDeaths;
};

// More cells than the 256 entries pushed below, so each entry has an address of its own. Being in
// one array, the addresses also rise with the index, which the sort test uses.
int Cells[300];
void* P(int i) {
    return &Cells[i];
}
void* const A = P(0);
void* const B = P(1);
void* const C = P(2);
void* const X = P(3);

// Lists the entries from bottom (index 0) to top without changing the stack.
std::vector<void*> Entries(const TFixedPointerStack& S) {
    std::vector<void*> R;
    for (int i = 0; i < S.Count(); ++i)
        R.push_back(S.Peek(i));
    return R;
}

// Pushes in order, so the last item ends up on top.
TFixedPointerStack StackOf(std::initializer_list<void*> Items) {
    TFixedPointerStack S;
    for (void* I : Items)
        S.Push(I);
    return S;
}

} // namespace

TEST(FixedPointerStack, Operations) {
    using V = std::vector<void*>;
    struct TCase {
        const char* Name;
        std::initializer_list<void*> Before;
        // A plain function pointer suffices because the lambdas capture nothing; A, B, C and X are
        // at namespace scope.
        void (*Op)(TFixedPointerStack&);
        V After;
    };
    // PopElemAndOver(B) on A, B, C removes B and what lies above it, leaving A; for an absent
    // entry it empties the stack. PopDowntoIndex(1) also removes index 1 itself.
    const TCase Cases[] = {
        {"PopElemAndOver B", {A, B, C}, [](TFixedPointerStack& S) { S.PopElemAndOver(B); }, V{A}},
        {"PopElemAndOver absent", {A, B, C}, [](TFixedPointerStack& S) { S.PopElemAndOver(X); }, V{}},
        {"Remove highest", {A, B, C, B}, [](TFixedPointerStack& S) { S.Remove(B); }, V{A, B, C}},
        {"Remove inside", {A, B, C}, [](TFixedPointerStack& S) { S.Remove(A); }, V{B, C}},
        {"Remove absent", {A, B}, [](TFixedPointerStack& S) { S.Remove(X); }, V{A, B}},
        {"PushBottom", {A, B}, [](TFixedPointerStack& S) { S.PushBottom(X); }, V{X, A, B}},
        {"PopDowntoIndex", {A, B, C}, [](TFixedPointerStack& S) { S.PopDowntoIndex(1); }, V{A}},
        {"Pop", {A, B}, [](TFixedPointerStack& S) { EXPECT_EQ(S.Pop(), B); }, V{A}},
        {"PokeTop", {A, B}, [](TFixedPointerStack& S) { S.PokeTop(X); }, V{A, X}},
        {"Clear", {A, B}, [](TFixedPointerStack& S) { S.Clear(); }, V{}},
    };
    for (const TCase& T : Cases) {
        TFixedPointerStack S = StackOf(T.Before);
        T.Op(S);
        EXPECT_EQ(Entries(S), T.After) << T.Name;
        // Pops and Clear leave the slots they vacate empty.
        const std::string Name = T.Name;
        // The case name decides this: names starting with "Remove" are skipped because Remove does
        // not empty the vacated slot, so a new case must be named accordingly.
        if (Name.rfind("Remove", 0) != 0) {
            for (int i = S.Count(); i <= static_cast<int>(T.Before.size()); ++i)
                EXPECT_EQ(S.Peek(i), nullptr) << Name;
        }
    }

    TFixedPointerStack S = StackOf({A, B, C, B});
    EXPECT_EQ(S.IndexOfHighest(B), 3);
    EXPECT_EQ(S.IndexOfHighest(X), -1);
    EXPECT_TRUE(S.Exists(C));
    EXPECT_EQ(S.PeekTop(), B);
    EXPECT_EQ(S.PeekBottom(), A);
    // The three entries above A move down to 0..2, and slot 3 keeps its old pointer. Peek may read
    // there although Count is 3.
    S.Remove(A);
    EXPECT_EQ(S.Peek(3), B) << "Remove leaves the old top in the slot above the new top";

    TFixedPointerStack Empty;
    // An empty stack gives null here, whereas PeekTop throws, as the next test shows.
    EXPECT_EQ(Empty.PeekTopOrNil(), nullptr);
    EXPECT_EQ(Empty.PeekBottom(), nullptr);
    EXPECT_FALSE(Empty.AnyItems());
}

TEST(FixedPointerStack, RefusesToLeaveItsSlots) {
    auto S = TFixedPointerStack::Create();
    for (int i = 0; i < 256; ++i)
        S->Push(P(i));
    // The refused pushes must change nothing: count, top and bottom are checked afterwards, so
    // PushBottom may not shift entries before it throws.
    EXPECT_THROW(S->Push(X), EInternalError);
    EXPECT_THROW(S->PushBottom(X), EInternalError);
    EXPECT_EQ(S->Count(), 256);
    EXPECT_EQ(S->PeekTop(), P(255));
    EXPECT_EQ(S->PeekBottom(), P(0));
    for (int Bad : {-1, 256, 100000}) {
        EXPECT_THROW(S->Peek(Bad), EInternalError);
        EXPECT_THROW(S->Poke(Bad, X), EInternalError);
    }
    EXPECT_THROW(S->PopDowntoIndex(257), EInternalError);
    S->Clear();
    EXPECT_THROW(S->Pop(), EInternalError);
    EXPECT_THROW(S->PopElem(), EInternalError);
    EXPECT_THROW(S->PeekTop(), EInternalError);
    EXPECT_THROW(S->PokeTop(X), EInternalError);
    // The refused pops must not take the count below zero.
    EXPECT_EQ(S->Count(), 0);
}

TEST(PointerStack, Operations) {
    TPointerStack S;
    EXPECT_FALSE(S.AnyItems());
    EXPECT_THROW(S.Pop(), EListError);
    EXPECT_THROW(S.PeekTop(), EListError);
    EXPECT_THROW(S.PokeTop(A), EListError);
    S.Push(A);
    // A is already there, so this adds nothing and four pushes give a count of 3.
    S.PushIfNew(A);
    S.PushIfNew(B);
    S.Push(C);
    EXPECT_EQ(S.Count(), 3);
    EXPECT_EQ(S.PeekTop(), C);
    EXPECT_EQ(S.PeekBelowTop(), B);
    S.PokeTop(X);
    EXPECT_EQ(S.Pop(), X);
    S.PopDowntoIndex(1);
    EXPECT_EQ(S.Count(), 1);
    EXPECT_EQ(S.Peek(0), A);
    // One entry is left, so nothing lies below the top.
    EXPECT_THROW(S.PeekBelowTop(), EListError);
    S.PopElem();
    EXPECT_EQ(S.Count(), 0);
}

// An owning list deletes its entries when it goes away, but Clear hands them back undeleted, so
// the test deletes them itself.
TEST(AutoList, OwnershipAndOperations) {
    int Deaths = 0;
    {
        IAutoList L = TAutoList::CreateOwning<TTracked>();
        for (int i = 0; i < 3; ++i)
            L->Add(new TTracked(Deaths));
    }
    EXPECT_EQ(Deaths, 3);

    Deaths = 0;
    std::vector<TTracked*> Mine;
    {
        IAutoList L = TAutoList::CreateOwning<TTracked>();
        for (int i = 0; i < 3; ++i) {
            Mine.push_back(new TTracked(Deaths));
            L->Add(Mine.back());
        }
        L->Clear(); // the objects are the caller's again
    }
    EXPECT_EQ(Deaths, 0);
    for (TTracked* T : Mine)
        delete T;
    // Owning lists come from CreateOwning, whose type argument tells which destructor to run; a
    // void* entry alone cannot.
    EXPECT_THROW(TAutoList(true), EInternalError);

    IAutoList L = TAutoList::Create();
    EXPECT_EQ(L->Add(A), 0);
    L->Add(nullptr);
    L->Add(B);
    L->Insert(0, C);
    EXPECT_EQ(L->L(), (std::vector<void*>{C, A, nullptr, B}));
    EXPECT_EQ(L->IndexOf(B), 3);
    // Remove returns the index where the entry was, 1 after C was inserted in front, or -1 if
    // absent.
    EXPECT_EQ(L->Remove(A), 1);
    EXPECT_EQ(L->Remove(X), -1);
    L->Pack();
    EXPECT_EQ(L->L(), (std::vector<void*>{C, B}));
    L->Put(0, X);
    // Growing the count fills the new place with null.
    L->SetCount(3);
    EXPECT_EQ(L->L(), (std::vector<void*>{X, B, nullptr}));
    // Compares addresses and gives -1, 0 or 1; null is expected to come first.
    L->Sort([](void* I1, void* I2) { return (I1 > I2) - (I1 < I2); });
    EXPECT_EQ(L->Get(0), nullptr);
    // The count is 3, so 3 is the first index past the end.
    for (int Bad : {-1, 3}) {
        EXPECT_THROW(L->Get(Bad), EListError);
        EXPECT_THROW(L->Put(Bad, A), EListError);
        EXPECT_THROW(L->Delete(Bad), EListError);
    }
    EXPECT_THROW(L->Insert(4, A), EListError);
    L->Delete(0);
    EXPECT_EQ(L->Count(), 2);
    L->SetL({A});
    EXPECT_EQ(L->Count(), 1);
}

TEST(AutoFreeLocal, FreesOnEveryExit) {
    int Deaths = 0;
    {
        IAutoFreeLocal Guard = NewAutoFreeLocal(new TTracked(Deaths));
        EXPECT_NE(Guard->Obj(), nullptr);
    }
    EXPECT_EQ(Deaths, 1);
    try {
        IAutoFreeLocal Guard;
        // This form fills a guard that already exists. Unwinding destroys it, so the object is
        // freed before the handler runs.
        NewAutoFreeLocal(new TTracked(Deaths), Guard);
        throw std::runtime_error("leaving early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Deaths, 2);
    {
        // A null object still gives a usable guard, and nothing is counted when it ends.
        IAutoFreeLocal Guard = NewAutoFreeLocal<TTracked>(nullptr);
        EXPECT_EQ(Guard->Obj(), nullptr);
    }
    EXPECT_EQ(Deaths, 2);
}

} // namespace rux

/*
 * Checks the growable arrays of pointers, integers and strings through their public calls. The
 * pointer tests change an array and compare its used slots, along with Count for the used part and
 * Size for the storage. The ownership test stores counted objects, so a double free or a leak
 * shows as a wrong number of deaths. The other tests cover what differs by element type, such as
 * leftover values and case rules.
 */
#include "foundation/dyn_integer_array.h"
#include "foundation/dyn_pointer_array.h"
#include "foundation/dyn_string_array.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace rux {

namespace {

// Counts its destructions, so that a test sees every object freed exactly once.
struct TTracked {
    // The counter is held by reference, so it has to outlive the array that destroys the objects.
    explicit TTracked(int& Deaths) : FDeaths(Deaths) {}
    ~TTracked() { ++FDeaths; }
    int& FDeaths;
};

std::vector<void*> Slots(const TDynPointerArray& A) {
    std::vector<void*> R;
    for (void* P : A)
        R.push_back(P);
    return R;
}

int Obj[8]; // distinct addresses for non-owning tests
void* P(int i) {
    return &Obj[i];
}

} // namespace

TEST(DynPointerArray, GrowsByExactlyDelta) {
    struct TCase {
        int InitialSize, Delta, Adds, Size;
    };
    // In {3, 5, 9, 13} the storage goes 3, 8, 13, as the fourth and the ninth Add find it full. A
    // Delta of 0 still has to make room, here from 2 to 3.
    for (const TCase& C : {TCase{0, 4, 1, 4}, TCase{0, 4, 4, 4}, TCase{0, 4, 5, 8}, TCase{3, 5, 3, 3},
                           TCase{3, 5, 4, 8}, TCase{3, 5, 9, 13}, TCase{2, 0, 3, 3}}) {
        TDynPointerArray A(C.InitialSize, C.Delta);
        for (int i = 0; i < C.Adds; ++i)
            A.Add(P(i % 8));
        EXPECT_EQ(A.Size(), C.Size) << C.InitialSize << "/" << C.Delta << "/" << C.Adds;
        EXPECT_EQ(A.Count(), C.Adds);
    }
}

TEST(DynPointerArray, SetListValueSafeSetAndCount) {
    TDynPointerArray A(4, 4);
    A.Add(P(0));
    A.Add(P(1));
    // A write past the storage grows it to index + 1 + Delta, 10 + 1 + 4 = 15, and lifts Count to
    // 11.
    A.SetListValue(10, P(2));
    EXPECT_EQ(A.Size(), 15);
    EXPECT_EQ(A.Count(), 11);
    for (int i = 2; i < 10; ++i)
        EXPECT_EQ(A.GetListValue(i), nullptr);
    EXPECT_EQ(A.GetListValue(10), P(2));

    TDynPointerArray B(6, 2);
    B.SafeSet(B.Size() - 1, P(3));
    EXPECT_EQ(B.Count(), B.Size());
    EXPECT_EQ(B.Size(), 6);

    B.SetCount(2); // non-owning: the storage is untouched
    EXPECT_EQ(B.GetListValue(5), P(3));
    B.SetListValue(6, P(4)); // but the slots it skips are empty
    EXPECT_EQ(B.GetListValue(5), nullptr);
    EXPECT_EQ(B.Count(), 7);
}

TEST(DynPointerArray, DeleteRemoveNilIndexOfAndCopy) {
    TDynPointerArray A(2, 2);
    for (void* X : std::vector<void*>{P(0), nullptr, P(1), nullptr, nullptr, P(2)})
        A.Add(X);
    A.RemoveNil();
    EXPECT_EQ(Slots(A), (std::vector<void*>{P(0), P(1), P(2)}));
    EXPECT_EQ(A.GetListValue(3), nullptr) << "vacated slots are cleared";

    TDynPointerArray Nils(4, 4);
    for (int i = 0; i < 3; ++i)
        Nils.Add(nullptr);
    Nils.RemoveNil();
    EXPECT_EQ(Nils.Count(), 0);

    A.Delete(0);
    EXPECT_EQ(Slots(A), (std::vector<void*>{P(1), P(2)}));
    A.Delete(1);
    EXPECT_EQ(Slots(A), (std::vector<void*>{P(1)}));
    EXPECT_EQ(A.IndexOf(P(1)), 0);
    EXPECT_EQ(A.IndexOf(P(2)), -1) << "a slot beyond Count is not found";

    A.AddUnique(P(1));
    A.AddUnique(P(4));
    EXPECT_EQ(Slots(A), (std::vector<void*>{P(1), P(4)}));

    auto Target = TDynPointerArray::Create(A.Count(), 2);
    Target->CopyArray(&A);
    EXPECT_EQ(Slots(*Target), Slots(A));
    // An empty source handle leaves the two copied entries in place.
    Target->CopyArray(IDynPointerArray());
    EXPECT_EQ(Target->Count(), 2);

    A.Expand();
    EXPECT_EQ(A.Count(), 2);
    const int Grown = A.Size();
    // Clear gives storage back down to InitialSize, here 2, whereas Empty further down keeps it.
    A.Clear();
    EXPECT_EQ(A.Count(), 0);
    EXPECT_LT(A.Size(), Grown);
    EXPECT_EQ(A.Size(), A.InitialSize());

    // Emptied, an array keeps its storage with its used slots empty, and fills again as a new one.
    TDynPointerArray B(2, 2);
    B.SetListValue(6, P(6));
    B.SetListValue(1, P(1));
    const int Storage = B.Size();
    B.Empty();
    EXPECT_EQ(B.Count(), 0);
    EXPECT_EQ(B.Size(), Storage);
    for (int i = 0; i < Storage; ++i)
        EXPECT_EQ(B.GetListValue(i), nullptr) << i;
    B.SetListValue(3, P(3));
    EXPECT_EQ(Slots(B), (std::vector<void*>{nullptr, nullptr, nullptr, P(3)}));
    B.Empty();
    B.CopyArray(&A);
    EXPECT_EQ(Slots(B), Slots(A));
}

TEST(DynPointerArray, EnumeratorReadsCountAfresh) {
    TDynPointerArray Empty(0, 4);
    auto E0 = Empty.GetEnumerator();
    EXPECT_FALSE(E0.MoveNext());

    TDynPointerArray A(1, 1);
    A.Add(P(0));
    std::vector<void*> Seen;
    auto E = A.GetEnumerator();
    // MoveNext has to look at Count and the storage on every step. A limit or pointer cached at
    // the start would miss P(1) and P(2) or read freed memory.
    while (E.MoveNext()) {
        Seen.push_back(E.GetCurrent());
        if (A.Count() < 3) A.Add(P(A.Count())); // grows the storage under the enumerator
    }
    EXPECT_EQ(Seen, (std::vector<void*>{P(0), P(1), P(2)}));
}

TEST(DynPointerArray, OwningArrayFreesEachObjectOnce) {
    // Objects taken out of an owning array become the caller's; what remains is freed once at
    // destruction, also after Delete, RemoveNil and a lowered Count left vacated slots behind.
    int Deaths = 0;
    {
        auto A = TDynPointerArray::CreateOwning<TTracked>(2, 2);
        for (int i = 0; i < 6; ++i)
            A->Add(new TTracked(Deaths));
        // Frees the object but leaves its pointer in the slot. The next call must drop that slot
        // without freeing it, or the object would be deleted twice.
        auto Take = [&](int Index) { delete A->Item<TTracked>(Index); };

        Take(1);
        A->Delete(1);
        EXPECT_EQ(A->GetListValue(5), nullptr);
        Take(1);
        A->SetListValue(1, nullptr);
        A->RemoveNil();
        EXPECT_EQ(A->Count(), 4);
        EXPECT_EQ(A->GetListValue(4), nullptr);
        Take(3);
        // Lowering Count on an owning array clears the slots it gives up; a non-owning array
        // leaves them as they are.
        A->SetCount(3);
        EXPECT_EQ(A->GetListValue(3), nullptr);
        A->Add(new TTracked(Deaths));
        EXPECT_EQ(Deaths, 3);
    }
    // Seven objects were made: three were taken out, and the four still listed die with the array.
    EXPECT_EQ(Deaths, 7);

    // Slots filled beyond Count after Expand (as the pools do) are freed too.
    Deaths = 0;
    {
        TDynPointerArray A(0, 3, true, &DeleteObjectOf<TTracked>);
        // Expand makes three slots but leaves Count at 0, so the destructor must walk the storage
        // up to Size.
        A.Expand();
        for (int i = 0; i < 3; ++i)
            A.List()[i] = new TTracked(Deaths);
    }
    EXPECT_EQ(Deaths, 3);
}

// Entries are plain void pointers, so an owning array cannot destroy them without a deleter.
// Ownership is refused both at construction and when it is switched on later.
TEST(DynPointerArray, OwningNeedsDeleter) {
    EXPECT_THROW(TDynPointerArray(1, 1, true), EInternalError);
    TDynPointerArray A(1, 1);
    EXPECT_THROW(A.SetOwnsObjects(true), EInternalError);
}

TEST(DynIntegerArray, BasicsAndDump) {
    TDynIntegerArray A(0, 2);
    EXPECT_EQ(A.Dump(), "");
    A.Add(5);
    EXPECT_EQ(A.Dump(), "[5]");
    A.Add(-1);
    A.Add(7);
    EXPECT_EQ(A.Size(), 4);
    A.SetListValue(0, 3);
    EXPECT_EQ(A.Dump(), "[3,-1,7]");
    EXPECT_TRUE(A.Exists(-1));
    EXPECT_EQ(A.IndexOf(7), 2);
    EXPECT_EQ(A.IndexOf(8), -1);
    A.AddUnique(7);
    EXPECT_EQ(A.Count(), 3);
    A.Delete(0);
    EXPECT_EQ(A.Dump(), "[-1,7]");
    EXPECT_EQ(A.GetListValue(2), 7) << "the vacated slot keeps its value";
    // The storage becomes 9 + 1 + 2 = 12. The skipped slots 2 to 8 are set to 0, which also wipes
    // the 7 left behind in slot 2.
    A.SetListValue(9, 1);
    EXPECT_EQ(A.Size(), 12);
    EXPECT_EQ(A.Count(), 10);
    std::vector<int> Seen;
    for (int V : A)
        Seen.push_back(V);
    EXPECT_EQ(Seen, (std::vector<int>{-1, 7, 0, 0, 0, 0, 0, 0, 0, 1}));
    A.Clear();
    EXPECT_EQ(A.Size(), 0);
    EXPECT_FALSE(A.AnyItems());
}

TEST(DynStringArray, CaseRules) {
    struct TCase {
        bool CaseSensitive;
        const char* Stored;
        const char* Asked;
        int Found;
    };
    // Only ASCII letters are folded: the two-byte É and é stay different, while t and T match next
    // to an unchanged é.
    for (const TCase& C :
         {TCase{false, "ABC", "abc", 0}, TCase{true, "ABC", "abc", -1}, TCase{true, "ABC", "ABC", 0},
          TCase{false, "\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9", -1},
          TCase{false, "\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9", 0}}) {
        TDynStringArray A(0, 2, C.CaseSensitive);
        A.Add("x");
        A.Add(C.Stored);
        // "x" takes index 0, so a match is found at 1; only the sign of Found matters.
        EXPECT_EQ(A.IndexOf(C.Asked), C.Found < 0 ? -1 : 1) << C.Stored << " / " << C.Asked;
    }
    TDynStringArray A(1, 3, false);
    EXPECT_EQ(A.Add("a"), 0);
    EXPECT_EQ(A.Add("b"), 1);
    EXPECT_EQ(A.Size(), 4);
    EXPECT_EQ(A.AddUnique("B"), 1);
    EXPECT_EQ(A.Count(), 2);
    A.Delete(0);
    EXPECT_EQ(A.GetListValue(0), "b");
    std::vector<std::string> Seen;
    auto E = A.GetEnumerator();
    while (E.MoveNext())
        Seen.push_back(E.GetCurrent());
    EXPECT_EQ(Seen, std::vector<std::string>{"b"});
}

} // namespace rux

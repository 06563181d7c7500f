#include "engine/predefined/kept_predefined.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/intrinsic_routine.h"
#include "engine/predefined/predefined_builder.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/dyn_pointer_array.h"
#include "foundation/exceptions.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using TListMember = std::unique_ptr<TIdList> TIdentifierLists::*;

constexpr std::array<TListMember, 20> kLists = {
    &TIdentifierLists::ConstructorsList,
    &TIdentifierLists::ConstsList,
    &TIdentifierLists::DestructorsList,
    &TIdentifierLists::DfmObjectsList,
    &TIdentifierLists::FieldInstancesList,
    &TIdentifierLists::FieldsList,
    &TIdentifierLists::FuncsList,
    &TIdentifierLists::LabelsList,
    &TIdentifierLists::ModuleBlocksList,
    &TIdentifierLists::ModulesList,
    &TIdentifierLists::OperatorsList,
    &TIdentifierLists::ParamsList,
    &TIdentifierLists::ProcsList,
    &TIdentifierLists::PropsList,
    &TIdentifierLists::PropertyInstancesList,
    &TIdentifierLists::StrucFuncsList,
    &TIdentifierLists::StrucProcsList,
    &TIdentifierLists::TypesList,
    &TIdentifierLists::VarsList,
    &TIdentifierLists::ThirdPartyIds,
};

// F(T&) with the element as its concrete class; only the classes the build makes are kept.
template <class F> void WithConcrete(TAbsElement& E, F&& f) {
    using EC = TElementClass;
    switch (E.ElementClass()) {
    case EC::ecPascalField:
        return f(static_cast<TPascalField&>(E));
    case EC::ecPascalStrucFunction:
        return f(static_cast<TPascalStrucFunction&>(E));
    case EC::ecPascalStrucProcedure:
        return f(static_cast<TPascalStrucProcedure&>(E));
    case EC::ecPascalOperator:
        return f(static_cast<TPascalOperator&>(E));
    case EC::ecPascalConstant:
        return f(static_cast<TPascalConstant&>(E));
    case EC::ecPascalConstructor:
        return f(static_cast<TPascalConstructor&>(E));
    case EC::ecPascalDestructor:
        return f(static_cast<TPascalDestructor&>(E));
    case EC::ecPascalFunction:
        return f(static_cast<TPascalFunction&>(E));
    case EC::ecPascalParameter:
        return f(static_cast<TPascalParameter&>(E));
    case EC::ecPascalProcedure:
        return f(static_cast<TPascalProcedure&>(E));
    case EC::ecPascalType:
        return f(static_cast<TPascalType&>(E));
    case EC::ecPascalVariable:
        return f(static_cast<TPascalVariable&>(E));
    default:
        throw EInternalError(std::string("A predefined element of class ") + E.ClassName() +
                             " cannot be kept");
    }
}

// A base element's reference list gives its block back before the element takes its snapshot's state:
// the block may belong to the run's arena, which takes it back at the end of the run, and an assigned
// empty list would keep the block as its storage.
// (A list that was never created holds no block.) A function's result variable is a part of it.
void DropRefs(TAbsBaseElement& E) {
    if (E.RefsOrNil()) E.ClearRefs();
}

template <class T> void DropAllRefs(T& E) {
    DropRefs(E);
    if constexpr (std::is_base_of_v<TPascalFunction, T>) DropRefs(*E.ResultVar());
}

// Whether two objects of one class are equal byte for byte (padding included: bytes that differ there
// only cost a copy).
template <class T> bool SameBytes(const T& A, const T& B) {
    return std::memcmp(static_cast<const void*>(&A), static_cast<const void*>(&B), sizeof(T)) == 0;
}

// Fills memory that an object is about to be made in. The stores are volatile: a compiler may drop
// plain stores to memory whose object's lifetime has not begun.
void FillBytes(void* Memory, unsigned char Value, std::size_t Size) {
    volatile unsigned char* bytes = static_cast<unsigned char*>(Memory);
    for (std::size_t i = 0; i < Size; ++i)
        bytes[i] = Value;
}

// An empty element in memory that was cleared first, so that the bytes no member covers are zero as in
// the pools' fresh chunks.
template <class T> std::unique_ptr<TAbsElement> ZeroedEmpty() {
    void* memory = ::operator new(sizeof(T));
    FillBytes(memory, 0, sizeof(T));
    try {
        return std::unique_ptr<TAbsElement>(new (memory) T());
    } catch (...) {
        ::operator delete(memory);
        throw;
    }
}

// How a kept element is known to be as its snapshot.
struct TUnchangedTest {
    enum TKind : std::uint8_t {
        // Copied back after every run.
        utNone,
        // Its bytes equalled the snapshot's (it owned nothing on the heap): equal bytes tell.
        utBytes,
        // Its bytes differed from the snapshot's in padding or in the addresses of parts that it owns and
        // that OwnedPartsEqual compares: its bytes as they were (every part the same, the owned ones at
        // the same addresses) and those parts' contents as the snapshot's tell.
        utImage,
    };
    TKind Kind = utNone;
    // Whether equal bytes tell alone, without a look at owned parts.
    bool BytesTell = false;
    // For utImage: where the image lies in TKept::Images.
    std::size_t ImageAt = 0;
};

// An element whose bytes tell whether a run left it as it was.
struct TByteCheck {
    // The element's bytes, as its concrete class has them.
    const void* Bytes = nullptr;
    std::uint32_t Size = 0;
    // Its place in TKept::Elements.
    std::uint32_t Element = 0;
    // The bytes it must have (as when its snapshot was taken): the snapshot itself when their bytes were
    // equal, else the element's image in TKept::Images.
    const void* Expected = nullptr;
};

// Per byte of a T, whether it is padding: a byte that T's constructor leaves as it finds it. Copies
// can leave their own bytes there, so that two equal copies need not be equal byte for byte.
template <class T> const std::vector<bool>& PaddingBytes() {
    static const std::vector<bool> padding = [] {
        alignas(T) unsigned char zeros[sizeof(T)];
        alignas(T) unsigned char ones[sizeof(T)];
        FillBytes(zeros, 0, sizeof(T));
        FillBytes(ones, 0xFF, sizeof(T));
        std::destroy_at(new (zeros) T);
        std::destroy_at(new (ones) T);
        std::vector<bool> bytes(sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = zeros[i] != ones[i];
        return bytes;
    }();
    return padding;
}

// The pointer-sized words in which an element and its copy differ outside padding: those hold the
// addresses of the parts that each owns on the heap.
template <class T> std::vector<std::size_t> DifferingWords(const T& A, const T& B) {
    const auto* a = reinterpret_cast<const unsigned char*>(&A);
    const auto* b = reinterpret_cast<const unsigned char*>(&B);
    const std::vector<bool>& padding = PaddingBytes<T>();
    constexpr std::size_t kWord = sizeof(void*);
    std::vector<std::size_t> words;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const std::size_t at = i - i % kWord;
        if (a[i] != b[i] && !padding[i] && (words.empty() || words.back() != at)) words.push_back(at);
    }
    return words;
}

bool WordWithin(std::size_t Word, const void* Object, const void* Part, std::size_t PartSize) {
    const std::size_t at = static_cast<std::size_t>(static_cast<const unsigned char*>(Part) -
                                                    static_cast<const unsigned char*>(Object));
    return Word >= at && Word < at + PartSize;
}

// Whether the word at offset Word of Copy lies in a part that OwnedPartsEqual compares: a type's member
// lists, a subprogram's parameter list (the word that holds its address).
template <class T> bool OwnedPartKnown(const T& Copy, std::size_t Word) {
    if constexpr (std::is_same_v<T, TPascalType>) {
        return WordWithin(Word, &Copy, &Copy.Members(), sizeof(TMembers)) ||
               WordWithin(Word, &Copy, &Copy.ClassMembers(), sizeof(TMembers));
    } else if constexpr (std::is_base_of_v<TAbsSubprog, T>) {
        std::uintptr_t value = 0;
        if (Word + sizeof value > sizeof(T)) return false;
        std::memcpy(&value, reinterpret_cast<const unsigned char*>(&Copy) + Word, sizeof value);
        return Copy.Params() && value == reinterpret_cast<std::uintptr_t>(Copy.Params());
    } else {
        return false;
    }
}

// Whether OwnedPartsEqual compares anything of a T.
template <class T>
constexpr bool HasOwnedParts = std::is_same_v<T, TPascalType> || std::is_base_of_v<TAbsSubprog, T>;

// Whether the parts that OwnedPartKnown names hold the same in both.
template <class T> bool OwnedPartsEqual(const T& Element, const T& Snapshot) {
    if constexpr (std::is_same_v<T, TPascalType>) {
        return Element.Members().SameEntries(Snapshot.Members()) &&
               Element.ClassMembers().SameEntries(Snapshot.ClassMembers());
    } else if constexpr (std::is_base_of_v<TAbsSubprog, T>) {
        const TParamList* mine = Element.Params();
        const TParamList* theirs = Snapshot.Params();
        return mine == theirs || (mine && theirs && *mine == *theirs);
    } else {
        return true;
    }
}

struct TKept {
    bool Valid = false;
    // A run holds the elements (from their take until its pools are released).
    bool InUse = false;
    std::uint64_t TakeBacks = 0;
    TCompilerVersion Target = TCompilerVersion::D12Win64;
    // The name table's state when the names of the build were noted as its tail.
    TNameTableMark Names;
    // The text table's tail epoch after the build's texts were noted as its tail (with TextsNoted):
    // while the tail is shown with the same epoch, the value keys of the build stand.
    std::uint64_t Texts = 0;
    bool TextsNoted = false;
    std::vector<TAbsElement*> Elements;
    std::vector<std::unique_ptr<TAbsElement>> Snapshots;
    // Per element, how the release tells that a run left it as it was (else it is copied back).
    std::vector<TUnchangedTest> Tests;
    // The bytes of the elements of test utImage, as they were when their snapshots were taken.
    std::vector<unsigned char> Images;
    // The elements whose bytes tell, in the order of Elements.
    std::vector<TByteCheck> ByteChecks;
    // The places of the other elements in Elements.
    std::vector<std::uint32_t> OtherChecks;
    // Per element, its check in ByteChecks (kNoByteCheck for the other elements).
    std::vector<std::uint32_t> ByteCheckOf;
    // The write marks (see TAbsElement::NoteWritten): element I has slot I + 1; slot 0 and the slots
    // after the last element are never marked.
    std::vector<std::uint8_t> Marks;
    // The places of the marked elements (RestoreMarked's own).
    std::vector<std::uint32_t> Marked;
    // With the write check: see CopyForWriteCheck.
    std::vector<unsigned char> RunStartBytes;
    std::array<std::vector<TAbsElement*>, kLists.size()> Lists;
    // Per list, the slots of its kept elements (in the order of Lists).
    std::array<std::vector<std::uint32_t>, kLists.size()> ListSlots;
    // The lists of the run that holds the elements, which start with them, and their counts of changes
    // other than appending then (see TIdList::Edits): while a list's count stays, it starts with them.
    std::array<const TIdList*, kLists.size()> RunLists{};
    std::array<std::uint32_t, kLists.size()> RunListEdits{};
    // Changes with every new kept set (see KeptListPrefix::Set).
    std::uint64_t Set = 0;
    // TAbsElement::KeptShapeChanges when the run got the elements (after the build or at the take-back).
    std::uint32_t ShapeChangesAtStart = 0;
    std::vector<TPredefValueText> ValueTexts;
    // The process-wide references to the elements, as the build left them.
    std::array<TPascalType*, kTIntrinsicTypeCount> TypeVars{};
    TPascalType* RootClass = nullptr;
    TPascalType* RootInterface = nullptr;
    TPascalType* Placeholder = nullptr;
    std::array<TAbsElement*, kTIntrinsicRoutineCount> RoutineVars{};
    TDynPointerArray IdsByNameKey{1024, 1024};

    void Clear() noexcept {
        Valid = false;
        InUse = false;
        TextsNoted = false;
        Elements.clear();
        Snapshots.clear();
        Tests.clear();
        Images.clear();
        ByteChecks.clear();
        OtherChecks.clear();
        ByteCheckOf.clear();
        // The elements still hold their slots until their pools are released; nothing writes them
        // before that.
        TAbsElement::SetKeptWriteMarks(nullptr);
        Marks.clear();
        Marked.clear();
        RunStartBytes.clear();
        for (auto& l : Lists)
            l.clear();
        for (auto& l : ListSlots)
            l.clear();
        RunLists.fill(nullptr);
        ValueTexts.clear();
        TypeVars.fill(nullptr);
        RootClass = RootInterface = Placeholder = nullptr;
        RoutineVars.fill(nullptr);
        IdsByNameKey.Clear();
    }
};

constexpr std::uint32_t kNoByteCheck = UINT32_MAX;

TKept& Kept() {
    static TKept kept;
    return kept;
}

// The write check (see SetKeptWriteCheck): -1 until the environment was asked.
int gWriteCheck = -1;
bool gWriteCheckAborts = false;
std::uint64_t gUnmarkedWrites = 0;

bool WriteCheckOn() {
    if (gWriteCheck < 0) {
        const char* value = std::getenv("RUX_CHECK_KEPT_WRITES");
        gWriteCheck = value && *value && std::strcmp(value, "0") != 0 ? 1 : 0;
        gWriteCheckAborts = gWriteCheck == 1;
    }
    return gWriteCheck == 1;
}

// Whether the process runs one analysis only (the environment variable RUX_ONE_ANALYSIS, not empty,
// not "0"): no later run takes the elements back, so they are built into the run's pools without
// snapshots, and the lists' indexes save nothing for a later run either.
bool OneAnalysisOnly() {
    const char* value = std::getenv("RUX_ONE_ANALYSIS");
    return value && *value && std::strcmp(value, "0") != 0;
}

bool SameTail(const TNameTableMark& A, const TNameTableMark& B) {
    return A.ResetEpoch == B.ResetEpoch && A.TailEpoch == B.TailEpoch;
}

bool ListsEmpty(const TIdentifierLists& Lists) {
    for (const TListMember m : kLists)
        if (!(Lists.*m) || (Lists.*m)->NumItems() != 0) return false;
    return true;
}

// Notes what the build made: every element with its snapshot, the lists' entries and the
// process-wide references.
void Capture(TKept& K, const TIdentifierLists& Lists) {
    std::size_t count = 0;
    ForEachKeptElement([&](TAbsElement*) { ++count; });
    // Whole words of eight marks (see RestoreMarked).
    K.Marks.assign((count + 1 + 7) / 8 * 8, 0);
    TAbsElement::SetKeptWriteMarks(K.Marks.data());
    ForEachKeptElement([&](TAbsElement* e) {
        K.Elements.push_back(e);
        // The slot first: the snapshot and the expected bytes hold it. A function's result variable is
        // a part of it and marks it.
        const auto slot = static_cast<std::uint32_t>(K.Elements.size());
        e->SetKeptSlot(slot);
        WithConcrete(*e, [&](auto& concrete) {
            using T = std::remove_reference_t<decltype(concrete)>;
            if constexpr (std::is_base_of_v<TPascalFunction, T>) concrete.ResultVar()->SetKeptSlot(slot);
            // Assigned over an empty element rather than copied, so that the parts that stay an object's
            // own through assignments (its reference list's use of the run's arena) are as in the element.
            std::unique_ptr<TAbsElement> snapshot = ZeroedEmpty<T>();
            T& state = static_cast<T&>(*snapshot);
            state = concrete;
            TUnchangedTest test;
            if (SameBytes(concrete, state)) {
                test.Kind = TUnchangedTest::utBytes;
                test.BytesTell = true;
            } else {
                bool known = true;
                for (const std::size_t word : DifferingWords(concrete, state))
                    known = known && OwnedPartKnown(state, word);
                if (known) {
                    test.Kind = TUnchangedTest::utImage;
                    test.BytesTell = !HasOwnedParts<T>;
                    test.ImageAt = K.Images.size();
                    const auto* bytes = reinterpret_cast<const unsigned char*>(&concrete);
                    K.Images.insert(K.Images.end(), bytes, bytes + sizeof(T));
                }
            }
            // Both tests that bytes tell alone compare with the element's bytes as they are now: for
            // utBytes they equal the snapshot's, which serves as their copy (an image's address is known
            // once Images is whole).
            const auto index = static_cast<std::uint32_t>(K.Elements.size() - 1);
            if (test.BytesTell) {
                K.ByteCheckOf.push_back(static_cast<std::uint32_t>(K.ByteChecks.size()));
                K.ByteChecks.push_back({&concrete, static_cast<std::uint32_t>(sizeof(T)), index,
                                        test.Kind == TUnchangedTest::utBytes ? &state : nullptr});
            } else {
                K.ByteCheckOf.push_back(kNoByteCheck);
                K.OtherChecks.push_back(index);
            }
            K.Tests.push_back(test);
            K.Snapshots.push_back(std::move(snapshot));
        });
    });
    for (TByteCheck& check : K.ByteChecks)
        if (!check.Expected) check.Expected = K.Images.data() + K.Tests[check.Element].ImageAt;
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        const auto items = (Lists.*kLists[i])->Items();
        K.Lists[i].assign(items.begin(), items.end());
        for (const TAbsElement* e : items)
            K.ListSlots[i].push_back(e ? e->KeptSlot() : 0);
        K.RunLists[i] = (Lists.*kLists[i]).get();
        K.RunListEdits[i] = K.RunLists[i]->Edits();
    }
    ++K.Set;
    for (int t = 0; t < kTIntrinsicTypeCount; ++t)
        K.TypeVars[static_cast<std::size_t>(t)] = IntrinsicTypeVar(static_cast<TIntrinsicType>(t));
    K.RootClass = PredefRootClass();
    K.RootInterface = PredefRootInterface();
    K.Placeholder = GenericPlaceholderT();
    K.RoutineVars = IntrinsicRoutineVars;
    K.IdsByNameKey.Clear();
    K.IdsByNameKey.CopyArray(&PredefinedIdsByNameKey());
}

// Enters the kept elements into the run as the build would.
void TakeBack(TKept& K, TIdentifierLists& Lists, bool TextsKept) {
    ClearPredefinedReferences();
    SetPredefinedTarget(K.Target);
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        (Lists.*kLists[i])->AddIds(K.Lists[i]);
        K.RunLists[i] = (Lists.*kLists[i]).get();
        K.RunListEdits[i] = K.RunLists[i]->Edits();
    }
    for (int t = 0; t < kTIntrinsicTypeCount; ++t)
        SetIntrinsicTypeVar(static_cast<TIntrinsicType>(t), K.TypeVars[static_cast<std::size_t>(t)]);
    SetPredefRootInterface(K.RootInterface);
    SetPredefRootClass(K.RootClass);
    SetGenericPlaceholderT(K.Placeholder);
    IntrinsicRoutineVars = K.RoutineVars;
    PredefinedIdsByNameKey().CopyArray(&K.IdsByNameKey);
    // The value keys belong to the run's text table, which keeps the build's texts with their keys only
    // as its tail; else the run interns them again.
    if (TextsKept) {
        for (const TPredefValueText& v : K.ValueTexts)
            SetPredefConstantExpression(v.Constant, v.Text);
    } else {
        for (const TPredefValueText& v : K.ValueTexts)
            SetPredefConstantValue(v.Constant, v.Text);
    }
}

template <class T>
bool Unchanged(const TKept& K, const TUnchangedTest& Test, const T& Element, const T& Snapshot) {
    switch (Test.Kind) {
    case TUnchangedTest::utNone:
        return false;
    case TUnchangedTest::utBytes:
        return SameBytes(Element, Snapshot);
    case TUnchangedTest::utImage:
        return std::memcmp(static_cast<const void*>(&Element), K.Images.data() + Test.ImageAt, sizeof(T)) ==
                   0 &&
               OwnedPartsEqual(Element, Snapshot);
    }
    return false;
}

// The write check's copy of every kept element's bytes as a run got them (after the build or at the
// take-back), in element order.
void CopyForWriteCheck(TKept& K) {
    K.RunStartBytes.clear();
    for (TAbsElement* e : K.Elements)
        WithConcrete(*e, [&](auto& concrete) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(&concrete);
            K.RunStartBytes.insert(K.RunStartBytes.end(), bytes, bytes + sizeof concrete);
        });
}

// The owner of an element (nil for one that is no base element).
const TAbsElement* OwnerOf(const TAbsElement& E) {
    return E.IsAbsBaseElementType() ? static_cast<const TAbsBaseElement&>(E).Owner() : nullptr;
}

// The write check at the end of a run: every element that no write marked must have the bytes it had
// when the run got it, and the parts it owns (a type's members, a subprogram's parameters) must be as
// the snapshot's. While TAbsElement::KeptShapeChanges stayed the same, every element must have the
// name key, the predefined and declared flags, the module and the owner of its snapshot. Each other one
// is named and counted.
void CheckUnmarked(const TKept& K) {
    std::size_t at = 0;
    const bool shapeAsBuilt = TAbsElement::KeptShapeChanges() == K.ShapeChangesAtStart;
    for (std::size_t i = 0; i < K.Elements.size(); ++i) {
        WithConcrete(*K.Elements[i], [&](auto& concrete) {
            using T = std::remove_reference_t<decltype(concrete)>;
            const TAbsElement& snapshot = *K.Snapshots[i];
            if (shapeAsBuilt &&
                (concrete.NameKey() != snapshot.NameKey() || concrete.PreDefined() != snapshot.PreDefined() ||
                 concrete.Declared() != snapshot.Declared() ||
                 concrete.ModuleIndex() != snapshot.ModuleIndex() ||
                 OwnerOf(concrete) != OwnerOf(snapshot))) {
                ++gUnmarkedWrites;
                std::fprintf(stderr,
                             "kept predefined element %s (name key %d) changed its shape without a note\n",
                             concrete.ClassName(), static_cast<int>(concrete.NameKey()));
            }
            const bool same = std::memcmp(static_cast<const void*>(&concrete), K.RunStartBytes.data() + at,
                                          sizeof(T)) == 0 &&
                              OwnedPartsEqual(concrete, static_cast<const T&>(*K.Snapshots[i]));
            at += sizeof(T);
            if (same || K.Marks[i + 1] != 0) return;
            ++gUnmarkedWrites;
            std::fprintf(stderr,
                         "kept predefined element %s (name key %d) was changed without a write mark\n",
                         concrete.ClassName(), static_cast<int>(concrete.NameKey()));
        });
    }
}

// Copies the snapshot of element I back over it unless the element's test shows it unchanged (the
// caller found that the bytes of an element whose bytes tell differ).
void Restore(const TKept& K, std::size_t I) {
    const TUnchangedTest& test = K.Tests[I];
    const TAbsElement& snapshot = *K.Snapshots[I];
    WithConcrete(*K.Elements[I], [&](auto& concrete) {
        using T = std::remove_reference_t<decltype(concrete)>;
        const T& state = static_cast<const T&>(snapshot);
        if (!test.BytesTell && Unchanged(K, test, concrete, state)) return;
        DropAllRefs(concrete);
        concrete = state;
    });
}

// Tests every kept element, marked or not (with the write check).
void RestoreAll(const TKept& K) {
    // Most elements are never touched by a run: their bytes tell, without a look at their class.
    for (const TByteCheck& check : K.ByteChecks)
        if (std::memcmp(check.Bytes, check.Expected, check.Size) != 0) Restore(K, check.Element);
    for (const std::uint32_t i : K.OtherChecks)
        Restore(K, i);
}

// Tests the marked elements alone, in the order of RestoreAll: an element that no write marked is as
// it was built.
void RestoreMarked(TKept& K) {
    // A run marks few elements: the marks are read eight at a time.
    std::vector<std::uint32_t>& marked = K.Marked;
    marked.clear();
    const std::uint8_t* marks = K.Marks.data();
    for (std::size_t w = 0; w < K.Marks.size(); w += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, marks + w, sizeof eight);
        if (eight == 0) continue;
        for (std::size_t slot = w; slot < w + 8; ++slot)
            if (marks[slot] != 0) marked.push_back(static_cast<std::uint32_t>(slot - 1));
    }
    for (const std::uint32_t i : marked) {
        if (K.ByteCheckOf[i] == kNoByteCheck) continue;
        const TByteCheck& check = K.ByteChecks[K.ByteCheckOf[i]];
        if (std::memcmp(check.Bytes, check.Expected, check.Size) != 0) Restore(K, i);
    }
    for (const std::uint32_t i : marked)
        if (K.ByteCheckOf[i] == kNoByteCheck) Restore(K, i);
}

} // namespace

void TakePredefinedIdentifiers(TIdentifierLists& Lists, TCompilerVersion Target) {
    TKept& k = Kept();
    // A run that was never released gives the elements back first.
    RestoreKeptPredefined();
    const auto tag = static_cast<std::int32_t>(Target);
    const bool namesKept = RevealNameTableTail(tag);
    const bool textsKept = RevealTextTableTail(tag);
    const std::int32_t namesBefore = NameTable() ? NameTable()->Count() : -1;
    const std::int32_t textsBefore = TextTable() ? TextTable()->Count() : -1;
    if (!ListsEmpty(Lists) || OneAnalysisOnly()) {
        // Not the start of a run, or no run follows this one (the snapshots would serve nobody): build
        // into the run's pools alone, as without keeping.
        BuildPredefinedIdentifiers(Lists, Target);
        MarkNameTableTail(tag, namesBefore);
        MarkTextTableTail(tag, textsBefore);
        return;
    }
    if (namesKept && k.Valid && k.Target == Target && SameTail(k.Names, NameTableMark())) {
        if (WriteCheckOn()) CopyForWriteCheck(k);
        TakeBack(k, Lists, textsKept && k.TextsNoted && k.Texts == TextTableTailEpoch());
        k.ShapeChangesAtStart = TAbsElement::KeptShapeChanges();
        k.InUse = true;
        ++k.TakeBacks;
        return;
    }
    DropKeptPredefined();
    SetUpKeptElementPools();
    try {
        const TKeptElementsScope scope;
        BuildPredefinedIdentifiers(Lists, Target, &k.ValueTexts);
    } catch (...) {
        DropKeptPredefined();
        throw;
    }
    MarkNameTableTail(tag, namesBefore);
    k.TextsNoted = MarkTextTableTail(tag, textsBefore);
    k.Texts = TextTableTailEpoch();
    k.Target = Target;
    k.Names = NameTableMark();
    k.InUse = true;
    try {
        Capture(k, Lists);
        if (WriteCheckOn()) CopyForWriteCheck(k);
        k.ShapeChangesAtStart = TAbsElement::KeptShapeChanges();
        k.Valid = true;
    } catch (...) {
        // Without snapshots the elements serve this run alone: its release drops them.
        k.Valid = false;
    }
}

void RestoreKeptPredefined() noexcept {
    TKept& k = Kept();
    if (!k.InUse) return;
    k.InUse = false;
    if (!k.Valid) {
        DropKeptPredefined();
        return;
    }
    try {
        if (WriteCheckOn() && !k.RunStartBytes.empty()) {
            const std::uint64_t unmarked = gUnmarkedWrites;
            CheckUnmarked(k);
            if (gWriteCheckAborts && gUnmarkedWrites != unmarked) std::abort();
            // Then every element is tested, marked or not: the check changes nothing that later runs see.
            RestoreAll(k);
            k.RunStartBytes.clear();
        } else {
            RestoreMarked(k);
        }
        // Restoring marks too (a dropped reference list).
        std::fill(k.Marks.begin(), k.Marks.end(), std::uint8_t{0});
    } catch (...) {
        DropKeptPredefined();
    }
}

void DropKeptPredefined() noexcept {
    TKept& k = Kept();
    k.Clear();
    ReleaseKeptElementPools();
}

bool KeptPredefinedExist() {
    return Kept().Valid;
}

bool KeptPredefinedInUse() {
    return Kept().InUse;
}

std::uint64_t KeptPredefinedTakeBacks() {
    return Kept().TakeBacks;
}

namespace {

// Which of kLists List is, when it is one of the running analysis's lists and still starts with its
// kept elements; -1 otherwise.
int KeptListOf(const TKept& K, const TIdList& List) {
    if (!K.InUse || !K.Valid) return -1;
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        if (K.RunLists[i] != &List) continue;
        const std::vector<TAbsElement*>& kept = K.Lists[i];
        if (kept.empty() || List.Edits() != K.RunListEdits[i] || List.Items().size() < kept.size()) return -1;
        return static_cast<int>(i);
    }
    return -1;
}

} // namespace

TKeptListPrefix KeptPrefixOf(const TIdList& List) {
    TKept& k = Kept();
    const int i = KeptListOf(k, List);
    if (i < 0) return {};
    // Slot 0 (an entry that is no kept element) has no mark. The marks are read as they are written,
    // atomically: nothing orders this look with the stores of other threads.
    for (const std::uint32_t slot : k.ListSlots[static_cast<std::size_t>(i)])
        if (slot == 0 || std::atomic_ref<std::uint8_t>(k.Marks[slot]).load(std::memory_order_relaxed) != 0)
            return {};
    return {static_cast<std::int32_t>(k.Lists[static_cast<std::size_t>(i)].size()), i, k.Set};
}

TKeptListPrefix KeptPrefixAsBuiltShape(const TIdList& List) {
    const TKept& k = Kept();
    if (TAbsElement::KeptShapeChanges() != k.ShapeChangesAtStart) return {};
    const int i = KeptListOf(k, List);
    if (i < 0) return {};
    return {static_cast<std::int32_t>(k.Lists[static_cast<std::size_t>(i)].size()), i, k.Set};
}

void SetKeptWriteCheck(bool On) {
    gWriteCheck = On ? 1 : 0;
    gWriteCheckAborts = false;
}

std::uint64_t KeptWritesUnmarked() {
    return gUnmarkedWrites;
}

} // namespace rux

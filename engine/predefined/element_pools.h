// The element pools (unit PObjPool): every element of a run is taken from a pool of pre-created empty
// objects of its exact class, and all of them are freed together when the pools are released after the
// reports. Taking is a capacity test, one read and a few property writes; objects are made in blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "engine/model/elements/dfm_object.h"
#include "engine/model/elements/element_flags.h"
#include "engine/model/elements/module_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/source_location.h"
#include "engine/model/structures/jump_label.h"
#include "foundation/chunk_arena.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

// A pool of empty elements of class T. Slots 0 .. NumUsed-1 are handed out, slot NumUsed is the next
// one; the capacity (Size) starts at the initial size and grows by the growth step whenever every slot
// is in use; it never shrinks. The objects behind the slots are made in blocks of consecutive objects,
// a block at the latest when its first slot is taken, so that a run that takes few elements does not
// pay for the whole capacity; every object is fresh from its class's empty constructor. Blocks start
// small and grow with the pool.
template <class T> class TObjectPool {
public:
    // Blocks grow from kFirstBlock objects, each as large as all before it, up to kBlock: most pools of
    // a small run take a handful of elements and should not construct (and fault in) hundreds.
    static constexpr int32_t kFirstBlock = 16;
    static constexpr int32_t kBlock = 256;

    // Drops the objects of an earlier set-up and starts again with InitialSize free slots, whose objects
    // are made in Arena's memory (which the owner releases after the pool).
    void SetUp(int32_t InitialSize, int32_t GrowthStep, TChunkArena& Arena) {
        Release();
        FArena = &Arena;
        FGrowthStep = GrowthStep > 0 ? GrowthStep : 1;
        FCapacity = InitialSize > 0 ? InitialSize : 0;
        FNumUsed = 0;
        FSetUp = true;
    }
    // Destroys every object, handed out or not, the highest slot first; their memory stays the arena's.
    // The block and slot lists keep their storage for the next set-up, as the arena keeps its chunks:
    // giving it back would only have the next run of the same size grow it again.
    void Release() noexcept {
        for (auto b = FBlocks.rbegin(); b != FBlocks.rend(); ++b)
            for (int32_t i = b->Count - 1; i >= 0; --i)
                b->First[i].~T();
        FBlocks.clear();
        FSlots.clear();
        FCapacity = 0;
        FSetUp = false;
    }
    // The next empty object; the capacity grows by the growth step first when every slot is in use.
    T* Take() {
        if (FNumUsed == FCapacity) FCapacity += FGrowthStep;
        if (FNumUsed == static_cast<int32_t>(FSlots.size())) MakeBlock();
        return FSlots[static_cast<std::size_t>(FNumUsed++)];
    }

    // F(T*) for every object handed out, in the order they were taken.
    template <class F> void ForEachTaken(F&& f) const {
        for (int32_t i = 0; i < FNumUsed; ++i)
            f(FSlots[static_cast<std::size_t>(i)]);
    }

    int32_t NumUsed() const { return FNumUsed; }
    int32_t Size() const { return FCapacity; }
    int32_t GrowthStep() const { return FGrowthStep; }
    bool IsSetUp() const { return FSetUp; }

private:
    void MakeBlock() {
        const int32_t made = static_cast<int32_t>(FSlots.size());
        const int32_t count = std::min(std::clamp(made, kFirstBlock, kBlock), FCapacity - made);
        // Doubling, not the exact capacity: a pool grown a step at a time would otherwise copy every
        // slot again on each step.
        if (FSlots.capacity() < static_cast<std::size_t>(FCapacity))
            FSlots.reserve(std::max(static_cast<std::size_t>(FCapacity), FSlots.capacity() * 2));
        FBlocks.reserve(FBlocks.size() + 1);
        T* block = static_cast<T*>(FArena->Allocate(sizeof(T) * static_cast<std::size_t>(count), alignof(T)));
        std::uninitialized_value_construct_n(block, count);
        FBlocks.push_back({block, count});
        for (int32_t i = 0; i < count; ++i)
            FSlots.push_back(&block[i]);
    }

    struct TBlock {
        T* First;
        int32_t Count;
    };
    TChunkArena* FArena = nullptr;
    std::vector<TBlock> FBlocks;
    std::vector<T*> FSlots;
    int32_t FCapacity = 0;
    int32_t FNumUsed = 0;
    int32_t FGrowthStep = 1;
    bool FSetUp = false;
};

// Sets up the 19 pools with their initial capacities (before anything of a run is predefined or
// parsed). A second set-up without a release frees the elements of the first.
void SetUpElementPools();
// Frees every element of the run and empties every process-wide reference to a predefined element,
// which would dangle from here on.
void ReleaseElementPools();
bool ElementPoolsSetUp();

// A second set of pools, for the predefined elements that stay from one run to the next (kept
// elements): set up empty (destroying what they held) and released only when their owner drops them,
// never with the run's pools. While a TKeptElementsScope lives, every taker below takes from them.
void SetUpKeptElementPools();
void ReleaseKeptElementPools() noexcept;
class TKeptElementsScope {
public:
    TKeptElementsScope();
    ~TKeptElementsScope();
    TKeptElementsScope(const TKeptElementsScope&) = delete;
    TKeptElementsScope& operator=(const TKeptElementsScope&) = delete;
};
// Every element of the kept pools, pool by pool (in set-up order) and in taking order within a pool.
void ForEachKeptElement(const std::function<void(TAbsElement*)>& Visit);

// Pool statistics for tests and benchmarks: objects handed out and capacity of the pool of a class.
int32_t ElementPoolNumUsed(TElementClass Class);
int32_t ElementPoolSize(TElementClass Class);

// The takers. Name, the declaration location and the scope come first; the further arguments set what
// the class needs at birth. The function-like takers name the Result variable "Result", except those of
// a constructor and of an interface method, which leave it as the empty constructor made it.
TPascalField* TakePooledField(std::string_view Name, TLoc Loc, TElementFlags Scope, TElementFlags ClassScope,
                              bool ClassData);
TPascalStrucFunction* TakePooledStrucFunction(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                              bool ClassMethod, TElementFlags ClassScope,
                                              bool OwnerIsInterface);
TPascalStrucProcedure* TakePooledStrucProcedure(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                                bool ClassMethod, TElementFlags ClassScope);
TPascalOperator* TakePooledOperator(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                    TElementFlags ClassScope);
TPascalConstant* TakePooledConstant(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                    TPascalKindOfType Kind);
TPascalConstructor* TakePooledConstructor(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                          bool ClassMethod, TElementFlags ClassScope);
TPascalDestructor* TakePooledDestructor(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                        bool ClassMethod, TElementFlags ClassScope);
TDfmObject* TakePooledDfmObject(std::string_view Name, TLoc Loc);
TPascalFunction* TakePooledFunction(std::string_view Name, TLoc Loc, TElementFlags Scope);
TPascalParameter* TakePooledParameter(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                      TElementFlags ParamType);
TPascalProcedure* TakePooledProcedure(std::string_view Name, TLoc Loc, TElementFlags Scope);
TPascalProperty* TakePooledProperty(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                    TElementFlags ClassScope, bool ClassProperty);
TPascalPropertyInstance* TakePooledPropertyInstance(std::string_view Name, TLoc Loc, TElementFlags Scope);
TPascalFieldInstance* TakePooledFieldInstance(std::string_view Name, TLoc Loc, TElementFlags Scope);
// Sets PredefRootClass (Kind ktClass) or PredefRootInterface (any other kind) before the kind, so that
// the kind setter does not make the root its own ancestor.
TPascalType* TakePooledRootType(std::string_view Name, TLoc Loc, TElementFlags Scope, TPascalKindOfType Kind);
TPascalType* TakePooledType(std::string_view Name, TLoc Loc, TElementFlags Scope, TPascalKindOfType Kind);
TPascalVariable* TakePooledVariable(std::string_view Name, TLoc Loc, TElementFlags Scope);
TJumpLabel* TakePooledJumpLabel(std::string_view Name, TLoc Loc, TElementFlags Scope);
TModule* TakePooledModule(std::string_view Name, TLoc Loc, TElementFlags ModuleType);
TModuleBlock* TakePooledModuleBlock(TLoc Loc, TElementFlags BlockType);

} // namespace rux

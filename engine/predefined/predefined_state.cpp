/*
 * Keeps one process-wide record of the predefined elements of the current run and answers the
 * element classes' questions about them. The record is created on first use and is reached through
 * the free getters and setters, which hand out plain pointers without owning what they point to. A
 * build first clears the record and then fills it, while later readers compare elements with the
 * stored pointers. The query object at the end of the anonymous namespace holds no data and
 * forwards each call, so one installation serves all runs.
 */
#include "engine/predefined/predefined_state.h"

#include "engine/model/elements/pascal_type.h"
#include "engine/model/services/predefined_queries.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/intrinsic_routine.h"
#include "engine/predefined/intrinsic_routines.h"
#include "engine/predefined/intrinsic_types.h"

namespace rux {

namespace {

constexpr int32_t kNameKeyTableSize = 1024;

// A pointer added here must also be reset in ClearPredefinedReferences, which empties the members
// one by one; otherwise it would still refer to an element of the previous run.
struct TPredefinedState {
    TDynPointerArray IdsByNameKey{kNameKeyTableSize, kNameKeyTableSize};
    std::array<TPascalType*, kTIntrinsicTypeCount> TypeVars{};
    TPascalType* Placeholder = nullptr;
    TPascalType* TControl = nullptr;
    TPascalType* TList = nullptr;
    TPascalType* TStringList = nullptr;
    TCompilerVersion Target = TCompilerVersion::D12Win64;
};

TPredefinedState& State() {
    static TPredefinedState state;
    return state;
}

// The answers that the element classes ask of this layer.
class TPredefinedQueriesImpl final : public TPredefinedQueries {
public:
    // The rux:: qualifier is needed here and in the methods below: without it the name would find
    // the member itself, which hides the free function.
    TPascalType* PredefinedTypeOfKind(TPascalKindOfType Kind) const override {
        return rux::PredefinedTypeOfKind(Kind);
    }
    // The result 0 stands for "no size known": when the free function returns false, whatever it
    // left in size is dropped.
    int32_t PredefinedTypeSize(const TPascalType* Type) const override {
        int32_t size = 0;
        return rux::PredefinedTypeSize(Type, size) ? size : 0;
    }
    int32_t PredefinedTypeAlign(const TPascalType* Type) const override {
        int32_t align = 0;
        return rux::PredefinedTypeAlign(Type, align) ? align : 0;
    }
    const TAbsElement* IntrinsicRoutine(TIntrinsicRoutineRole Role) const override {
        switch (Role) {
        case TIntrinsicRoutineRole::rrAssigned:
            return IntrinsicRoutineVar(TIntrinsicRoutine::irAssigned);
        case TIntrinsicRoutineRole::rrDec:
            return IntrinsicRoutineVar(TIntrinsicRoutine::irDec);
        case TIntrinsicRoutineRole::rrExit:
            return IntrinsicRoutineVar(TIntrinsicRoutine::irExit);
        case TIntrinsicRoutineRole::rrInc:
            return IntrinsicRoutineVar(TIntrinsicRoutine::irInc);
        case TIntrinsicRoutineRole::rrHigh:
            return IntrinsicRoutineVar(TIntrinsicRoutine::irHigh);
        case TIntrinsicRoutineRole::rrLength:
            return IntrinsicRoutineVar(TIntrinsicRoutine::irLength);
        case TIntrinsicRoutineRole::rrLow:
            return IntrinsicRoutineVar(TIntrinsicRoutine::irLow);
        case TIntrinsicRoutineRole::rrOrd:
            return IntrinsicRoutineVar(TIntrinsicRoutine::irOrd);
        case TIntrinsicRoutineRole::rrSizeOf:
            return IntrinsicRoutineVar(TIntrinsicRoutine::irSizeOf);
        }
        // Reached only by a Role value without a case above. A new role therefore yields nil until
        // it gets its own case.
        return nullptr;
    }
    bool IsPredefinedFloatType(const TAbsElement* Element) const override {
        return rux::IsPredefinedFloatType(Element);
    }
    bool CountsAsSafeReference(const TAbsElement* Routine) const override {
        return rux::CountsAsSafeReference(Routine);
    }
    void MarkCreatedOrFreedArgument(const TPascalParameter* Param, TKindSet& Kinds) const override {
        rux::MarkCreatedOrFreedArgument(Param, Kinds);
    }
    TPascalFieldInstance* TakePooledFieldInstance(std::string_view Name, TLoc Loc,
                                                  TElementFlags Scope) const override {
        return rux::TakePooledFieldInstance(Name, Loc, Scope);
    }
    TPascalPropertyInstance* TakePooledPropertyInstance(std::string_view Name, TLoc Loc,
                                                        TElementFlags Scope) const override {
        return rux::TakePooledPropertyInstance(Name, Loc, Scope);
    }
};

} // namespace

TDynPointerArray& PredefinedIdsByNameKey() {
    return State().IdsByNameKey;
}

// Nil has two causes: the slot is empty, or T lies outside the array. With kTIntrinsicTypeCount
// slots the last valid ordinal is kTIntrinsicTypeCount - 1, and a negative ordinal becomes a huge
// unsigned index that fails the same test.
TPascalType* IntrinsicTypeVar(TIntrinsicType T) {
    const auto i = static_cast<std::size_t>(T);
    return i < State().TypeVars.size() ? State().TypeVars[i] : nullptr;
}

// An ordinal outside the array is ignored without notice. A second call for the same T replaces
// the first element, and nil empties the slot.
void SetIntrinsicTypeVar(TIntrinsicType T, TPascalType* Element) {
    const auto i = static_cast<std::size_t>(T);
    if (i < State().TypeVars.size()) State().TypeVars[i] = Element;
}

TPascalType* GenericPlaceholderT() {
    return State().Placeholder;
}
void SetGenericPlaceholderT(TPascalType* T) {
    State().Placeholder = T;
}

TPascalType* DeclaredTControlType() {
    return State().TControl;
}
void SetDeclaredTControlType(TPascalType* T) {
    State().TControl = T;
}
TPascalType* ListBaseType() {
    return State().TList;
}
void SetListBaseType(TPascalType* T) {
    State().TList = T;
}
TPascalType* StringListBaseType() {
    return State().TStringList;
}
void SetStringListBaseType(TPascalType* T) {
    State().TStringList = T;
}

TCompilerVersion PredefinedTarget() {
    return State().Target;
}
void SetPredefinedTarget(TCompilerVersion Target) {
    State().Target = Target;
}

// Only references are dropped here; no element is freed. Target is left as it is, so
// PredefinedTarget still names the last target set. The root class, the root interface and
// IntrinsicRoutineVars live outside the state record and have to be reset separately.
void ClearPredefinedReferences() {
    TPredefinedState& s = State();
    s.TypeVars.fill(nullptr);
    s.Placeholder = nullptr;
    s.TControl = nullptr;
    s.TList = nullptr;
    s.TStringList = nullptr;
    SetPredefRootClass(nullptr);
    SetPredefRootInterface(nullptr);
    IntrinsicRoutineVars.fill(nullptr);
    // Every run fills it to about the same size again.
    s.IdsByNameKey.Empty();
}

// The object is static because the slot receives its address, which must stay valid after this
// function returns. Calling again passes the same object.
void InstallPredefinedQueries() {
    static TPredefinedQueriesImpl queries;
    PredefinedQueriesSlot().Install(&queries);
}

} // namespace rux

// The flags that every element carries (unit PCodElem): 87 values stored as an 88-bit set, bit n
// standing for ordinal n. Several runs of consecutive values form groups (scope, member visibility,
// module kind, block kind, parameter kind, zero-initialisation) of which at most one member is set;
// those groups are read and written through the selectors below, which clear the group first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/enum_set.h"

namespace rux {

enum class TElementFlags : uint8_t {
    efNone,
    efFlag1,
    efFlag2,
    efFlag3,
    efFlag4,
    efFlag5,
    efFlag6,
    efFlag7,
    efFlag8,
    efFlag9,
    efDeclared,
    efIntrinsic,
    efPredefined,
    efMustKeep,
    efZeroInitField,
    efProbably_ZeroInitField,
    efZeroInitString,
    efProbably_ZeroInitString,
    efProgram_Module,
    efPackage_Module,
    efLibrary_Module,
    efUnit_Module,
    efMain_Block,
    efInit_Block,
    efFinal_Block,
    efSystem_Scope,
    efInterfaced_Scope,
    efModuleGlobal_Scope,
    efLocal_Scope,
    efPrivate_Member,
    efStrictPrivate_Member,
    efProtected_Member,
    efStrictProtected_Member,
    efPublic_Member,
    efPublished_Member,
    efAutomated_Member,
    efPubOrPub_Member,
    efBadClassScopeOrder,
    efAbstractClass,
    efSealedClass,
    efClassVar,
    efClassProperty,
    efHasNestedConstants,
    efHasNestedTypes,
    efNestedConstant,
    efNestedType,
    efValue_Param,
    efConst_Param,
    efUntypedConst_Param,
    efVar_Param,
    efUntypedVar_Param,
    efOut_Param,
    efUntypedOut_Param,
    efAbsoluteSource,
    efClassInstantiated,
    efDefault_Param,
    efExceptionVar,
    efIsFormInherited,
    efIsParent,
    efShowAccelChar,
    efTabStop,
    efFormRef,
    efImplemented,
    efClassMethod,
    efCalledAsFunc,
    efInheritedCalled,
    efHasDotMember,
    efHasField,
    efHasFocusControl,
    efHasGuid,
    efHasHint,
    efHasOnClickEvent,
    efIsForLoopVar,
    efIsInlineConst,
    efIsInlineVar,
    efIsThreadVar,
    efIsEnumerated,
    efIsResourceString,
    efIsResultVar,
    efTypedConstant,
    efIsVariantField,
    efManagedRecord,
    efRecordWithManagedField,
    efNameAsResult,
    efShowHint,
    efParentShowHint,
    efPossiblyUsed,
};
inline constexpr int kTElementFlagsCount = 87;
static_assert(static_cast<int>(TElementFlags::efDeclared) == 10);
static_assert(static_cast<int>(TElementFlags::efSystem_Scope) == 25);
static_assert(static_cast<int>(TElementFlags::efPrivate_Member) == 29);
static_assert(static_cast<int>(TElementFlags::efPubOrPub_Member) == 36);
static_assert(static_cast<int>(TElementFlags::efValue_Param) == 46);
static_assert(static_cast<int>(TElementFlags::efUntypedOut_Param) == 52);
static_assert(static_cast<int>(TElementFlags::efIsVariantField) == 80);
static_assert(static_cast<int>(TElementFlags::efPossiblyUsed) == 86);

// 11 bytes in the stored layout; bit 87 exists and has no name.
using TElementFlagsSet = EnumSet<TElementFlags, 88>;

// A run of consecutive flags of which a selector keeps at most one.
struct TElementFlagGroup {
    TElementFlags First;
    TElementFlags Last;

    constexpr bool Holds(TElementFlags f) const {
        return static_cast<int>(f) >= static_cast<int>(First) &&
               static_cast<int>(f) <= static_cast<int>(Last);
    }
};

inline constexpr TElementFlagGroup kZeroInitGroup{TElementFlags::efZeroInitField,
                                                  TElementFlags::efProbably_ZeroInitString};
inline constexpr TElementFlagGroup kModuleKindGroup{TElementFlags::efProgram_Module,
                                                    TElementFlags::efUnit_Module};
inline constexpr TElementFlagGroup kBlockKindGroup{TElementFlags::efMain_Block, TElementFlags::efFinal_Block};
inline constexpr TElementFlagGroup kScopeGroup{TElementFlags::efSystem_Scope, TElementFlags::efLocal_Scope};
inline constexpr TElementFlagGroup kClassScopeGroup{TElementFlags::efPrivate_Member,
                                                    TElementFlags::efPubOrPub_Member};
inline constexpr TElementFlagGroup kParamKindGroup{TElementFlags::efValue_Param,
                                                   TElementFlags::efUntypedOut_Param};

// The first member of the group that is set, in ordinal order; efNone when none is.
inline TElementFlags SelectedFlag(const TElementFlagsSet& flags, TElementFlagGroup group) {
    for (int i = static_cast<int>(group.First); i <= static_cast<int>(group.Last); ++i) {
        const auto f = static_cast<TElementFlags>(i);
        if (flags.Contains(f)) return f;
    }
    return TElementFlags::efNone;
}

// Clears every member of the group, then includes Value. Values beyond the stored bits are ignored;
// efNone is included as bit 0 like any other value, so that the group then reads as efNone.
inline void SelectFlag(TElementFlagsSet& flags, TElementFlagGroup group, TElementFlags value) {
    for (int i = static_cast<int>(group.First); i <= static_cast<int>(group.Last); ++i)
        flags.Exclude(static_cast<TElementFlags>(i));
    if (static_cast<std::size_t>(value) < TElementFlagsSet::Size()) flags.Include(value);
}

} // namespace rux

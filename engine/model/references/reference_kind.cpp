/*
 * Holds the table that ties reference kinds to their debug labels, and the rules that turn
 * parameter kinds into reads and sets. One table serves both lookup directions and the listing
 * order, so a label or its place is changed in one spot. KindOfParamFlag picks the parameter kind
 * from an element flag, and NormalizeParamKinds derives from such a kind whether the reference
 * reads or sets.
 */
#include "engine/model/references/reference_kind.h"

#include <array>

namespace rux {

namespace {

using enum TKindType;

// One row of the label table. The array's size is written out by hand: a size larger than the
// number of rows would leave rows of kfNone with an empty label, which KindOfLabel would then find
// for empty text.
struct TKindLabel {
    TKindType Kind;
    std::string_view Label;
};

// The order in which a reference's debug text lists its kinds.
constexpr std::array<TKindLabel, 41> kLabels{{
    {kfImplicit, "Implicit"},
    {kfRead, "Read"},
    {kfSet, "Set"},
    {kfConstParam, "ConstP"},
    {kfValParam, "ValP"},
    {kfOutParam, "OutP"},
    {kfVarParam, "VarP"},
    {kfUnkParam, "UnkP"},
    {kfAfterAt, "AfterAt"},
    {kfSafeRead, "SafeRead"},
    {kfInIfElse, "InIfElse"},
    {kfInIfMain, "InIfMain"},
    {kfBool, "Bool"},
    {kfClassRef, "CRef"},
    {kfCalledLocal, "CalledLocal"},
    {kfCallsLocal, "CallsLocal"},
    {kfNotSelf, "NotSelf"},
    {kfCreated, "Created"},
    {kfFreed, "Freed"},
    {kfElementFollows, "ElementFollows"},
    {kfForInit1, "ForInit1"},
    {kfForInit2, "ForInit2"},
    {kfInIfCondition, "InIfCond"},
    {kfInLoop, "InLoop"},
    {kfInRepeatCondition, "RepeatCond"},
    {kfInWhileCondition, "WhileCond"},
    {kfIs, "Is"},
    {kfAlsoMemberAccess, "AlsoMemberAccess"},
    {kfAsmCode, "AsmCode"},
    {kfTypecasted, "Typecasted"},
    {kfDereferenced, "Dereferenced"},
    {kfAssignSource, "AssignSource"},
    {kfAssignTarget, "AssignTarget"},
    {kfInAssignLeftSide, "InAssignLeftSide"},
    {kfInExcept, "InExcept"},
    {kfInConditionalCode, "InCondCode"},
    {kfPropDeclaration, "PropDeclaration"},
    {kfMemberWritten, "MemberWritten"},
    {kfPossibleCall, "PossibleCall"},
    {kfCastOperand, "CastOperand"},
    {kfWithArguments, "WithArguments"},
}};

// Copies the kinds out of the table at compile time, so that KindLabelOrder can hand out a view of
// a constant array.
constexpr std::array<TKindType, kLabels.size()> MakeOrder() {
    std::array<TKindType, kLabels.size()> order{};
    for (std::size_t i = 0; i < kLabels.size(); ++i)
        order[i] = kLabels[i].Kind;
    return order;
}
constexpr auto kOrder = MakeOrder();

// Ordinals of the parameter-kind flags of TElementFlags.
constexpr int efValue_Param = 46;
constexpr int efConst_Param = 47;
constexpr int efUntypedConst_Param = 48;
constexpr int efVar_Param = 49;
constexpr int efUntypedVar_Param = 50;
constexpr int efOut_Param = 51;
constexpr int efUntypedOut_Param = 52;

} // namespace

// The order of the three steps matters, as each works on the result of the one before. {kfSet,
// kfValParam} becomes {kfRead, kfValParam} with no assignment target, while {kfRead, kfVarParam}
// becomes {kfSet, kfVarParam, kfAssignTarget}.
TKindSet NormalizeParamKinds(TKindSet kind) {
    if (kind.ContainsAny({kfValParam, kfConstParam, kfUnkParam})) {
        kind.Exclude(kfSet);
        kind.Include(kfRead);
    }
    // Runs second so that it undoes the read added above when both groups are present.
    if (kind.ContainsAny({kfOutParam, kfVarParam})) {
        kind.Exclude(kfRead);
        kind.Include(kfSet);
    }
    // Comes last because the steps above may have removed or added kfSet. An existing
    // kfAssignTarget is not taken away when kfSet is dropped.
    if (kind.Contains(kfSet)) kind.Include(kfAssignTarget);
    return kind;
}

bool HasParamKind(const TKindSet& kind) {
    return kind.ContainsAny({kfConstParam, kfOutParam, kfUnkParam, kfValParam, kfVarParam});
}

// Typed and untyped forms share a kind: 47 and 48 both give kfConstParam.
TKindType KindOfParamFlag(int flag) {
    switch (flag) {
    case efValue_Param:
        return kfValParam;
    case efConst_Param:
    case efUntypedConst_Param:
        return kfConstParam;
    case efVar_Param:
    case efUntypedVar_Param:
        return kfVarParam;
    case efOut_Param:
    case efUntypedOut_Param:
        return kfOutParam;
    default:
        return kfUnkParam;
    }
}

std::string_view KindLabel(TKindType k) {
    for (const auto& l : kLabels)
        if (l.Kind == k) return l.Label;
    return {};
}

std::optional<TKindType> KindOfLabel(std::string_view label) {
    for (const auto& l : kLabels)
        if (l.Label == label) return l.Kind;
    return std::nullopt;
}

std::span<const TKindType> KindLabelOrder() {
    // The view refers to an array with static lifetime, so callers may keep it.
    return kOrder;
}

} // namespace rux

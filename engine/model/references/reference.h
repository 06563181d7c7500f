// TRef: one reference to an element (where, what kind of use, links to the objects involved), a plain
// value compared byte for byte; and the free routines over references and locations that need the
// current run's model.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/model/model_forward.h"
#include "engine/model/references/reference_kind.h"
#include "engine/model/source_location.h"

namespace rux {

// IndexInList of an entry still waiting for its number.
inline constexpr std::uint16_t kMagicRefIndex = 0xFFFF;

// The expressions linked to a reference beyond the first: a for loop's end bound after its start
// assignment, the further indexes of an indexed access. Few references have them, so a reference keeps
// a link to one interned triple instead of three pointers of its own (TRefExpressionStore).
struct TRefExpressions {
    TBaseExpression* Expression1 = nullptr;
    TBaseExpression* Expression2 = nullptr;
    TBaseExpression* Expression3 = nullptr;
    friend bool operator==(const TRefExpressions&, const TRefExpressions&) = default;
};

// References are the most numerous objects of a run, so the fields are ordered to leave no padding: 64
// bytes on 64-bit targets, a cache line. Equality is byte equality;
// since linked triples are interned, equal expressions are equal links.
struct TRef {
    TLoc Loc;                    // where the reference counts as occurring
    TLoc OrgLoc;                 // where it really occurs when Loc was moved (kfCalledLocal); else undefined
    TAbsElement* Tag1 = nullptr; // innermost typecast type; the called subprogram of a call site
    TAbsElement* Tag2 = nullptr; // member reached through the element; constructor of a creation
    TAbsElement* Tag3 = nullptr; // formal parameter that receives the element
    TAbsElement* Tag4 = nullptr; // other side of an assignment
    // The first expression itself, or the address of an interned TRefExpressions with its low bit set.
    std::uintptr_t ExpressionLink = 0;
    std::uint16_t IndexInList = 0; // identity within the lists of one flow analysis
    TKindSet Kind;

    bool Has(TKindType k) const { return Kind.Contains(k); }

    TBaseExpression* Expression1() const {
        return (ExpressionLink & 1u) ? Triple()->Expression1
                                     : reinterpret_cast<TBaseExpression*>(ExpressionLink);
    }
    TBaseExpression* Expression2() const { return (ExpressionLink & 1u) ? Triple()->Expression2 : nullptr; }
    TBaseExpression* Expression3() const { return (ExpressionLink & 1u) ? Triple()->Expression3 : nullptr; }
    // Links the first expression alone (a second and third one are dropped).
    void SetExpression1(TBaseExpression* e) { ExpressionLink = reinterpret_cast<std::uintptr_t>(e); }
    // Links the three expressions of an interned triple (TRefExpressionStore::Intern); nil links none.
    void SetExpressions(const TRefExpressions* interned) {
        ExpressionLink = interned ? reinterpret_cast<std::uintptr_t>(interned) | 1u : 0;
    }

    bool InIfElse() const { return Has(TKindType::kfInIfElse); }
    bool InIfMain() const { return Has(TKindType::kfInIfMain); }
    bool InAssignLeftSide() const { return Has(TKindType::kfInAssignLeftSide); }
    bool InConditionalCode() const { return Has(TKindType::kfInConditionalCode); }
    bool InExcept() const { return Has(TKindType::kfInExcept); }
    bool InIfCondition() const { return Has(TKindType::kfInIfCondition); }
    bool InLoop() const { return Has(TKindType::kfInLoop); }
    bool IsAfterAt() const { return Has(TKindType::kfAfterAt); }
    bool IsAlsoMemberAccess() const { return Has(TKindType::kfAlsoMemberAccess); }
    bool IsAssignSource() const { return Has(TKindType::kfAssignSource); }
    bool IsAssignTarget() const { return Has(TKindType::kfAssignTarget); }
    bool IsClassRef() const { return Has(TKindType::kfClassRef); }
    bool IsElementFollows() const { return Has(TKindType::kfElementFollows); }
    bool IsMemberWritten() const { return Has(TKindType::kfMemberWritten); }
    bool IsForInit1() const { return Has(TKindType::kfForInit1); }
    bool IsForInit2() const { return Has(TKindType::kfForInit2); }
    bool IsImplicit() const { return Has(TKindType::kfImplicit); }
    bool IsIs() const { return Has(TKindType::kfIs); }
    bool IsCalledLocal() const { return Has(TKindType::kfCalledLocal); }
    bool IsCallsLocal() const { return Has(TKindType::kfCallsLocal); }
    bool IsRead() const { return Has(TKindType::kfRead); }
    bool IsSafeRead() const { return Has(TKindType::kfSafeRead); }
    bool IsSet() const { return Has(TKindType::kfSet); }
    bool IsTypecasted() const { return Has(TKindType::kfTypecasted); }
    bool IsOutParam() const { return Has(TKindType::kfOutParam); }
    bool IsUnkParam() const { return Has(TKindType::kfUnkParam); }
    bool IsValParam() const { return Has(TKindType::kfValParam); }
    bool IsVarParam() const { return Has(TKindType::kfVarParam); }
    bool IsCreated() const { return Has(TKindType::kfCreated); }
    bool IsObjCreated() const { return IsCreated(); }
    bool IsFreed() const { return Has(TKindType::kfFreed); }
    bool IsObjFreed() const { return IsFreed(); }
    bool IsSetClean() const { return IsSet() && !Has(TKindType::kfVarParam) && !Has(TKindType::kfOutParam); }
    bool IsSetWithoutCondition() const { return IsSet() && !InConditionalCode(); }
    bool IsUnsafeRead() const { return IsRead() && !IsSafeRead() && !InAssignLeftSide(); }

    // Questions about the linked expression and parameter; answered by the model's facts.
    bool IsSetToNil() const;
    bool IsCheckForNil(const TAbsElement* obj) const;
    bool IsCheckForNotNil(const TAbsElement* obj) const;
    bool IsParamToAssigned() const;
    bool IsParamToDec() const;
    bool IsParamToInc() const;

    // Differs from EmptyRef in any field.
    bool IsDefined() const;
    void InitializeRef();
    void ChangeReadToSet();
    void ChangeSetToRead();
    // False exactly when one reference is a for loop's start assignment and the other its end bound.
    bool Compatible(const TRef& r) const;
    std::string DebugDisplayAsString() const;

    friend bool operator==(const TRef& a, const TRef& b) { return std::memcmp(&a, &b, sizeof(TRef)) == 0; }

private:
    const TRefExpressions* Triple() const {
        return reinterpret_cast<const TRefExpressions*>(ExpressionLink & ~std::uintptr_t{1});
    }
};
static_assert(std::is_trivially_copyable_v<TRef>);
static_assert(std::has_unique_object_representations_v<TRef>, "TRef must have no padding bytes");
static_assert(sizeof(void*) != 8 || sizeof(TRef) == 64);
static_assert(alignof(TRefExpressions) > 1, "the low bit of a link tells a triple from an expression");

inline constexpr TRef EmptyRef{};

using TRefArray = std::vector<TRef>;

// CodeBeginsLoc <= Loc <= CodeEndsLoc of the subprogram.
bool LocInSubprogCode(TLoc loc, const TAbsElement* subprog);
// Both locations lie in the code of the same (known) subprogram.
bool InSameSubprogram(TLoc a, TLoc b);
// The first reference, in list order, of the target's intrinsic Exit that lies in Lo .. Hi.
bool FindExitCallBetween(TLoc lo, TLoc hi, TLoc& loc);

} // namespace rux

// The element classes' answers to what references, reference lists and code structures ask about
// elements (the TElementFacts seam). A run installs them while its analysis globals exist.
#pragma once

#include "engine/model/services/element_facts.h"

namespace rux {

// Implements the TElementFacts interface on top of the concrete element classes, so that code
// holding only TAbsElement pointers can query them without knowing those classes. The queries
// accept null, and returned element pointers refer to existing elements that the caller does not
// own. The class adds no data members, so one shared instance can answer for all elements.
class TElementClassFacts : public TElementFacts {
public:
    bool IsSubprog(const TAbsElement* E) const override;
    bool IsFunction(const TAbsElement* E) const override;
    bool IsConstructor(const TAbsElement* E) const override;
    bool IsVariable(const TAbsElement* E) const override;
    bool IsParameter(const TAbsElement* E) const override;
    bool IsConstant(const TAbsElement* E) const override;
    bool IsType(const TAbsElement* E) const override;
    bool IsRecord(const TAbsElement* E) const override;
    bool IsEnumType(const TAbsElement* E) const override;
    bool IsLocal(const TAbsElement* E) const override;
    bool IsAbsolute(const TAbsElement* E) const override;
    bool IsSetBetween(const TAbsElement* E, TLoc Lo, TLoc Hi) const override;
    bool AllFieldsSet(const TAbsElement* Var, const TRefList& Refs, TLoc EndLoc) const override;
    const TAbsElement* Owner(const TAbsElement* E) const override;
    const TAbsElement* SubProgOwner(const TAbsElement* E) const override;
    const TAbsElement* PasType(const TAbsElement* E) const override;
    std::int32_t NameKey(const TAbsElement* E) const override;
    std::string Name(const TAbsElement* E) const override;
    std::string DebugName(const TAbsElement* E) const override;
    const TRefList* Refs(const TAbsElement* E) const override;
    std::vector<const TAbsElement*> Params(const TAbsElement* Sub) const override;
    TLoc CodeBeginsLoc(const TAbsElement* E) const override;
    TLoc CodeEndsLoc(const TAbsElement* E) const override;
    // Returns whether Type is a type at all, not whether constants were found; results are added
    // behind what Members already holds.
    bool EnumMembers(const TAbsElement* Type, std::vector<const TAbsElement*>& Members) const override;
    // Zero is also the answer for an element that is no constant, so test IsConstant first where
    // the difference matters.
    std::uint16_t EnumOrdinal(const TAbsElement* E) const override;
    const TAbsElement* IntrinsicRoutine(TIntrinsicRoutineRole Role) const override;
    // Const covers only this object: the call changes the element passed in.
    void SetCalledAsFunc(TAbsElement* E) const override;
};

// The one instance that runs install.
TElementClassFacts& ElementClassFacts();

} // namespace rux

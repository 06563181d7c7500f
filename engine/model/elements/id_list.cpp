/*
 * Holds element pointers in order of adding and answers statistics questions by walking them with
 * two tests, a family and a qualifier. A question by name first goes through a table that turns
 * the name into such a pair; from there on Count and Passes do the work for both forms. Passes
 * turns away undeclared elements, then asks FamilyTest, and looks at scope or references last.
 * Nothing is cached, so a count reflects the elements as they are at the call. Compaction advances
 * the edit counter and appending does not, which lets an index over the list carry on after pure
 * appends.
 */
#include "engine/model/elements/id_list.h"

#include <algorithm>
#include <array>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/variables.h"

namespace rux {

namespace {

// Maps each count name to its family and qualifier. The names follow no single pattern
// (NumConstParamsGlobal, but NumUnusedConstParams and NumUntypedUnusedConstParams), so they are
// looked up here and cannot be put together from parts. Not every pair has a row: cfThreadVar has
// no global or local one, and cfOwnerIsObject only the unused one. The size in the type must
// follow the rows: too many rows do not compile, while too few would leave nameless entries that
// CountDefs hands out as well.
constexpr std::array<TIdCountDef, 170> kCountDefs{{
    {"NumDeclared", TIdCountFamily::cfPlain, TIdCountQualifier::cqDeclared},
    {"NumGlobal", TIdCountFamily::cfPlain, TIdCountQualifier::cqGlobal},
    {"NumInterfaced", TIdCountFamily::cfPlain, TIdCountQualifier::cqInterfaced},
    {"NumLocal", TIdCountFamily::cfPlain, TIdCountQualifier::cqLocal},
    {"NumUnused", TIdCountFamily::cfPlain, TIdCountQualifier::cqUnused},
    {"NumAbs", TIdCountFamily::cfAbs, TIdCountQualifier::cqDeclared},
    {"NumAbsGlobal", TIdCountFamily::cfAbs, TIdCountQualifier::cqGlobal},
    {"NumAbsInterfaced", TIdCountFamily::cfAbs, TIdCountQualifier::cqInterfaced},
    {"NumAbsLocal", TIdCountFamily::cfAbs, TIdCountQualifier::cqLocal},
    {"NumAbsUnused", TIdCountFamily::cfAbs, TIdCountQualifier::cqUnused},
    {"NumDeclaredResStr", TIdCountFamily::cfResStr, TIdCountQualifier::cqDeclared},
    {"NumGlobalResStr", TIdCountFamily::cfResStr, TIdCountQualifier::cqGlobal},
    {"NumInterfacedResStr", TIdCountFamily::cfResStr, TIdCountQualifier::cqInterfaced},
    {"NumLocalResStr", TIdCountFamily::cfResStr, TIdCountQualifier::cqLocal},
    {"NumUnusedResStr", TIdCountFamily::cfResStr, TIdCountQualifier::cqUnused},
    {"NumDeclaredThreadVar", TIdCountFamily::cfThreadVar, TIdCountQualifier::cqDeclared},
    {"NumInterfacedThreadVar", TIdCountFamily::cfThreadVar, TIdCountQualifier::cqInterfaced},
    {"NumUnusedThreadVar", TIdCountFamily::cfThreadVar, TIdCountQualifier::cqUnused},
    {"NumDeclaredTyped", TIdCountFamily::cfTyped, TIdCountQualifier::cqDeclared},
    {"NumGlobalTyped", TIdCountFamily::cfTyped, TIdCountQualifier::cqGlobal},
    {"NumInterfacedTyped", TIdCountFamily::cfTyped, TIdCountQualifier::cqInterfaced},
    {"NumLocalTyped", TIdCountFamily::cfTyped, TIdCountQualifier::cqLocal},
    {"NumUnusedTyped", TIdCountFamily::cfTyped, TIdCountQualifier::cqUnused},
    {"NumDeclaredOwnerIsClass", TIdCountFamily::cfOwnerIsClass, TIdCountQualifier::cqDeclared},
    {"NumDeclaredOwnerIsDIntf", TIdCountFamily::cfOwnerIsDIntf, TIdCountQualifier::cqDeclared},
    {"NumDeclaredOwnerIsIntf", TIdCountFamily::cfOwnerIsIntf, TIdCountQualifier::cqDeclared},
    {"NumDeclaredOwnerIsRecord", TIdCountFamily::cfOwnerIsRecord, TIdCountQualifier::cqDeclared},
    {"NumGlobalOwnerIsClass", TIdCountFamily::cfOwnerIsClass, TIdCountQualifier::cqGlobal},
    {"NumGlobalOwnerIsDIntf", TIdCountFamily::cfOwnerIsDIntf, TIdCountQualifier::cqGlobal},
    {"NumGlobalOwnerIsIntf", TIdCountFamily::cfOwnerIsIntf, TIdCountQualifier::cqGlobal},
    {"NumGlobalOwnerIsRecord", TIdCountFamily::cfOwnerIsRecord, TIdCountQualifier::cqGlobal},
    {"NumInterfacedOwnerIsClass", TIdCountFamily::cfOwnerIsClass, TIdCountQualifier::cqInterfaced},
    {"NumInterfacedOwnerIsDIntf", TIdCountFamily::cfOwnerIsDIntf, TIdCountQualifier::cqInterfaced},
    {"NumInterfacedOwnerIsIntf", TIdCountFamily::cfOwnerIsIntf, TIdCountQualifier::cqInterfaced},
    {"NumInterfacedOwnerIsRecord", TIdCountFamily::cfOwnerIsRecord, TIdCountQualifier::cqInterfaced},
    {"NumUnusedOwnerIsClass", TIdCountFamily::cfOwnerIsClass, TIdCountQualifier::cqUnused},
    {"NumUnusedOwnerIsDIntf", TIdCountFamily::cfOwnerIsDIntf, TIdCountQualifier::cqUnused},
    {"NumUnusedOwnerIsIntf", TIdCountFamily::cfOwnerIsIntf, TIdCountQualifier::cqUnused},
    {"NumUnusedOwnerIsObject", TIdCountFamily::cfOwnerIsObject, TIdCountQualifier::cqUnused},
    {"NumUnusedOwnerIsRecord", TIdCountFamily::cfOwnerIsRecord, TIdCountQualifier::cqUnused},
    {"NumValueParams", TIdCountFamily::cfValueParams, TIdCountQualifier::cqDeclared},
    {"NumValueParamsGlobal", TIdCountFamily::cfValueParams, TIdCountQualifier::cqGlobal},
    {"NumValueParamsInterfaced", TIdCountFamily::cfValueParams, TIdCountQualifier::cqInterfaced},
    {"NumValueParamsLocal", TIdCountFamily::cfValueParams, TIdCountQualifier::cqLocal},
    {"NumUnusedValueParams", TIdCountFamily::cfValueParams, TIdCountQualifier::cqUnused},
    {"NumConstParams", TIdCountFamily::cfConstParams, TIdCountQualifier::cqDeclared},
    {"NumConstParamsGlobal", TIdCountFamily::cfConstParams, TIdCountQualifier::cqGlobal},
    {"NumConstParamsInterfaced", TIdCountFamily::cfConstParams, TIdCountQualifier::cqInterfaced},
    {"NumConstParamsLocal", TIdCountFamily::cfConstParams, TIdCountQualifier::cqLocal},
    {"NumUnusedConstParams", TIdCountFamily::cfConstParams, TIdCountQualifier::cqUnused},
    {"NumUntypedConstParams", TIdCountFamily::cfUntypedConstParams, TIdCountQualifier::cqDeclared},
    {"NumUntypedConstParamsGlobal", TIdCountFamily::cfUntypedConstParams, TIdCountQualifier::cqGlobal},
    {"NumUntypedConstParamsInterfaced", TIdCountFamily::cfUntypedConstParams,
     TIdCountQualifier::cqInterfaced},
    {"NumUntypedConstParamsLocal", TIdCountFamily::cfUntypedConstParams, TIdCountQualifier::cqLocal},
    {"NumUntypedUnusedConstParams", TIdCountFamily::cfUntypedConstParams, TIdCountQualifier::cqUnused},
    {"NumVarParams", TIdCountFamily::cfVarParams, TIdCountQualifier::cqDeclared},
    {"NumVarParamsGlobal", TIdCountFamily::cfVarParams, TIdCountQualifier::cqGlobal},
    {"NumVarParamsInterfaced", TIdCountFamily::cfVarParams, TIdCountQualifier::cqInterfaced},
    {"NumVarParamsLocal", TIdCountFamily::cfVarParams, TIdCountQualifier::cqLocal},
    {"NumUnusedVarParams", TIdCountFamily::cfVarParams, TIdCountQualifier::cqUnused},
    {"NumUntypedVarParams", TIdCountFamily::cfUntypedVarParams, TIdCountQualifier::cqDeclared},
    {"NumUntypedVarParamsGlobal", TIdCountFamily::cfUntypedVarParams, TIdCountQualifier::cqGlobal},
    {"NumUntypedVarParamsInterfaced", TIdCountFamily::cfUntypedVarParams, TIdCountQualifier::cqInterfaced},
    {"NumUntypedVarParamsLocal", TIdCountFamily::cfUntypedVarParams, TIdCountQualifier::cqLocal},
    {"NumUntypedUnusedVarParams", TIdCountFamily::cfUntypedVarParams, TIdCountQualifier::cqUnused},
    {"NumOutParams", TIdCountFamily::cfOutParams, TIdCountQualifier::cqDeclared},
    {"NumOutParamsGlobal", TIdCountFamily::cfOutParams, TIdCountQualifier::cqGlobal},
    {"NumOutParamsInterfaced", TIdCountFamily::cfOutParams, TIdCountQualifier::cqInterfaced},
    {"NumOutParamsLocal", TIdCountFamily::cfOutParams, TIdCountQualifier::cqLocal},
    {"NumUnusedOutParams", TIdCountFamily::cfOutParams, TIdCountQualifier::cqUnused},
    {"NumUntypedOutParams", TIdCountFamily::cfUntypedOutParams, TIdCountQualifier::cqDeclared},
    {"NumUntypedOutParamsGlobal", TIdCountFamily::cfUntypedOutParams, TIdCountQualifier::cqGlobal},
    {"NumUntypedOutParamsInterfaced", TIdCountFamily::cfUntypedOutParams, TIdCountQualifier::cqInterfaced},
    {"NumUntypedOutParamsLocal", TIdCountFamily::cfUntypedOutParams, TIdCountQualifier::cqLocal},
    {"NumUntypedUnusedOutParams", TIdCountFamily::cfUntypedOutParams, TIdCountQualifier::cqUnused},
    {"NumTypeSimple", TIdCountFamily::cfTypeSimple, TIdCountQualifier::cqDeclared},
    {"NumTypeSimpleGlobal", TIdCountFamily::cfTypeSimple, TIdCountQualifier::cqGlobal},
    {"NumTypeSimpleInterfaced", TIdCountFamily::cfTypeSimple, TIdCountQualifier::cqInterfaced},
    {"NumTypeSimpleLocal", TIdCountFamily::cfTypeSimple, TIdCountQualifier::cqLocal},
    {"NumTypeSimpleUnused", TIdCountFamily::cfTypeSimple, TIdCountQualifier::cqUnused},
    {"NumTypeStaticArray", TIdCountFamily::cfTypeStaticArray, TIdCountQualifier::cqDeclared},
    {"NumTypeStaticArrayGlobal", TIdCountFamily::cfTypeStaticArray, TIdCountQualifier::cqGlobal},
    {"NumTypeStaticArrayInterfaced", TIdCountFamily::cfTypeStaticArray, TIdCountQualifier::cqInterfaced},
    {"NumTypeStaticArrayLocal", TIdCountFamily::cfTypeStaticArray, TIdCountQualifier::cqLocal},
    {"NumTypeStaticArrayUnused", TIdCountFamily::cfTypeStaticArray, TIdCountQualifier::cqUnused},
    {"NumTypeDynamicArray", TIdCountFamily::cfTypeDynamicArray, TIdCountQualifier::cqDeclared},
    {"NumTypeDynamicArrayGlobal", TIdCountFamily::cfTypeDynamicArray, TIdCountQualifier::cqGlobal},
    {"NumTypeDynamicArrayInterfaced", TIdCountFamily::cfTypeDynamicArray, TIdCountQualifier::cqInterfaced},
    {"NumTypeDynamicArrayLocal", TIdCountFamily::cfTypeDynamicArray, TIdCountQualifier::cqLocal},
    {"NumTypeDynamicArrayUnused", TIdCountFamily::cfTypeDynamicArray, TIdCountQualifier::cqUnused},
    {"NumTypeClass", TIdCountFamily::cfTypeClass, TIdCountQualifier::cqDeclared},
    {"NumTypeClassGlobal", TIdCountFamily::cfTypeClass, TIdCountQualifier::cqGlobal},
    {"NumTypeClassInterfaced", TIdCountFamily::cfTypeClass, TIdCountQualifier::cqInterfaced},
    {"NumTypeClassUnused", TIdCountFamily::cfTypeClass, TIdCountQualifier::cqUnused},
    {"NumTypeClassRef", TIdCountFamily::cfTypeClassRef, TIdCountQualifier::cqDeclared},
    {"NumTypeClassRefGlobal", TIdCountFamily::cfTypeClassRef, TIdCountQualifier::cqGlobal},
    {"NumTypeClassRefInterfaced", TIdCountFamily::cfTypeClassRef, TIdCountQualifier::cqInterfaced},
    {"NumTypeClassRefUnused", TIdCountFamily::cfTypeClassRef, TIdCountQualifier::cqUnused},
    {"NumTypeEnum", TIdCountFamily::cfTypeEnum, TIdCountQualifier::cqDeclared},
    {"NumTypeEnumGlobal", TIdCountFamily::cfTypeEnum, TIdCountQualifier::cqGlobal},
    {"NumTypeEnumInterfaced", TIdCountFamily::cfTypeEnum, TIdCountQualifier::cqInterfaced},
    {"NumTypeEnumLocal", TIdCountFamily::cfTypeEnum, TIdCountQualifier::cqLocal},
    {"NumTypeEnumUnused", TIdCountFamily::cfTypeEnum, TIdCountQualifier::cqUnused},
    {"NumTypeFileTyped", TIdCountFamily::cfTypeFileTyped, TIdCountQualifier::cqDeclared},
    {"NumTypeFileTypedGlobal", TIdCountFamily::cfTypeFileTyped, TIdCountQualifier::cqGlobal},
    {"NumTypeFileTypedInterfaced", TIdCountFamily::cfTypeFileTyped, TIdCountQualifier::cqInterfaced},
    {"NumTypeFileTypedLocal", TIdCountFamily::cfTypeFileTyped, TIdCountQualifier::cqLocal},
    {"NumTypeFileTypedUnused", TIdCountFamily::cfTypeFileTyped, TIdCountQualifier::cqUnused},
    {"NumTypeFileUntyped", TIdCountFamily::cfTypeFileUntyped, TIdCountQualifier::cqDeclared},
    {"NumTypeFileUntypedGlobal", TIdCountFamily::cfTypeFileUntyped, TIdCountQualifier::cqGlobal},
    {"NumTypeFileUntypedInterfaced", TIdCountFamily::cfTypeFileUntyped, TIdCountQualifier::cqInterfaced},
    {"NumTypeFileUntypedLocal", TIdCountFamily::cfTypeFileUntyped, TIdCountQualifier::cqLocal},
    {"NumTypeFileUntypedUnused", TIdCountFamily::cfTypeFileUntyped, TIdCountQualifier::cqUnused},
    {"NumTypeDispInterface", TIdCountFamily::cfTypeDispInterface, TIdCountQualifier::cqDeclared},
    {"NumTypeDispInterfaceGlobal", TIdCountFamily::cfTypeDispInterface, TIdCountQualifier::cqGlobal},
    {"NumTypeDispInterfaceInterfaced", TIdCountFamily::cfTypeDispInterface, TIdCountQualifier::cqInterfaced},
    {"NumTypeDispInterfaceUnused", TIdCountFamily::cfTypeDispInterface, TIdCountQualifier::cqUnused},
    {"NumTypeInterface", TIdCountFamily::cfTypeInterface, TIdCountQualifier::cqDeclared},
    {"NumTypeInterfaceGlobal", TIdCountFamily::cfTypeInterface, TIdCountQualifier::cqGlobal},
    {"NumTypeInterfaceInterfaced", TIdCountFamily::cfTypeInterface, TIdCountQualifier::cqInterfaced},
    {"NumTypeInterfaceUnused", TIdCountFamily::cfTypeInterface, TIdCountQualifier::cqUnused},
    {"NumTypeObject", TIdCountFamily::cfTypeObject, TIdCountQualifier::cqDeclared},
    {"NumTypeObjectGlobal", TIdCountFamily::cfTypeObject, TIdCountQualifier::cqGlobal},
    {"NumTypeObjectInterfaced", TIdCountFamily::cfTypeObject, TIdCountQualifier::cqInterfaced},
    {"NumTypeObjectUnused", TIdCountFamily::cfTypeObject, TIdCountQualifier::cqUnused},
    {"NumTypePointer", TIdCountFamily::cfTypePointer, TIdCountQualifier::cqDeclared},
    {"NumTypePointerGlobal", TIdCountFamily::cfTypePointer, TIdCountQualifier::cqGlobal},
    {"NumTypePointerInterfaced", TIdCountFamily::cfTypePointer, TIdCountQualifier::cqInterfaced},
    {"NumTypePointerLocal", TIdCountFamily::cfTypePointer, TIdCountQualifier::cqLocal},
    {"NumTypePointerUnused", TIdCountFamily::cfTypePointer, TIdCountQualifier::cqUnused},
    {"NumTypeProcType", TIdCountFamily::cfTypeProcType, TIdCountQualifier::cqDeclared},
    {"NumTypeProcTypeGlobal", TIdCountFamily::cfTypeProcType, TIdCountQualifier::cqGlobal},
    {"NumTypeProcTypeInterfaced", TIdCountFamily::cfTypeProcType, TIdCountQualifier::cqInterfaced},
    {"NumTypeProcTypeLocal", TIdCountFamily::cfTypeProcType, TIdCountQualifier::cqLocal},
    {"NumTypeProcTypeUnused", TIdCountFamily::cfTypeProcType, TIdCountQualifier::cqUnused},
    {"NumTypeRecord", TIdCountFamily::cfTypeRecord, TIdCountQualifier::cqDeclared},
    {"NumTypeRecordGlobal", TIdCountFamily::cfTypeRecord, TIdCountQualifier::cqGlobal},
    {"NumTypeRecordInterfaced", TIdCountFamily::cfTypeRecord, TIdCountQualifier::cqInterfaced},
    {"NumTypeRecordLocal", TIdCountFamily::cfTypeRecord, TIdCountQualifier::cqLocal},
    {"NumTypeRecordUnused", TIdCountFamily::cfTypeRecord, TIdCountQualifier::cqUnused},
    {"NumTypeSet", TIdCountFamily::cfTypeSet, TIdCountQualifier::cqDeclared},
    {"NumTypeSetGlobal", TIdCountFamily::cfTypeSet, TIdCountQualifier::cqGlobal},
    {"NumTypeSetInterfaced", TIdCountFamily::cfTypeSet, TIdCountQualifier::cqInterfaced},
    {"NumTypeSetLocal", TIdCountFamily::cfTypeSet, TIdCountQualifier::cqLocal},
    {"NumTypeSetUnused", TIdCountFamily::cfTypeSet, TIdCountQualifier::cqUnused},
    {"NumTypeAnsiString", TIdCountFamily::cfTypeAnsiString, TIdCountQualifier::cqDeclared},
    {"NumTypeAnsiStringGlobal", TIdCountFamily::cfTypeAnsiString, TIdCountQualifier::cqGlobal},
    {"NumTypeAnsiStringInterfaced", TIdCountFamily::cfTypeAnsiString, TIdCountQualifier::cqInterfaced},
    {"NumTypeAnsiStringLocal", TIdCountFamily::cfTypeAnsiString, TIdCountQualifier::cqLocal},
    {"NumTypeAnsiStringUnused", TIdCountFamily::cfTypeAnsiString, TIdCountQualifier::cqUnused},
    {"NumTypeUnicodeString", TIdCountFamily::cfTypeUnicodeString, TIdCountQualifier::cqDeclared},
    {"NumTypeUnicodeStringGlobal", TIdCountFamily::cfTypeUnicodeString, TIdCountQualifier::cqGlobal},
    {"NumTypeUnicodeStringInterfaced", TIdCountFamily::cfTypeUnicodeString, TIdCountQualifier::cqInterfaced},
    {"NumTypeUnicodeStringLocal", TIdCountFamily::cfTypeUnicodeString, TIdCountQualifier::cqLocal},
    {"NumTypeUnicodeStringUnused", TIdCountFamily::cfTypeUnicodeString, TIdCountQualifier::cqUnused},
    {"NumTypeWideString", TIdCountFamily::cfTypeWideString, TIdCountQualifier::cqDeclared},
    {"NumTypeWideStringGlobal", TIdCountFamily::cfTypeWideString, TIdCountQualifier::cqGlobal},
    {"NumTypeWideStringInterfaced", TIdCountFamily::cfTypeWideString, TIdCountQualifier::cqInterfaced},
    {"NumTypeWideStringLocal", TIdCountFamily::cfTypeWideString, TIdCountQualifier::cqLocal},
    {"NumTypeWideStringUnused", TIdCountFamily::cfTypeWideString, TIdCountQualifier::cqUnused},
    {"NumTypeShortString", TIdCountFamily::cfTypeShortString, TIdCountQualifier::cqDeclared},
    {"NumTypeShortStringGlobal", TIdCountFamily::cfTypeShortString, TIdCountQualifier::cqGlobal},
    {"NumTypeShortStringInterfaced", TIdCountFamily::cfTypeShortString, TIdCountQualifier::cqInterfaced},
    {"NumTypeShortStringLocal", TIdCountFamily::cfTypeShortString, TIdCountQualifier::cqLocal},
    {"NumTypeShortStringUnused", TIdCountFamily::cfTypeShortString, TIdCountQualifier::cqUnused},
    {"NumTypeSubRange", TIdCountFamily::cfTypeSubRange, TIdCountQualifier::cqDeclared},
    {"NumTypeSubRangeGlobal", TIdCountFamily::cfTypeSubRange, TIdCountQualifier::cqGlobal},
    {"NumTypeSubRangeInterfaced", TIdCountFamily::cfTypeSubRange, TIdCountQualifier::cqInterfaced},
    {"NumTypeSubRangeLocal", TIdCountFamily::cfTypeSubRange, TIdCountQualifier::cqLocal},
    {"NumTypeSubRangeUnused", TIdCountFamily::cfTypeSubRange, TIdCountQualifier::cqUnused},
}};

// Tally of the references to one element, split by the way it is used. UnusedTest decides per
// family which of the three numbers matter.
struct TRefCounts {
    int32_t Reads = 0;
    int32_t Sets = 0;
    // Kept apart from Reads and Sets because the families disagree on whether such a reference
    // makes an element used.
    int32_t UnkParams = 0;
};

// Tallies the references of E. An element that is no base element, or that has no reference list,
// yields zeros in all three fields, so UnusedTest takes it for unused in every family.
TRefCounts CountRefs(const TAbsElement& E) {
    TRefCounts c;
    if (!E.IsAbsBaseElementType()) return c;
    const TRefList* refs = static_cast<const TAbsBaseElement&>(E).RefsOrNil();
    if (!refs) return c;
    for (const TRef& r : *refs) {
        // The three tests are added up independently, so a reference that answers yes to more than
        // one of them counts in each.
        c.Reads += r.IsRead();
        c.Sets += r.IsSet();
        c.UnkParams += r.IsUnkParam();
    }
    return c;
}

// Whether E belongs directly to an owner of the given kind. The check of the element type must
// come before the cast, since Owner is reached through TAbsBaseElement. Without an owner the
// answer is false, so such an element is in none of the owner families.
bool OwnerIs(const TAbsElement& E, TPascalKindOfType Kind) {
    if (!E.IsAbsBaseElementType()) return false;
    const TAbsTypedElement* owner = static_cast<const TAbsBaseElement&>(E).Owner();
    return owner && owner->PasTypeKind() == Kind;
}

bool KindIn(TPascalKindOfType K, std::initializer_list<TPascalKindOfType> Kinds) {
    return std::find(Kinds.begin(), Kinds.end(), K) != Kinds.end();
}

// A range test on the enumerator order: the seven parameter families must stay together, from
// cfValueParams to cfUntypedOutParams. A family put between them would be taken for a parameter
// family, both here and in the scope rule of Passes.
bool IsParamFamily(TIdCountFamily F) {
    return F >= TIdCountFamily::cfValueParams && F <= TIdCountFamily::cfUntypedOutParams;
}

// Converts by distance from the first parameter family, so the element flags from efValue_Param on
// must stand in the same order as the families. For example, cfVarParams is 3 places after
// cfValueParams and gives the flag 3 places after efValue_Param. Reordering either enumeration
// alone would make the parameter counts pick the wrong kind. Valid only for families that pass
// IsParamFamily.
TElementFlags ParamKindOfFamily(TIdCountFamily F) {
    return static_cast<TElementFlags>(
        static_cast<int>(TElementFlags::efValue_Param) +
        (static_cast<int>(F) - static_cast<int>(TIdCountFamily::cfValueParams)));
}

// Decides membership in a family alone; declaration, scope and use are left to Passes. The
// families are not exclusive: a typed constant of a record type passes cfPlain, cfTyped and
// cfTypeRecord, so sums over families count elements more than once.
bool FamilyTest(const TAbsElement& E, TIdCountFamily F) {
    using PKT = TPascalKindOfType;
    const PKT k = E.TypeKind();
    switch (F) {
    case TIdCountFamily::cfPlain:
        // No condition of its own, so the plain counts depend on Declared and the qualifier only.
        return true;
    case TIdCountFamily::cfAbs:
        return E.HasDirective(TDirective::pdAbsolute);
    case TIdCountFamily::cfResStr:
        return E.HasFlag(TElementFlags::efIsResourceString);
    case TIdCountFamily::cfThreadVar:
        return E.HasFlag(TElementFlags::efIsThreadVar);
    case TIdCountFamily::cfTyped:
        return E.HasFlag(TElementFlags::efTypedConstant);
    case TIdCountFamily::cfOwnerIsClass:
        return OwnerIs(E, PKT::ktClass);
    case TIdCountFamily::cfOwnerIsDIntf:
        return OwnerIs(E, PKT::ktDispInterface);
    case TIdCountFamily::cfOwnerIsIntf:
        return OwnerIs(E, PKT::ktInterface);
    case TIdCountFamily::cfOwnerIsObject:
        return OwnerIs(E, PKT::ktObject);
    case TIdCountFamily::cfOwnerIsRecord:
        return OwnerIs(E, PKT::ktRecord);
    case TIdCountFamily::cfTypeSimple:
        // ktUnknown is in the set, so an element whose type kind is not known is counted as
        // simple. Enumerations, sets and subranges are absent because they have families of their
        // own.
        return KindIn(k, {PKT::ktUnknown, PKT::ktBoolean, PKT::ktAnsiChar, PKT::ktFloat, PKT::ktInt8,
                          PKT::ktInt16, PKT::ktInt32, PKT::ktInt64, PKT::ktUInt8, PKT::ktUInt16,
                          PKT::ktUInt32, PKT::ktUInt64, PKT::ktSimple});
    case TIdCountFamily::cfTypeStaticArray:
        return k == PKT::ktArrayStat;
    case TIdCountFamily::cfTypeDynamicArray:
        return k == PKT::ktArrayDyn;
    case TIdCountFamily::cfTypeClass:
        return k == PKT::ktClass;
    case TIdCountFamily::cfTypeClassRef:
        return k == PKT::ktClassRef;
    case TIdCountFamily::cfTypeEnum:
        return k == PKT::ktEnum;
    case TIdCountFamily::cfTypeFileTyped:
        return k == PKT::ktFileTyped;
    case TIdCountFamily::cfTypeFileUntyped:
        return k == PKT::ktFileUntyped;
    case TIdCountFamily::cfTypeDispInterface:
        return k == PKT::ktDispInterface;
    case TIdCountFamily::cfTypeInterface:
        return k == PKT::ktInterface;
    case TIdCountFamily::cfTypeObject:
        return k == PKT::ktObject;
    case TIdCountFamily::cfTypePointer:
        // The one type family decided by a helper instead of a comparison here; a change to
        // IsPointerKind changes the pointer counts too.
        return IsPointerKind(k);
    case TIdCountFamily::cfTypeProcType:
        return k == PKT::ktProcedure;
    case TIdCountFamily::cfTypeRecord:
        return k == PKT::ktRecord;
    case TIdCountFamily::cfTypeSet:
        return k == PKT::ktSet;
    case TIdCountFamily::cfTypeAnsiString:
        return k == PKT::ktAnsiString;
    case TIdCountFamily::cfTypeUnicodeString:
        return k == PKT::ktUnicodeString;
    case TIdCountFamily::cfTypeWideString:
        return k == PKT::ktWideString;
    case TIdCountFamily::cfTypeShortString:
        return k == PKT::ktShortString;
    case TIdCountFamily::cfTypeSubRange:
        return k == PKT::ktSubRange;
    default:
        // The parameter families have no case of their own and end up here. The range test stands
        // first so that the conversion to a flag runs only for a family it is valid for; another
        // value without a case gives false. The flag chosen from the parameter kind group must
        // then equal the one of the family.
        return IsParamFamily(F) && SelectedFlag(E.Flags(), kParamKindGroup) == ParamKindOfFamily(F);
    }
}

// Applies the family's own idea of unused to the reference tally. The same tally can therefore
// give different answers: with no reads, no sets and one UnkParams reference, an element is unused
// under cfAbs but used under cfThreadVar. A new family falls to the default rule unless it gets a
// case.
bool UnusedTest(const TAbsElement& E, TIdCountFamily F) {
    const TRefCounts c = CountRefs(E);
    switch (F) {
    case TIdCountFamily::cfAbs:
        // UnkParams references are left out here, so an element that has only those still counts
        // as unused.
        return c.Reads == 0 && c.Sets == 0;
    case TIdCountFamily::cfResStr:
    case TIdCountFamily::cfThreadVar:
    case TIdCountFamily::cfTyped:
    case TIdCountFamily::cfUntypedVarParams:
    case TIdCountFamily::cfVarParams:
    case TIdCountFamily::cfOutParams:
    case TIdCountFamily::cfUntypedOutParams:
        // The strictest rule: one reference of any of the three sorts makes the element used. For
        // var and out parameters this matters because an assignment reaches the caller, so a
        // parameter that is set and never read still has an effect.
        return c.Reads == 0 && c.Sets == 0 && c.UnkParams == 0;
    case TIdCountFamily::cfValueParams:
    case TIdCountFamily::cfConstParams:
        // Only reads count. A value parameter that is assigned twice and never read has Reads 0
        // and Sets 2, and is reported as unused.
        return c.Reads == 0;
    case TIdCountFamily::cfUntypedConstParams:
        // Unlike the typed const parameters, an UnkParams reference is enough here to make the
        // parameter used.
        return c.Reads == 0 && c.UnkParams == 0;
    default:
        // Covers the plain, owner and type families, whose elements can be of many sorts. For
        // anything that is not a variable kind, reads alone decide. A variable kind must also be
        // free of sets and UnkParams references, so a variable that is assigned but never read is
        // not counted as unused here.
        return c.Reads == 0 && (!E.IsAnyVariableKind() || (c.Sets == 0 && c.UnkParams == 0));
    }
}

} // namespace

TIdList::TIdList() {
    // Reserves room only; the list starts with no items while Size already reports the reserved
    // slots.
    FItems.reserve(kInitialSize);
}

// Grows by half the capacity, but by at least kDelta slots. From 64 slots the requests are 128,
// then 192, then 288: the minimum step rules at first, and from 192 on the half is larger. Growing
// moves the storage, so iterators and spans taken from the list earlier must not be used after an
// append.
void TIdList::AddId(TAbsElement* Id) {
    // Lists of a project grow to tens of thousands: a fixed step would copy them over and over.
    if (FItems.size() == FItems.capacity())
        FItems.reserve(std::max(FItems.capacity() + kDelta, FItems.capacity() + FItems.capacity() / 2));
    // FEdits stays as it is, because the entries before the new one keep their index and value.
    FItems.push_back(Id);
}

// Works out the final capacity with the steps of AddId, but moves the storage once at most. With
// 64 slots, 60 items and 100 new ones, 160 are needed and the loop goes from 64 over 128 to 192.
// Ids must not be a view of this same list, as the reserve may free the storage it points to.
void TIdList::AddIds(std::span<TAbsElement* const> Ids) {
    std::size_t capacity = FItems.capacity();
    while (capacity < FItems.size() + Ids.size())
        capacity = std::max(capacity + kDelta, capacity + capacity / 2);
    // Does nothing when the present capacity is enough, since the loop then left the value
    // unchanged.
    FItems.reserve(capacity);
    FItems.insert(FItems.end(), Ids.begin(), Ids.end());
}

// Each call may scan the whole list, so filling a long list this way takes quadratic time. A nil
// is treated like any other value: the first is appended, a further one is not.
void TIdList::AddFirstId(TAbsElement* Id) {
    if (std::find(FItems.begin(), FItems.end(), Id) == FItems.end()) AddId(Id);
}

// Later entries move down, so indexes held from before are no longer valid. The edit counter
// advances even when there was no nil to remove, which costs an index over the list a needless
// recount but no wrong answer.
void TIdList::RemoveNilPointers() {
    std::erase(FItems, nullptr);
    ++FEdits;
}

// Overwrites the first slots with Keep, then erases what is left of the first Count entries. With
// Count 5 and three elements in Keep, slots 0 to 2 are overwritten, slots 3 and 4 are erased, and
// the former entry 5 moves to slot 3. Nothing checks the bounds: Keep must not be longer than
// Count, nor Count larger than the list.
void TIdList::ReplaceFront(int32_t Count, std::span<TAbsElement* const> Keep) {
    const auto front = FItems.begin();
    std::copy(Keep.begin(), Keep.end(), front);
    FItems.erase(front + static_cast<std::ptrdiff_t>(Keep.size()), front + Count);
    ++FEdits;
}

// The order of tests puts the cheap ones first: the references are walked only for a declared
// element of the right family. An undeclared element is in no count, not even an unused one.
bool TIdList::Passes(const TAbsElement& E, TIdCountFamily Family, TIdCountQualifier Qualifier) {
    if (!E.Declared() || !FamilyTest(E, Family)) return false;
    const TElementFlags scope = E.Scope();
    switch (Qualifier) {
    case TIdCountQualifier::cqDeclared:
        return true;
    case TIdCountQualifier::cqGlobal:
        // For parameters, global means module global only, whereas other families include the
        // interfaced scope as well. An interfaced constant is thus in both NumGlobal and
        // NumInterfaced, and the two must not be added up; for parameters the global and
        // interfaced counts do not overlap.
        if (IsParamFamily(Family)) return scope == TElementFlags::efModuleGlobal_Scope;
        return scope == TElementFlags::efInterfaced_Scope || scope == TElementFlags::efModuleGlobal_Scope;
    case TIdCountQualifier::cqInterfaced:
        return scope == TElementFlags::efInterfaced_Scope;
    case TIdCountQualifier::cqLocal:
        return scope == TElementFlags::efLocal_Scope;
    case TIdCountQualifier::cqUnused:
        // The scope plays no part, so unused elements of all scopes are counted together.
        return UnusedTest(E, Family);
    }
    // Reached only with a value outside the enumeration, as every qualifier returns above.
    return false;
}

// One walk over the list for each call, and for cqUnused also over the references of every
// declared element of the family. A caller that needs a number repeatedly should keep it. Pairs
// without a name in the table work here too.
int32_t TIdList::Count(TIdCountFamily Family, TIdCountQualifier Qualifier) const {
    int32_t n = 0;
    for (const TAbsElement* e : FItems)
        if (e && Passes(*e, Family, Qualifier)) ++n;
    return n;
}

// Compares names exactly, including case, and takes the first match. An empty list gives 0 for a
// known name, so -1 stays distinct as the sign of an unknown one; NumGlobalThreadVar, for
// instance, has no row and gives -1.
int32_t TIdList::CountByName(std::string_view Name) const {
    for (const TIdCountDef& d : kCountDefs)
        if (d.Name == Name) return Count(d.Family, d.Qualifier);
    return -1;
}

// The span refers to the constant table, so it stays valid for the whole run and may be kept.
std::span<const TIdCountDef> TIdList::CountDefs() {
    return kCountDefs;
}

} // namespace rux

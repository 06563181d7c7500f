#include "engine/checks/element_check_table.h"

#include "engine/checks/assignment_checks.h"
#include "engine/checks/element_pass_checks.h"
#include "engine/checks/index_checks.h"
#include "engine/checks/name_checks.h"
#include "engine/checks/object_lifetime_checks.h"
#include "engine/checks/parameter_checks.h"
#include "engine/checks/property_checks.h"
#include "engine/checks/result_checks.h"
#include "engine/checks/routine_checks.h"
#include "engine/checks/subprogram_checks.h"
#include "engine/checks/type_checks.h"
#include "engine/checks/variable_checks.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/jump_label.h"

namespace rux {

namespace {

using C = TElementClass;
using G = TCheckGate;
using S = TCheckSite;

constexpr TCheckIdentity STWA(std::uint8_t N) {
    return {TCheckPrefix::cpSTWA, N};
}
constexpr TCheckIdentity WARN(std::uint8_t N) {
    return {TCheckPrefix::cpWARN, N};
}
constexpr TCheckIdentity MEMO(std::uint8_t N) {
    return {TCheckPrefix::cpMEMO, N};
}
constexpr TCheckIdentity CONV(std::uint8_t N) {
    return {TCheckPrefix::cpCONV, N};
}
constexpr TCheckIdentity OPTI(std::uint8_t N) {
    return {TCheckPrefix::cpOPTI, N};
}
constexpr TCheckIdentity REDU(std::uint8_t N) {
    return {TCheckPrefix::cpREDU, N};
}

constexpr TElementClassSet Exactly(C A) {
    return ClassBit(A);
}
constexpr TElementClassSet Exactly(C A, C B) {
    return ClassBit(A) | ClassBit(B);
}
constexpr TElementClassSet Exactly(C A, C B, C D) {
    return ClassBit(A) | ClassBit(B) | ClassBit(D);
}

inline constexpr TElementClassSet kSubprogNoCtorDtor =
    kIsSubprog & ~Exactly(C::ecPascalConstructor, C::ecPascalDestructor);
// Variables, fields, constants and instances: no parameters, no properties.
inline constexpr TElementClassSet kVariableNoParamProp =
    kIsPascalVariable & ~Exactly(C::ecPascalParameter, C::ecPascalProperty);
// The copies of a member that the uses through one variable make. They carry the member's name and
// declare nothing; the member is judged at its declaration.
inline constexpr TElementClassSet kMemberInstances =
    Exactly(C::ecPascalFieldInstance, C::ecPascalPropertyInstance);
// Every variable-like element but the field and property instances.
inline constexpr TElementClassSet kVariableNoInstance = kIsPascalVariable & ~kMemberInstances;
// Every element that carries a name of its own.
inline constexpr TElementClassSet kNamedElement = kAnyElement & ~kMemberInstances;
inline constexpr TElementClassSet kMethods =
    Exactly(C::ecPascalStrucProcedure, C::ecPascalStrucFunction, C::ecPascalOperator) |
    Exactly(C::ecPascalConstructor, C::ecPascalDestructor);
// Declared members: an instance is owned by its variable, not by a class.
inline constexpr TElementClassSet kDeclaredMembers =
    kMethods | Exactly(C::ecPascalField, C::ecPascalProperty);
inline constexpr TElementClassSet kFunctions =
    Exactly(C::ecPascalFunction, C::ecPascalStrucFunction, C::ecPascalOperator);

template <class T> const T* As(const TCheckCall& Call) {
    return static_cast<const T*>(Call.E);
}
const TAbsBaseElement* Base(const TCheckCall& Call) {
    return As<TAbsBaseElement>(Call);
}

// The alert checks, in running order.
constexpr TElementCheck kAlertChecks[] = {
    {STWA(1), 1480, Exactly(C::ecPascalProperty), G::cgNone,
     [](TCheckCall& c) { return STWA1_PropertyInOwnAccessor(As<TPascalProperty>(c)); }, S::csElement,
     "Property access in read/write methods"},
    {STWA(3), 1500, kSubprogNoCtorDtor, G::cgNone,
     [](TCheckCall& c) { return STWA3_CallsItselfUnconditionally(As<TAbsSubprog>(c)); }, S::csElement,
     "Subprogram calls itself unconditionally"},
    {STWA(4), 2661, kIsTypedElement, G::cgNone, STWA4_IndexOutOfRange, S::csLocations, "Index error ("},
    {STWA(5), 2662, kIsTypedElement, G::cgNone, STWA5_BadPointerUsage, S::csLocations,
     "Possible bad pointer usage ("},
    {STWA(6), 2663, Exactly(C::ecPascalVariable), G::cgNone, STWA6_BadTypecast, S::csLocations,
     "Possible bad typecast (for objects: consider using \"as\") ("},
    {STWA(8), 2683, Exactly(C::ecPascalVariable), G::cgNone, STWA8_SameIdentifierForParams, S::csLocations,
     "Bad parameter usage (same identifier passed for different parameters) ("},
    {STWA(9), 2684, Exactly(C::ecPascalType), G::cgNone,
     [](TCheckCall& c) { return STWA9_GenericInterfaceWithGuid(As<TPascalType>(c)); }, S::csElement,
     "Generic interface has GUID"},
    {STWA(10), 2700, Exactly(C::ecPascalType), G::cgNone,
     [](TCheckCall& c) { return STWA10_InterfaceWithoutGuid(As<TPascalType>(c)); }, S::csElement,
     "Interface lacks GUID"},
    {WARN(1), 1510, kIsBaseElement, G::cgFullParseInterfaced,
     [](TCheckCall& c) { return Base(c)->WARN1_IsExposed(); }, S::csElement,
     "Interfaced identifiers that are used, but not outside of unit"},
    {WARN(2), 1520, kIsBaseElement, G::cgFullParseInterfaced,
     [](TCheckCall& c) { return WARN2_PublicNotUsedOutside(c.E); }, S::csElement,
     "Interfaced class identifiers that are public/published, but not used outside of unit"},
    {WARN(3), 1530, Exactly(C::ecPascalVariable), G::cgRef,
     [](TCheckCall& c) { return WARN3_WARN4_ReadButNeverSet(c, false); }, S::csElement,
     "Variables that are referenced, but never set"},
    {WARN(4), 1540, Exactly(C::ecPascalVariable), G::cgNone,
     [](TCheckCall& c) { return WARN3_WARN4_ReadButNeverSet(c, true); }, S::csElement,
     "Variables that are referenced, but possibly never set (ref/set by unknown subprograms)"},
    {WARN(5), 1550, Exactly(C::ecPascalVariable), G::cgRef, WARN5_SetNeverRead, S::csElement,
     "Variables that are set, but never referenced"},
    {WARN(6), 1560, Exactly(C::ecPascalVariable), G::cgNone, WARN6_SetPossiblyNeverRead, S::csElement,
     "Variables that are set, but possibly never referenced (ref/set by unknown subprograms)"},
    {WARN(7), 1570, Exactly(C::ecPascalVariable), G::cgRef,
     [](TCheckCall& c) { return WARN7_WARN8_ReadBeforeSet(c, false); }, S::csElement,
     "Local variables that are referenced before they are set"},
    {WARN(8), 1580, Exactly(C::ecPascalVariable), G::cgNone,
     [](TCheckCall& c) { return WARN7_WARN8_ReadBeforeSet(c, true); }, S::csElement,
     "Local variables that may be referenced by unknown subprogram before they are set"},
    {WARN(9), 1590, Exactly(C::ecPascalParameter), G::cgRef, WARN9_VarParamNeverSet, S::csElement,
     "Var parameters that are used, but never set"},
    {WARN(10), 1600, Exactly(C::ecPascalParameter), G::cgNone, WARN10_VarParamPossiblyNeverSet, S::csElement,
     "Var parameters that are used, but possibly never set (ref/set by unknown subprograms)"},
    {WARN(11), 1610, Exactly(C::ecPascalParameter), G::cgRef, WARN11_ValueParamSet, S::csElement,
     "Value parameters that are set"},
    {WARN(12), 1620, Exactly(C::ecPascalParameter), G::cgNone, WARN12_ValueParamPossiblySet, S::csElement,
     "Value parameters that are possibly set (ref/set by unknown subprogram)"},
    {WARN(13), 1630, Exactly(C::ecPascalParameter), G::cgNone, WARN13_InterfaceParamWithoutConst,
     S::csElement, "Interfaces passed as parameters without \"const\" directive"},
    {WARN(14), 1640, kIsPascalVariable, G::cgNone, WARN14_Absolute, S::csElement,
     "Variables with absolute directive"},
    {WARN(15), 1650, kIsSubprog, G::cgNone,
     [](TCheckCall& c) { return WARN15_NoInheritedCall(As<TAbsSubprog>(c)); }, S::csElement,
     "Constructors/destructors without calls to inherited"},
    {WARN(16), 1660, Exactly(C::ecPascalDestructor), G::cgNone,
     [](TCheckCall& c) { return WARN16_DestructorWithoutOverride(As<TPascalDestructor>(c)); }, S::csElement,
     "Destructors without override directive"},
    {WARN(17), 1670, Exactly(C::ecPascalType), G::cgNone,
     [](TCheckCall& c) { return WARN17_SeveralDestructors(As<TPascalType>(c)); }, S::csElement,
     "Classes with more than one destructor"},
    // Methods and operators too: the predicate's first step passes over the methods of interfaces, and
    // a method leaves its result unset as easily as a plain function.
    {WARN(18), 1680, kFunctions, G::cgNone, WARN18_ResultNotSet, S::csElement, "Function result not set"},
    {WARN(19), 1690, kIsSubprog, G::cgNone,
     [](TCheckCall& c) { return WARN19_Recursive(As<TAbsSubprog>(c)); }, S::csElement,
     "Recursive subprograms"},
    {WARN(22), 1720, Exactly(C::ecJumpLabel), G::cgNone,
     [](TCheckCall& c) { return WARN22_LabelInForLoop(As<TJumpLabel>(c), c.Structures(), c.Locs); },
     S::csLocationsFixedText, "Dangerous Label-locations inside for-loops"},
    {WARN(23), 1730, Exactly(C::ecJumpLabel), G::cgNone,
     [](TCheckCall& c) { return WARN23_LabelInRepeatOrWhile(As<TJumpLabel>(c), c.Structures(), c.Locs); },
     S::csLocationsFixedText, "Dangerous Label-locations inside repeat/while-loops"},
    {WARN(25), 1750, Exactly(C::ecPascalVariable), G::cgNone, WARN25_BadThreadVar, S::csElement,
     "Bad thread-local variables"},
    {WARN(39), 1880, Exactly(C::ecPascalStrucFunction, C::ecPascalStrucProcedure), G::cgNone,
     [](TCheckCall& c) { return WARN39_AbstractNotOverridden(As<TAbsSubprog>(c), c.Indexes, c.Entries); },
     S::csEntries, "Classes without overrides of abstract methods ("},
    {WARN(62), 2687, Exactly(C::ecPascalStrucProcedure), G::cgFullParse,
     [](TCheckCall& c) { return WARN62_OrphanEventHandler(As<TPascalStrucProcedure>(c)); }, S::csElement,
     "Possible orphan event handler"},
    {WARN(43), 1930, Exactly(C::ecPascalConstructor), G::cgNone,
     [](TCheckCall& c) { return WARN43_NonPublicConstructor(As<TPascalConstructor>(c)); }, S::csElement,
     "Non-public constructors/destructors"},
    {WARN(43), 1930, Exactly(C::ecPascalDestructor), G::cgNone,
     [](TCheckCall& c) { return WARN43_NonPublicDestructor(As<TPascalDestructor>(c)); }, S::csElement,
     "Non-public constructors/destructors"},
    {WARN(44), 1940, Exactly(C::ecPascalFunction), G::cgNone,
     [](TCheckCall& c) { return WARN44_CalledAsProcedure(As<TPascalFunction>(c), c.Locs); }, S::csLocations,
     "Functions called as procedures ("},
    {WARN(45), 1950, Exactly(C::ecPascalProperty), G::cgNone,
     [](TCheckCall& c) { return WARN45_MismatchedFields(As<TPascalProperty>(c)); }, S::csElement,
     "Mismatch property read/write specifiers"},
    {WARN(46), 1960, kVariableNoParamProp, G::cgRef, WARN46_SetNotLaterUsed, S::csElement,
     "Local variables that are set but not later used"},
    {WARN(49), 1990, kNamedElement, G::cgNone,
     [](TCheckCall& c) { return WARN49_RedeclaresSystemName(c.E, c.Context); }, S::csElement,
     "Redeclared identifiers from System unit"},
    {WARN(50), 2000, kNamedElement, G::cgNone,
     [](TCheckCall& c) { return WARN50_KeywordName(c.E, c.Name()); }, S::csElement,
     "Identifier with same name as keyword/directive"},
    {WARN(51), 2010, Exactly(C::ecPascalParameter), G::cgRef, WARN51_OutParamReadBeforeSet, S::csElement,
     "Out parameter is read before set, or never set"},
    {WARN(52), 2020, kVariableNoInstance, G::cgNone, WARN52_BadAssignment, S::csRunWideLocations,
     "Possible bad assignment ("},
    {WARN(53), 2664, kVariableNoInstance, G::cgNone, WARN53_MixesInterfaceAndObject, S::csLocations,
     "Mixing interface variables and objects ("},
    {WARN(54), 2665, kVariableNoInstance, G::cgNone, WARN54_SetBeforeOutParam, S::csElement,
     "Set before passed as out parameter"},
    {WARN(61), 2681, kVariableNoInstance, G::cgNone, WARN61_AssignedToItself, S::csElement,
     "Assigned to itself"},
    {WARN(63), 2690, kVariableNoInstance, G::cgNone, WARN63_ParamSizeMismatch, S::csSizeMismatch,
     "Mismatch parameter value (32/64-bits) ("},
    {WARN(55), 2666, kDeclaredMembers, G::cgNone,
     [](TCheckCall& c) { return WARN55_RedeclaresAncestorMember(c.E); }, S::csElement,
     "Redeclares ancestor member"},
    {WARN(56), 2667, kIsBaseElement, G::cgNone, [](TCheckCall& c) { return WARN56_FreeAndNilNotObject(c.E); },
     S::csElement, "Parameter to FreeAndNil is not an object"},
    {MEMO(1), 2640, kVariableNoParamProp, G::cgNone,
     [](TCheckCall& c) { return MEMO1_MEMO2_UnprotectedFree(c, true); }, S::csElement,
     "Local objects with unprotected calls to Free"},
    {MEMO(2), 2641, kVariableNoParamProp, G::cgNone,
     [](TCheckCall& c) { return MEMO1_MEMO2_UnprotectedFree(c, false); }, S::csElement,
     "Non-local objects with unprotected calls to Free"},
    {MEMO(3), 2642, kVariableNoParamProp, G::cgNone, MEMO3_CreatedInTry, S::csElement,
     "Objects created in try-structure"},
    {MEMO(4), 2643, kVariableNoParamProp, G::cgNone, MEMO4_UnbalancedCreateFree, S::csElement,
     "Unbalanced Create/Free"},
    {MEMO(5), 2644, kVariableNoParamProp, G::cgNone, MEMO5_CreatedTwice, S::csElement,
     "Local objects that are created more than once without being freed in-between"},
    {MEMO(6), 2645, kVariableNoParamProp, G::cgNone, MEMO6_ReadBeforeCreated, S::csElement,
     "Local objects that are referenced before being created"},
    {MEMO(7), 2646, kVariableNoParamProp, G::cgNone, MEMO7_ReadAfterFree, S::csElement,
     "Local objects that are referenced after being freed"},
};

// The reduction checks, in running order.
constexpr TElementCheck kReductionChecks[] = {
    {REDU(1), 2040, kIsBaseElement, G::cgInterfacedRef,
     [](TCheckCall& c) { return Base(c)->REDU1_NotUsed(); }, S::csElement, "Identifiers never used"},
    {REDU(2), 2050, kIsBaseElement, G::cgRef,
     [](TCheckCall& c) { return Base(c)->REDU2_REDU3_LocalLowerScope(false); }, S::csElement,
     "Local identifiers only used at a lower scope"},
    {REDU(3), 2060, kIsBaseElement, G::cgRef,
     [](TCheckCall& c) { return Base(c)->REDU2_REDU3_LocalLowerScope(true); }, S::csElement,
     "Local identifiers only used at a lower scope, but in more than one subprogram"},
    {REDU(4), 2070, kVariableNoParamProp, G::cgRef, REDU4_SetAndReadOnce, S::csElement,
     "Local identifiers that are set and referenced once"},
    {REDU(5), 2080, kIsPascalVariable & ~Exactly(C::ecPascalParameter), G::cgNone,
     REDU5_PossiblySetAndReadOnce, S::csElement,
     "Local identifiers that possibly are set and referenced once"},
    {REDU(6), 2090, kVariableNoInstance, G::cgFullParseRef,
     [](TCheckCall& c) { return REDU6_REDU7_SetTwice(c, false); }, S::csElement,
     "Local identifiers that are set more than once without referencing in-between"},
    // The possibly-twin of REDU6 is about the references that unknown subprograms make: it runs on the
    // elements that have them.
    {REDU(7), 2100, kVariableNoInstance, G::cgFullParse,
     [](TCheckCall& c) { return REDU6_REDU7_SetTwice(c, true); }, S::csElement,
     "Local identifiers that possibly are set more than once without referencing in-between"},
    {REDU(8), 2110, Exactly(C::ecPascalField), G::cgNone,
     [](TCheckCall& c) { return REDU8_ZeroInitField(As<TPascalField>(c)); }, S::csElement,
     "Class fields that are zero-initialized in constructor"},
    {REDU(9), 2120, Exactly(C::ecPascalField), G::cgNone,
     [](TCheckCall& c) { return REDU9_PossiblyZeroInitField(As<TPascalField>(c)); }, S::csElement,
     "Class fields that possibly are zero-initialized in constructor"},
    {REDU(10), 2130, kVariableNoParamProp, G::cgNone, REDU10_InitEmptyString, S::csElement,
     "Local long strings that are initialized to empty string"},
    {REDU(11), 2140, kVariableNoParamProp, G::cgNone, REDU11_PossiblyInitEmptyString, S::csElement,
     "Local long strings that possibly are initialized to empty strings"},
    {REDU(12), 2150, kFunctions, G::cgInterfacedRef,
     [](TCheckCall& c) { return REDU12_ResultNeverUsed(As<TAbsSubprog>(c)); }, S::csElement,
     "Functions called only as procedures (result ignored)"},
    {REDU(13), 2160, Exactly(C::ecPascalProcedure, C::ecPascalFunction), G::cgInterfaced,
     [](TCheckCall& c) { return REDU13_CalledOnce(As<TAbsSubprog>(c)); }, S::csElement,
     "Functions/procedures (methods excluded) only called once"},
    {REDU(14), 2170, Exactly(C::ecPascalStrucProcedure, C::ecPascalStrucFunction), G::cgInterfaced,
     [](TCheckCall& c) { return REDU14_MethodCalledOnce(As<TAbsSubprog>(c)); }, S::csElement,
     "Methods only called once from other method of the same class"},
    {REDU(16), 2190, kIsPascalVariable, G::cgNone, REDU16_ShortenBoolAssignment, S::csLocations,
     "Boolean assignment can be shortened ("},
    {REDU(17), 2200, Exactly(C::ecPascalField), G::cgNone,
     [](TCheckCall& c) { return REDU17_FieldInSingleMethod(As<TPascalField>(c), c.Indexes); }, S::csElement,
     "Fields only used in single method"},
    {REDU(18), 2671, kAnyElement, G::cgNone, REDU18_UseInterfaceType, S::csElement,
     "Consider using interface type"},
    {REDU(24), 2685, kIsBaseElement & ~Exactly(C::ecPascalParameter), G::cgNone,
     [](TCheckCall& c) { return c.E->IsLocal() && Base(c)->REDU1_NotUsed(); }, S::csElement,
     "Local identifiers never used"},
};

// The optimization checks, in running order.
constexpr TElementCheck kOptimizationChecks[] = {
    {OPTI(1), 2220, Exactly(C::ecPascalParameter), G::cgNone, OPTI1_MissingConstString, S::csElement,
     "Missing \"const\" for unmodified string parameter"},
    {OPTI(2), 2230, Exactly(C::ecPascalParameter), G::cgNone, OPTI2_MissingConstRecord, S::csElement,
     "Missing \"const\" for unmodified record parameter"},
    {OPTI(3), 2240, Exactly(C::ecPascalParameter), G::cgNone, OPTI3_MissingConstArray, S::csElement,
     "Missing \"const\" for unmodified array parameter"},
    {OPTI(4), 2250, Exactly(C::ecPascalProperty), G::cgNone,
     [](TCheckCall& c) { return OPTI4_ArrayPropertyInMethod(As<TPascalProperty>(c)); }, S::csElement,
     "Array properties that are referenced/set within methods"},
    {OPTI(5), 2260, kIsSubprog, G::cgInterfacedRef,
     [](TCheckCall& c) { return OPTI5_VirtualNotOverridden(As<TAbsSubprog>(c), c.Indexes); }, S::csElement,
     "Virtual methods (procedures/functions) that are not overridden"},
    {OPTI(6), 2270, kIsSubprog, G::cgNone,
     [](TCheckCall& c) { return OPTI6_OuterLocalsInLocalSub(As<TAbsSubprog>(c), c.Indexes); }, S::csElement,
     "Local subprograms with references to outer local variables"},
    {OPTI(7), 2280, kIsSubprog, G::cgNone,
     [](TCheckCall& c) { return OPTI7_HasLocalSubprograms(As<TAbsSubprog>(c)); }, S::csOwnerOnce,
     "Subprograms with local subprograms"},
    {OPTI(8), 2290, Exactly(C::ecPascalParameter), G::cgInterfacedRef, OPTI8_VarCanBeOut, S::csElement,
     "Parameter is \"var\", can be changed to \"out\""},
    {OPTI(9), 2679, kIsSubprog, G::cgNone,
     [](TCheckCall& c) { return OPTI9_NotInlined(As<TAbsSubprog>(c), c.Entries); }, S::csInlineEntries, ""},
    {OPTI(10), 2688, Exactly(C::ecPascalVariable), G::cgNone, OPTI10_CanBeInline, S::csElement,
     "Managed local variable can be declared inline"},
    {OPTI(11), 2689, Exactly(C::ecPascalVariable), G::cgNone, OPTI11_InlinedInLoop, S::csElement,
     "Managed local variable is inlined in loop"},
};

// The convention checks, in running order.
constexpr TElementCheck kConventionChecks[] = {
    {CONV(1), 2310, Exactly(C::ecPascalType), G::cgNone,
     [](TCheckCall& c) { return CONV1_TypePrefixT(As<TPascalType>(c), c.Indexes); }, S::csElement,
     "Ordinary types that do not start with \"T\""},
    {CONV(2), 2320, Exactly(C::ecPascalType), G::cgNone,
     [](TCheckCall& c) { return CONV2_ExceptionPrefixE(As<TPascalType>(c)); }, S::csElement,
     "Exception types that do not start with \"E\""},
    {CONV(3), 2330, Exactly(C::ecPascalType), G::cgNone,
     [](TCheckCall& c) { return CONV3_PointerPrefixP(As<TPascalType>(c)); }, S::csElement,
     "Pointer types that do not start with \"P\""},
    {CONV(4), 2340, Exactly(C::ecPascalType), G::cgNone,
     [](TCheckCall& c) { return CONV4_InterfacePrefixI(As<TPascalType>(c)); }, S::csElement,
     "Interface types that do not start with \"I\""},
    {CONV(5), 2350, Exactly(C::ecPascalField), G::cgNone,
     [](TCheckCall& c) { return CONV5_FieldNotPrivate(As<TPascalField>(c), c.Indexes); }, S::csElement,
     "Class fields that are not declared in the private section"},
    {CONV(6), 2360, Exactly(C::ecPascalProperty), G::cgNone,
     [](TCheckCall& c) { return CONV6_FieldWithoutPrefixF(As<TPascalProperty>(c), c.First); },
     S::csReturnedElement,
     "Class fields that are exposed by properties (read/write) but do not start with \"F\""},
    {CONV(7), 2370, Exactly(C::ecPascalProperty), G::cgNone,
     [](TCheckCall& c) { return CONV7_EventPropertyPrefix(As<TPascalProperty>(c)); }, S::csElement,
     "Properties to method pointers that do not start with \"On/Before/After\""},
    {CONV(8), 2380, Exactly(C::ecPascalProperty), G::cgNone,
     [](TCheckCall& c) { return CONV8_GetterPrefix(As<TPascalProperty>(c)); }, S::csElement,
     "Functions that are exposed by properties (read) but do not start with \"Get\""},
    {CONV(9), 2390, Exactly(C::ecPascalProperty), G::cgNone,
     [](TCheckCall& c) { return CONV9_SetterPrefix(As<TPascalProperty>(c)); }, S::csElement,
     "Procedures that are exposed by properties (write) but do not start with \"Set\""},
    {CONV(10), 2400, Exactly(C::ecPascalConstructor), G::cgNone,
     [](TCheckCall& c) { return CONV10_ConstructorName(As<TPascalConstructor>(c)); }, S::csElement,
     "Classes that have visible constructors with bad names"},
    {CONV(11), 2410, Exactly(C::ecPascalDestructor), G::cgNone,
     [](TCheckCall& c) { return CONV11_DestructorName(As<TPascalDestructor>(c)); }, S::csElement,
     "Classes that have visible destructors with bad names"},
    {CONV(12), 2420, kAnyElement, G::cgNone,
     [](TCheckCall& c) { return CONV12_UnsuitableName(c.E, c.Name(), c.Context); }, S::csElement,
     "Identifiers that have unsuitable names"},
    {CONV(14), 2440, Exactly(C::ecPascalProperty), G::cgNone,
     [](TCheckCall& c) { return CONV14_VisibleAccessMethod(As<TPascalProperty>(c), c.First, c.Second); },
     S::csReturnedMethods, "Property access methods that are not private/protected"},
    {CONV(15), 2450, kAnyElement, G::cgNone, [](TCheckCall& c) { return CONV15_HardToReadName(c.Name()); },
     S::csElement, "Hard to read identifier names"},
    {CONV(16), 2460, Exactly(C::ecJumpLabel), G::cgNone,
     [](TCheckCall& c) { return CONV16_LabelUsed(As<TJumpLabel>(c)); }, S::csElement, "Label usage"},
    {CONV(17), 2470, Exactly(C::ecPascalType), G::cgNone,
     [](TCheckCall& c) { return CONV17_BadVisibilityOrder(As<TPascalType>(c)); }, S::csElement,
     "Bad class visibility order"},
    {CONV(18), 2480, kAnyElement, G::cgNone,
     [](TCheckCall& c) { return CONV18_NameWithDigit(c.E, c.Name()); }, S::csElement,
     "Identifiers with numerals"},
    {CONV(19), 2490, kIsBaseElement, G::cgNone, [](TCheckCall& c) { return Base(c)->CONV19_Shadows(); },
     S::csElement, "Local identifiers that \"shadow\" outer scope identifiers"},
    {CONV(20), 2500, kIsBaseElement, G::cgNone, [](TCheckCall& c) { return Base(c)->CONV20_ShadowsMember(); },
     S::csElement, "Local identifiers that \"shadow\" class members"},
    {CONV(21), 2510, kIsBaseElement, G::cgNone,
     [](TCheckCall& c) { return CONV21_MemberNamedLikeClass(c.E); }, S::csElement,
     "Class/member name collision"},
    {CONV(22), 2520, Exactly(C::ecPascalField), G::cgNone,
     [](TCheckCall& c) { return CONV22_FieldNotPrivateOrProtected(As<TPascalField>(c)); }, S::csElement,
     "Class fields that are not declared in the private/protected sections"},
    {CONV(23), 2521, Exactly(C::ecPascalField), G::cgNone,
     [](TCheckCall& c) { return CONV23_FieldPrefixF(As<TPascalField>(c), c.Indexes); }, S::csElement,
     "Class fields that do not start with \"F\""},
    {CONV(24), 2522, Exactly(C::ecPascalParameter), G::cgPrefix, CONV24_ValueParamPrefix, S::csElement,
     "Value parameters that do not start with selected prefix"},
    {CONV(25), 2523, Exactly(C::ecPascalParameter), G::cgPrefix, CONV25_ConstParamPrefix, S::csElement,
     "Const parameters that do not start with selected prefix"},
    {CONV(26), 2524, Exactly(C::ecPascalParameter), G::cgPrefix, CONV26_OutParamPrefix, S::csElement,
     "Out parameters that do not start with selected prefix"},
    {CONV(27), 2525, Exactly(C::ecPascalParameter), G::cgPrefix, CONV27_VarParamPrefix, S::csElement,
     "Var parameters that do not start with selected prefix"},
    {CONV(28), 2526, kFunctions, G::cgNone,
     [](TCheckCall& c) { return CONV28_NameAsResult(As<TAbsSubprog>(c)); }, S::csElement,
     "Old-style function result variable"},
    {CONV(30), 2527, kIsBaseElement, G::cgNone,
     [](TCheckCall& c) { return Base(c)->CONV30_PrivateToStrictPrivate(); }, S::csElement,
     "Private can be changed to strict private"},
    {CONV(31), 2528, kIsBaseElement, G::cgNone,
     [](TCheckCall& c) { return Base(c)->CONV31_ProtectedToStrictProtected(); }, S::csElement,
     "Protected can be changed to strict protected"},
};

} // namespace

std::span<const TElementCheck> AlertElementChecks() {
    return kAlertChecks;
}
std::span<const TElementCheck> ReductionElementChecks() {
    return kReductionChecks;
}
std::span<const TElementCheck> OptimizationElementChecks() {
    return kOptimizationChecks;
}
std::span<const TElementCheck> ConventionElementChecks() {
    return kConventionChecks;
}

const TElementCheck* FindElementCheck(TCheckIdentity Check) {
    for (const std::span<const TElementCheck> group :
         {AlertElementChecks(), ReductionElementChecks(), OptimizationElementChecks(),
          ConventionElementChecks()})
        for (const TElementCheck& row : group)
            if (row.Check.Prefix == Check.Prefix && row.Check.Number == Check.Number) return &row;
    return nullptr;
}

} // namespace rux

/*
 * Holds the per-element checks as four constant tables. A row ties a check's identity to the
 * element classes it looks at, a gate, a predicate, the way its finding is placed and the title
 * text. Predicates receive a TCheckCall: some read just the element from it through As or Base,
 * others also fill its Locs, Entries, First or Second with what they found. Callers reach the
 * tables through four spans, or look up a single row with FindElementCheck. Row order is run
 * order, so moving a row moves its check.
 */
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

using EC = TElementClass;
using CG = TCheckGate;
using CS = TCheckSite;

// Builds the identity in the first column of a row, so that a row reads like the check's printed
// name; being constexpr, it lets the tables be constants. The number is eight bits wide, here and
// in the helpers below, so 255 is the highest that fits: 300 would be reduced to 300 - 256 = 44
// and collide with check 44 of the same prefix. Numbers may have gaps. STWA has no row for 2 or 7,
// and a lookup of either yields null.
constexpr TCheckIdentity STWA(std::uint8_t N) {
    return {TCheckPrefix::cpSTWA, N};
}
// WARN rows follow run order, not number order: 39 is followed by 62 and then 43, and 63 stands
// between 61 and 55. An identity may also own more than one row. WARN(43) has one for constructors
// and one for destructors, because each predicate needs a different element type; the two class
// sets do not overlap, so one element matches at most one of them. A change to the title or number
// of one row has to be made in the other as well.
constexpr TCheckIdentity WARN(std::uint8_t N) {
    return {TCheckPrefix::cpWARN, N};
}
// MEMO rows sit at the end of the alert table and have no table of their own, so
// AlertElementChecks delivers them together with STWA and WARN. All seven work on
// kVariableNoParamProp. MEMO(1) and MEMO(2) share one predicate and differ in its flag, true for
// local objects and false for non-local ones; swapping the flags would exchange the two reports
// while the titles stayed as they are.
constexpr TCheckIdentity MEMO(std::uint8_t N) {
    return {TCheckPrefix::cpMEMO, N};
}
// CONV rows fill the convention table. The numbers 13 and 29 have no row. The four parameter rows,
// 24 to 27, are the ones that carry the cgPrefix gate, since they compare names with a selected
// prefix; a new parameter-prefix check belongs behind the same gate. CONV(6) and CONV(14) report
// something other than the property they are run on, so their predicates hand it back through
// First and Second and their site differs from csElement.
constexpr TCheckIdentity CONV(std::uint8_t N) {
    return {TCheckPrefix::cpCONV, N};
}
// OPTI rows run from 1 to 11 without a gap and in number order. OPTI(7) uses the csOwnerOnce site
// and OPTI(9) the csInlineEntries site, which no other row has, so neither can be switched to
// csElement without changing how its findings are reported.
constexpr TCheckIdentity OPTI(std::uint8_t N) {
    return {TCheckPrefix::cpOPTI, N};
}
// REDU(1) and REDU(24) rest on the same REDU1_NotUsed test. The second adds IsLocal, leaves
// parameters out of its class set and has no gate, where the first has cgInterfacedRef. An unused
// local variable can therefore satisfy both predicates, while an unused parameter can match only
// the first. A change to REDU1_NotUsed alters both checks.
constexpr TCheckIdentity REDU(std::uint8_t N) {
    return {TCheckPrefix::cpREDU, N};
}

// Turns one class into a set with a single bit. It names that class and no relatives:
// Exactly(EC::ecPascalVariable) leaves out fields and parameters, whereas kIsPascalVariable covers
// the variable-like classes together. Using the wide set where a row needs the narrow one would
// hand the predicate elements of other types, which matters as soon as it casts them.
constexpr TElementClassSet Exactly(EC A) {
    return ClassBit(A);
}
// The union of two classes: an element qualifies when it is of either one. The order of the
// arguments does not matter, and naming a class twice gives the same set as naming it once.
constexpr TElementClassSet Exactly(EC A, EC B) {
    return ClassBit(A) | ClassBit(B);
}
// The longest form. Larger sets are made by joining calls with |, as kMethods does with three
// classes and two. Inverting the result with ~ and combining it by & with a wider set takes these
// classes out of that set, which is how the exclusions below are written.
constexpr TElementClassSet Exactly(EC A, EC B, EC D) {
    return ClassBit(A) | ClassBit(B) | ClassBit(D);
}

// The inverted set holds every bit but the two named, including those of elements that are no
// subprograms; the & with kIsSubprog is what removes these again. STWA(3) uses the set, so a
// constructor that calls itself is not offered to that check, while WARN(19), which runs on the
// whole of kIsSubprog, still looks at it.
inline constexpr TElementClassSet kSubprogNoCtorDtor =
    kIsSubprog & ~Exactly(EC::ecPascalConstructor, EC::ecPascalDestructor);
// Variables, fields, constants and instances: no parameters, no properties.
inline constexpr TElementClassSet kVariableNoParamProp =
    kIsPascalVariable & ~Exactly(EC::ecPascalParameter, EC::ecPascalProperty);
// The copies of a member that the uses through one variable make. They carry the member's name and
// declare nothing; the member is judged at its declaration.
inline constexpr TElementClassSet kMemberInstances =
    Exactly(EC::ecPascalFieldInstance, EC::ecPascalPropertyInstance);
// Every variable-like element but the field and property instances.
inline constexpr TElementClassSet kVariableNoInstance = kIsPascalVariable & ~kMemberInstances;
// Every element that carries a name of its own.
inline constexpr TElementClassSet kNamedElement = kAnyElement & ~kMemberInstances;
// Subprograms that belong to a type. Plain procedures and functions are absent because they have
// no owning class whose ancestors could declare the same member. The set feeds kDeclaredMembers
// and through it WARN(55), so a new method class has to be added here to be compared with its
// ancestors' members.
inline constexpr TElementClassSet kMethods =
    Exactly(EC::ecPascalStrucProcedure, EC::ecPascalStrucFunction, EC::ecPascalOperator) |
    Exactly(EC::ecPascalConstructor, EC::ecPascalDestructor);
// Declared members: an instance is owned by its variable, not by a class.
inline constexpr TElementClassSet kDeclaredMembers =
    kMethods | Exactly(EC::ecPascalField, EC::ecPascalProperty);
// The subprograms that return a result, whether plain, method or operator. It overlaps kMethods in
// two classes, ecPascalStrucFunction and ecPascalOperator, and adds the plain function. WARN(18),
// REDU(12) and CONV(28) use it because they ask about the result, which procedures, constructors
// and destructors do not declare. WARN(44) is narrower and names ecPascalFunction alone, so
// methods called as procedures are not its concern.
inline constexpr TElementClassSet kFunctions =
    Exactly(EC::ecPascalFunction, EC::ecPascalStrucFunction, EC::ecPascalOperator);

// Gives a predicate the element in the type it expects. The cast is not checked at run time, so it
// holds only while the row's class set admits nothing but T or types derived from it: STWA(1) may
// ask for TPascalProperty because its set is exactly ecPascalProperty, and rows on kFunctions ask
// for the common TAbsSubprog. Widening a row's set without revisiting its cast leads to undefined
// behaviour. Predicates that take a TCheckCall& themselves are named in the row directly and do
// not pass through here.
template <class T> const T* As(const TCheckCall& Call) {
    return static_cast<const T*>(Call.E);
}
// Shortens the rows whose check is a member function of TAbsBaseElement, such as REDU1_NotUsed or
// CONV19_Shadows. The precondition of As applies: the rows that call it use kIsBaseElement, or
// that set without parameters. A row on kAnyElement must not use it, because that set also admits
// elements that are no base elements, and should pass c.E on as it is, as CONV(18) does.
const TAbsBaseElement* Base(const TCheckCall& Call) {
    return As<TAbsBaseElement>(Call);
}

// The alert checks, in running order.
constexpr TElementCheck kAlertChecks[] = {
    {STWA(1), 1480, Exactly(EC::ecPascalProperty), CG::cgNone,
     [](TCheckCall& c) { return STWA1_PropertyInOwnAccessor(As<TPascalProperty>(c)); }, CS::csElement,
     "Property access in read/write methods"},
    {STWA(3), 1500, kSubprogNoCtorDtor, CG::cgNone,
     [](TCheckCall& c) { return STWA3_CallsItselfUnconditionally(As<TAbsSubprog>(c)); }, CS::csElement,
     "Subprogram calls itself unconditionally"},
    {STWA(4), 2661, kIsTypedElement, CG::cgNone, STWA4_IndexOutOfRange, CS::csLocations, "Index error ("},
    {STWA(5), 2662, kIsTypedElement, CG::cgNone, STWA5_BadPointerUsage, CS::csLocations,
     "Possible bad pointer usage ("},
    {STWA(6), 2663, Exactly(EC::ecPascalVariable), CG::cgNone, STWA6_BadTypecast, CS::csLocations,
     "Possible bad typecast (for objects: consider using \"as\") ("},
    {STWA(8), 2683, Exactly(EC::ecPascalVariable), CG::cgNone, STWA8_SameIdentifierForParams, CS::csLocations,
     "Bad parameter usage (same identifier passed for different parameters) ("},
    {STWA(9), 2684, Exactly(EC::ecPascalType), CG::cgNone,
     [](TCheckCall& c) { return STWA9_GenericInterfaceWithGuid(As<TPascalType>(c)); }, CS::csElement,
     "Generic interface has GUID"},
    {STWA(10), 2700, Exactly(EC::ecPascalType), CG::cgNone,
     [](TCheckCall& c) { return STWA10_InterfaceWithoutGuid(As<TPascalType>(c)); }, CS::csElement,
     "Interface lacks GUID"},
    {WARN(1), 1510, kIsBaseElement, CG::cgFullParseInterfaced,
     [](TCheckCall& c) { return Base(c)->WARN1_IsExposed(); }, CS::csElement,
     "Interfaced identifiers that are used, but not outside of unit"},
    {WARN(2), 1520, kIsBaseElement, CG::cgFullParseInterfaced,
     [](TCheckCall& c) { return WARN2_PublicNotUsedOutside(c.E); }, CS::csElement,
     "Interfaced class identifiers that are public/published, but not used outside of unit"},
    {WARN(3), 1530, Exactly(EC::ecPascalVariable), CG::cgRef,
     [](TCheckCall& c) { return WARN3_WARN4_ReadButNeverSet(c, false); }, CS::csElement,
     "Variables that are referenced, but never set"},
    {WARN(4), 1540, Exactly(EC::ecPascalVariable), CG::cgNone,
     [](TCheckCall& c) { return WARN3_WARN4_ReadButNeverSet(c, true); }, CS::csElement,
     "Variables that are referenced, but possibly never set (ref/set by unknown subprograms)"},
    {WARN(5), 1550, Exactly(EC::ecPascalVariable), CG::cgRef, WARN5_SetNeverRead, CS::csElement,
     "Variables that are set, but never referenced"},
    {WARN(6), 1560, Exactly(EC::ecPascalVariable), CG::cgNone, WARN6_SetPossiblyNeverRead, CS::csElement,
     "Variables that are set, but possibly never referenced (ref/set by unknown subprograms)"},
    {WARN(7), 1570, Exactly(EC::ecPascalVariable), CG::cgRef,
     [](TCheckCall& c) { return WARN7_WARN8_ReadBeforeSet(c, false); }, CS::csElement,
     "Local variables that are referenced before they are set"},
    {WARN(8), 1580, Exactly(EC::ecPascalVariable), CG::cgNone,
     [](TCheckCall& c) { return WARN7_WARN8_ReadBeforeSet(c, true); }, CS::csElement,
     "Local variables that may be referenced by unknown subprogram before they are set"},
    {WARN(9), 1590, Exactly(EC::ecPascalParameter), CG::cgRef, WARN9_VarParamNeverSet, CS::csElement,
     "Var parameters that are used, but never set"},
    {WARN(10), 1600, Exactly(EC::ecPascalParameter), CG::cgNone, WARN10_VarParamPossiblyNeverSet,
     CS::csElement, "Var parameters that are used, but possibly never set (ref/set by unknown subprograms)"},
    {WARN(11), 1610, Exactly(EC::ecPascalParameter), CG::cgRef, WARN11_ValueParamSet, CS::csElement,
     "Value parameters that are set"},
    {WARN(12), 1620, Exactly(EC::ecPascalParameter), CG::cgNone, WARN12_ValueParamPossiblySet, CS::csElement,
     "Value parameters that are possibly set (ref/set by unknown subprogram)"},
    {WARN(13), 1630, Exactly(EC::ecPascalParameter), CG::cgNone, WARN13_InterfaceParamWithoutConst,
     CS::csElement, "Interfaces passed as parameters without \"const\" directive"},
    {WARN(14), 1640, kIsPascalVariable, CG::cgNone, WARN14_Absolute, CS::csElement,
     "Variables with absolute directive"},
    {WARN(15), 1650, kIsSubprog, CG::cgNone,
     [](TCheckCall& c) { return WARN15_NoInheritedCall(As<TAbsSubprog>(c)); }, CS::csElement,
     "Constructors/destructors without calls to inherited"},
    {WARN(16), 1660, Exactly(EC::ecPascalDestructor), CG::cgNone,
     [](TCheckCall& c) { return WARN16_DestructorWithoutOverride(As<TPascalDestructor>(c)); }, CS::csElement,
     "Destructors without override directive"},
    {WARN(17), 1670, Exactly(EC::ecPascalType), CG::cgNone,
     [](TCheckCall& c) { return WARN17_SeveralDestructors(As<TPascalType>(c)); }, CS::csElement,
     "Classes with more than one destructor"},
    // Methods and operators too: the predicate's first step passes over the methods of interfaces, and
    // a method leaves its result unset as easily as a plain function.
    {WARN(18), 1680, kFunctions, CG::cgNone, WARN18_ResultNotSet, CS::csElement, "Function result not set"},
    {WARN(19), 1690, kIsSubprog, CG::cgNone,
     [](TCheckCall& c) { return WARN19_Recursive(As<TAbsSubprog>(c)); }, CS::csElement,
     "Recursive subprograms"},
    {WARN(22), 1720, Exactly(EC::ecJumpLabel), CG::cgNone,
     [](TCheckCall& c) { return WARN22_LabelInForLoop(As<TJumpLabel>(c), c.Structures(), c.Locs); },
     CS::csLocationsFixedText, "Dangerous Label-locations inside for-loops"},
    {WARN(23), 1730, Exactly(EC::ecJumpLabel), CG::cgNone,
     [](TCheckCall& c) { return WARN23_LabelInRepeatOrWhile(As<TJumpLabel>(c), c.Structures(), c.Locs); },
     CS::csLocationsFixedText, "Dangerous Label-locations inside repeat/while-loops"},
    {WARN(25), 1750, Exactly(EC::ecPascalVariable), CG::cgNone, WARN25_BadThreadVar, CS::csElement,
     "Bad thread-local variables"},
    {WARN(39), 1880, Exactly(EC::ecPascalStrucFunction, EC::ecPascalStrucProcedure), CG::cgNone,
     [](TCheckCall& c) { return WARN39_AbstractNotOverridden(As<TAbsSubprog>(c), c.Indexes, c.Entries); },
     CS::csEntries, "Classes without overrides of abstract methods ("},
    {WARN(62), 2687, Exactly(EC::ecPascalStrucProcedure), CG::cgFullParse,
     [](TCheckCall& c) { return WARN62_OrphanEventHandler(As<TPascalStrucProcedure>(c)); }, CS::csElement,
     "Possible orphan event handler"},
    {WARN(43), 1930, Exactly(EC::ecPascalConstructor), CG::cgNone,
     [](TCheckCall& c) { return WARN43_NonPublicConstructor(As<TPascalConstructor>(c)); }, CS::csElement,
     "Non-public constructors/destructors"},
    {WARN(43), 1930, Exactly(EC::ecPascalDestructor), CG::cgNone,
     [](TCheckCall& c) { return WARN43_NonPublicDestructor(As<TPascalDestructor>(c)); }, CS::csElement,
     "Non-public constructors/destructors"},
    {WARN(44), 1940, Exactly(EC::ecPascalFunction), CG::cgNone,
     [](TCheckCall& c) { return WARN44_CalledAsProcedure(As<TPascalFunction>(c), c.Locs); }, CS::csLocations,
     "Functions called as procedures ("},
    {WARN(45), 1950, Exactly(EC::ecPascalProperty), CG::cgNone,
     [](TCheckCall& c) { return WARN45_MismatchedFields(As<TPascalProperty>(c)); }, CS::csElement,
     "Mismatch property read/write specifiers"},
    {WARN(46), 1960, kVariableNoParamProp, CG::cgRef, WARN46_SetNotLaterUsed, CS::csElement,
     "Local variables that are set but not later used"},
    {WARN(49), 1990, kNamedElement, CG::cgNone,
     [](TCheckCall& c) { return WARN49_RedeclaresSystemName(c.E, c.Context); }, CS::csElement,
     "Redeclared identifiers from System unit"},
    {WARN(50), 2000, kNamedElement, CG::cgNone,
     [](TCheckCall& c) { return WARN50_KeywordName(c.E, c.Name()); }, CS::csElement,
     "Identifier with same name as keyword/directive"},
    {WARN(51), 2010, Exactly(EC::ecPascalParameter), CG::cgRef, WARN51_OutParamReadBeforeSet, CS::csElement,
     "Out parameter is read before set, or never set"},
    {WARN(52), 2020, kVariableNoInstance, CG::cgNone, WARN52_BadAssignment, CS::csRunWideLocations,
     "Possible bad assignment ("},
    {WARN(53), 2664, kVariableNoInstance, CG::cgNone, WARN53_MixesInterfaceAndObject, CS::csLocations,
     "Mixing interface variables and objects ("},
    {WARN(54), 2665, kVariableNoInstance, CG::cgNone, WARN54_SetBeforeOutParam, CS::csElement,
     "Set before passed as out parameter"},
    {WARN(61), 2681, kVariableNoInstance, CG::cgNone, WARN61_AssignedToItself, CS::csElement,
     "Assigned to itself"},
    {WARN(63), 2690, kVariableNoInstance, CG::cgNone, WARN63_ParamSizeMismatch, CS::csSizeMismatch,
     "Mismatch parameter value (32/64-bits) ("},
    {WARN(55), 2666, kDeclaredMembers, CG::cgNone,
     [](TCheckCall& c) { return WARN55_RedeclaresAncestorMember(c.E); }, CS::csElement,
     "Redeclares ancestor member"},
    {WARN(56), 2667, kIsBaseElement, CG::cgNone,
     [](TCheckCall& c) { return WARN56_FreeAndNilNotObject(c.E); }, CS::csElement,
     "Parameter to FreeAndNil is not an object"},
    {MEMO(1), 2640, kVariableNoParamProp, CG::cgNone,
     [](TCheckCall& c) { return MEMO1_MEMO2_UnprotectedFree(c, true); }, CS::csElement,
     "Local objects with unprotected calls to Free"},
    {MEMO(2), 2641, kVariableNoParamProp, CG::cgNone,
     [](TCheckCall& c) { return MEMO1_MEMO2_UnprotectedFree(c, false); }, CS::csElement,
     "Non-local objects with unprotected calls to Free"},
    {MEMO(3), 2642, kVariableNoParamProp, CG::cgNone, MEMO3_CreatedInTry, CS::csElement,
     "Objects created in try-structure"},
    {MEMO(4), 2643, kVariableNoParamProp, CG::cgNone, MEMO4_UnbalancedCreateFree, CS::csElement,
     "Unbalanced Create/Free"},
    {MEMO(5), 2644, kVariableNoParamProp, CG::cgNone, MEMO5_CreatedTwice, CS::csElement,
     "Local objects that are created more than once without being freed in-between"},
    {MEMO(6), 2645, kVariableNoParamProp, CG::cgNone, MEMO6_ReadBeforeCreated, CS::csElement,
     "Local objects that are referenced before being created"},
    {MEMO(7), 2646, kVariableNoParamProp, CG::cgNone, MEMO7_ReadAfterFree, CS::csElement,
     "Local objects that are referenced after being freed"},
};

// The reduction checks, in running order.
constexpr TElementCheck kReductionChecks[] = {
    {REDU(1), 2040, kIsBaseElement, CG::cgInterfacedRef,
     [](TCheckCall& c) { return Base(c)->REDU1_NotUsed(); }, CS::csElement, "Identifiers never used"},
    {REDU(2), 2050, kIsBaseElement, CG::cgRef,
     [](TCheckCall& c) { return Base(c)->REDU2_REDU3_LocalLowerScope(false); }, CS::csElement,
     "Local identifiers only used at a lower scope"},
    {REDU(3), 2060, kIsBaseElement, CG::cgRef,
     [](TCheckCall& c) { return Base(c)->REDU2_REDU3_LocalLowerScope(true); }, CS::csElement,
     "Local identifiers only used at a lower scope, but in more than one subprogram"},
    {REDU(4), 2070, kVariableNoParamProp, CG::cgRef, REDU4_SetAndReadOnce, CS::csElement,
     "Local identifiers that are set and referenced once"},
    {REDU(5), 2080, kIsPascalVariable & ~Exactly(EC::ecPascalParameter), CG::cgNone,
     REDU5_PossiblySetAndReadOnce, CS::csElement,
     "Local identifiers that possibly are set and referenced once"},
    {REDU(6), 2090, kVariableNoInstance, CG::cgFullParseRef,
     [](TCheckCall& c) { return REDU6_REDU7_SetTwice(c, false); }, CS::csElement,
     "Local identifiers that are set more than once without referencing in-between"},
    // The possibly-twin of REDU6 is about the references that unknown subprograms make: it runs on the
    // elements that have them.
    {REDU(7), 2100, kVariableNoInstance, CG::cgFullParse,
     [](TCheckCall& c) { return REDU6_REDU7_SetTwice(c, true); }, CS::csElement,
     "Local identifiers that possibly are set more than once without referencing in-between"},
    {REDU(8), 2110, Exactly(EC::ecPascalField), CG::cgNone,
     [](TCheckCall& c) { return REDU8_ZeroInitField(As<TPascalField>(c)); }, CS::csElement,
     "Class fields that are zero-initialized in constructor"},
    {REDU(9), 2120, Exactly(EC::ecPascalField), CG::cgNone,
     [](TCheckCall& c) { return REDU9_PossiblyZeroInitField(As<TPascalField>(c)); }, CS::csElement,
     "Class fields that possibly are zero-initialized in constructor"},
    {REDU(10), 2130, kVariableNoParamProp, CG::cgNone, REDU10_InitEmptyString, CS::csElement,
     "Local long strings that are initialized to empty string"},
    {REDU(11), 2140, kVariableNoParamProp, CG::cgNone, REDU11_PossiblyInitEmptyString, CS::csElement,
     "Local long strings that possibly are initialized to empty strings"},
    {REDU(12), 2150, kFunctions, CG::cgInterfacedRef,
     [](TCheckCall& c) { return REDU12_ResultNeverUsed(As<TAbsSubprog>(c)); }, CS::csElement,
     "Functions called only as procedures (result ignored)"},
    {REDU(13), 2160, Exactly(EC::ecPascalProcedure, EC::ecPascalFunction), CG::cgInterfaced,
     [](TCheckCall& c) { return REDU13_CalledOnce(As<TAbsSubprog>(c)); }, CS::csElement,
     "Functions/procedures (methods excluded) only called once"},
    {REDU(14), 2170, Exactly(EC::ecPascalStrucProcedure, EC::ecPascalStrucFunction), CG::cgInterfaced,
     [](TCheckCall& c) { return REDU14_MethodCalledOnce(As<TAbsSubprog>(c)); }, CS::csElement,
     "Methods only called once from other method of the same class"},
    {REDU(16), 2190, kIsPascalVariable, CG::cgNone, REDU16_ShortenBoolAssignment, CS::csLocations,
     "Boolean assignment can be shortened ("},
    {REDU(17), 2200, Exactly(EC::ecPascalField), CG::cgNone,
     [](TCheckCall& c) { return REDU17_FieldInSingleMethod(As<TPascalField>(c), c.Indexes); }, CS::csElement,
     "Fields only used in single method"},
    {REDU(18), 2671, kAnyElement, CG::cgNone, REDU18_UseInterfaceType, CS::csElement,
     "Consider using interface type"},
    {REDU(24), 2685, kIsBaseElement & ~Exactly(EC::ecPascalParameter), CG::cgNone,
     [](TCheckCall& c) { return c.E->IsLocal() && Base(c)->REDU1_NotUsed(); }, CS::csElement,
     "Local identifiers never used"},
};

// The optimization checks, in running order.
constexpr TElementCheck kOptimizationChecks[] = {
    {OPTI(1), 2220, Exactly(EC::ecPascalParameter), CG::cgNone, OPTI1_MissingConstString, CS::csElement,
     "Missing \"const\" for unmodified string parameter"},
    {OPTI(2), 2230, Exactly(EC::ecPascalParameter), CG::cgNone, OPTI2_MissingConstRecord, CS::csElement,
     "Missing \"const\" for unmodified record parameter"},
    {OPTI(3), 2240, Exactly(EC::ecPascalParameter), CG::cgNone, OPTI3_MissingConstArray, CS::csElement,
     "Missing \"const\" for unmodified array parameter"},
    {OPTI(4), 2250, Exactly(EC::ecPascalProperty), CG::cgNone,
     [](TCheckCall& c) { return OPTI4_ArrayPropertyInMethod(As<TPascalProperty>(c)); }, CS::csElement,
     "Array properties that are referenced/set within methods"},
    {OPTI(5), 2260, kIsSubprog, CG::cgInterfacedRef,
     [](TCheckCall& c) { return OPTI5_VirtualNotOverridden(As<TAbsSubprog>(c), c.Indexes); }, CS::csElement,
     "Virtual methods (procedures/functions) that are not overridden"},
    {OPTI(6), 2270, kIsSubprog, CG::cgNone,
     [](TCheckCall& c) { return OPTI6_OuterLocalsInLocalSub(As<TAbsSubprog>(c), c.Indexes); }, CS::csElement,
     "Local subprograms with references to outer local variables"},
    {OPTI(7), 2280, kIsSubprog, CG::cgNone,
     [](TCheckCall& c) { return OPTI7_HasLocalSubprograms(As<TAbsSubprog>(c)); }, CS::csOwnerOnce,
     "Subprograms with local subprograms"},
    {OPTI(8), 2290, Exactly(EC::ecPascalParameter), CG::cgInterfacedRef, OPTI8_VarCanBeOut, CS::csElement,
     "Parameter is \"var\", can be changed to \"out\""},
    {OPTI(9), 2679, kIsSubprog, CG::cgNone,
     [](TCheckCall& c) { return OPTI9_NotInlined(As<TAbsSubprog>(c), c.Entries); }, CS::csInlineEntries, ""},
    {OPTI(10), 2688, Exactly(EC::ecPascalVariable), CG::cgNone, OPTI10_CanBeInline, CS::csElement,
     "Managed local variable can be declared inline"},
    {OPTI(11), 2689, Exactly(EC::ecPascalVariable), CG::cgNone, OPTI11_InlinedInLoop, CS::csElement,
     "Managed local variable is inlined in loop"},
};

// The convention checks, in running order.
constexpr TElementCheck kConventionChecks[] = {
    {CONV(1), 2310, Exactly(EC::ecPascalType), CG::cgNone,
     [](TCheckCall& c) { return CONV1_TypePrefixT(As<TPascalType>(c), c.Indexes); }, CS::csElement,
     "Ordinary types that do not start with \"T\""},
    {CONV(2), 2320, Exactly(EC::ecPascalType), CG::cgNone,
     [](TCheckCall& c) { return CONV2_ExceptionPrefixE(As<TPascalType>(c)); }, CS::csElement,
     "Exception types that do not start with \"E\""},
    {CONV(3), 2330, Exactly(EC::ecPascalType), CG::cgNone,
     [](TCheckCall& c) { return CONV3_PointerPrefixP(As<TPascalType>(c)); }, CS::csElement,
     "Pointer types that do not start with \"P\""},
    {CONV(4), 2340, Exactly(EC::ecPascalType), CG::cgNone,
     [](TCheckCall& c) { return CONV4_InterfacePrefixI(As<TPascalType>(c)); }, CS::csElement,
     "Interface types that do not start with \"I\""},
    {CONV(5), 2350, Exactly(EC::ecPascalField), CG::cgNone,
     [](TCheckCall& c) { return CONV5_FieldNotPrivate(As<TPascalField>(c), c.Indexes); }, CS::csElement,
     "Class fields that are not declared in the private section"},
    {CONV(6), 2360, Exactly(EC::ecPascalProperty), CG::cgNone,
     [](TCheckCall& c) { return CONV6_FieldWithoutPrefixF(As<TPascalProperty>(c), c.First); },
     CS::csReturnedElement,
     "Class fields that are exposed by properties (read/write) but do not start with \"F\""},
    {CONV(7), 2370, Exactly(EC::ecPascalProperty), CG::cgNone,
     [](TCheckCall& c) { return CONV7_EventPropertyPrefix(As<TPascalProperty>(c)); }, CS::csElement,
     "Properties to method pointers that do not start with \"On/Before/After\""},
    {CONV(8), 2380, Exactly(EC::ecPascalProperty), CG::cgNone,
     [](TCheckCall& c) { return CONV8_GetterPrefix(As<TPascalProperty>(c)); }, CS::csElement,
     "Functions that are exposed by properties (read) but do not start with \"Get\""},
    {CONV(9), 2390, Exactly(EC::ecPascalProperty), CG::cgNone,
     [](TCheckCall& c) { return CONV9_SetterPrefix(As<TPascalProperty>(c)); }, CS::csElement,
     "Procedures that are exposed by properties (write) but do not start with \"Set\""},
    {CONV(10), 2400, Exactly(EC::ecPascalConstructor), CG::cgNone,
     [](TCheckCall& c) { return CONV10_ConstructorName(As<TPascalConstructor>(c)); }, CS::csElement,
     "Classes that have visible constructors with bad names"},
    {CONV(11), 2410, Exactly(EC::ecPascalDestructor), CG::cgNone,
     [](TCheckCall& c) { return CONV11_DestructorName(As<TPascalDestructor>(c)); }, CS::csElement,
     "Classes that have visible destructors with bad names"},
    {CONV(12), 2420, kAnyElement, CG::cgNone,
     [](TCheckCall& c) { return CONV12_UnsuitableName(c.E, c.Name(), c.Context); }, CS::csElement,
     "Identifiers that have unsuitable names"},
    {CONV(14), 2440, Exactly(EC::ecPascalProperty), CG::cgNone,
     [](TCheckCall& c) { return CONV14_VisibleAccessMethod(As<TPascalProperty>(c), c.First, c.Second); },
     CS::csReturnedMethods, "Property access methods that are not private/protected"},
    {CONV(15), 2450, kAnyElement, CG::cgNone, [](TCheckCall& c) { return CONV15_HardToReadName(c.Name()); },
     CS::csElement, "Hard to read identifier names"},
    {CONV(16), 2460, Exactly(EC::ecJumpLabel), CG::cgNone,
     [](TCheckCall& c) { return CONV16_LabelUsed(As<TJumpLabel>(c)); }, CS::csElement, "Label usage"},
    {CONV(17), 2470, Exactly(EC::ecPascalType), CG::cgNone,
     [](TCheckCall& c) { return CONV17_BadVisibilityOrder(As<TPascalType>(c)); }, CS::csElement,
     "Bad class visibility order"},
    {CONV(18), 2480, kAnyElement, CG::cgNone,
     [](TCheckCall& c) { return CONV18_NameWithDigit(c.E, c.Name()); }, CS::csElement,
     "Identifiers with numerals"},
    {CONV(19), 2490, kIsBaseElement, CG::cgNone, [](TCheckCall& c) { return Base(c)->CONV19_Shadows(); },
     CS::csElement, "Local identifiers that \"shadow\" outer scope identifiers"},
    {CONV(20), 2500, kIsBaseElement, CG::cgNone,
     [](TCheckCall& c) { return Base(c)->CONV20_ShadowsMember(); }, CS::csElement,
     "Local identifiers that \"shadow\" class members"},
    {CONV(21), 2510, kIsBaseElement, CG::cgNone,
     [](TCheckCall& c) { return CONV21_MemberNamedLikeClass(c.E); }, CS::csElement,
     "Class/member name collision"},
    {CONV(22), 2520, Exactly(EC::ecPascalField), CG::cgNone,
     [](TCheckCall& c) { return CONV22_FieldNotPrivateOrProtected(As<TPascalField>(c)); }, CS::csElement,
     "Class fields that are not declared in the private/protected sections"},
    {CONV(23), 2521, Exactly(EC::ecPascalField), CG::cgNone,
     [](TCheckCall& c) { return CONV23_FieldPrefixF(As<TPascalField>(c), c.Indexes); }, CS::csElement,
     "Class fields that do not start with \"F\""},
    {CONV(24), 2522, Exactly(EC::ecPascalParameter), CG::cgPrefix, CONV24_ValueParamPrefix, CS::csElement,
     "Value parameters that do not start with selected prefix"},
    {CONV(25), 2523, Exactly(EC::ecPascalParameter), CG::cgPrefix, CONV25_ConstParamPrefix, CS::csElement,
     "Const parameters that do not start with selected prefix"},
    {CONV(26), 2524, Exactly(EC::ecPascalParameter), CG::cgPrefix, CONV26_OutParamPrefix, CS::csElement,
     "Out parameters that do not start with selected prefix"},
    {CONV(27), 2525, Exactly(EC::ecPascalParameter), CG::cgPrefix, CONV27_VarParamPrefix, CS::csElement,
     "Var parameters that do not start with selected prefix"},
    {CONV(28), 2526, kFunctions, CG::cgNone,
     [](TCheckCall& c) { return CONV28_NameAsResult(As<TAbsSubprog>(c)); }, CS::csElement,
     "Old-style function result variable"},
    {CONV(30), 2527, kIsBaseElement, CG::cgNone,
     [](TCheckCall& c) { return Base(c)->CONV30_PrivateToStrictPrivate(); }, CS::csElement,
     "Private can be changed to strict private"},
    {CONV(31), 2528, kIsBaseElement, CG::cgNone,
     [](TCheckCall& c) { return Base(c)->CONV31_ProtectedToStrictProtected(); }, CS::csElement,
     "Protected can be changed to strict protected"},
};

} // namespace

// Delivers three prefixes, STWA, WARN and MEMO, so a caller that wants one of them has to filter
// by the row's prefix. The span points into a constant table with static storage: it stays valid
// for the whole run, copying it is cheap, and pointers to its rows may be kept. Its length comes
// from the array, so an added row needs no count to be adjusted.
std::span<const TElementCheck> AlertElementChecks() {
    return kAlertChecks;
}
// REDU rows alone. Pairs such as REDU(2) and REDU(3), or REDU(6) and REDU(7), share one predicate
// called with false and then true, yet remain separate rows. REDU(6) and REDU(7) also differ in
// their gate, so one can be held back while the other runs.
std::span<const TElementCheck> ReductionElementChecks() {
    return kReductionChecks;
}
// OPTI rows alone, the shortest of the four tables. The sets alternate between parameters,
// subprograms, variables and one property row, so a caller cannot assume that neighbouring rows
// look at the same classes.
std::span<const TElementCheck> OptimizationElementChecks() {
    return kOptimizationChecks;
}
// CONV rows alone. Several of them, such as CONV(12), CONV(15) and CONV(18), accept kAnyElement
// and judge the name from c.Name() instead of a cast element, so jump labels reach them as well as
// declarations.
std::span<const TElementCheck> ConventionElementChecks() {
    return kConventionChecks;
}

// Finds a row by comparing prefix and number together. The number by itself is ambiguous, since
// each of the six prefixes has a check 1. For REDU(4) the alert table is walked to its end,
// because STWA(4), WARN(4) and MEMO(4) differ in prefix, and the fourth reduction row then
// matches. With repeated identities the first row wins: WARN(43) yields the constructor row, so
// the result must not be read as the complete set of classes that the check covers.
const TElementCheck* FindElementCheck(TCheckIdentity Check) {
    // The spans are copied, but the rows are taken by reference, so the address returned is that
    // of the table entry and outlives the call. Taking a row by value would return a pointer to a
    // local copy.
    for (const std::span<const TElementCheck> group :
         {AlertElementChecks(), ReductionElementChecks(), OptimizationElementChecks(),
          ConventionElementChecks()})
        for (const TElementCheck& row : group)
            if (row.Check.Prefix == Check.Prefix && row.Check.Number == Check.Number) return &row;
    // Null is an ordinary answer for an identity without a row here, for example REDU(15) or
    // CONV(13), so the result has to be tested before use.
    return nullptr;
}

} // namespace rux

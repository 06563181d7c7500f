// Checks on declared types and class fields: the prefixes T, E, P, I and F, the order of visibility
// sections, interface GUIDs, classes with several destructors, the visibility of fields, fields set to
// zero in constructors, and fields used in one method only. Each predicate judges the type or field E.
#pragma once

namespace rux {

class TPascalField;
class TPascalType;
class TReportIndexes;

// CONV1: an ordinary type whose name does not start with "T".
bool CONV1_TypePrefixT(const TPascalType* E, TReportIndexes& Indexes);
// CONV2: an exception class whose name does not start with "E".
bool CONV2_ExceptionPrefixE(const TPascalType* E);
// CONV3: a pointer type whose name does not start with "P".
bool CONV3_PointerPrefixP(const TPascalType* E);
// CONV4: an interface type whose name does not start with "I".
bool CONV4_InterfacePrefixI(const TPascalType* E);
// CONV17: a class whose visibility sections are out of order (and that is no form class).
bool CONV17_BadVisibilityOrder(const TPascalType* E);
// STWA9: a generic interface with a GUID.
bool STWA9_GenericInterfaceWithGuid(const TPascalType* E);
// STWA10: a plain interface without a GUID.
bool STWA10_InterfaceWithoutGuid(const TPascalType* E);
// WARN17: a class or record with more than one (instance) destructor.
bool WARN17_SeveralDestructors(const TPascalType* E);

// CONV5: a class field outside the private sections (protected ones used from a descendant excepted).
bool CONV5_FieldNotPrivate(const TPascalField* E, TReportIndexes& Indexes);
// CONV22: a class field outside the private and protected sections.
bool CONV22_FieldNotPrivateOrProtected(const TPascalField* E);
// CONV23: a class field whose name does not start with "F" (form components excepted).
bool CONV23_FieldPrefixF(const TPascalField* E, TReportIndexes& Indexes);
// REDU8: a field set to zero in a constructor.
bool REDU8_ZeroInitField(const TPascalField* E);
// REDU9: a field possibly set to zero in a constructor.
bool REDU9_PossiblyZeroInitField(const TPascalField* E);
// REDU17: a private (or protected) field used inside one method only, written there before it is read.
bool REDU17_FieldInSingleMethod(const TPascalField* E, TReportIndexes& Indexes);

} // namespace rux

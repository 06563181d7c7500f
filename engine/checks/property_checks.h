// Checks on class properties and the fields and methods their read and write specifiers name: a property
// used inside its own accessor, reading one field and writing another, array properties used inside
// methods, the names of the exposed fields, getters, setters and event properties, and access methods
// that are visible. Each predicate judges the property E.
#pragma once

namespace rux {

class TAbsElement;
class TPascalProperty;

// STWA1: the getter reads or the setter sets the property itself.
bool STWA1_PropertyInOwnAccessor(const TPascalProperty* E);
// WARN45: the read and the write specifier name two different fields.
bool WARN45_MismatchedFields(const TPascalProperty* E);
// OPTI4: an array property referenced or set inside a method of its class or of a related class.
bool OPTI4_ArrayPropertyInMethod(const TPascalProperty* E);
// CONV6: a class field named by the read (first) or write specifier does not start with "F"; Field is
// that field, which the pass reports.
bool CONV6_FieldWithoutPrefixF(const TPascalProperty* E, const TAbsElement*& Field);
// CONV7: a property whose accessor is an event-handler method does not start with On, Before or After.
bool CONV7_EventPropertyPrefix(const TPascalProperty* E);
// CONV8: the method function named by the read specifier does not start with "Get".
bool CONV8_GetterPrefix(const TPascalProperty* E);
// CONV9: the method procedure named by the write specifier does not start with "Set".
bool CONV9_SetterPrefix(const TPascalProperty* E);
// CONV14: an access method of a class property is neither private nor protected; ReadMethod and
// WriteMethod are the methods to report (nil when not).
bool CONV14_VisibleAccessMethod(const TPascalProperty* E, const TAbsElement*& ReadMethod,
                                const TAbsElement*& WriteMethod);

} // namespace rux

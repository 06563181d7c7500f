// The exact class of an element as one byte. Many queries test the exact class (a TPascalProperty is
// not "exactly a field"); others accept a family. The values are ordered so that every family of the
// class tree is one contiguous range, which makes both kinds of test a comparison or two.
#pragma once

#include <cstdint>

namespace rux {

enum class TElementClass : uint8_t {
    ecAbsElement,
    ecDfmObject,
    ecModule,
    // TAbsBaseElement and its descendants
    ecAbsBaseElement,
    ecJumpLabel,
    // TAbsTypedElement and its descendants
    ecAbsTypedElement,
    ecPascalType,
    // TAbsPascalVariable and its descendants
    ecAbsPascalVariable,
    ecPascalVariable,
    ecPascalFieldInstance,
    ecPascalPropertyInstance,
    ecPascalField,
    ecPascalProperty,
    ecPascalParameter,
    ecPascalConstant,
    // TAbsSubprog and its descendants
    ecAbsSubprog,
    ecModuleBlock,
    ecPascalProcedure,
    ecPascalStrucProcedure,
    ecPascalFunction,
    ecPascalStrucFunction,
    ecPascalOperator,
    ecPascalConstructor,
    ecPascalDestructor,
};
inline constexpr int kTElementClassCount = 24;
static_assert(static_cast<int>(TElementClass::ecPascalDestructor) == kTElementClassCount - 1);

namespace element_class {

constexpr bool InRange(TElementClass c, TElementClass first, TElementClass last) {
    return static_cast<int>(c) >= static_cast<int>(first) && static_cast<int>(c) <= static_cast<int>(last);
}
constexpr bool IsBase(TElementClass c) {
    return InRange(c, TElementClass::ecAbsBaseElement, TElementClass::ecPascalDestructor);
}
constexpr bool IsTyped(TElementClass c) {
    return InRange(c, TElementClass::ecAbsTypedElement, TElementClass::ecPascalConstant);
}
constexpr bool IsVariable(TElementClass c) {
    return InRange(c, TElementClass::ecAbsPascalVariable, TElementClass::ecPascalConstant);
}
constexpr bool IsSubprog(TElementClass c) {
    return InRange(c, TElementClass::ecAbsSubprog, TElementClass::ecPascalDestructor);
}
// TPascalFunction and its descendants (struc function, operator, constructor).
constexpr bool IsFunctionFamily(TElementClass c) {
    return InRange(c, TElementClass::ecPascalFunction, TElementClass::ecPascalConstructor);
}
// TPascalField and its descendant TPascalProperty.
constexpr bool IsFieldFamily(TElementClass c) {
    return c == TElementClass::ecPascalField || c == TElementClass::ecPascalProperty;
}
// TPascalVariable and its descendants (the two instance classes).
constexpr bool IsVariableFamily(TElementClass c) {
    return InRange(c, TElementClass::ecPascalVariable, TElementClass::ecPascalPropertyInstance);
}

constexpr uint32_t Bit(TElementClass c) {
    return uint32_t{1} << static_cast<int>(c);
}
static_assert(kTElementClassCount <= 32);
// The methods of structured types: struc procedures and functions, operators, constructors, destructors.
constexpr bool IsMethod(TElementClass c) {
    constexpr uint32_t methods =
        Bit(TElementClass::ecPascalStrucProcedure) | Bit(TElementClass::ecPascalStrucFunction) |
        Bit(TElementClass::ecPascalOperator) | Bit(TElementClass::ecPascalConstructor) |
        Bit(TElementClass::ecPascalDestructor);
    return (Bit(c) & methods) != 0;
}
// The methods, fields and properties with their instances.
constexpr bool IsMember(TElementClass c) {
    constexpr uint32_t others =
        Bit(TElementClass::ecPascalField) | Bit(TElementClass::ecPascalFieldInstance) |
        Bit(TElementClass::ecPascalProperty) | Bit(TElementClass::ecPascalPropertyInstance);
    return IsMethod(c) || (Bit(c) & others) != 0;
}
// The members declared in a structured type: the methods, fields, field instances and properties.
constexpr bool IsStrucMember(TElementClass c) {
    constexpr uint32_t others = Bit(TElementClass::ecPascalField) |
                                Bit(TElementClass::ecPascalFieldInstance) |
                                Bit(TElementClass::ecPascalProperty);
    return IsMethod(c) || (Bit(c) & others) != 0;
}
// The classes whose elements return a value: functions, struc functions and operators.
constexpr bool IsAnyFunction(TElementClass c) {
    return c == TElementClass::ecPascalFunction || c == TElementClass::ecPascalStrucFunction ||
           c == TElementClass::ecPascalOperator;
}

} // namespace element_class

// The Delphi class name of an element class ("TPascalVariable"), as debug texts show it.
const char* ElementClassName(TElementClass c);

} // namespace rux

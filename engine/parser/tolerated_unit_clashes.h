// Identifiers of the Delphi run-time and component libraries that are declared in two of their units on
// purpose. The parser reports an identifier found in two used units (the result depends on the order of
// the uses clause), except for a pair listed here.
//
// Unit names are given without their unit-scope prefix and match a module name as a whole unit name:
// "SysUtils" matches SysUtils and System.SysUtils, "Windows" matches Winapi.Windows, but "Types" does not
// match System.UITypes or MyTypes.
#pragma once

#include <span>
#include <string_view>

namespace rux {

class TAbsElement;

struct TToleratedUnitClash {
    std::string_view Name;
    std::string_view UnitA;
    std::string_view UnitB;
};

// The 145 rows in the order of evaluation.
std::span<const TToleratedUnitClash> ToleratedUnitClashes();

// The unit text names the module: equal to it, or to its last dotted parts (ignoring case).
bool UnitNameMatches(std::string_view ModuleName, std::string_view Unit);
// The row (Name, UnitA, UnitB) covers an identifier Name declared in modules M1 and M2, in either order.
bool MatchesToleratedClash(std::string_view Name, std::string_view M1, std::string_view M2,
                           const TToleratedUnitClash& Row);
// Obj, the element found for an identifier, and Other, a same-named element of another module, are a
// listed pair. Never for predefined elements or elements without a module.
bool IsToleratedUnitClash(const TAbsElement* Obj, const TAbsElement* Other);

} // namespace rux

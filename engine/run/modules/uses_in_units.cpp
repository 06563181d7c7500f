/*
 * Keeps unit names and file paths in two parallel lists, changed together, so that the position
 * PathOf finds for a name also picks its path.
 */
#include "engine/run/modules/uses_in_units.h"

namespace rux {

void TUsesInUnits::Add(std::string_view UnitName, std::string_view Path) {
    FNames.Add(UnitName);
    FPaths.Add(Path);
}

void TUsesInUnits::Clear() {
    FNames.Clear();
    FPaths.Clear();
}

std::optional<std::string> TUsesInUnits::PathOf(std::string_view UnitName) const {
    const std::int32_t i = FNames.IndexOf(UnitName);
    if (i < 0 || i >= FPaths.Count()) return std::nullopt;
    return FPaths[i];
}

TUsesInUnits& UsesInUnits() {
    static TUsesInUnits lists;
    return lists;
}

} // namespace rux

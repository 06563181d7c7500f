// The fallback answers of the run's location queries that say more than nothing.
#include "engine/model/services/run_queries.h"

#include <string>

namespace rux {

std::string TRunQueries::LocToText(TLoc loc) const {
    if (loc.IsUndefined()) return {};
    std::string text = "#";
    text += std::to_string(loc.GetModule());
    text += '(';
    text += std::to_string(RealLineOfLoc(loc));
    text += ')';
    return text;
}

std::string TRunQueries::ModuleNameOfIndex(TModuleIndex module) const {
    if (module == kPredefinedModule) return "System";
    return {};
}

std::string TRunQueries::ModuleNameOfLocation(TLoc loc) const {
    return ModuleNameOfIndex(loc.GetModule());
}

} // namespace rux

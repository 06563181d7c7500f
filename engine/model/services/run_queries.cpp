// The fallback answers of the run's location queries that say more than nothing.
#include "engine/model/services/run_queries.h"

#include <string>

namespace rux {

void TRunQueries::AppendLocText(std::string& Out, TLoc loc) const {
    if (loc.IsUndefined()) return;
    Out += '#';
    Out += std::to_string(loc.GetModule());
    Out += '(';
    Out += std::to_string(RealLineOfLoc(loc));
    Out += ')';
}

std::string TRunQueries::ModuleNameOfIndex(TModuleIndex module) const {
    if (module == kPredefinedModule) return "System";
    return {};
}

std::string TRunQueries::ModuleNameOfLocation(TLoc loc) const {
    return ModuleNameOfIndex(loc.GetModule());
}

} // namespace rux

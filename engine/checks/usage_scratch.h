// The working storage of the usage analysis's walk over the paths of a subprogram (usage_in_sub.h), kept
// by the thread's code-paths handler from one question to the next so that a question allocates only
// what it keeps. One walk uses it at a time: a walk that finds it taken works on storage of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/checks/code_path.h"
#include "engine/checks/seen_keys.h"

namespace rux {

struct TUsageScratch {
    bool InUse = false;
    TPathClasses Classes;
    // The lines of the lists' references, as indexes into the masks.
    std::vector<std::int64_t> RefLines;
    TSeenKeys SeenBitmaps;
    // Per list; only the first ones in use.
    std::vector<TSeenKeys> SeenSelections;
    std::string Key;
    std::vector<std::uint32_t> EmptyCount;
};

} // namespace rux

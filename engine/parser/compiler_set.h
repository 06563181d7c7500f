// A set of compiler versions, for the parser's version tests ("this construct exists only for ...").
#pragma once

#include <initializer_list>

#include "foundation/compiler_version.h"
#include "foundation/enum_set.h"

namespace rux {

using TCompilerSet = EnumSet<TCompilerVersion, kTCompilerVersionCount>;

inline TCompilerSet CompilerSetOf(std::initializer_list<TCompilerVersion> Versions) {
    TCompilerSet s;
    for (TCompilerVersion v : Versions)
        s.Include(v);
    return s;
}

} // namespace rux

// The entry tables (engine/predefined/**/*.tbl) as they were when the engine was built. The build
// writes their text into one generated source (embed_tables.cmake); nothing is read at run time.
#pragma once

#include <span>
#include <string_view>

namespace rux {

struct TEmbeddedTable {
    std::string_view Name; // path below engine/predefined without ".tbl": "system/d12_win64"
    std::string_view Text;
};

std::span<const TEmbeddedTable> EmbeddedTables();

} // namespace rux

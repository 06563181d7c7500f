// The units that a program or an interface names with an explicit file ("uses Unit1 in
// 'src\Unit1.pas'"): the parser records each pair, and a module created later for that unit name is
// read from that file instead of being searched for. Process-wide, emptied before every run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/string_list.h"

namespace rux {

class TUsesInUnits {
public:
    void Add(std::string_view UnitName, std::string_view Path);
    void Clear();
    // The file of the first entry for UnitName (ignoring case), as the uses clause wrote it.
    std::optional<std::string> PathOf(std::string_view UnitName) const;

    const TStringList& Names() const { return FNames; }
    const TStringList& Paths() const { return FPaths; }

private:
    TStringList FNames;
    TStringList FPaths;
};

// The run's thread is the only one that reads or writes it.
TUsesInUnits& UsesInUnits();

} // namespace rux

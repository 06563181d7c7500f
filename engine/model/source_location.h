// Source locations (unit PSrcLoc): a module index and an expanded line in one 64-bit value, the three
// line-number types and the free routines over locations.
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

namespace rux {

// 0-based index of a line in a module's expanded text (its own lines with the lines of its include files
// spliced in); the line half of a location.
using TExpandedLine = std::int32_t;
// A line number of a real file as reported to the user.
using TRealLine = std::int32_t;
// An expanded line counted from 1.
using TExpandedLineBase1 = std::int32_t;
// Position of a source module in the analysis's module list; 1 is the predefined pseudo-module System,
// -1 no module. The whole high half of a location holds it, so that projects with more than 32,767
// modules do not wrap into negative indexes.
using TModuleIndex = std::int32_t;

inline constexpr TModuleIndex kPredefinedModule = 1;
inline constexpr TModuleIndex kNoModule = -1;

// A location: high 32 bits the module index, low 32 bits the line. Both halves -1 is the undefined
// location. Locations order as the signed 64-bit value: by module, then by line.
struct TLoc {
    std::int64_t ModuleLine = -1;

    constexpr TExpandedLine GetLine() const {
        return IsUndefined() ? -1 : static_cast<TExpandedLine>(static_cast<std::uint32_t>(ModuleLine));
    }
    constexpr TModuleIndex GetModule() const {
        return IsUndefined() ? -1 : static_cast<TModuleIndex>(static_cast<std::uint64_t>(ModuleLine) >> 32);
    }
    // -1 makes the whole location undefined; otherwise the module half is kept.
    constexpr void SetLine(TExpandedLine value) {
        if (value == -1) {
            ModuleLine = -1;
            return;
        }
        const std::uint64_t high = static_cast<std::uint64_t>(ModuleLine) & 0xFFFF'FFFF'0000'0000ull;
        ModuleLine = static_cast<std::int64_t>(high | static_cast<std::uint32_t>(value));
    }
    // -1 makes the whole location undefined; otherwise the line half is kept.
    constexpr void SetModule(TModuleIndex value) {
        if (value == -1) {
            ModuleLine = -1;
            return;
        }
        const std::uint64_t low = static_cast<std::uint64_t>(ModuleLine) & 0xFFFF'FFFFull;
        ModuleLine = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)) << 32) | low);
    }
    // The two setters in this order: a module of -1 with another line leaves a location whose module
    // half is -1 but which counts as defined (BuildLoc makes such a pair undefined instead).
    constexpr void SetModuleLine(TModuleIndex module, TExpandedLine line) {
        SetModule(module);
        SetLine(line);
    }
    constexpr bool IsDefined() const { return ModuleLine != -1; }
    constexpr bool IsUndefined() const { return ModuleLine == -1; }

    friend constexpr bool operator==(TLoc a, TLoc b) = default;
    friend constexpr std::strong_ordering operator<=>(TLoc a, TLoc b) {
        return a.ModuleLine <=> b.ModuleLine;
    }
};
static_assert(sizeof(TLoc) == 8);

inline constexpr TLoc UndefinedLoc{};

using TLocArray = std::vector<TLoc>;

// Undefined when either half is -1, else the module and the line.
constexpr TLoc BuildLoc(TModuleIndex module, TExpandedLine line) {
    TLoc loc;
    if (module != -1 && line != -1) loc.SetModuleLine(module, line);
    return loc;
}
constexpr bool IsLocSet(TLoc loc) {
    return loc.IsDefined();
}
// Lo <= Loc <= Hi in location order.
constexpr bool LocBetween(TLoc loc, TLoc lo, TLoc hi) {
    return lo <= loc && loc <= hi;
}
// A's line is at or after B's line, in the same module.
constexpr bool IsSameModuleAtOrAfter(TLoc a, TLoc b) {
    return a.GetLine() >= b.GetLine() && a.GetModule() == b.GetModule();
}
// Wraps instead of overflowing: a line never comes near the limit, a corrupt one must not be UB.
constexpr TExpandedLine LineAfter(TExpandedLine line) {
    return static_cast<TExpandedLine>(static_cast<std::uint32_t>(line) + 1u);
}
// A copy moved one line down through SetLine (so the undefined location gives module half -1, line 0).
constexpr TLoc LocPlusLine(TLoc loc) {
    loc.SetLine(LineAfter(loc.GetLine()));
    return loc;
}
constexpr TLoc LocAtLineAfter(TLoc loc) {
    return LocPlusLine(loc);
}
// A copy moved one line up through SetLine; line 0 gives the undefined location.
constexpr TLoc LocMinusLine(TLoc loc) {
    loc.SetLine(static_cast<TExpandedLine>(static_cast<std::uint32_t>(loc.GetLine()) - 1u));
    return loc;
}

} // namespace rux

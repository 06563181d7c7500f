/*
 * Translates between TCompilerVersion values and their names through one table, in which the
 * position of a name is the value of its enumerator. Both directions rely on that order, so a new
 * enumerator needs its name at the same position, or the names after it shift.
 */
#include "host/target_names.h"

#include <array>

#include "foundation/ascii_case.h"

namespace rux {

namespace {

// Indexed by TCompilerVersion: the enumeration's own names, which the command line takes.
constexpr std::array<std::string_view, kTCompilerVersionCount> kNames{{
    "BP7",          "D1",
    "D2",           "D3",
    "D4",           "D5",
    "D6",           "D7",
    "D8NET",        "D2005Win",
    "D2005NET",     "D2006Win",
    "D2006NET",     "D2007Win",
    "D2007NET",     "D2009Win",
    "D2010Win",     "DXEWin",
    "DXE2Win32",    "DXE2Win64",
    "DXE2OSX",      "DXE3Win32",
    "DXE3Win64",    "DXE3OSX",
    "DXE4Win32",    "DXE4Win64",
    "DXE4OSX",      "DXE4iOSDev",
    "DXE4iOSSim",   "DXE5Win32",
    "DXE5Win64",    "DXE5OSX",
    "DXE5iOSDev",   "DXE5iOSSim",
    "DXE5Android",  "DXE6Win32",
    "DXE6Win64",    "DXE6OSX",
    "DXE6iOSDev",   "DXE6iOSSim",
    "DXE6Android",  "DXE7Win32",
    "DXE7Win64",    "DXE7OSX",
    "DXE7iOSDev",   "DXE7iOSSim",
    "DXE7Android",  "DXE8Win32",
    "DXE8Win64",    "DXE8OSX",
    "DXE8iOSDev",   "DXE8iOSDev64",
    "DXE8iOSSim",   "DXE8Android",
    "D10Win32",     "D10Win64",
    "D10OSX",       "D10iOSDev",
    "D10iOSDev64",  "D10iOSSim",
    "D10Android",   "D101Win32",
    "D101Win64",    "D101OSX",
    "D101iOSDev",   "D101iOSDev64",
    "D101iOSSim",   "D101Android",
    "D102Win32",    "D102Win64",
    "D102OSX",      "D102iOSDev",
    "D102iOSDev64", "D102iOSSim",
    "D102Android",  "D102Linux64",
    "D103Win32",    "D103Win64",
    "D103OSX",      "D103iOSDev",
    "D103iOSDev64", "D103iOSSim",
    "D103Android",  "D103Android64",
    "D103Linux64",  "D103OSX64",
    "D104Win32",    "D104Win64",
    "D104OSX",      "D104iOSDev",
    "D104iOSDev64", "D104iOSSim",
    "D104Android",  "D104Android64",
    "D104Linux64",  "D104OSX64",
    "D11Win32",     "D11Win64",
    "D11OSX",       "D11iOSDev",
    "D11iOSDev64",  "D11iOSSim64",
    "D11Android",   "D11Android64",
    "D11Linux64",   "D11OSX64",
    "D11OSXARM64",  "D12Win32",
    "D12Win64",     "D12OSX",
    "D12iOSDev",    "D12iOSDev64",
    "D12iOSSim64",  "D12Android",
    "D12Android64", "D12Linux64",
    "D12OSX64",     "D12OSXARM64",
}};

} // namespace

// The view points into the static table and stays valid for the whole run; a value outside the
// table gives an empty view.
std::string_view TargetName(TCompilerVersion Version) {
    // As an unsigned index a negative value becomes a huge one, so that the single comparison with
    // the size covers both ends.
    const auto i = static_cast<std::size_t>(Version);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

// Searches the table from the start and turns the index of the match back into the enumerator:
// "d7" matches entry 7 and gives the value 7.
std::optional<TCompilerVersion> TargetByName(std::string_view Name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (SameTextAscii(kNames[i], Name)) return static_cast<TCompilerVersion>(i);
    return std::nullopt;
}

} // namespace rux

// Readers that fill a memory registry from a file: an INI file whose sections are key paths, and the
// user.reg / system.reg files of a Wine prefix. Both read leniently: a line they cannot use is skipped
// and described in Problems, so that one typo does not hide a whole installation.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/platform/registry_view.h"

namespace rux {

struct TRegistryLoad {
    std::shared_ptr<TMemoryRegistryView> View;
    std::vector<std::string> Problems; // "file(line): what is wrong"
};

// INI form:
//   [HKEY_CURRENT_USER\Software\Embarcadero\BDS\23.0]
//   RootDir=C:\Program Files (x86)\Embarcadero\Studio\23.0
//   @=the key's default value
//   Flags=dword:00000001
// Names and values are trimmed; a value in double quotes keeps its blanks (backslashes are literal);
// "dword:", "qword:" and "hex:" give values of those types; ";" or "#" starts a comment line.
TRegistryLoad ParseIniRegistry(std::string_view text, std::string_view sourceName = "registry.ini");
// Reads the file (UTF-8 or UTF-16 by byte-order mark, ANSI without one); a missing or unreadable file
// is a problem and gives an empty view.
TRegistryLoad LoadIniRegistry(const std::string& path);

// Wine's registry files ("WINE REGISTRY Version 2"): keys in brackets relative to Root, values in the
// .reg notation with Wine's escapes (\\, \", \n, octal, \xHHHH) and "\"-continued hex lines.
TRegistryLoad ParseWineRegistry(std::string_view text, TRegistryRoot root,
                                std::string_view sourceName = "user.reg");
// user.reg (HKEY_CURRENT_USER) and, when present, system.reg (HKEY_LOCAL_MACHINE) of a prefix.
TRegistryLoad LoadWineRegistry(const std::string& prefix);

} // namespace rux

// Where an IDE installation keeps its settings and folders (unit Torvane.DelphiUtils): its root folder
// and environment variables in the registry, its folder below the user's Documents. Registry errors are
// swallowed here: a machine without Delphi, or with a damaged registry, reads as empty.
#pragma once

#include <string>
#include <string_view>

#include "foundation/compiler_version.h"

namespace rux {

// The value "RootDir" of the target's own IDE key under HKEY_CURRENT_USER, as stored; empty when the
// target has no key, when the key or value is missing, or on any registry error. The run excludes this
// folder's sources when the option ExcludeDelphiSource is on.
std::string IdeRootDir(TCompilerVersion Version);

// The value Name in the target's environment-variables key (for targets before Delphi 6, the value Name
// directly under HKEY_CURRENT_USER); empty when there is none, also on any registry error.
std::string ReadIdeEnvironmentVariable(std::string_view Name, TCompilerVersion Version);

// The Documents folder with a trailing separator, followed by the target's IDE user folder ("Studio\23.0"
// in the separator style of the Documents folder); a lone "\" and the user folder when Documents is
// unknown.
std::string IdeUserFolder(TCompilerVersion Version);

} // namespace rux

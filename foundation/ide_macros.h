// Expansion of the IDE's macros, "$(" NAME ")", in search paths, library paths and folder lists, the way
// the IDE resolves them for a target: its environment-variables key, the environment lines of its
// rsvars.bat, the process environment, then the built-in macros ($(BDS), $(PLATFORM), $(BDSUSERDIR) ...).
#pragma once

#include <string>
#include <string_view>

#include "foundation/compiler_version.h"
#include "foundation/string_list.h"

namespace rux {

// The built-in macros, names compared ignoring ASCII case: DELPHI, BDS, BDSBIN, BDSINCLUDE, BDSLIB,
// BDSPROFILESDIR, BDSPLATFORMSDKSDIR, BDSCatalogRepository, BDSCatalogRepositoryAllUsers, BDSCOMMONDIR,
// BDSPROJECTSDIR, BDSUSERDIR, PLATFORM; several only from the IDE version that introduced them. Found
// also when the value is empty, for the macros that every version has. Raises the registry's error when
// the projects key of BDSPROJECTSDIR cannot be read.
bool ResolveBuiltInIdeMacro(std::string_view Name, std::string& Value, TCompilerVersion Version);

// One macro's value, first hit wins: the IDE's environment-variables key (when not empty), the first
// line of List whose trimmed name part equals Name ignoring ASCII case (found when its untrimmed value is
// not empty; that line ends the search of List either way), the process environment (when not empty),
// the built-in macros.
// List holds NAME=VALUE lines: the environment lines that the run read from the IDE's rsvars.bat.
bool ResolveIdeMacro(std::string_view Name, std::string& Value, TCompilerVersion Version,
                     const TStringList& List);

// Text with every macro that resolves replaced by its value; when Log is given, each resolved macro is
// logged once as "$(NAME)=VALUE" and each occurrence of one that does not as "Not found: $(NAME)". A macro
// that does not resolve, an empty "$()" and an unclosed "$(" stay as written.
//
// Values may hold macros of their own; these are expanded too, but a macro met again inside its own
// value (directly or through others) stays as written, so that self-referential definitions end, and
// expansion stops growing the text beyond kMaxExpandedIdeMacroText characters.
// The run passes its IAutoStringList objects as *List and Log.get().
std::string ExpandIdeMacros(std::string_view Text, TCompilerVersion Version, const TStringList& List,
                            TStringList* Log = nullptr);

inline constexpr std::size_t kMaxExpandedIdeMacroText = 1 << 20;

} // namespace rux

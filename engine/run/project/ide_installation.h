// What the run reads of the target's IDE installation: its root folder, the environment lines of its
// rsvars.bat and its library and browsing paths, all through the platform's registry view. On a
// machine without Delphi every one of them is empty, and the run proceeds with the project's settings.
#pragma once

#include <string>
#include <string_view>

#include "foundation/compiler_version.h"
#include "foundation/string_list.h"

namespace rux {

// The key below HKEY_CURRENT_USER that holds the target's library settings, such as
// "Software\Embarcadero\BDS\23.0\Library\Win64"; empty for BP7 and D1.
std::string IdeLibraryKey(TCompilerVersion Compiler);

// The platform part of a library key from XE2 on ("Win32", "OSX32", "iOSDevice32", "iOSSimulator",
// "Android32" ...); empty before XE2.
std::string_view IdeLibraryPlatformName(TCompilerVersion Compiler);

// The IDE's root folder without one trailing "\"; empty when the target has no IDE key or on any
// registry failure.
std::string ReadIdeRootFolder(TCompilerVersion Compiler);

// The variable assignments (NAME=VALUE) of RootFolder\bin\rsvars.bat: the lines that set PATH and the
// ECHO lines dropped, every other line replaced by the trimmed text after its first "@SET", lines
// without one dropped. Nothing for an empty root folder (a missing installation must not make the run
// look for /bin/rsvars.bat) or a file that cannot be read.
void ReadRsvarsLines(std::string_view RootFolder, TStringList& Lines);

// The same from lines already read.
void ExtractRsvarsAssignments(TStringList& Lines);

// Text, followed by ";" and the library's "Search Path" ("SearchPath" for D2 and D3), respectively its
// "Browsing Path", when that value is not empty; registry failures are ignored.
std::string AppendLibraryPath(std::string_view Text, TCompilerVersion Compiler);
std::string AppendBrowsingPath(std::string_view Text, TCompilerVersion Compiler);

} // namespace rux

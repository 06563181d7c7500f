// What the host, in the IDE's place, reads of a Delphi project file (.dproj) when it opens the project:
// the platform that the project opens with and the build configurations that it defines. The engine
// reads the file's settings itself; the host needs only these two to choose the target and to refuse a
// configuration that the project does not have.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

struct TProjectFileFacts {
    // The platform as MSBuild sets it before anything else is known: the Platform properties of the
    // unconditioned property groups, one for an empty $(Platform) taken when none is set yet, one without
    // a condition always. "AnyCPU" of the files of Delphi 2007, whose one platform Win32 the later IDEs
    // make of it, is given as "Win32". Empty when the file sets none.
    std::string Platform;
    // The configurations that the file's property groups are conditioned on ('$(Config)'=='Debug', or
    // '$(Configuration)|$(Platform)' == 'Debug|AnyCPU' in the files of Delphi 2007), and the default
    // configuration, in the order of the file, each once (ignoring ASCII case); not Base, the root that
    // every configuration inherits from, in which no project is built.
    std::vector<std::string> Configurations;
};

// Reads the file. Nothing, with Error saying why, when it cannot be read or is not well-formed XML.
// The XML is read without network access, DTD or entity expansion.
std::optional<TProjectFileFacts> ReadProjectFileFacts(const std::string& Path, std::string& Error);
// The same from the file's bytes.
std::optional<TProjectFileFacts> ProjectFileFactsOfText(std::string_view Bytes, std::string& Error);

// The project file whose settings an analysis of Project reads: the project itself when it is a .dproj,
// the .dproj beside a .dpr or .dpk of the same name when there is one; empty otherwise (a unit, a
// program without a project file).
std::string SettingsFileOfProject(const std::string& Project);

} // namespace rux

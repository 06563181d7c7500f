// TDelphiProjectReader (unit PDprojReader): the compiler settings of one configuration of an MSBuild
// project file (.dproj): conditional defines, unit search path, unit aliases, unit scope names, the
// default unit scope and the switch settings; and MainSourceOfProjectFile, the main source a project
// file names.
//
// The configuration is resolved as the IDE nests it: Base, Base for the target's platform, then each
// configuration from the outermost parent to the named one, each before its platform refinement, so
// that values referring to the inherited value ("DEBUG;$(DCC_Define)") are appended to it.
//
// The XML is parsed without network access, without loading a DTD and without expanding entities: a
// hostile project file can neither reach out nor blow up in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/compiler_version.h"
#include "foundation/exceptions.h"

struct _xmlNode; // NOLINT(bugprone-reserved-identifier): libxml2's node type, by its own name

namespace rux {

// A project file that cannot be read or parsed.
class EProjectFileError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

// The platform name that a .dproj uses for the target's refinements ("Win32", "Win64", "OSX64",
// "Android64", "Linux64", ...); empty for BP7 and D1.
std::string_view MsBuildPlatformName(TCompilerVersion Compiler);

class TDelphiProjectReader {
public:
    explicit TDelphiProjectReader(TCompilerVersion Compiler);

    // The configuration by name as new-style files give it (the Config property); when preset, the
    // project's default configuration is not consulted, and for a file of the old style the name is
    // taken as its Configuration.
    const std::string& ConfigNewType() const { return FConfigNewType; }
    void SetConfigNewType(std::string Value) { FConfigNewType = std::move(Value); }
    // The configuration of an old-style file (the Configuration property).
    const std::string& ConfigOldType() const { return FConfigOldType; }
    void SetConfigOldType(std::string Value) { FConfigOldType = std::move(Value); }

    // Switch entries (letter + "+", "-" or another value), owned by the caller; the entry of a letter
    // read from the file is replaced, or added when there is none. May be null.
    void SetSwitches(std::vector<std::string>* Switches) { FSwitches = Switches; }

    // Reads the file and the settings. Raises EProjectFileError when the file cannot be read or is not
    // well-formed XML.
    void ParseFile(std::string_view Path);
    // The same from the file's bytes.
    void ParseText(std::string_view Bytes);

    const std::string& Platform() const { return FPlatform; }
    // The keys of the configuration levels read, from the most general to the most specific.
    std::vector<std::string> ConfigurationsRead() const;
    const std::string& DefaultNamespace() const { return FDefaultNamespace; }
    const std::string& Defines() const { return FDefines; }
    const std::string& Namespaces() const { return FNamespaces; }
    const std::string& SearchPath() const { return FSearchPath; }
    const std::string& UnitAliases() const { return FUnitAliases; }

private:
    void ReadSettingsGroup(const _xmlNode* Group);

    std::string FPlatform;
    std::string FConfigNewType;
    std::string FConfigOldType;
    std::vector<std::string> FConfigurations;
    std::string FDefaultNamespace;
    std::string FDefines;
    std::string FNamespaces;
    std::string FSearchPath;
    std::string FUnitAliases;
    std::vector<std::string>* FSwitches = nullptr;
};

// The text of an XML project file (.dproj, .bdsproj) in UTF-8. A byte-order mark decides; without one
// the file is UTF-8, as MSBuild reads it, unless its XML declaration names another encoding. A file that
// is not valid UTF-8 although nothing says otherwise was saved in the ANSI code page, and is read so.
// Raises EEncodingError for bytes that its byte-order mark cannot decode.
std::string DecodeProjectFileText(std::string_view Bytes);

// The main source file that a project file names in its MainSource element, made absolute against the
// project file's folder when relative; empty when the file names none or cannot be read.
std::string MainSourceOfProjectFile(std::string_view ProjectPath);
// The same from the project file's text (UTF-8).
std::string MainSourceOfProjectText(std::string_view Text, std::string_view ProjectPath);

} // namespace rux

// ReadProjectSettings (unit PProjSettings): the compiler settings kept beside a project's main source
// (defines, search path, unit aliases, unit scope names, default unit scope and switches), from the
// file that the target's IDE generation wrote: an INI file (.opt for Delphi 1, .dof for Delphi 2 to 7),
// a line-oriented XML file (.bdsproj, Delphi 8 to 2006) or an MSBuild file (.dproj, from Delphi 2007).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/compiler_version.h"

namespace rux {

struct TProjectSettings {
    std::string SearchPath;
    std::string UnitAliases;
    std::string Defines;
    std::string Namespaces;
    std::string DefaultNamespace;
};

// The settings file's extension for the target: ".opt", ".dof", ".bdsproj" or ".dproj".
std::string_view ProjectSettingsExtension(TCompilerVersion Compiler);

// Reads the settings file of MainPath (its extension replaced by the target's). Configuration names
// the configuration to read (empty: the project's default) and receives the one actually read; switch
// entries found are added to Switches (letter + value; the .dproj reader replaces a letter's entry).
// False, with no message, when the file does not exist or cannot be read (Settings may then be
// partly filled); the run goes on with its global settings.
bool ReadProjectSettings(TCompilerVersion Compiler, std::string_view MainPath, std::string& Configuration,
                         std::vector<std::string>& Switches, TProjectSettings& Settings);

// A line-oriented reader of the .bdsproj XML: values of elements that stand with their text on one
// line, found by the text of their opening tag.
class TXmlFileSimpleReader {
public:
    // Loads the file's lines at once; raises EFileError or EEncodingError when it cannot be read.
    explicit TXmlFileSimpleReader(std::string_view Path);
    explicit TXmlFileSimpleReader(std::vector<std::string> Lines) : FLines(std::move(Lines)) {}

    // The text between the ">" after the first "<" + Tag (case-sensitive) on a line of MinLine..MaxLine
    // (-1: the first, the last line) and the next "<" on that line; Default when no line has it.
    std::string GetTagValue(std::string_view Tag, std::string_view Default, int MaxLine = -1,
                            int MinLine = -1) const;
    // Whether some line has the tag with a value, and that value.
    bool FindTagValue(std::string_view Tag, std::string& Value, int MaxLine = -1, int MinLine = -1) const;

    const std::vector<std::string>& Lines() const { return FLines; }

private:
    std::vector<std::string> FLines;
};

} // namespace rux

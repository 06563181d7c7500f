/*
 * Picks the settings file beside a project's main source by compiler version and turns it into one
 * TProjectSettings plus a list of switch entries. ReadProjectSettings drives it: it derives the
 * path, then hands the file to the MSBuild reader, the line-based XML reader or the INI reader
 * according to the extension. The INI and XML readers append to the caller's switch list, while
 * TDelphiProjectReader works on that list through a pointer. An exception from a reader ends here
 * as a false result.
 */
#include "engine/run/project/project_settings.h"

#include <algorithm>
#include <exception>

#include "engine/run/project/project_reader.h"
#include "foundation/ascii_case.h"
#include "foundation/extended_ini_file.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/platform/windows_path.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

// Accepts CR, LF and CRLF breaks, also mixed. "a\r\n\nb" gives "a", "" and "b"; a break at the
// very end adds no empty line, and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t eol = text.find_first_of("\r\n", start);
        if (eol == std::string::npos) eol = text.size();
        lines.push_back(text.substr(start, eol - start));
        start = eol + 1;
        // A CRLF pair counts as one break; otherwise each would add an empty line and shift the
        // indexes that MinLine and MaxLine refer to.
        if (eol < text.size() && text[eol] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

// INI values: exactly "0" and "1" are the switch states.
std::string IniSwitchValue(const std::string& v) {
    return v == "0" ? "-" : v == "1" ? "+" : v;
}

// XML values: also False and True, in any case.
std::string XmlSwitchValue(const std::string& v) {
    if (v == "0" || SameTextAscii(v, "False")) return "-";
    if (v == "1" || SameTextAscii(v, "True")) return "+";
    return v;
}

// Namespaces and DefaultNamespace are not touched here and keep the empty values set by the
// caller.
void ReadIni(CV compiler, const std::string& path, std::vector<std::string>& switches, TProjectSettings& s) {
    const TExtendedIniFile ini(path);
    const bool afterD1 = compiler > CV::D1;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // These letters are read only for targets after D1; an entry for one of them in a D1 file
        // is passed over.
        const bool laterOnly = letter == 'C' || letter == 'H' || letter == 'J' || letter == 'M' ||
                               letter == 'N' || letter == 'O';
        if (laterOnly && !afterD1) continue;
        const std::string key(1, letter);
        // A missing key adds no entry, which keeps it distinct from a key that is present with an
        // empty value.
        if (ini.ValueExists("Compiler", key))
            switches.push_back(key + IniSwitchValue(ini.ReadString("Compiler", key, "")));
    }
    s.Defines = ini.ReadString("Directories", "Conditionals", "");
    s.SearchPath = ini.ReadString("Directories", "SearchPath", "");
    if (!afterD1) return;
    if (ini.ValueExists("Compiler", "ShowHints"))
        switches.push_back("HINTS" + IniSwitchValue(ini.ReadString("Compiler", "ShowHints", "")));
    if (ini.ValueExists("Compiler", "ShowWarnings"))
        switches.push_back("WARNINGS" + IniSwitchValue(ini.ReadString("Compiler", "ShowWarnings", "")));
    s.UnitAliases = ini.ReadString("Compiler", "UnitAliases", "");
}

void ReadLineXml(const std::string& path, std::vector<std::string>& switches, TProjectSettings& s) {
    const TXmlFileSimpleReader xml(path);
    // Builds the opening tag's text up to the name's closing quote, such as Compiler Name="A". The
    // quote makes the match exact: without it, "A" would also find longer names starting with A.
    auto tag = [](std::string_view element, std::string_view name) {
        std::string t(element);
        t.append(" Name=\"").append(name).append("\"");
        return t;
    };
    std::string value;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string key(1, letter);
        if (xml.FindTagValue(tag("Compiler", key), value)) switches.push_back(key + XmlSwitchValue(value));
    }
    if (xml.FindTagValue(tag("Compiler", "ShowHints"), value))
        switches.push_back("HINTS" + XmlSwitchValue(value));
    if (xml.FindTagValue(tag("Compiler", "ShowWarnings"), value))
        switches.push_back("WARNINGS" + XmlSwitchValue(value));
    s.UnitAliases = xml.GetTagValue(tag("Compiler", "UnitAliases"), "");
    s.Namespaces = xml.GetTagValue(tag("Compiler", "NamespacePrefix"), "");
    s.DefaultNamespace = xml.GetTagValue(tag("Compiler", "DefaultNamespace"), "");
    s.Defines = xml.GetTagValue(tag("Directories", "Conditionals"), "");
    s.SearchPath = xml.GetTagValue(tag("Directories", "SearchPath"), "");
}

} // namespace

// The ranges are tested in ascending order, so each test relies on the earlier ones having failed
// and on the enumerators being ordered by version.
std::string_view ProjectSettingsExtension(TCompilerVersion Compiler) {
    if (Compiler <= CV::D1) return ".opt";
    if (Compiler <= CV::D7) return ".dof";
    if (Compiler <= CV::D2006NET) return ".bdsproj";
    return ".dproj";
}

bool ReadProjectSettings(TCompilerVersion Compiler, std::string_view MainPath, std::string& Configuration,
                         std::vector<std::string>& Switches, TProjectSettings& Settings) {
    // Cleared before the file is looked for, so that a missing file leaves no settings of an
    // earlier project behind.
    Settings = TProjectSettings{};
    const std::string_view ext = ProjectSettingsExtension(Compiler);
    const std::string path = ChangeFileExt(MainPath, ext);
    if (!FileExists(path)) return false;
    try {
        if (ext == ".dproj") {
            TDelphiProjectReader reader(Compiler);
            reader.SetConfigNewType(Configuration);
            reader.SetSwitches(&Switches);
            reader.ParseFile(path);
            Settings.Defines = reader.Defines();
            Settings.SearchPath = reader.SearchPath();
            Settings.UnitAliases = reader.UnitAliases();
            Settings.Namespaces = reader.Namespaces();
            Settings.DefaultNamespace = reader.DefaultNamespace();
            // Reached only after a successful parse; the other two formats leave Configuration as
            // the caller passed it.
            Configuration = reader.ConfigNewType().empty() ? reader.ConfigOldType() : reader.ConfigNewType();
        } else if (ext == ".bdsproj") {
            ReadLineXml(path, Switches, Settings);
        } else {
            ReadIni(Compiler, path, Switches, Settings);
        }
    } catch (const std::exception&) {
        // Switch entries appended before the failure stay in Switches.
        return false;
    }
    return true;
}

TXmlFileSimpleReader::TXmlFileSimpleReader(std::string_view Path)
    : FLines(SplitLines(DecodeProjectFileText(ReadFileBytes(Path)))) {}

bool TXmlFileSimpleReader::FindTagValue(std::string_view Tag, std::string& Value, int MaxLine,
                                        int MinLine) const {
    std::string open = "<";
    open.append(Tag);
    const int count = static_cast<int>(FLines.size());
    // Negative limits mean the whole file, and limits beyond it are clamped. With no lines, last
    // is -1 and the loop does not run.
    const int last = MaxLine < 0 ? count - 1 : std::min(MaxLine, count - 1);
    for (int i = std::max(MinLine, 0); i <= last; ++i) {
        const std::string& line = FLines[static_cast<std::size_t>(i)];
        const std::size_t at = line.find(open);
        if (at == std::string::npos) continue;
        // Starts behind the matched text, so further attributes before the ">" are skipped.
        const std::size_t gt = line.find('>', at + open.size());
        if (gt == std::string::npos) continue;
        // A value that goes on to the next line is not read.
        const std::size_t lt = line.find('<', gt + 1);
        if (lt == std::string::npos) continue;
        // For <Compiler Name="A">8</Compiler> this is "8". An element closed at once on the same
        // line gives an empty value and still counts as found; Value is untouched when nothing is
        // found.
        Value = line.substr(gt + 1, lt - gt - 1);
        return true;
    }
    return false;
}

// Default stands in only for a tag that is not found; an empty value in the file is returned as
// empty.
std::string TXmlFileSimpleReader::GetTagValue(std::string_view Tag, std::string_view Default, int MaxLine,
                                              int MinLine) const {
    std::string value;
    return FindTagValue(Tag, value, MaxLine, MinLine) ? value : std::string(Default);
}

} // namespace rux

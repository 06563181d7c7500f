/*
 * Gathers the settings of an installed IDE: library and browsing paths from the current user's
 * registry, and the variables that rsvars.bat sets. IdeLibraryKey builds the registry key for a
 * compiler, and the two Append functions put the value read there behind the caller's text. A
 * compiler without a key, a read that throws or a missing batch file leaves the result without
 * additions and raises nothing.
 */
#include "engine/run/project/ide_installation.h"

#include "foundation/exceptions.h"
#include "foundation/file_utils.h"
#include "foundation/ide_environment.h"
#include "foundation/registry_utils.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

using CV = TCompilerVersion;

bool IsNetTarget(TCompilerVersion Compiler) {
    return Compiler == CV::D8NET || Compiler == CV::D2005NET || Compiler == CV::D2006NET ||
           Compiler == CV::D2007NET;
}

std::string ReadLibraryValue(TCompilerVersion Compiler, std::string_view Name) {
    const std::string key = IdeLibraryKey(Compiler);
    if (key.empty()) return {};
    try {
        return ReadRegistryText(HKEY_CURRENT_USER, key, Name);
    } catch (const std::exception&) {
        return {};
    }
}

// "a" and "b" give "a;b"; an empty Value adds no separator.
std::string AppendValue(std::string_view Text, const std::string& Value) {
    std::string result(Text);
    if (!Value.empty()) {
        result += ';';
        result += Value;
    }
    return result;
}

} // namespace

std::string_view IdeLibraryPlatformName(TCompilerVersion Compiler) {
    // Goes by the order of the enumerators: those from DXE2Win32 on have a key per platform, those
    // before it get an empty name.
    if (static_cast<int>(Compiler) < static_cast<int>(CV::DXE2Win32) ||
        static_cast<int>(Compiler) >= kTCompilerVersionCount)
        return {};
    const std::string_view macro = PlatformMacroText(Compiler);
    // The registry's names differ from the platform macros in the cases below; any other macro is
    // used as it stands.
    if (macro == "iOSDevice")
        return static_cast<int>(Compiler) >= static_cast<int>(CV::DXE8Win32) ? "iOSDevice32" : "iOSDevice";
    if (macro == "iOSSimulator64") return "iOSSimulator";
    if (macro == "Android") return "Android32";
    return macro;
}

std::string IdeLibraryKey(TCompilerVersion Compiler) {
    switch (Compiler) {
    case CV::BP7:
    case CV::D1:
        return {};
    case CV::D2:
    case CV::D3:
    case CV::D4:
    case CV::D5:
        // The enumerator's integer value goes into the key as the version, so 5 gives
        // "Software\Borland\Delphi\5.0\Library"; renumbering the enumerators would change the key.
        return "Software\\Borland\\Delphi\\" + std::to_string(static_cast<int>(Compiler)) + ".0\\Library";
    default:
        break;
    }
    const std::string_view versionKey = IdeRegistryKey(Compiler);
    if (versionKey.empty()) return {};
    std::string key(versionKey);
    if (static_cast<int>(Compiler) >= static_cast<int>(CV::DXE2Win32)) {
        key += "\\Library\\";
        key += IdeLibraryPlatformName(Compiler);
        return key;
    }
    // Delphi 8 has only its .NET library; 2005 to 2007 keep one key per personality.
    if (IsNetTarget(Compiler) && Compiler != CV::D8NET) return key + "\\Library .NET";
    return key + "\\Library";
}

std::string ReadIdeRootFolder(TCompilerVersion Compiler) {
    std::string root = IdeRootDir(Compiler);
    // Callers add their own backslash, as ReadRsvarsLines does with "\bin\rsvars.bat".
    if (!root.empty() && root.back() == '\\') root.pop_back();
    return root;
}

// Works in place: each line becomes its assignment or an empty string, and the empty ones are then
// removed. Assignments to PATH are left out on purpose of the test below, which is exact about
// case.
void ExtractRsvarsAssignments(TStringList& Lines) {
    for (std::int32_t i = 0; i < Lines.Count(); ++i) {
        const std::string& line = Lines[i];
        std::string result;
        if (line.find("@SET PATH=") == std::string::npos && line.find("@ECHO ") == std::string::npos) {
            // PosText counts from 1 and answers 0 for no match. For "@SET A=B" it gives 1, so the
            // text from index 4 on is taken and trimmed to "A=B".
            const std::size_t pos = PosText("@SET", line);
            if (pos > 0) result = Trim(std::string_view(line).substr(pos - 1 + 4));
        }
        Lines.Put(i, result);
    }
    // Runs backwards, so a deletion does not shift the lines still to be checked.
    for (std::int32_t i = Lines.Count() - 1; i >= 0; --i)
        if (Lines[i].empty()) Lines.Delete(i);
}

void ReadRsvarsLines(std::string_view RootFolder, TStringList& Lines) {
    Lines.Clear();
    if (RootFolder.empty()) return;
    const std::string path = std::string(RootFolder) + "\\bin\\rsvars.bat";
    try {
        if (!FileExists(path)) return;
        Lines.LoadFromFile(path);
    } catch (const std::exception&) {
        // Drops whatever a failed load may have left, so the caller sees either extracted
        // assignments or no lines.
        Lines.Clear();
        return;
    }
    ExtractRsvarsAssignments(Lines);
}

std::string AppendLibraryPath(std::string_view Text, TCompilerVersion Compiler) {
    // D2 and D3 name the registry value without a blank.
    const bool oldName = Compiler == CV::D2 || Compiler == CV::D3;
    return AppendValue(Text, ReadLibraryValue(Compiler, oldName ? "SearchPath" : "Search Path"));
}

std::string AppendBrowsingPath(std::string_view Text, TCompilerVersion Compiler) {
    return AppendValue(Text, ReadLibraryValue(Compiler, "Browsing Path"));
}

} // namespace rux

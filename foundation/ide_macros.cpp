#include "foundation/ide_macros.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "foundation/folder_utils.h"
#include "foundation/ide_environment.h"
#include "foundation/platform/windows_path.h"
#include "foundation/registry_utils.h"

namespace rux {

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string LowerAsciiText(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}

std::string_view TrimControl(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// RootDir of the target's IDE key (or directly under HKEY_CURRENT_USER for targets without one) with
// one trailing separator removed; errors read as empty.
std::string MacroRootDir(TCompilerVersion Version) {
    std::string root;
    try {
        root = ReadRegistryText(HKEY_CURRENT_USER, IdeRegistryKey(Version), "RootDir");
    } catch (...) {
        return {};
    }
    if (!root.empty() && IsPathDelimiter(root.back())) root.pop_back();
    return root;
}

// A special folder with a trailing separator, followed by Parts with their separators in the folder's
// style; a lone "\" and the parts as written when the folder is unknown.
std::string FolderAnd(const std::string& folder, std::string_view parts) {
    const char sep = folder.empty() ? '\\' : PreferredSeparator(folder);
    std::string path = folder.empty() ? std::string("\\") : IncludeTrailingPathDelimiter(folder);
    for (char c : parts)
        path.push_back(IsPathDelimiter(c) ? sep : c);
    return path;
}

std::string Docs() {
    return DocumentsFolder();
}
std::string Shared() {
    return SpecialFolderPath(CSIDL_COMMON_DOCUMENTS);
}

enum class TBuiltIn {
    Root,
    Bin,
    Include,
    Lib,
    Profiles,
    PlatformSdks,
    Catalog,
    CatalogAllUsers,
    CommonDir,
    ProjectsDir,
    UserDir,
    Platform,
};

struct TBuiltInMacro {
    std::string_view Name;
    TCompilerVersion Since;
    TBuiltIn Kind;
};

constexpr std::array<TBuiltInMacro, 13> kBuiltIns = {{
    {"DELPHI", TCompilerVersion::BP7, TBuiltIn::Root},
    {"BDS", TCompilerVersion::BP7, TBuiltIn::Root},
    {"BDSBIN", TCompilerVersion::DXEWin, TBuiltIn::Bin},
    {"BDSINCLUDE", TCompilerVersion::DXEWin, TBuiltIn::Include},
    {"BDSLIB", TCompilerVersion::DXEWin, TBuiltIn::Lib},
    {"BDSPROFILESDIR", TCompilerVersion::DXE2Win32, TBuiltIn::Profiles},
    {"BDSPLATFORMSDKSDIR", TCompilerVersion::DXE4Win32, TBuiltIn::PlatformSdks},
    {"BDSCatalogRepository", TCompilerVersion::DXE8Win32, TBuiltIn::Catalog},
    {"BDSCatalogRepositoryAllUsers", TCompilerVersion::DXE8Win32, TBuiltIn::CatalogAllUsers},
    {"BDSCOMMONDIR", TCompilerVersion::BP7, TBuiltIn::CommonDir},
    {"BDSPROJECTSDIR", TCompilerVersion::BP7, TBuiltIn::ProjectsDir},
    {"BDSUSERDIR", TCompilerVersion::BP7, TBuiltIn::UserDir},
    {"PLATFORM", TCompilerVersion::BP7, TBuiltIn::Platform},
}};

std::string BuiltInValue(TBuiltIn kind, TCompilerVersion Version) {
    const std::string ver(IdeProductVersion(Version));
    switch (kind) {
    case TBuiltIn::Root:
        return MacroRootDir(Version);
    case TBuiltIn::Bin:
        return MacroRootDir(Version) + "\\bin";
    case TBuiltIn::Include:
        return MacroRootDir(Version) + "\\include";
    case TBuiltIn::Lib:
        return MacroRootDir(Version) + "\\lib";
    case TBuiltIn::Profiles:
        return FolderAnd(Docs(), "Embarcadero\\Studio\\Profiles");
    case TBuiltIn::PlatformSdks:
        return FolderAnd(Docs(), "Embarcadero\\Studio\\SDKs");
    case TBuiltIn::Catalog:
        return FolderAnd(Docs(), "Embarcadero\\Studio\\" + ver + "\\CatalogRepository");
    case TBuiltIn::CatalogAllUsers:
        return FolderAnd(Shared(), "Embarcadero\\Studio\\" + ver + "\\CatalogRepository");
    case TBuiltIn::CommonDir:
        return FolderAnd(Shared(), "Embarcadero\\Studio\\" + ver);
    case TBuiltIn::ProjectsDir: {
        // Errors here reach the caller: a projects key that exists but cannot be read is worth knowing.
        const std::string globals = std::string(IdeProjectsKey(Version)) + "\\Globals";
        std::string dir;
        if (RegistryKeyExists(HKEY_CURRENT_USER, globals))
            dir = ReadRegistryText(HKEY_CURRENT_USER, globals, "DefaultProjectsDirectory");
        return dir.empty() ? FolderAnd(Docs(), "Embarcadero\\Studio\\Projects") : dir;
    }
    case TBuiltIn::UserDir:
        return IdeUserFolder(Version);
    case TBuiltIn::Platform:
        return std::string(PlatformMacroText(Version));
    }
    return {};
}

// Expansion state of one ExpandIdeMacros call: every name is resolved (and logged) once, and the names
// whose values are being expanded are kept, so that a macro inside its own value is left alone.
class TMacroExpander {
public:
    TMacroExpander(TCompilerVersion version, const TStringList& list, TStringList* log)
        : FVersion(version), FList(list), FLog(log) {}

    std::string Expand(std::string_view text) {
        std::string out;
        std::size_t p = 0;
        while (p < text.size()) {
            const std::size_t s = text.find("$(", p);
            if (s == std::string_view::npos) break;
            const std::size_t close = text.find(')', s + 2);
            if (close == std::string_view::npos) break; // an unclosed "$(" closes nothing after it either
            out.append(text, p, close + 1 - p);
            p = close + 1;
            const std::string_view name = text.substr(s + 2, close - s - 2);
            if (name.empty()) continue;
            const std::size_t macroStart = out.size() - (close + 1 - s);
            // Values that hold their macros twice over, level after level, would double the text each
            // time: past the limit, macros stay as written.
            const std::string* value = Value(name);
            if (value && macroStart + value->size() <= kMaxExpandedIdeMacroText) {
                out.resize(macroStart);
                out += *value;
            }
        }
        out.append(text, p);
        return out;
    }

private:
    struct TResolved {
        std::string Key; // lower-case name
        bool Found;
        bool Expanding;
        std::string Value; // expanded
    };

    // The expanded value of a macro, or null when it stays as written.
    const std::string* Value(std::string_view name) {
        std::string key = LowerAsciiText(name);
        auto it = std::find_if(FResolved.begin(), FResolved.end(),
                               [&](const TResolved& r) { return r.Key == key; });
        if (it == FResolved.end()) {
            std::string raw;
            const bool found = ResolveIdeMacro(name, raw, FVersion, FList);
            if (FLog)
                FLog->Add(found ? "$(" + std::string(name) + ")=" + raw
                                : "Not found: $(" + std::string(name) + ")");
            FResolved.push_back({std::move(key), found, found, {}});
            const std::size_t index = FResolved.size() - 1;
            if (found) {
                // Chains of values deeper than any real installation's are inserted as they stand, so
                // that a crafted registry cannot exhaust the stack.
                std::string expanded;
                if (FDepth < kMaxNesting) {
                    ++FDepth;
                    expanded = Expand(raw);
                    --FDepth;
                } else {
                    expanded = std::move(raw);
                }
                FResolved[index].Value = std::move(expanded);
                FResolved[index].Expanding = false;
            }
            it = FResolved.begin() + static_cast<std::ptrdiff_t>(index);
        } else if (!it->Found && FLog) {
            FLog->Add("Not found: $(" + std::string(name) + ")");
        }
        if (!it->Found || it->Expanding) return nullptr;
        return &it->Value;
    }

    static constexpr int kMaxNesting = 64;

    TCompilerVersion FVersion;
    int FDepth = 0;
    const TStringList& FList;
    TStringList* FLog;
    std::vector<TResolved> FResolved;
};

} // namespace

bool ResolveBuiltInIdeMacro(std::string_view Name, std::string& Value, TCompilerVersion Version) {
    Value.clear();
    for (const TBuiltInMacro& m : kBuiltIns) {
        if (!SameTextAscii(Name, m.Name)) continue;
        if (Version < m.Since) return false;
        Value = BuiltInValue(m.Kind, Version);
        return true;
    }
    return false;
}

bool ResolveIdeMacro(std::string_view Name, std::string& Value, TCompilerVersion Version,
                     const TStringList& List) {
    Value = ReadIdeEnvironmentVariable(Name, Version);
    if (!Value.empty()) return true;

    for (std::int32_t i = 0; i < List.Count(); ++i) {
        const std::string& line = List[i];
        const std::size_t eq = line.find('=');
        const std::string_view lineName = TrimControl(std::string_view(line).substr(0, eq));
        if (!SameTextAscii(lineName, Name)) continue;
        Value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (!Value.empty()) return true;
        break;
    }

    // A name that the environment cannot hold ("=" inside, or a zero byte) is not looked up there.
    const std::string name(Name);
    if (name.find('=') == std::string::npos && name.find('\0') == std::string::npos) {
        if (const char* env = std::getenv(name.c_str()); env != nullptr && *env != 0) {
            Value = env;
            return true;
        }
    }
    return ResolveBuiltInIdeMacro(Name, Value, Version);
}

std::string ExpandIdeMacros(std::string_view Text, TCompilerVersion Version, const TStringList& List,
                            TStringList* Log) {
    TMacroExpander expander(Version, List, Log);
    return expander.Expand(Text);
}

} // namespace rux

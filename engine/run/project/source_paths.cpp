#include "engine/run/project/source_paths.h"

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/ascii_case.h"
#include "foundation/file_utils.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/windows_path.h"
#include "foundation/string_utils.h"

namespace rux {
namespace {

// A host's own absolute path: "/home/u/x.pas" (but not "//server/share", a network path).
bool IsHostAbsolute(std::string_view path) {
    return path.size() >= 1 && path[0] == '/' && !(path.size() >= 2 && path[1] == '/');
}

bool Exists(const std::string& path) {
    return !path.empty() && FileExists(path);
}

// BP7 knows 8.3 names only: LongUnitName.pas is searched as LongUnit.pas.
std::string ShortenForBp7(std::string_view name) {
    const std::string_view folder = ExtractFilePath(name);
    const std::string_view file = name.substr(folder.size());
    const std::string_view ext = ExtractFileExt(file);
    const std::string_view base = file.substr(0, file.size() - ext.size());
    if (base.size() <= 8) return std::string(name);
    return std::string(folder) + std::string(base.substr(0, 8)) + std::string(ext);
}

// The text after the first ":" (empty when there is none).
std::string_view AfterColon(std::string_view s) {
    const std::size_t colon = s.find(':');
    return colon == std::string_view::npos ? std::string_view() : s.substr(colon + 1);
}

std::string Folder(std::string_view path) {
    return ExcludeTrailingPathDelimiter(ExtractFilePath(path));
}

// Where ProbeCandidatePath looks for a plain name (see TFolderProbe) against a base folder: the text
// that FileExists gets in front of the name when that is all a miss looks at, and the combined path is
// the folder and the name as they stand. Empty when the probe takes other ways.
std::string PlainNamePrefix(std::string_view baseFolder) {
    std::string folder = IncludeTrailingPathDelimiter(baseFolder);
    if (folder.empty() || CombineCanonical(baseFolder, "x") != folder + "x") return {};
    if (IsHostAbsolute(folder)) return folder;
    if (IsPathDelimiter(folder[0])) return {}; // a drive root or a network path: tried in several places
    if (folder.find(':') != std::string::npos) return folder;
    return folder + folder; // relative: the combined path is taken against the base folder once more
}

// A base folder as the search of plain names sees it.
struct TSearchFolder {
    bool Blank = false; // white space only: not a search folder
    TFolderProbe Probe;
    // The folder with its trailing separator: ProbeCandidatePath's candidate is this and the name, as
    // canonicalising a plain name after it changes nothing (set when Probe can rule names out).
    std::string Combined;
};

// What this thread's searches learnt of their folders in the current folder snapshot scope: one probe
// per base folder, as most units are looked for in the same few folders. The folder last met at each
// place of a search list is remembered with its probe, so that a search compares texts instead of
// hashing them.
class TSearchFolders {
public:
    // This thread's folders, forgotten when the scope is another than last time. Entries stay put until
    // the next search.
    static TSearchFolders& InScope(std::uint64_t scope) {
        thread_local TSearchFolders folders;
        if (scope != folders.FScope || folders.FFolders.size() >= kMaxFolders) {
            folders.FFolders.clear();
            folders.FRecent.clear();
            folders.FScope = scope;
        }
        return folders;
    }

    const TSearchFolder& Of(std::string_view baseFolder, std::size_t place) {
        if (place < FRecent.size() && FRecent[place].second != nullptr && FRecent[place].first == baseFolder)
            return *FRecent[place].second;
        auto it = FFolders.find(baseFolder);
        if (it == FFolders.end()) {
            TSearchFolder folder;
            folder.Blank = TrimView(baseFolder).empty();
            if (const std::string prefix = PlainNamePrefix(baseFolder); !prefix.empty()) {
                folder.Probe = TFolderProbe(prefix);
                folder.Combined = IncludeTrailingPathDelimiter(baseFolder);
            }
            it = FFolders.try_emplace(std::string(baseFolder), std::move(folder)).first;
        }
        if (place < kMaxPlaces) {
            if (place >= FRecent.size()) FRecent.resize(place + 1);
            FRecent[place].first.assign(baseFolder);
            FRecent[place].second = &it->second;
        }
        return it->second;
    }

private:
    static constexpr std::size_t kMaxFolders = 4096;
    static constexpr std::size_t kMaxPlaces = 1024;
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::uint64_t FScope = 0;
    std::unordered_map<std::string, TSearchFolder, THash, std::equal_to<>> FFolders;
    std::vector<std::pair<std::string, const TSearchFolder*>> FRecent; // by place in the search list
};

// A name that the folders' listings can answer for: no separator, no drive, not "." or "..".
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name)
        if (c == '\\' || c == '/' || c == ':') return false;
    return true;
}

} // namespace

bool ProbeCandidatePath(std::string& Path, std::string_view BaseFolder) {
    if (IsRelativePath(Path) && !BaseFolder.empty()) Path = CombineCanonical(BaseFolder, Path);
    if (IsHostAbsolute(Path)) return Exists(Path);
    if (Path.find(':') != std::string::npos || (!Path.empty() && IsPathDelimiter(Path[0]))) {
        if (!Path.empty() && IsPathDelimiter(Path[0])) {
            // "\x\y.pas": the root of a drive on Windows. Tried below the base folder first, then on
            // the base folder's drive.
            std::string candidate;
            if (Path.size() == 1 || IsPathDelimiter(Path[1]))
                candidate = Path;
            else if (!BaseFolder.empty())
                candidate = IncludeTrailingPathDelimiter(BaseFolder) + Path.substr(1);
            if (Exists(candidate)) {
                Path = PathOnCurrentDrive(candidate);
                return true;
            }
            const std::string_view drive = ExtractFileDrive(BaseFolder);
            if (!drive.empty()) {
                candidate = std::string(drive) + Path;
                if (Exists(candidate)) {
                    Path = candidate;
                    return true;
                }
            }
        }
        if (Exists(Path)) {
            Path = PathOnCurrentDrive(Path);
            return true;
        }
        return false;
    }
    // Still relative: only a base folder can anchor it. Without one the name would be looked up
    // below the root of the file system (or the process's current folder), which is never meant.
    if (Path.empty() || BaseFolder.empty()) return false;
    const std::string candidate = IncludeTrailingPathDelimiter(BaseFolder) + Path;
    if (Exists(candidate)) {
        Path = PathOnCurrentDrive(candidate);
        return true;
    }
    return false;
}

bool IsExcludedSourceFile(std::string_view Path, const TStringList* ExcludedSearchDirs,
                          const TStringList* ExcludedFileNames) {
    const std::string folder = Folder(Path);
    if (ExcludedSearchDirs != nullptr) {
        const TStringList& dirs = *ExcludedSearchDirs;
        for (std::int32_t i = 0; i < dirs.Count(); ++i) {
            const std::string entry = ExcludeTrailingPathDelimiter(dirs[i]);
            if (entry.empty()) continue;
            const bool subfolders = dirs.GetObject(i) != nullptr;
            if (SamePathText(folder, entry) || (subfolders && IsFileInFolder(folder, entry, true, true)))
                return true;
        }
        // The same without drives: C:\Lib and D:\Lib are one folder to this test.
        const std::string_view folderNoDrive = AfterColon(folder);
        for (std::int32_t i = 0; i < dirs.Count(); ++i) {
            const std::string entry = ExcludeTrailingPathDelimiter(dirs[i]);
            if (entry.size() <= 1) continue;
            const std::string_view entryNoDrive =
                entry.find(':') == std::string::npos ? std::string_view(entry) : AfterColon(entry);
            const bool subfolders = dirs.GetObject(i) != nullptr;
            if (folderNoDrive.empty() || entryNoDrive.empty()) continue;
            if (SamePathText(folderNoDrive, entryNoDrive) ||
                (subfolders && IsFileInFolder(folderNoDrive, entryNoDrive, true, true)))
                return true;
        }
    }
    if (ExcludedFileNames != nullptr) {
        const std::string_view name = ExtractFileName(Path);
        const TStringList& names = *ExcludedFileNames;
        for (std::int32_t i = 0; i < names.Count(); ++i)
            if (SameTextAscii(names[i], name)) return true;
    }
    return false;
}

bool LocateSourceFile(std::string_view Name, std::string_view BaseFolder, TStringList& SearchFolders,
                      bool AddPasExtension, bool AsGiven, std::string& Path,
                      const TStringList* ExcludedFileNames, const TSourceSearchContext& Context) {
    // Assigned in place: callers pass the same string for every candidate name.
    if (Context.Compiler == TCompilerVersion::BP7)
        Path = ShortenForBp7(Name);
    else
        Path.assign(Name);
    bool found = false;
    if (AsGiven) {
        // A relative path is never taken against the process's current folder, which is anybody's:
        // only against the base folder.
        if (!IsRelativePath(Path)) found = Exists(Path);
        if (!found && !BaseFolder.empty() && IsRelativePath(Path)) {
            const std::string candidate = CombineCanonical(BaseFolder, Path);
            Path = candidate;
            found = Exists(candidate);
            if (found && SearchFolders.IndexOf(Folder(candidate)) < 0) SearchFolders.Add(Folder(candidate));
        }
    } else {
        if (AddPasExtension) Path += ".pas";
        if (Path.find('\\') != std::string::npos || Path.find('/') != std::string::npos) {
            found = ProbeCandidatePath(Path, BaseFolder);
        } else if (IsRelativePath(Path)) {
            const std::string name = Path;
            if (const std::uint64_t scope = ActiveFolderSnapshotScope();
                scope != 0 && IsPlainFileName(name)) {
                // Most folders do not have the name: their listings rule them out at once, and only the
                // candidate of the last miss is spelt out for Path.
                TSearchFolders& folders = TSearchFolders::InScope(scope);
                const std::uint64_t key = TFolderProbe::KeyOf(name);
                const TSearchFolder* ruledOut = nullptr;
                auto probe = [&](const TSearchFolder& searched, std::string_view folder) {
                    if (searched.Probe.RulesOut(key)) {
                        ruledOut = &searched;
                        return false;
                    }
                    ruledOut = nullptr;
                    Path = name;
                    return ProbeCandidatePath(Path, folder);
                };
                std::size_t place = 0;
                for (const std::string& folder : SearchFolders) {
                    const TSearchFolder& searched = folders.Of(folder, place++);
                    if (!searched.Blank && (found = probe(searched, folder))) break;
                }
                if (!found && !BaseFolder.empty()) found = probe(folders.Of(BaseFolder, place), BaseFolder);
                if (ruledOut != nullptr) Path.assign(ruledOut->Combined).append(name);
            } else {
                for (std::int32_t i = 0; i < SearchFolders.Count() && !found; ++i) {
                    if (TrimView(SearchFolders[i]).empty()) continue;
                    Path = name;
                    found = ProbeCandidatePath(Path, SearchFolders[i]);
                }
                if (!found && !BaseFolder.empty()) {
                    Path = name;
                    found = ProbeCandidatePath(Path, BaseFolder);
                }
            }
        } else {
            // A drive-relative name such as C:Unit1.pas.
            const std::string name = Path;
            if (!BaseFolder.empty()) {
                Path = IncludeTrailingPathDelimiter(BaseFolder) + name;
                found = ProbeCandidatePath(Path, BaseFolder);
            }
            for (std::int32_t i = 0; i < SearchFolders.Count() && !found; ++i) {
                if (TrimView(SearchFolders[i]).empty()) continue;
                Path = IncludeTrailingPathDelimiter(SearchFolders[i]) + name;
                found = ProbeCandidatePath(Path, BaseFolder);
            }
        }
    }
    return found && !IsExcludedSourceFile(Path, Context.ExcludedSearchDirs, ExcludedFileNames);
}

} // namespace rux

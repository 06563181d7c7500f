// Source path resolution (unit PSrcPaths): where the file of a used unit, of a unit named with an
// explicit path, or of an include file lies, by the rules of the compiler's search (base folder,
// search folders, 8.3 names for BP7), after which files in excluded folders or with excluded names are
// refused.
//
// Paths follow the Windows semantics of foundation/platform/windows_path.h ("\" and "/" both
// separate, "C:" names a drive); a path starting with a single "/" is the host's own absolute path.
// Files are found ignoring case, as on Windows.
#pragma once

#include <string>
#include <string_view>

#include "foundation/compiler_version.h"
#include "foundation/string_list.h"

namespace rux {

// What the search needs of the run besides the folders it is given.
struct TSourceSearchContext {
    TCompilerVersion Compiler = TCompilerVersion::D12Win64;
    // Folders whose files are not taken; an entry whose object value is not null excludes its
    // subfolders too. May be null.
    const TStringList* ExcludedSearchDirs = nullptr;
};

// Finds the file of Name. For a used unit: AddPasExtension true, AsGiven false (once per candidate
// name); for a unit given with an explicit path holding ":" or "\": AddPasExtension false, AsGiven
// true; for an include file: BaseFolder the including file's folder and AddPasExtension true when the
// name has no extension.
//
// A relative name is looked for in every search folder in order (empty entries are skipped), then in
// BaseFolder; a name with a folder part against BaseFolder only. An AsGiven path is taken as it
// stands when absolute, otherwise against BaseFolder; when found that way its folder joins
// SearchFolders. Path receives the last candidate tried either way; the answer is whether a file was
// found that no excluded folder or excluded file name refuses.
bool LocateSourceFile(std::string_view Name, std::string_view BaseFolder, TStringList& SearchFolders,
                      bool AddPasExtension, bool AsGiven, std::string& Path,
                      const TStringList* ExcludedFileNames, const TSourceSearchContext& Context);

// Tests one candidate: a relative Path is taken against BaseFolder. Path is rewritten to the candidate
// tried last; true when that file exists.
bool ProbeCandidatePath(std::string& Path, std::string_view BaseFolder);

// Whether a found file lies in an excluded folder (by its folder, then by its folder without the
// drive) or carries an excluded name.
bool IsExcludedSourceFile(std::string_view Path, const TStringList* ExcludedSearchDirs,
                          const TStringList* ExcludedFileNames);

} // namespace rux

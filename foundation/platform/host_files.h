// Opening engine paths on the host. An engine path (Windows semantics, see windows_path.h) becomes a
// host path through the drive map and "/" separators, and each of its parts is then looked up ignoring
// case, as Windows does: a unit that says "uses SysUtils" finds sysutils.pas.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exceptions.h"

namespace rux {

// A file or folder that cannot be opened, read or created (the platform's file error).
class EFileError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

// The host form of a path: a mapped drive letter replaced by its folder, "\" by "/". Nullopt for a
// drive letter without mapping and for network shares, which the host cannot reach.
std::optional<std::string> HostPathOf(std::string_view path);

// The host path of an existing file or folder, each part matched ignoring case when the exact spelling
// does not exist (an exact match wins; among several others, the first in byte order). Nullopt when
// nothing matches.
std::optional<std::string> ResolveHostPath(std::string_view path);

// The path with its parts spelled as the host spells the existing file or folder, so that a unit named
// "source\Unit1.pas" by a uses clause is shown as the folder "Source" holds it; the drive, the separators
// and any part that does not answer to one on the host (a mapped drive's folder, "..") are kept as
// written. The path itself when it names nothing that exists.
std::string PathAsOnHost(std::string_view path);

bool FileExists(std::string_view path); // an existing file (links followed), not a folder
bool DirectoryExists(std::string_view path);

// The most that ReadFileBytes reads of one file.
inline constexpr std::size_t kMaxReadFileBytes = std::size_t{64} << 20;

// The whole file. Raises EFileError with "Cannot open file "<path>". <reason>" when it cannot be read:
// also for anything but a regular file (a named pipe, a device, a socket), which is never opened for
// reading, and for a file larger than kMaxReadFileBytes.
std::string ReadFileBytes(std::string_view path);
// What an existing path is when it is not a regular file ("a folder", "a named pipe", "a device",
// "a socket"), links followed; nullopt for a regular file and for a path that names nothing.
std::optional<std::string> NotARegularFile(std::string_view path);
// Creates the folder with every missing parent; parents that exist in another case are reused.
// Raises EFileError when a part cannot be created.
void ForceDirectories(std::string_view path);

// While one lives on a thread, the look-ups of that thread take a folder's listing as it was when first
// checked in the scope, without checking the folder's change time again: the parse of a project, which
// probes hundreds of candidate paths in a few folders, then looks at each folder once. A file added to a
// folder after the scope listed it is not seen until the scope ends, as the run's include cache keeps
// the first reading of an include file. Scopes may nest; the outermost one counts.
class TFolderSnapshotScope {
public:
    TFolderSnapshotScope();
    ~TFolderSnapshotScope();
    TFolderSnapshotScope(const TFolderSnapshotScope&) = delete;
    TFolderSnapshotScope& operator=(const TFolderSnapshotScope&) = delete;

private:
    bool FNested;
};

// The folder snapshot scope of this thread: a number that no other scope had, 0 outside any scope.
std::uint64_t ActiveFolderSnapshotScope();

// One folder as FileExists sees it for the plain file names (no separator, no ":", not "." or "..")
// put after Prefix, a path that ends in a separator: taken once, so that a search which tries one name
// in many folders can rule out most folders by the listing that this thread's folder snapshot scope
// holds. Good within the scope it was made in.
class TFolderProbe {
public:
    TFolderProbe() = default;
    explicit TFolderProbe(std::string_view prefix);
    // The key of a name for RulesOut, taken once per name.
    static std::uint64_t KeyOf(std::string_view name);
    // True when FileExists(Prefix + Name) is certainly false; false when the file may be there, or the
    // folder's listing cannot tell (then FileExists answers).
    bool RulesOut(std::uint64_t nameKey) const {
        if (FNoFolder) return true;
        if (FKeys.empty()) return false;
        // A key in the table may belong to another name: then the search probes the folder itself.
        const std::size_t mask = FKeys.size() - 1;
        for (std::size_t i = nameKey & mask;; i = (i + 1) & mask) {
            if (FKeys[i] == nameKey) return false;
            if (FKeys[i] == 0) return true;
        }
    }

private:
    bool FNoFolder = false; // neither the folder nor another spelling of it exists (or is reachable)
    // With a complete listing of the folder, the keys of its names: open addressing with linear
    // probing, 0 marks a free slot, never full. Empty without a listing.
    std::vector<std::uint64_t> FKeys;
};

// Forgets the cached folder listings and what this thread's snapshot scope took from them (tests that
// rename files under one name in quick succession).
void ClearHostPathCache();

} // namespace rux

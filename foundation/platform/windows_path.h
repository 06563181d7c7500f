// Windows path semantics on any host. Engine paths are texts in the Windows manner: "\" and "/" both
// separate, "C:" names a drive, "\\server\share" a network share. A path keeps the separator style of
// its kind: paths with a drive or a share use "\", every other path (the host's own, such as
// /home/u/proj/Unit1.pas) uses "/". Opening such a path on the host is the business of host_files.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rux {

inline constexpr std::size_t kMaxPath = 260; // MAX_PATH: 259 characters and the terminating zero

constexpr bool IsPathDelimiter(char c) {
    return c == '\\' || c == '/';
}

// "C:" for C:\x and C:x; "\\server\share" for \\server\share\x (either separator); else "".
std::string_view ExtractFileDrive(std::string_view path);
bool HasDrivePart(std::string_view path); // ExtractFileDrive is not empty
// Whether the path starts with a drive letter and ":".
bool HasDriveLetter(std::string_view path);

// The separator that a path of this kind uses: "\" with a drive or share, "/" otherwise.
char PreferredSeparator(std::string_view path);

// The folder part with its trailing separator ("C:\a\" of C:\a\b.pas, "C:" of C:b.pas), "" without one.
std::string_view ExtractFilePath(std::string_view path);
// The folder part without its trailing separator, unless that separator is the root's ("C:\", "/").
std::string ExtractFileDir(std::string_view path);
std::string_view ExtractFileName(std::string_view path);
// The extension with its dot (".pas"), "" when the name has none.
std::string_view ExtractFileExt(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view ext);
// Adds the path's preferred separator unless it already ends in one; "" stays "".
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

// The shell's relative-path test: false when the path starts with a separator or has ":" as its second
// character; true otherwise, also for "" (IsRelativePath of the file helpers adds the non-empty test).
bool PathIsRelative(std::string_view path);

// The shell's canonicalisation: "." and ".." segments resolved (".." never climbs above a root), doubled
// separators merged, separators in the path's preferred style; a trailing separator stays. Nullopt when
// the path holds 260 UTF-16 units or more (the platform's limit), so that no result is cut short.
std::optional<std::string> PathCanonicalize(std::string_view path);

// Compares two paths as Windows does: ignoring case (ASCII and the common Latin, Greek and Cyrillic
// letters) and treating "\" and "/" as equal.
bool SamePathText(std::string_view a, std::string_view b);

} // namespace rux

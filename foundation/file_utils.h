// Torvane.FileUtils: paths, folder tests and file loading with retries. Paths follow the Windows
// semantics of foundation/platform/windows_path.h; files are opened through platform/host_files.h.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/auto_string_list.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/windows_path.h"

namespace rux {

bool HasBackslash(std::string_view s);
// Path (not empty) with a drive stays; one that begins with a separator gets the drive of the current
// folder in front; any other gets that drive and a separator. A host's current folder has no drive.
std::string PathOnCurrentDrive(std::string_view path);
// Whether FileName lies in Folder (FileName itself is the folder when NameIsFolder), comparing ASCII
// letters ignoring case and "\" and "/" alike; with IncludeSubfolders also inside a subfolder of it.
bool IsFileInFolder(std::string_view fileName, std::string_view folder, bool includeSubfolders,
                    bool nameIsFolder);
// Path is not empty and the platform's relative-path test accepts it.
bool IsRelativePath(std::string_view path);
// Folder with a trailing separator, then Name, canonicalised ("." and ".." resolved). A combined path
// of 260 characters or more cannot be canonicalised and comes back combined, unchanged. An empty Folder
// leaves Name relative (no root separator is put in front).
std::string CombineCanonical(std::string_view folder, std::string_view name);
// Every non-empty relative entry of the ";" list made CombineCanonical(BaseFolder, entry); absolute
// entries, empty entries and the order stay.
std::string CanonicalizeSemicolonPaths(std::string_view baseFolder, std::string_view pathList);

// Runs Attempt up to three times: after a failing attempt that raised a std::exception, waits 30 ms
// (through Sleep) and tries again; the third failure passes its exception on. Anything that is not a
// std::exception passes at once.
using TSleepProc = std::function<void(std::chrono::milliseconds)>;
void RunWithRetry(const std::function<void()>& attempt, const TSleepProc& sleep = {});
inline constexpr int kLoadAttempts = 3;
inline constexpr std::chrono::milliseconds kLoadRetryWait{30};

// The whole file's bytes, read with retries; the last EFileError passes on.
std::string LoadStreamWithRetry(std::string_view fileName);

// "An encoding error occurred in <file>. Please check the file for any invalid characters.", with
// " at line <line>" after the file when the line (from 1) is known.
std::string EncodingErrorMessage(std::string_view fileName, std::size_t line = 0);
// The list's LoadFromFile with retries; an encoding error that persists through the third attempt
// becomes an ERuxError with EncodingErrorMessage, any other error passes on.
void LoadListWithRetry(std::string_view fileName, const IAutoStringList& list);

} // namespace rux

// Exception reports (unit Torvane.ErrorHandler): when an exception escapes an analysis, the engine (and
// the plug-in, for its own failures) writes a text file that says what failed, what the failing thread
// was checking (its crash context) and the call stack of the exception.
//
// The file holds, as UTF-8 lines ending in CR LF (the line break of the engine's string lists):
//   1. the message, a line feed, the thread's context text, a line feed and its detail text, the inner
//      line feeds single (left out when the message is empty);
//   2. an empty line;
//   3. the call stack, one frame a line: where the exception being handled was thrown when it is an
//      engine exception (which notes its stack when made), else where the report is being written.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace rux {

// Writes the report to Path (UTF-8, POSIX), replacing any file of that name. Never throws: a report is
// written while another failure is being handled. False when the file could not be written completely.
bool WriteErrorReport(std::string_view Path, std::string_view Message) noexcept;

// The name of a report made at Time: "RUX", TimeStampText of the local time and ".txt".
std::string ErrorReportFileName(std::chrono::system_clock::time_point Time);

// Writes the report as a new file in Folder, named by ErrorReportFileName. Reports made in the same
// second (by several threads, or by the engine, runner and plug-in at once) never overwrite each other:
// the later ones get "_2", "_3" ... before ".txt". An empty Folder is the current folder. Returns the
// path written, or empty text when no file could be written. Never throws.
std::string WriteErrorReportInFolder(std::string_view Folder, std::string_view Message,
                                     std::chrono::system_clock::time_point Time) noexcept;

// The maker's and product's folder names of the per-user folders: reports go to the application-data
// folder, Torvane, Ruleguard.
inline constexpr std::string_view kMakerFolderName = "Torvane";
inline constexpr std::string_view kProductFolderName = "Ruleguard";

// What the engine's worker and the plug-in do when an exception escapes: make sure the per-user folders
// exist (PrepareUserFolders), then write the report as a new file in UserDataFolder, named for the
// current time. When that folder is unknown or cannot be made, the report goes to the temporary folder
// rather than being lost. Returns the path written, empty when none could be. Never throws.
std::string WriteUserErrorReport(std::string_view Message) noexcept;

} // namespace rux

// The options file: an INI file of the sections General, Reports and Display, one key per field of
// TRuxOptions, and RUXVersion for the version that wrote it. Reading takes every key on its own: a key
// that is missing or holds a value its field cannot take gives that field's default (the latter is
// reported), and nothing else is lost. Storing loads the file whole and writes every key into it, so
// that keys of other versions, comments and sections of their own survive.
#pragma once

#include <string>
#include <vector>

#include "plugin/ide_builds.h"
#include "plugin/rux_options.h"

namespace rux {

// Where a field's value came from.
enum class TOptionOrigin : std::uint8_t {
    ooDefault, // the key is not in the file
    ooFile,    // the file's value
    ooInvalid, // the file's value could not be taken: the default stands
};

struct TOptionsReadReport {
    // The file's RUXVersion; HasVersion false when the key is missing.
    std::string StoredVersion;
    bool HasVersion = false;
    // Sections were switched on for a file of an older version.
    bool Migrated = false;
    // By the index of OptionKeys(): where each value came from, and whether the migration changed it.
    std::vector<TOptionOrigin> Origins;
    std::vector<bool> ChangedByMigration;
    // One text for each value that could not be taken: "[Reports] ConventionReportSections: "" is not a
    // 64-bit integer; the default is used".
    std::vector<std::string> Problems;
};

// Reads Options from the file at Path, every key on its own, each with its default from Defaults; then
// switches on the sections that are new since the file's version. Raises EFileError or EEncodingError,
// with Options unchanged, when the file cannot be read at all.
TOptionsReadReport ReadOptions(const std::string& Path, TRuxOptions& Options, const TRuxOptions& Defaults);

// Writes every key of Options, and RUXVersion with this version, into the file at Path (loaded first
// when it exists). Raises EIniValueError, writing nothing, when a text holds a line break, and
// EFileError when the file cannot be written; the folder must exist.
void StoreOptions(const std::string& Path, const TRuxOptions& Options);

// The user's application-data folder of the maker and product, with a trailing separator, without
// creating it: "$XDG_DATA_HOME/Torvane/Ruleguard/"; empty when the system names no such folder.
std::string OptionsFolder();
// The build's options file in that folder; the bare file name when the folder is unknown.
std::string OptionsFilePath(const TIdeBuild& Build);

} // namespace rux

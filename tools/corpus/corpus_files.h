// Which files of a folder the corpus runner analyses: the source units (by extension, optionally only
// those whose text holds a marker), the project files, and for each unit the project that lists it, so
// that the unit is read with the defines and search path that its project sets.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

struct TFileSelection {
    // Lower-case extensions with their dot (".pas").
    std::vector<std::string> Extensions;
    // Alternatives separated by "|"; a file is taken when its first 64 KiB hold one of them, ignoring
    // case, where a blank stands for any run of blanks and tabs, also none ("mode delphi" finds
    // "{$MODE  Delphi}"). Empty: every file.
    std::string Marker;
    // Files whose path holds one of these texts are left out.
    std::vector<std::string> Excluded;
    // When > 0 and more files qualify: this many, spread evenly over the sorted list.
    std::size_t Sample = 0;
};

// The files below the roots (a root may also be a file) that the selection takes, sorted by path.
// Hidden folders (".git") are not entered and symbolic links are not followed.
std::vector<std::string> CollectFiles(const std::vector<std::string>& Roots, const TFileSelection& Selection);

// Whether Text holds one of the alternatives of Marker (see TFileSelection::Marker).
bool HoldsMarker(std::string_view Text, std::string_view Marker);

// For each source file that one of the projects lists (its main source and every DCCReference), the
// project to read it with: of several, the one written by the newest IDE (ProjectVersion), then the
// first by path. Keys are lexically normal absolute paths in lower case.
std::map<std::string, std::string> ProjectsOfUnits(const std::vector<std::string>& Projects);

// The key of ProjectsOfUnits for a file's path.
std::string UnitKey(const std::string& Path);

// The whole file, or an empty text when it cannot be read: the runner then simply finds nothing in it.
std::string ReadFileOrEmpty(const std::string& Path);

} // namespace rux

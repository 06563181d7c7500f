// Bringing the section sets of an options file written by an older version up to date: each version
// switched on the checks that were new since the version that wrote the file. Sections are only ever
// switched on, never off; memory and form-control sections are never touched.
#pragma once

#include <string_view>

#include "plugin/rux_options.h"

namespace rux {

// Switches on the sections that are new since StoredVersion (the file's RUXVersion, empty when it has
// none). Only the first four characters of a version of at least three are compared, exactly, with the
// known versions ("9.0.", "9.1.", "9.9.", "9.10"); a version of one or two characters, and any other
// (such as this version's own), changes nothing. Returns whether a row applied.
bool MigrateSectionSets(std::string_view StoredVersion, TRuxOptions& Options);

} // namespace rux

// Reading a source or include file into its raw lines, the way every source file of a run is read:
// at most three attempts 30 ms apart, decoded by its byte-order mark (ANSI without one).
#pragma once

#include <string>

#include "engine/run/modules/source_text.h"

namespace rux {

// The file's lines and the encoding they were read in. A file that cannot be read raises EFileError;
// bytes that its encoding cannot decode raise EOwnHandledError with "An encoding error occurred in
// <path>. Please check the file for any invalid characters."
TSourceText ReadSourceText(const std::string& Path);

} // namespace rux

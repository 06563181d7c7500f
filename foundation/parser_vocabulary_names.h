#pragma once

#include <string_view>

#include "foundation/parser_vocabulary.h"

namespace rux {

// The source names of vocabulary values ("ktArrayStat", "ikFunc"), as data tables and debug texts
// write them. Values out of range give an empty view.
std::string_view KindOfTypeName(TPascalKindOfType Kind);
std::string_view IdKindName(TPascalIdKind Kind);

// The kind of type named Name, or -1 when no value carries that name.
int KindOfTypeOrdinal(std::string_view Name);
// The identifier kind named Name, or -1 when no value carries that name.
int IdKindOrdinal(std::string_view Name);

} // namespace rux

// The engine's code parser behind module examination: each source module gets a TCodeParser over its
// own uses lists, interface declarations and the run's structure record.
#pragma once

#include "engine/run/modules/module_parser.h"

namespace rux {

TModuleParserFactory CodeParserFactory();

} // namespace rux

// The name keys that member lists have held, for the whole process: a member look-up of any other key
// finds nothing in any type, its ancestors or its helpers, and ends at once. Most names in code are no
// member names (locals, routines, types, units), and their look-up through a class, its ancestors and
// its helpers is the one this spares.
#pragma once

#include <cstdint>

namespace rux {

// Called for every element that enters a member list, and for a listed element's new name key.
void NoteMemberNameKey(int32_t NameKey);

// False when no member list has ever held an element with the name key. The answer may be true for keys
// that no member has (keys share places, and the runs of one process share the record), never false for
// one that a member has.
bool MayBeMemberNameKey(int32_t NameKey);

} // namespace rux

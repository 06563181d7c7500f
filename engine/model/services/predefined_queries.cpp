// The fallback of the predefined queries has no element pools.
#include "engine/model/services/predefined_queries.h"

#include "foundation/exceptions.h"

namespace rux {

TPascalFieldInstance* TPredefinedQueries::TakePooledFieldInstance(std::string_view, TLoc,
                                                                  TElementFlags) const {
    throw EInternalError("No element pools are set up for field instances");
}

TPascalPropertyInstance* TPredefinedQueries::TakePooledPropertyInstance(std::string_view, TLoc,
                                                                        TElementFlags) const {
    throw EInternalError("No element pools are set up for property instances");
}

} // namespace rux

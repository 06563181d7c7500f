// The fallback of the predefined queries has no element pools.
#include "engine/model/services/predefined_queries.h"

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/record_layout.h"
#include "foundation/exceptions.h"

namespace rux {

int32_t TPredefinedQueries::PredefinedTypeAlign(const TPascalType* Type) const {
    if (!Type) return 0;
    // A record type that fails the IsExactlyType test is not laid out here and takes the size rule
    // below.
    if (Type->IsRecord() && Type->IsExactlyType()) {
        TRecordLayout layout;
        // A layout that fails gives 0, "not known", rather than whatever Align was reached.
        return LayOutRecord(*Type, layout) ? layout.Align : 0;
    }
    // PredefinedTypeSize is virtual, so a service that overrides only the size gets its alignments
    // from that size.
    return NaturalAlignment(PredefinedTypeSize(Type));
}

TPascalFieldInstance* TPredefinedQueries::TakePooledFieldInstance(std::string_view, TLoc,
                                                                  TElementFlags) const {
    // Throws instead of returning nil, so a run without pools stops here.
    throw EInternalError("No element pools are set up for field instances");
}

TPascalPropertyInstance* TPredefinedQueries::TakePooledPropertyInstance(std::string_view, TLoc,
                                                                        TElementFlags) const {
    throw EInternalError("No element pools are set up for property instances");
}

} // namespace rux

#include "engine/parser/parser_host_services.h"

namespace rux {

namespace {
// Without a run nothing tells when the identifier lists are replaced, so no index is kept.
class TNoRunServices : public TParserHostServices {
public:
    TIdListIndexes* ListIndexes() override { return nullptr; }
};
TNoRunServices gNoRunServices;
} // namespace

TServiceSlot<TParserHostServices>& ParserHostServicesSlot() {
    static TServiceSlot<TParserHostServices> slot{gNoRunServices};
    return slot;
}

} // namespace rux

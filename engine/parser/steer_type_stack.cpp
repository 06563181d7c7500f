/*
 * Removes or overwrites the newest steering type, testing for an empty vector first because back()
 * needs an element.
 */
#include "engine/parser/steer_type_stack.h"

namespace rux {

TSteerTypeItem TSteerTypeStack::Pop() {
    if (FItems.empty()) return {};
    TSteerTypeItem top = FItems.back();
    FItems.pop_back();
    return top;
}

void TSteerTypeStack::Poke(const TSteerTypeItem& Item) {
    if (!FItems.empty()) FItems.back() = Item;
}

} // namespace rux

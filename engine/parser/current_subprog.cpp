/*
 * Looks up the symbol named result and, if it is a base element, gives it the passed type;
 * otherwise nothing changes.
 */
#include "engine/parser/current_subprog.h"

#include "engine/model/elements/abs_element.h"
#include "engine/parser/symbol_finder.h"
#include "foundation/string_table.h"

namespace rux {

void TCurrentSubProg::SetTypeForResult(TPascalType* Typ, TSymbolFinder& SymbolFinder) {
    bool isSelf = false;
    TAbsElement* e = SymbolFinder.FindSymbol(KeyOfName("result"), isSelf);
    if (e && e->IsAbsBaseElementType()) static_cast<TAbsBaseElement*>(e)->SetPasType(Typ);
}

} // namespace rux

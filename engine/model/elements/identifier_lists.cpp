/*
 * Creates and frees the identifier lists through one helper that fixes their order. A list missing
 * from its table would be neither created by Initialize nor freed by Finalize.
 */
#include "engine/model/elements/identifier_lists.h"

namespace rux {

namespace {

// The lists in field order.
template <typename Fn> void ForEachList(TIdentifierLists& L, Fn&& F) {
    for (std::unique_ptr<TIdList>* p : {&L.ConstructorsList, &L.ConstsList,         &L.DestructorsList,
                                        &L.DfmObjectsList,   &L.FieldInstancesList, &L.FieldsList,
                                        &L.FuncsList,        &L.LabelsList,         &L.ModuleBlocksList,
                                        &L.ModulesList,      &L.OperatorsList,      &L.ParamsList,
                                        &L.ProcsList,        &L.PropsList,          &L.PropertyInstancesList,
                                        &L.StrucFuncsList,   &L.StrucProcsList,     &L.TypesList,
                                        &L.VarsList,         &L.ThirdPartyIds})
        F(*p);
}

} // namespace

void TIdentifierLists::Initialize() {
    // A repeated call replaces every list and frees the old ones, so pointers to them must not be
    // kept.
    ForEachList(*this, [](std::unique_ptr<TIdList>& l) { l = std::make_unique<TIdList>(); });
}

void TIdentifierLists::Finalize() {
    // Must have room for every entry of the table in ForEachList; the filling loop does not check.
    std::unique_ptr<TIdList>* lists[20];
    int n = 0;
    ForEachList(*this, [&](std::unique_ptr<TIdList>& l) { lists[n++] = &l; });
    for (int i = n - 1; i >= 0; --i)
        lists[i]->reset();
}

} // namespace rux

// TIdentifierLists: the twenty identifier lists of a run, one per category of element. The builder of
// predefined identifiers and the parser enter every element of the run in the list of its kind.
#pragma once

#include <memory>

#include "engine/model/elements/id_list.h"

namespace rux {

struct TIdentifierLists {
    std::unique_ptr<TIdList> ConstructorsList;
    std::unique_ptr<TIdList> ConstsList;
    std::unique_ptr<TIdList> DestructorsList;
    std::unique_ptr<TIdList> DfmObjectsList;
    std::unique_ptr<TIdList> FieldInstancesList;
    std::unique_ptr<TIdList> FieldsList;
    std::unique_ptr<TIdList> FuncsList;
    std::unique_ptr<TIdList> LabelsList;
    std::unique_ptr<TIdList> ModuleBlocksList;
    std::unique_ptr<TIdList> ModulesList;
    std::unique_ptr<TIdList> OperatorsList;
    std::unique_ptr<TIdList> ParamsList;
    std::unique_ptr<TIdList> ProcsList;
    std::unique_ptr<TIdList> PropsList;
    std::unique_ptr<TIdList> PropertyInstancesList;
    std::unique_ptr<TIdList> StrucFuncsList;
    std::unique_ptr<TIdList> StrucProcsList;
    std::unique_ptr<TIdList> TypesList;
    std::unique_ptr<TIdList> VarsList;
    std::unique_ptr<TIdList> ThirdPartyIds;

    // Creates the twenty lists, in field order.
    void Initialize();
    // Frees the lists in reverse order; absent ones are skipped, so a second call does nothing.
    void Finalize();
    // Whether the lists exist (between Initialize and Finalize).
    bool Initialized() const { return ConstructorsList != nullptr; }
};

} // namespace rux

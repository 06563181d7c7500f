#include "engine/model/elements/routine_values.h"

#include <algorithm>

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/typed_element.h"
#include "engine/model/references/ref_list.h"

namespace rux {

namespace {

bool IsArrayKind(TPascalKindOfType K) {
    return K == TPascalKindOfType::ktArrayStat || K == TPascalKindOfType::ktArrayDyn;
}

} // namespace

bool HoldsRoutines(const TAbsElement* E) {
    // Assigned to under the name of its function, inside it (F[I] := Routine): the function's result.
    if (E && E->IsAnyFunction()) E = static_cast<const TPascalFunction*>(E)->ResultVar();
    if (!E || !E->IsAnyVariableKind()) return false;
    if (E->TypeKind() == TPascalKindOfType::ktProcedure) return true;
    if (!E->IsArray()) return false;
    // An array's element kind is its base type's; nested arrays are followed a few levels down. A
    // function's result has no base type of its own: its declared type has it.
    const auto* typed = static_cast<const TAbsTypedElement*>(E);
    TPascalKindOfType kind = typed->BaseTypeKind();
    const TPascalType* element = typed->BaseType();
    if (kind == TPascalKindOfType::ktUnknown && !element && typed->PasType()) {
        kind = typed->PasType()->BaseTypeKind();
        element = typed->PasType()->BaseType();
    }
    for (int depth = 0; depth < 8 && IsArrayKind(kind) && element; ++depth) {
        kind = element->BaseTypeKind();
        element = element->BaseType();
    }
    return kind == TPascalKindOfType::ktProcedure;
}

bool TakesRoutineAsValue(const TRef& R) {
    if (R.IsAfterAt()) return true;
    if (R.IsAssignSource() && (HoldsRoutines(R.Tag4) || (R.Tag4 && R.Tag4->IsTypedConst()))) return true;
    // An argument: Tag3 is the formal parameter that receives it.
    return (R.Has(TKindType::kfValParam) || R.Has(TKindType::kfConstParam)) && HoldsRoutines(R.Tag3);
}

bool RoutineTakenAsValue(const TAbsSubprog* S) {
    const TRefList* refs = S ? S->RefsOrNil() : nullptr;
    return refs &&
           std::any_of(refs->begin(), refs->end(), [](const TRef& r) { return TakesRoutineAsValue(r); });
}

} // namespace rux

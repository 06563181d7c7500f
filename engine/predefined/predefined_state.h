// The process-wide references to predefined elements of the current run (besides the root class and
// root interface, which the code model keeps, and IntrinsicRoutineVars): the name-key table from which
// every symbol table starts, the intrinsic type variables, the generic placeholder "T" and the declared
// TControl type. Other parts compare elements with them by identity, never by name.
#pragma once

#include <array>
#include <cstdint>

#include "engine/predefined/intrinsic_type_lists.h"
#include "foundation/compiler_version.h"
#include "foundation/dyn_pointer_array.h"

namespace rux {

class TPascalType;

// Slot K holds the last top-level predefined element whose name key is K, or nil; Count is the highest
// key set plus one. Does not own the elements. Created at first use with 1024 slots, growing by 1024.
TDynPointerArray& PredefinedIdsByNameKey();

// The run's intrinsic type element of a built-in type name, or nil when the target has no such type.
TPascalType* IntrinsicTypeVar(TIntrinsicType T);
void SetIntrinsicTypeVar(TIntrinsicType T, TPascalType* Element);

// The predefined type "T" that stands for every generic parameter of a predefined generic type.
TPascalType* GenericPlaceholderT();
void SetGenericPlaceholderT(TPascalType* T);

// The type named TControl that the parser met in the run's sources, or nil.
TPascalType* DeclaredTControlType();
void SetDeclaredTControlType(TPascalType* T);
// The types named TList and TStringList that the parser met in the unit Classes (or System.Classes).
TPascalType* ListBaseType();
void SetListBaseType(TPascalType* T);
TPascalType* StringListBaseType();
void SetStringListBaseType(TPascalType* T);

// The target whose predefined identifiers were built last (D12Win64 before any build).
TCompilerVersion PredefinedTarget();
void SetPredefinedTarget(TCompilerVersion Target);

// Empties every reference above, the root class and root interface and IntrinsicRoutineVars, and the
// name-key table. Called when the pools are set up and released, at the start of every build and by
// ClearPredefinedTypes, so that nothing of an earlier run is ever seen by a later one.
void ClearPredefinedReferences();

// Installs, in the code model's service slot, the answers that the element classes ask of this layer
// (predefined type of a kind, type sizes, pooled instances).
void InstallPredefinedQueries();

} // namespace rux

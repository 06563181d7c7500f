// Class-hierarchy and overload queries that the parser needs while it resolves names and records
// references (the checks use them too, from here): whether two elements belong to one class hierarchy,
// and which overloads of a subprogram fit a call.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace rux {

class TAbsElement;
class TAbsSubprog;
class TPascalType;

// The ancestor of T whose own ancestor is the root class; T itself when T's ancestor is the root class,
// when T has none or when its chain never reaches the root class; the root class for the root class.
const TPascalType* RootAncestorOf(const TPascalType* T);
// The bottom types of both elements lie in one class hierarchy.
bool InSameClassHierarchy(const TAbsElement* E, const TAbsElement* Other);
// How many steps up from class From its ancestor To lies (0: the same class, aliases seen through);
// kNotAnAncestor when From's line of ancestors, all declared, reaches the root class without To, which is
// declared too; kUnknownAncestry otherwise (a class of a unit that was not found on the way).
inline constexpr int kNotAnAncestor = -1;
inline constexpr int kUnknownAncestry = -2;
int AncestorDistance(const TPascalType* From, const TPascalType* To);
// Appends the overloads of Sub other than Sub (same name, Sub's owner or one of its ancestors, the
// generic argument count) whose parameters fit NumCallParams arguments, leaving out an ancestor's overload
// that Sub or another of them declares again with the same parameters, in list order: the list of
// Sub's class, then the complementary function or procedure list. Looked up by name key, not by walking
// the lists, when the run keeps list indexes. NumCallParams kAnyCallParamCount takes every count.
inline constexpr int32_t kAnyCallParamCount = -1;
void CollectOverloadsForCall(const TAbsSubprog* Sub, int32_t NumCallParams, int32_t NumGenericArgs,
                             std::vector<TAbsSubprog*>& List);
// The item that the default property of a list or dictionary of the run-time library gives (TList<T>,
// TObjectList<T>, TDictionary<K, V>, TObjectDictionary<K, V>) named Generic with type arguments Args: its
// last type argument. Nil for any other name or number of arguments.
TPascalType* CollectionItemType(std::string_view Generic, const std::vector<TPascalType*>& Args);
// Sub overrides a method of an ancestor that is overloaded (TAbsElement::IsOverriddenOverloaded, looked
// up by name key when the run keeps list indexes).
bool OverridesOverloadedMethod(const TAbsSubprog* Sub);

} // namespace rux

// Overriding methods and namesakes down the class hierarchy (unit PMethodQueries), beside the class
// relations of the code model (element_relations.h) and the parser (class_queries.h).
#pragma once

#include <cstdint>
#include <vector>

namespace rux {

class TAbsBaseElement;
class TAbsElement;
class TAbsSubprog;
class TIdList;

// Base is virtual or overriding, and M overrides (for Borland Pascal 7: re-declares as virtual).
bool OverridesMethod(const TAbsSubprog* M, const TAbsSubprog* Base);
// Appends the methods of MethodList that override Method in its class or a descendant (same name, other
// owner); nothing when Method's owner is not a class.
void CollectOverridingMethods(const TAbsSubprog* Method, const TIdList& MethodList,
                              std::vector<TAbsSubprog*>& List);
bool HasOverridingMethod(const TAbsSubprog* Method, const TIdList& MethodList);
// The method handles an event of a form or control: its owner is exactly a type that is the class
// TForm or descends from it, and the method is referenced from a form file or its first parameter is
// named Sender; or its owner is TControl or descends from it (not from TForm) and its first parameter is
// named Sender.
bool IsFormOrControlEventHandler(const TAbsSubprog* Method);
// E has Member's name and its Owner is a proper descendant of Member's Owner.
bool IsDescendantNamesake(const TAbsBaseElement* Member, const TAbsElement* E);
// Appends, in list order from index From (-1 means 0), the elements of IdList with Member's name whose
// owner is a proper descendant of Member's owner.
void FindNamesakesInDescendants(const TAbsBaseElement* Member, std::vector<TAbsElement*>& List,
                                const TIdList& IdList, std::int32_t From);

} // namespace rux

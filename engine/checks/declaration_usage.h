// Whether a declaration that nothing references still counts as needed (unit PDeclUsage): referenced
// from a form, a message handler, implementing or overriding something, a parameter whose routine
// cannot do without it, and the like. The never-used check (REDU1) asks it through the flow queries.
#pragma once

namespace rux {

class TAbsElement;
class TDfmObject;
class TIdList;
class TPascalType;
struct TIdentifierLists;

bool DeclarationCountsAsUsed(const TAbsElement* E);
// E is a member of a type whose form is inherited, and redeclares a member of an ancestor form's type
// that the ancestor form references.
bool RedeclaresInheritedFormMember(const TAbsElement* E, const TIdentifierLists& AllIds);
// The first form object of the list that is a form, lies in T's module and has T's type name.
bool FindFormOfType(const TPascalType* T, const TIdList& DfmObjectsList, const TDfmObject*& Form);

} // namespace rux

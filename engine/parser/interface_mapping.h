// Which member of an implemented interface a method or property of a class stands for. The parser links
// them when it reads the class; the checks read the links (a method that implements an interface method
// is used even when nothing calls it directly).
#pragma once

namespace rux {

class TAbsSubprog;
class TIdList;
class TPascalProperty;
class TPascalType;

// For a method function (exactly TPascalStrucFunction) the first function of FuncList, for a method
// procedure the first procedure of ProcList, that an interface of ClassType owns (interfaces in their
// order) and whose signature equals Method's; nil when none or for any other kind of method.
TAbsSubprog* ResolveInterfaceMethodMapping(const TAbsSubprog* Method, const TPascalType* ClassType,
                                           const TIdList& FuncList, const TIdList& ProcList);
// The first property of PropList with Prop's name that an interface of ClassType owns (interfaces in
// their order); nil when none.
TPascalProperty* ResolveInterfacePropertyMapping(const TPascalProperty* Prop, const TPascalType* ClassType,
                                                 const TIdList& PropList);

} // namespace rux

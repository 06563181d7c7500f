// The checks that the element pass decides itself, without a predicate of their own kind of element:
// interfaced public members not used outside their unit (WARN2), members that redeclare an ancestor's
// member (WARN55), arguments of FreeAndNil that are no objects (WARN56), and members named like their
// class (CONV21).
#pragma once

namespace rux {

class TAbsElement;

bool WARN2_PublicNotUsedOutside(const TAbsElement* E);
bool WARN55_RedeclaresAncestorMember(const TAbsElement* E);
bool WARN56_FreeAndNilNotObject(const TAbsElement* E);
bool CONV21_MemberNamedLikeClass(const TAbsElement* E);

} // namespace rux

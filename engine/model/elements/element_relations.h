// Queries over the class hierarchy, overloads and scopes that need nothing but the element model: the
// element classes themselves use them (member lookup, accessibility, overriding) and the checks use
// them on top. Every walk along Owner or SubProgOwner links is bounded, so cyclic links in broken code
// end the walk instead of looping.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/model/elements/element_flags.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsBaseElement;
class TAbsElement;
class TAbsSubprog;
class TAbsTypedElement;
class TIdList;
class TPascalType;
struct TIdentifierLists;

// The identifier kind of an element by its exact class: functions ikFunc, procedures ikProc,
// constructor, destructor, operator; ikUnknown for every other class.
TPascalIdKind IdKindOfElement(const TAbsElement* E);

// Ancestor lies on T's chain of Owner links, T itself excluded.
bool DescendsFrom(const TAbsElement* Ancestor, const TAbsElement* T);
bool DescendsFromOrIs(const TAbsElement* Ancestor, const TAbsElement* T);
// Appends T, then each Owner in turn.
void CollectAncestorChain(TAbsTypedElement* T, std::vector<TAbsTypedElement*>& List);
// Appends the class or object types of TypeList whose Owner is T.
void CollectDirectDescendants(const TPascalType* T, const TIdList& TypeList, std::vector<TPascalType*>& List);
// T or one of its ancestors has one of the name keys.
bool TypeOrAncestorHasNameKey(const TAbsTypedElement* T, std::span<const int32_t> Keys);
// A variable-like element of kind ktClass or ktObject.
bool IsObjectTypedVariable(const TAbsElement* E);

// A is nested less deeply (fewer SubProgOwner links above it) than B.
bool IsShallowerLocalSub(const TAbsBaseElement* A, const TAbsBaseElement* B);

// "System", "Interfaced", "Global", "Local", else "Unknown scope".
std::string ScopeFlagText(TElementFlags Flag);
// "Private", "Strict Private" ... "Public/Published"; empty for any other flag.
std::string ClassScopeText(TElementFlags Flag);

// N call arguments fit the subprogram's parameters (the default parameters may be left out).
bool CallParamCountFits(const TAbsSubprog* Sub, int32_t NumCallParams);
// The identifier list of Ids that holds the subprograms of E's exact class (procedures, functions,
// methods, constructors, destructors, operators); nil for every other class.
const TIdList* ListOfSubprogClass(const TAbsElement* E, const TIdentifierLists& Ids);
// The same for a method of a class, record or object (a method procedure or function, a constructor, a
// destructor): the list that holds the methods able to override it; nil for other subprograms.
const TIdList* ListOfMethodClass(const TAbsElement* E, const TIdentifierLists& Ids);
// The identifier list of the run that holds subprograms of Sub's exact class, and the complementary
// list where there is one (procedures for functions and the other way round); nil without a run.
void ListsOfSubprogClass(const TAbsSubprog* Sub, const TIdList*& Own, const TIdList*& Complement);
// Same-named elements with the same owner from the list of Sub's kind, then from the complementary
// function or procedure list.
void CollectOverloadCandidates(const TAbsSubprog* Sub, std::vector<TAbsSubprog*>& List);
// T, a type as generic Parent's declaration names it, as its direct descendant (or implementer) Child
// sees it: one of Parent's type parameters is the argument Child's declaration gave it (TDict<K, V> =
// class(TMap<K, V>) reads TMap's second parameter as V); any other type is itself.
TPascalType* TypeSeenFromChild(TPascalType* T, const TPascalType* Parent, const TPascalType* Child);
// The same along the ancestor chain from Descendant up to Ancestor, one step at a time; T itself where
// Ancestor is not on that chain.
TPascalType* TypeSeenFromDescendant(TPascalType* T, const TPascalType* Ancestor,
                                    const TPascalType* Descendant);
// The same number of parameters with pairwise the same type and parameter kind, whatever their names;
// where B is a method of a generic ancestor of A's class, B's types are read as A's class sees them.
bool SameParameterList(const TAbsSubprog* A, const TAbsSubprog* B);
// A same-named abstract method of Method's class or an ancestor, with the same generic parameter count
// and parameter list, is in MethodList; Found is the last element examined.
bool HasAbstractAncestorMethod(const TAbsSubprog* Method, const TIdList& MethodList, TAbsSubprog*& Found);
// The same for any virtual, dynamic, overriding or abstract method of an ancestor class that Method
// overrides: the one its calls dispatch from.
bool HasOverriddenAncestorMethod(const TAbsSubprog* Method, const TIdList& MethodList, TAbsSubprog*& Found);
// Exactly one type of TypeList implements the interface type.
bool SingleImplementingType(const TPascalType* IntfType, const TIdList& TypeList, TPascalType*& Impl);
// With exactly one implementer of the member's interface, that type's same-named subprogram member.
bool FindSingleImplementerMember(const TAbsBaseElement* Member, TAbsSubprog*& Sub);
// E has Member's name and its Owner is a proper ancestor of Member's Owner.
bool IsAncestorNamesake(const TAbsBaseElement* Member, const TAbsElement* E);
// Appends the same-named elements of IdList (indexes 0 .. UpTo, -1 the last) whose Owner is a proper
// ancestor of Member's Owner.
void FindNamesakesInAncestors(const TAbsBaseElement* Member, std::vector<TAbsElement*>& List,
                              const TIdList& IdList, int32_t UpTo);
// The lists in which an overriding method looks for the methods it overrides: the constructors for a
// constructor, the destructors for a destructor, the method procedures and functions for another
// method; nil entries where there is none.
std::array<const TIdList*, 2> OverriddenNamesakeLists(const TAbsElement* E, const TIdentifierLists& AllIds);
// The first type of TypeList, from FromIndex on, whose members hold Member's name; that member.
TAbsBaseElement* FindMemberInAncestorList(const TAbsBaseElement* Member,
                                          std::span<TAbsTypedElement* const> TypeList, int32_t FromIndex,
                                          TPascalType*& Type);

// Whether the run's target is Borland Pascal 7, and whether it lies above a compiler ordinal.
bool IsBP7Target();
bool IsCompilerAbove(int Ordinal);

} // namespace rux

// The post-parse passes of a run (TCodeHandler::AfterParsing): they complete what the parser could only
// record in one place (uses of members through class references, reads that reach overriding methods,
// references of field and property instances), drop what suppressed lines hide, and remove from the
// identifier lists every element that is not to be reported. Each pass works on the identifier lists
// of the run; the run manager calls them in their fixed order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_case.h"

namespace rux {

class TAbsElement;
class TCodeStructures;
struct TIdentifierLists;

// Predefined elements by name (ignoring case), for the reports that list what a project uses of them.
struct TNameLessFolded {
    bool operator()(const std::string& A, const std::string& B) const { return CompareTextFolded(A, B) < 0; }
};
using TPredefinedIdentifiers = std::map<std::string, TAbsElement*, TNameLessFolded>;

// Every declared, interfaced element of the declaring lists whose module lies outside MainFileDir (with
// AlsoSubFolders, outside it and its subfolders) goes to ThirdPartyIds; so does one without a module.
void CollectThirdPartyIds(TIdentifierLists& Ids, std::string_view MainFileDir, bool AlsoSubFolders);

// A member used through a class reference shares those reads and sets with its namesakes in descendant
// classes (not with their strict private ones, nor with private ones declared in another module).
void ShareClassReferenceRefs(TIdentifierLists& Ids);

// The namesakes in descendant classes of a member used through a class reference are possibly used.
void MarkDescendantNamesakesUsed(TIdentifierLists& Ids);

// A read of a virtual method from inside another method of its class reaches the overriding methods too;
// abstract methods then lose their references.
void ShareOverrideReads(TIdentifierLists& Ids);

// Entries of the inconsistent-case list on lines that silence that report are removed.
void DropSuppressedCaseEntries(TCodeStructures& Structures);

// The overriding Execute of a class that descends from TThread is possibly used.
void MarkThreadExecuteUsed(TIdentifierLists& Ids);

// Methods that override a virtual method, in ancestor or descendant classes, are possibly used.
void MarkOverridingNamesakesUsed(TIdentifierLists& Ids);

// The methods of a class that names an interface whose declaration was not found (a unit outside the
// search path) may implement it, and are then called through it: they are possibly used.
void MarkUnknownInterfaceImplementersUsed(TIdentifierLists& Ids);

// Ambiguous unit references: with SuppressedLines those on silenced lines or naming a unit list that ends
// in "," are dropped; entries without a module always.
void DropSuppressedAmbiguousUnitRefs(TCodeStructures& Structures, bool SuppressedLines);

// Whether an element stays in the identifier lists for the reports.
bool AcceptedId(const TAbsElement* E, bool ShowLocalIds, bool SuppressedLines);

// Removes the rejected elements from the lists (ThirdPartyIds excepted); rejected predefined elements,
// other than parameters, fields, module blocks and the generic placeholder, go to Predefined in the
// order met (Predefined is emptied first).
void FilterAcceptedIds(TIdentifierLists& Ids, bool ShowLocalIds, bool SuppressedLines,
                       std::vector<TAbsElement*>& Predefined);

// The elements by name, ignoring case; of namesakes the first one stays. Names are read as they stand
// when called, so the elements must still be alive.
TPredefinedIdentifiers PredefinedIdentifiersByName(const std::vector<TAbsElement*>& Elements);

// Parameters of interface methods are not reported.
void DropInterfaceParams(TIdentifierLists& Ids);

// The references of field and property instances are recorded on the variables they belong to, up the
// chain of owners.
void PropagateInstanceRefs(TIdentifierLists& Ids);

// Copies of generic types for their type arguments and the members of such copies leave the lists;
// the uses of each copy are recorded on its template, the declaration that the source holds.
void FoldGenericInstanceCopies(TIdentifierLists& Ids);

// An assignment whose target was recorded after a read at the same place is put back in order; then
// every reference's IndexInList is its position.
void OrderAssignmentRefs(TIdentifierLists& Ids);

// Every type with generic parameters takes the name key of its full name, its parameters by name
// ("tlist<t>" for TList<T>, where the parser keyed it by their number, "tlist<1>"): generic types of one
// name and count but other parameter names are told apart from here on.
void RekeyGenericTypes(TIdentifierLists& Ids);

// Subprograms of generic instances (their own generic arguments or an owner's) are not reported.
void RemoveGenericInstances(TIdentifierLists& Ids);

// Locations of four finding lists on lines suppressed for all reports are removed.
void DropSuppressedLocations(TCodeStructures& Structures);

} // namespace rux

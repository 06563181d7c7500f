/*
 * Holds the process-wide pointer to the running analysis and builds and tears down the object
 * behind it. The constructor creates most of the lists and the expression manager, then installs
 * the element classes' facts; the destructor puts the former facts back. Construction does not
 * publish the instance: SetAnalysisGlobals does that in a separate step.
 */
#include "engine/model/analysis_globals.h"

#include <atomic>

#include "engine/model/elements/element_class_facts.h"
#include "engine/model/expressions/expr_manager.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

std::atomic<TAnalysisGlobals*> GAnalysisGlobals{nullptr};

} // namespace

TAnalysisGlobals* AnalysisGlobals() {
    return GAnalysisGlobals.load(std::memory_order_acquire);
}

void SetAnalysisGlobals(TAnalysisGlobals* Globals) {
    GAnalysisGlobals.store(Globals, std::memory_order_release);
}

TAnalysisGlobals::TAnalysisGlobals() {
    FAllIds.Initialize();
    // Unsorted while the modules add to it (in line order, most at the end); sorted once after parsing.
    FDuplicateLines = NewAutoStringList(TDuplicates::dupIgnore, false);
    FExcludedReportDirs = NewAutoStringList();
    FExcludedSearchDirs = NewAutoStringList();
    FExprManager = TExprManager::Create();
    FNewUnitAliases = NewAutoStringList();
    FOldUnitAliases = NewAutoStringList();
    FOrderParsed = NewAutoStringList();
    FStringsFound = NewAutoStringList(TDuplicates::dupIgnore, true);
    FStringsNotFound = NewAutoStringList(TDuplicates::dupIgnore, true);
    // Install hands back the facts it replaces; the destructor needs them to restore the slot.
    FPrevElementFacts = ElementFactsSlot().Install(&ElementClassFacts());
}

TAnalysisGlobals::~TAnalysisGlobals() {
    // The identifier lists go first; the rest is released with the members.
    FAllIds.Finalize();
    ElementFactsSlot().Install(FPrevElementFacts);
    if (AnalysisGlobals() == this) SetAnalysisGlobals(nullptr);
}

std::string TAnalysisGlobals::ResolveUnitAlias(std::string_view UnitName) const {
    if (!FOldUnitAliases || !FNewUnitAliases) return std::string(UnitName);
    const std::string lower = AsciiLowerCase(UnitName);
    // The two lists are parallel: old name i maps to new name i. Only the input is lower-cased, so
    // old names must be stored in lower case to match.
    for (int32_t i = 0; i < FOldUnitAliases->Count() && i < FNewUnitAliases->Count(); ++i)
        if (FOldUnitAliases->Get(i) == lower) return FNewUnitAliases->Get(i);
    return std::string(UnitName);
}

} // namespace rux

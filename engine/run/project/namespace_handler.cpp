/*
 * Answers whether a name is one of the known unit scopes and lists the names under which a used
 * unit may be found. The scope lists filled through the header's accessors are read here, and a
 * search replaces the candidate list that PossibleNames exposes. The module lookup handed in by
 * the owner decides whether a search can stop early because the unit is already a module of the
 * run.
 */
#include "engine/run/project/namespace_handler.h"

#include <algorithm>

#include "foundation/ascii_case.h"

namespace rux {
namespace {

bool ContainsIgnoringCase(const std::vector<std::string>& list, std::string_view s) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return SameTextAscii(e, s); });
}

std::string Join(const std::vector<std::string>& list) {
    std::string r;
    for (const std::string& e : list) {
        if (!r.empty()) r += ';';
        r += e;
    }
    return r;
}

} // namespace

std::string TNamespaceHandler::OptionsNamespacesAsString() const {
    return Join(FOptionsNamespaces);
}
std::string TNamespaceHandler::ProjectDefaultNamespacesAsString() const {
    return Join(FProjectDefaultNamespaces);
}

bool TNamespaceHandler::IsNameSpaceExceptCurrent(std::string_view Symbol) const {
    return ContainsIgnoringCase(FProjectDefaultNamespaces, Symbol) ||
           ContainsIgnoringCase(FDeclaredNamespaces, Symbol) ||
           ContainsIgnoringCase(FOptionsNamespaces, Symbol);
}

bool TNamespaceHandler::IsNameSpace(std::string_view Symbol) const {
    return SameTextAscii(FCurrentUnitDefaultNamespace, Symbol) || IsNameSpaceExceptCurrent(Symbol);
}

void TNamespaceHandler::LoadPossibleNamespaces(std::string_view UnitName, bool& Skip,
                                               std::int32_t& NewModuleIndex, std::string_view UsingUnit) {
    FPossibleNames.clear();
    Skip = false;
    // The first dot parts the scope from the rest: Vcl.Forms, with Vcl a known scope, looks up
    // Forms. A hit returns with the candidate list still empty.
    const std::size_t dot = UnitName.find('.');
    if (dot != std::string_view::npos && IsNameSpace(UnitName.substr(0, dot))) {
        const std::int32_t index = FindModule(UnitName.substr(dot + 1));
        if (index >= 0) {
            Skip = true;
            NewModuleIndex = index;
            return;
        }
    }
    // Listed without a module lookup; below this point only a scoped candidate can set Skip.
    FPossibleNames.emplace_back(UnitName);
    std::string candidate; // one buffer for every scope's candidate
    // Returns false to end the whole search. On a hit the candidates gathered so far stay in the
    // list, without the one that was found.
    auto consider = [&](const std::string& scope) {
        candidate.assign(scope).append(1, '.').append(UnitName);
        // An empty UsingUnit matches no candidate, since a candidate contains at least the dot.
        if (ContainsIgnoringCase(FPossibleNames, candidate) || SameTextAscii(candidate, UsingUnit))
            return true;
        const std::int32_t index = FindModule(candidate);
        if (index >= 0) {
            Skip = true;
            NewModuleIndex = index;
            return false;
        }
        FPossibleNames.push_back(candidate);
        return true;
    };
    // The scope of the unit being parsed stands for the user's when the user is not known.
    const std::string currentScope =
        UsingUnit.empty() ? FCurrentUnitDefaultNamespace
                          : (IsDottedUnitName(UsingUnit) ? NamespaceOfUnitName(UsingUnit) : std::string());
    if (FCurrentUnitScopeSearched && !currentScope.empty() && !consider(currentScope)) return;
    for (const auto* list : {&FProjectDefaultNamespaces, &FDeclaredNamespaces, &FOptionsNamespaces})
        for (const std::string& scope : *list)
            if (!consider(scope)) return;
}

bool IsDottedUnitName(std::string_view S) {
    return S.find('.') != std::string_view::npos;
}

// Cuts at the last dot, so A.B.C gives A.B, whereas LoadPossibleNamespaces tests the text before
// the first dot.
std::string NamespaceOfUnitName(std::string_view S) {
    const std::size_t dot = S.rfind('.');
    return std::string(dot == std::string_view::npos ? S : S.substr(0, dot));
}

} // namespace rux

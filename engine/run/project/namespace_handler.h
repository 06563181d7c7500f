// TNamespaceHandler (unit PNamespaces): the unit scope names (namespaces) of a run, and the ordered
// list of qualified names under which a unit named in a uses clause may be found: the name as
// written, then prefixed with the current unit's own scope, the project's default scopes, the
// declared scopes and the scopes of the options.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

class TNamespaceHandler {
public:
    // The index of a module of the run's module list by name (ignoring case), -1 when there is none.
    using TModuleLookup = std::function<std::int32_t(std::string_view Name)>;

    explicit TNamespaceHandler(TModuleLookup FindModule = {}) : FFindModule(std::move(FindModule)) {}
    void SetModuleLookup(TModuleLookup FindModule) { FFindModule = std::move(FindModule); }

    // The scope part of the unit being parsed ("Vcl" for Vcl.Forms), empty for an undotted name.
    const std::string& CurrentUnitDefaultNamespace() const { return FCurrentUnitDefaultNamespace; }
    void SetCurrentUnitDefaultNamespace(std::string Value) {
        FCurrentUnitDefaultNamespace = std::move(Value);
    }

    // Whether the scope of the using unit is searched (the rule of the .NET compilers, where a unit's
    // namespace was a real scope). The native compilers search the unit scope names only: mORMot's
    // mormot.core.base says "uses variants" beside mormot.core.variants.pas and means System.Variants.
    bool CurrentUnitScopeSearched() const { return FCurrentUnitScopeSearched; }
    void SetCurrentUnitScopeSearched(bool Value) { FCurrentUnitScopeSearched = Value; }

    // Nothing in a run fills the declared scopes; they take part in the searches all the same.
    std::vector<std::string>& DeclaredNamespaces() { return FDeclaredNamespaces; }
    std::vector<std::string>& OptionsNamespaces() { return FOptionsNamespaces; }
    std::vector<std::string>& ProjectDefaultNamespaces() { return FProjectDefaultNamespaces; }
    const std::vector<std::string>& PossibleNames() const { return FPossibleNames; }
    // The entries joined with ";" (no trailing ";").
    std::string OptionsNamespacesAsString() const;
    std::string ProjectDefaultNamespacesAsString() const;

    // Whether Symbol (ignoring case) is the current unit's scope, a project default scope, a declared
    // scope or a scope of the options.
    bool IsNameSpace(std::string_view Symbol) const;
    bool IsNameSpaceExceptCurrent(std::string_view Symbol) const;

    // Fills PossibleNames with the candidates for UnitName, in the order the loader tries them. Skip
    // is set, with the module's index in NewModuleIndex, when a candidate (or the name with a known
    // scope stripped) is already a module of the run. UsingUnit, when known, is the unit whose uses
    // clause names UnitName: its scope is the current unit's scope of the search, and it is never a
    // candidate itself ("uses Variants" in mormot.core.variants means System.Variants; a unit that
    // named itself would be a circular reference, which no compiler accepts).
    void LoadPossibleNamespaces(std::string_view UnitName, bool& Skip, std::int32_t& NewModuleIndex,
                                std::string_view UsingUnit = {});

private:
    std::int32_t FindModule(std::string_view Name) const { return FFindModule ? FFindModule(Name) : -1; }

    TModuleLookup FFindModule;
    bool FCurrentUnitScopeSearched = true;
    std::string FCurrentUnitDefaultNamespace;
    std::vector<std::string> FDeclaredNamespaces;
    std::vector<std::string> FOptionsNamespaces;
    std::vector<std::string> FPossibleNames;
    std::vector<std::string> FProjectDefaultNamespaces;
};
using INamespaceHandler = std::shared_ptr<TNamespaceHandler>;

bool IsDottedUnitName(std::string_view S);
// The text before the last "." (S itself when it has none).
std::string NamespaceOfUnitName(std::string_view S);

} // namespace rux

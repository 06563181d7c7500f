/*
 * Checks under which full names a unit from a uses clause is looked for, and in what order.
 * LoadPossibleNamespaces asks a callback for the index of a loaded module: on a hit it sets the
 * skip flag and the index, otherwise it leaves the candidate names in search order. The namespaces
 * come from three lists and from the current or using unit; the handler keeps the lists between
 * calls, so what a test sets early still counts later.
 */
#include "engine/run/project/namespace_handler.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/ascii_case.h"

namespace rux {
namespace {

class NamespaceHandlerTest : public ::testing::Test {
protected:
    // The callback reads modules when it is called, not when it is made, so a test may fill the
    // map after the handler exists.
    NamespaceHandlerTest()
        : handler([this](std::string_view name) {
              // The map orders its keys by case, so a find would miss "vcl.forms" for "Vcl.Forms";
              // hence the walk with a comparison that ignores case.
              for (const auto& [module, index] : modules)
                  if (SameTextAscii(module, name)) return index;
              return -1;
          }) {}

    std::vector<std::string> Candidates(std::string_view unit) {
        // Starts as true so that the check below fails if the call leaves the flag untouched.
        bool skip = true;
        std::int32_t index = -7;
        handler.LoadPossibleNamespaces(unit, skip, index);
        EXPECT_FALSE(skip);
        return handler.PossibleNames();
    }

    std::map<std::string, std::int32_t> modules;
    TNamespaceHandler handler;
};

TEST_F(NamespaceHandlerTest, CandidatesInSearchOrder) {
    handler.OptionsNamespaces() = {"System", "Vcl"};
    EXPECT_EQ(Candidates("SysUtils"),
              (std::vector<std::string>{"SysUtils", "System.SysUtils", "Vcl.SysUtils"}));
    // The project's "vcl" comes before the options' "Vcl". Both give the same name when case is
    // ignored, so it is listed once, in the spelling met first.
    handler.ProjectDefaultNamespaces() = {"MyApp", "vcl"};
    handler.DeclaredNamespaces() = {"Decl"};
    handler.SetCurrentUnitDefaultNamespace("Current");
    EXPECT_EQ(Candidates("Forms"), (std::vector<std::string>{"Forms", "Current.Forms", "MyApp.Forms",
                                                             "vcl.Forms", "Decl.Forms", "System.Forms"}));
}

TEST_F(NamespaceHandlerTest, LoadedModulesAreTakenAsTheyAre) {
    handler.OptionsNamespaces() = {"System", "Vcl"};
    modules = {{"Vcl.Forms", 4}, {"SysUtils", 6}};
    bool skip = false;
    std::int32_t index = -1;
    handler.LoadPossibleNamespaces("Forms", skip, index);
    EXPECT_TRUE(skip);
    EXPECT_EQ(index, 4);
    // The search ends at the hit: Forms and System.Forms were tried in vain and stay listed, while
    // Vcl.Forms, which is module 4, is not added.
    EXPECT_EQ(handler.PossibleNames(), (std::vector<std::string>{"Forms", "System.Forms"}));
    // A qualified name whose scope is known and whose short form is loaded.
    skip = false;
    handler.LoadPossibleNamespaces("System.SysUtils", skip, index);
    EXPECT_TRUE(skip);
    // The index moves from 4 to 6, and the names left by the call before are cleared.
    EXPECT_EQ(index, 6);
    EXPECT_TRUE(handler.PossibleNames().empty());
    // The scope must be known for that.
    EXPECT_EQ(Candidates("Other.SysUtils"),
              (std::vector<std::string>{"Other.SysUtils", "System.Other.SysUtils", "Vcl.Other.SysUtils"}));
}

TEST_F(NamespaceHandlerTest, TheUsingUnitsScopeComesFirstButNeverTheUsingUnitItself) {
    handler.OptionsNamespaces() = {"System", "Vcl"};
    // Set only to show that it is not used when the call names the using unit.
    handler.SetCurrentUnitDefaultNamespace("Stale");
    // Without the exclusion of the using unit, mormot.core.Variants would match this module and
    // the unit would be taken to use itself.
    modules = {{"mormot.core.variants", 3}};
    const auto candidates = [&](std::string_view unit, std::string_view user) {
        bool skip = true;
        std::int32_t index = -7;
        handler.LoadPossibleNamespaces(unit, skip, index, user);
        EXPECT_FALSE(skip) << unit;
        return handler.PossibleNames();
    };
    // "uses Variants" in mormot.core.variants: the unit's own scope would name the unit itself.
    EXPECT_EQ(candidates("Variants", "mormot.core.variants"),
              (std::vector<std::string>{"Variants", "System.Variants", "Vcl.Variants"}));
    // The using unit is not among the loaded modules here, so it must be excluded by comparing
    // names, not through the callback.
    EXPECT_EQ(candidates("Graphics", "Spring.Persistence.Core.Graphics"),
              (std::vector<std::string>{"Graphics", "System.Graphics", "Vcl.Graphics"}));
    // The user's scope, not the one of the unit parsed last; an undotted user has none.
    EXPECT_EQ(candidates("Json", "mormot.core.variants"),
              (std::vector<std::string>{"Json", "mormot.core.Json", "System.Json", "Vcl.Json"}));
    EXPECT_EQ(candidates("Json", "Main"), (std::vector<std::string>{"Json", "System.Json", "Vcl.Json"}));
    // The native compilers search the unit scope names only.
    handler.SetCurrentUnitScopeSearched(false);
    EXPECT_EQ(candidates("Json", "mormot.core.variants"),
              (std::vector<std::string>{"Json", "System.Json", "Vcl.Json"}));
    // With the flag off, the "Stale" namespace set above is left out too, though this call names
    // no using unit.
    EXPECT_EQ(Candidates("Forms"), (std::vector<std::string>{"Forms", "System.Forms", "Vcl.Forms"}));
}

TEST_F(NamespaceHandlerTest, ScopesAndTexts) {
    handler.OptionsNamespaces() = {"Vcl", "System"};
    EXPECT_TRUE(handler.IsNameSpace("vcl"));
    EXPECT_FALSE(handler.IsNameSpace("Data"));
    handler.SetCurrentUnitDefaultNamespace("Data");
    EXPECT_TRUE(handler.IsNameSpace("DATA"));
    // The current unit's namespace counts for IsNameSpace but not here, where "Data" is in none of
    // the lists.
    EXPECT_FALSE(handler.IsNameSpaceExceptCurrent("Data"));
    EXPECT_EQ(handler.OptionsNamespacesAsString(), "Vcl;System");
    EXPECT_EQ(handler.ProjectDefaultNamespacesAsString(), "");
    EXPECT_TRUE(IsDottedUnitName("Vcl.Forms"));
    EXPECT_FALSE(IsDottedUnitName("Forms"));
    EXPECT_EQ(NamespaceOfUnitName("Data.Bind.Components"), "Data.Bind");
    // A name without a dot comes back whole, not empty, so IsDottedUnitName has to tell the two
    // cases apart.
    EXPECT_EQ(NamespaceOfUnitName("Forms"), "Forms");
}

TEST_F(NamespaceHandlerTest, RepeatedCandidatesAreListedOnce) {
    // Five scopes are tried in the order System, Vcl, VCL, System after the bare name; the last
    // two repeat earlier ones, so three names remain.
    handler.OptionsNamespaces() = {"Vcl", "VCL", "System"};
    handler.ProjectDefaultNamespaces() = {"System"};
    EXPECT_EQ(Candidates("Forms"), (std::vector<std::string>{"Forms", "System.Forms", "Vcl.Forms"}));
}

} // namespace
} // namespace rux

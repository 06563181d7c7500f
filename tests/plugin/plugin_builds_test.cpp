// The plug-in libraries of the IDE versions: one per row of the build table, each made with its row.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/api/engine_api.h"
#include "plugin/ide_builds.h"
#include "plugin/ide_wizard.h"
#include "tests/foundation/platform/temp_folder.h"
#include "tests/plugin/fake_ide.h"

namespace rux {
namespace {

TEST(PluginBuilds, OneLibraryPerIdeVersionMadeWithItsRow) {
    for (const TIdeBuild& build : IdeBuilds()) {
        const std::string path =
            std::string(RUX_PLUGIN_BUILDS_DIR) + "/" + std::string(build.Deliverable) + ".so";
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << path << ": " << ::dlerror();
        using TBuildProc = const char* (*)();
        const auto proc = reinterpret_cast<TBuildProc>(::dlsym(library, "RuxPluginBuild"));
        ASSERT_NE(proc, nullptr) << path;
        EXPECT_EQ(std::string(proc()), build.Deliverable);
        // Only the library's own entry points leave it, none of the plug-in code linked into it.
        EXPECT_EQ(::dlsym(library, "_ZN3rux9IdeBuildsEv"), nullptr) << path;
        ::dlclose(library);
    }
}

// The environment variables of one test, put back afterwards: the libraries read the user's folders from
// them, as their own copy of the plug-in code does.
class TScopedEnvironment {
public:
    void Set(const char* Name, const std::string& Value) {
        const char* old = std::getenv(Name);
        FSaved.emplace_back(Name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(Name, Value.c_str(), 1);
    }
    ~TScopedEnvironment() {
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

bool TakeWizard(void* Data, IOTAWizard* Wizard) {
    static_cast<std::unique_ptr<IOTAWizard>*>(Data)->reset(Wizard);
    return true;
}

// The IDE's side of loading a plug-in library, with the fake as the IDE: the library's start-up binds the
// engine of its own folder (the box "Message" without an owner when there is none), adds its splash and
// about entries, and INITWIZARD0001 registers the wizard, whose submenu the fake's menu then holds; without
// services it registers nothing.
TEST(PluginBuilds, TheLibraryRegistersItsWizardWithTheIdesServices) {
    testing::TTempFolder home;
    TScopedEnvironment environment;
    environment.Set("HOME", home.Str());
    environment.Set("XDG_DATA_HOME", home.Str() + "/data");
    environment.Set("XDG_CONFIG_HOME", home.Str() + "/config");
    for (const bool withEngine : {false, true}) {
        testing::TTempFolder folder;
        std::filesystem::copy_file(std::string(RUX_PLUGIN_BUILDS_DIR) + "/Rux11.so",
                                   folder.Path() / "Rux11.so");
        if (withEngine) std::filesystem::copy_file(RUX_SCRIPT_ENGINE, folder.Path() / kEngineLibraryFileName);
        const std::string path = folder.Str() + "/Rux11.so";
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        const auto init = reinterpret_cast<TInitWizardProc>(::dlsym(library, kInitWizardExportName));
        ASSERT_NE(init, nullptr);
        std::unique_ptr<IOTAWizard> wizard;
        {
            testing::TFakeIde ide;
            ide.OptionsFile = folder.Str() + "/Rux11.ini";
            TWizardTerminateProc terminate = nullptr;
            EXPECT_TRUE(init(&ide, TWizardRegisterProc{&TakeWizard, &wizard}, &terminate));
            EXPECT_EQ(terminate, nullptr);
            ASSERT_NE(wizard, nullptr);
            EXPECT_EQ(wizard->GetName(), "Ruleguard");
            if (withEngine) {
                EXPECT_TRUE(ide.Boxes.empty());
            } else {
                ASSERT_EQ(ide.Boxes.size(), 1u);
                EXPECT_EQ(ide.Boxes[0].Caption, "Message");
                EXPECT_EQ(ide.Boxes[0].Text,
                          "Error, could not find " + folder.Str() + "/" + kEngineLibraryFileName + " (0)");
                EXPECT_FALSE(ide.Boxes[0].OwnedByIde);
                EXPECT_EQ(ide.Boxes[0].Icon, TBoxIcon::biNone);
            }
            std::erase_if(ide.Log, [](const std::string& Call) { return Call.starts_with("box "); });
            ASSERT_GE(ide.Log.size(), 2u);
            EXPECT_EQ(ide.Log[0], "splash Ruleguard 9.12.10 for Delphi 11 RUX24");
            EXPECT_EQ(ide.Log[1], "about Ruleguard RUX24 Version 9.12.10");
            EXPECT_NE(ide.AboutDescription.find("provides code analyzing capabilities"), std::string::npos);
            EXPECT_NE(FindMenuItemBelow(ide.Menu, "RuleguardRunMenu"), nullptr);
            // A second call registers a second wizard, without a second start-up.
            std::unique_ptr<IOTAWizard> second;
            EXPECT_TRUE(init(&ide, TWizardRegisterProc{&TakeWizard, &second}, &terminate));
            EXPECT_EQ(ide.Log.size(), 2u + 2u); // the toolbars of both wizards, no more splash or about
            EXPECT_EQ(ide.Boxes.size(), withEngine ? 0u : 1u);
            second.reset();
            wizard.reset(); // the IDE releases the wizard before it closes
            ide.Menu.Items.clear();
        }
        std::unique_ptr<IOTAWizard> none;
        EXPECT_FALSE(init(nullptr, TWizardRegisterProc{&TakeWizard, &none}, nullptr));
        EXPECT_EQ(none, nullptr);
        ::dlclose(library);
    }
}

} // namespace
} // namespace rux

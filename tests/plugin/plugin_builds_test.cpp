// The plug-in libraries of the IDE versions: one per row of the build table, each made with its row.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "plugin/ide_builds.h"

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

} // namespace
} // namespace rux

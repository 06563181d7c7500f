// The plug-in library of one IDE version. Every build is this file compiled with RUX_PLUGIN_BUILD, the
// name of its row in the build table (plugin/ide_builds.h), and linked with the same plug-in code, so
// that the builds differ in nothing but the facts of that row: the IDE's entry point, INITWIZARD0001, and
// RuxPluginBuild, which names the build, are its only exports.
#include <cstdlib>
#include <type_traits>

#include "plugin/ide_builds.h"
#include "plugin/plugin_main.h"
#include "plugin/wizard_dialogs.h"

#ifndef RUX_PLUGIN_BUILD
#error "RUX_PLUGIN_BUILD names the build (Rux12 ... Rux2007)"
#endif

namespace rux {
namespace {

const TIdeBuild& ThisIdeBuild() {
    static const TIdeBuild* const build = IdeBuildByName(RUX_PLUGIN_BUILD);
    if (build == nullptr) std::abort(); // a name that plugin/CMakeLists.txt and the table disagree on
    return *build;
}

} // namespace
} // namespace rux

// The build's name ("Rux12"): which IDE version's facts the library was made with.
extern "C" __attribute__((visibility("default"))) const char* RuxPluginBuild() {
    return rux::ThisIdeBuild().Deliverable.data();
}

// The IDE's call when it has loaded the library: the plug-in's start-up, then its wizard.
extern "C" __attribute__((visibility("default"))) bool INITWIZARD0001(rux::TIdeServices* Services,
                                                                      rux::TWizardRegisterProc RegisterProc,
                                                                      rux::TWizardTerminateProc* Terminate) {
    static_assert(std::is_same_v<decltype(&INITWIZARD0001), rux::TInitWizardProc>);
    return rux::InitWizard(rux::ThisIdeBuild(), Services, RegisterProc, Terminate,
                           rux::PluginDialogs(rux::ThisIdeBuild()));
}

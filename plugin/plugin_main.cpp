/*
 * Brings the library up and registers the wizard. InitWizard runs InitializeMainUnit first, which
 * does its work at the first call only and catches what its later steps throw, so that the
 * registration still follows. The engine library is opened before the splash and about-box entries
 * are added; an exception there skips both.
 */
#include "plugin/plugin_main.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "foundation/error_report.h"
#include "foundation/folder_utils.h"
#include "foundation/product_version.h"
#include "plugin/engine_library.h"
#include "plugin/help_utils.h"
#include "plugin/maker_sites.h"
#include "plugin/otapi_utils.h"

namespace rux {

namespace {

bool& StartedUp() {
    static bool started = false;
    return started;
}

} // namespace

std::string AboutDescription() {
    return "Ruleguard is a plugin from Torvane that provides code analyzing capabilities for your Delphi "
           "source "
           "code. Go to " +
           MakerWebSite() + " for more information.";
}

void InitializeMainUnit(const TIdeBuild& Build, TIdeServices* Services) {
    // The flag is set before the steps run, so a start-up that failed part way is not tried again
    // by a later call.
    if (std::exchange(StartedUp(), true)) return;
    SetHelpFilePath({});
    try {
        PrepareUserFolders(kMakerFolderName, kProductFolderName, "");
    } catch (const std::exception&) {
        // Without its data folder the plug-in still runs; options and reports fail when written.
    }
    try {
        // The box has no owner window: the IDE is still starting.
        SetEngineMessageSink([Services](const std::string& Text) {
            if (Services != nullptr)
                Services->MessageBox(Text, "Message", TBoxIcon::biNone, false);
            else
                std::fprintf(stderr, "Message: %s\n", Text.c_str());
        });
        OpenEngineLibrary(Build.UsesAnalyzeAnsi);
        // The box is meant for the opening only; dropping the sink also drops the captured
        // Services pointer.
        SetEngineMessageSink({});
        if (Services == nullptr) return;
        const std::string version(kRuxProductVersion);
        AddSplashBitmap(*Services, "Ruleguard " + version + " for " + std::string(IdeDisplayName(Build)),
                        "RUX24");
        AddAboutBoxEntry(*Services, "Ruleguard", "RUX24", AboutDescription(), "Version " + version);
    } catch (const std::exception&) {
        // Needed here as well, because an exception from OpenEngineLibrary skips the reset above.
        SetEngineMessageSink({});
        // What the start-up could not add stays missing; the registration is not affected.
    }
}

bool InitWizard(const TIdeBuild& Build, TIdeServices* Services, TWizardRegisterProc RegisterProc,
                TWizardTerminateProc* Terminate, TWizardDialogs Dialogs) {
    static_cast<void>(Terminate);
    InitializeMainUnit(Build, Services);
    if (Services == nullptr) return false;
    auto wizard = std::make_unique<TRuxWizard>(*Services, Build, std::move(Dialogs));
    // release() gives the wizard up to the registration procedure; without one, it is destroyed on
    // return.
    if (RegisterProc.Code != nullptr) RegisterProc.Code(RegisterProc.Data, wizard.release());
    return true;
}

} // namespace rux

/*
 * Fills a TWizardDialogs with callbacks that tie the wizard to its dialogs and to the online
 * version check. The options and about callbacks ask the IDE for a dialog host at each call and
 * cope with having none. EditOptions and StartVersionCheck keep a reference to Build, so the
 * TIdeBuild passed in must outlive the returned object and its copies.
 */
#include "plugin/wizard_dialogs.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "plugin/about_box.h"
#include "plugin/build_features.h"
#include "plugin/dialog_host.h"
#include "plugin/maker_sites.h"
#include "plugin/options_dialog.h"
#include "plugin/otapi_utils.h"
#include "plugin/version_check.h"

namespace rux {

TWizardDialogs PluginDialogs(const TIdeBuild& Build) {
    TWizardDialogs dialogs;
    dialogs.EditOptions = [&Build](TIdeServices& Ide, TRuxOptionsHandler& Handler) {
        TDialogHost* host = Ide.DialogHost();
        return host != nullptr && EditOptions(*host, Handler, Build);
    };
    dialogs.ShowAboutBox = [](TIdeServices& Ide, std::string_view Product, std::string_view Version) {
        if (TDialogHost* host = Ide.DialogHost())
            ShowAboutBox(*host, Product, Version);
        else
            ShowInfoBox(Ide, std::string(Product) + "\r\nVersion " + std::string(Version));
    };
    // The caller must hold on to the returned pointer: although typed void, it still destroys a
    // TVersionCheck when the last copy is released, and that ends the check.
    dialogs.StartVersionCheck = [&Build](TRuxWizard& Wizard) -> std::shared_ptr<void> {
        const std::optional<std::string> address = VersionPageAddress(VersionPageSite());
        if (!address) return nullptr;
        TVersionFetchSettings settings;
        settings.SecondClient = HasSecondHttpClient(Build);
        // The check's thread calls Queue through this reference, so the services must stay valid
        // until the check has been stopped.
        TIdeServices& ide = Wizard.Ide();
        // The wizard releases the check before anything else, which joins its thread and drops a result
        // not yet handed over: neither reaches a wizard that is gone.
        auto check = std::make_shared<TVersionCheck>(
            *address, [&ide](std::function<void()> Task) { ide.Queue(std::move(Task)); },
            [&Wizard](const std::string& Version) { Wizard.NewVersionFound(Version); }, settings);
        check->Start();
        return check;
    };
    return dialogs;
}

} // namespace rux

#include "host/options_edit.h"

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <memory>

#include "foundation/platform/host_files.h"
#include "foundation/platform/shared_library.h"
#include "host/host_options.h"
#include "host/host_output.h"
#include "host/terminal_dialog_host.h"
#include "plugin/help_folder.h"
#include "plugin/options_dialog.h"
#include "plugin/options_file.h"

namespace rux {

int EditOptionsInTerminal(const THostArguments& Args, std::ostream& Err) {
    if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
        Err << "rux: options edit shows the options dialog in a terminal, and standard input and output are "
               "not one; use rux options set KEY VALUE (rux options show lists the keys)\n";
        return kExitFailure;
    }
    const auto handler = OpenHostOptions(Args, TOptionsUse::ouWrite, Err);
    if (!handler) return kExitFailure;
    // The help pages lie beside the plug-in libraries, which lie beside the host.
    const std::string self = ModulePathOfAddress(reinterpret_cast<const void*>(&EditOptionsInTerminal));
    const std::string helpFolder = HelpFolderOf(std::filesystem::path(self).parent_path().string());
    std::unique_ptr<TTerminalDialogHost> host;
    try {
        if (Args.OptionsFile.empty() && !OptionsFolder().empty()) ForceDirectories(OptionsFolder());
        host = std::make_unique<TTerminalDialogHost>(helpFolder);
    } catch (const std::exception& e) {
        Err << "rux: " << e.what() << '\n';
        return kExitFailure;
    }
    try {
        EditOptions(*host, *handler, *Args.Ide);
        return kExitNoFindings;
    } catch (const std::exception& e) {
        // The terminal is given back before the message.
        host.reset();
        handler->SetIsDirty(false);
        Err << "rux: cannot write the options file " << handler->GetPath() << ": " << e.what() << '\n';
        return kExitFailure;
    }
}

} // namespace rux

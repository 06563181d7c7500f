#include "host/options_edit.h"

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <sstream>

#include "foundation/platform/host_files.h"
#include "foundation/platform/shared_library.h"
#include "host/host_options.h"
#include "host/host_output.h"
#include "host/plugin_session.h"
#include "host/terminal_dialog_host.h"
#include "plugin/help_folder.h"
#include "plugin/options_file.h"

namespace rux {

int EditOptionsInTerminal(const THostArguments& Args, std::ostream& Err) {
    if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
        Err << "rux: options edit shows the options dialog in a terminal, and standard input and output are "
               "not one; use rux options set KEY VALUE (rux options show lists the keys)\n";
        return kExitFailure;
    }
    // The file is read once here, so that one that cannot be read is told before the dialog starts.
    if (!OpenHostOptions(Args, TOptionsUse::ouWrite, Err)) return kExitFailure;
    // The plug-in libraries and their help pages lie beside the host.
    const std::string self = ModulePathOfAddress(reinterpret_cast<const void*>(&EditOptionsInTerminal));
    const std::string folder = std::filesystem::path(self).parent_path().string() + "/";
    std::unique_ptr<TTerminalDialogHost> host;
    try {
        if (Args.OptionsFile.empty() && !OptionsFolder().empty()) ForceDirectories(OptionsFolder());
        host = std::make_unique<TTerminalDialogHost>(HelpFolderOf(folder));
    } catch (const std::exception& e) {
        Err << "rux: " << e.what() << '\n';
        return kExitFailure;
    }
    // The plug-in's options command shows the dialog; what it tells waits until the terminal is back.
    std::ostringstream out;
    std::ostringstream told;
    const int exitCode = RunPluginOptionsCommand(Args, folder, *host, out, told);
    host.reset();
    Err << told.str();
    return exitCode;
}

} // namespace rux

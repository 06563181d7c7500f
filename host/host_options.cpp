/*
 * Settles which options file applies, opens it through a handler and decides whether a problem
 * with it ends the command or only brings a warning. That choice depends on the use and on whether
 * the file was named in the arguments. OptionsWithChecks then lays the check lists over a copy of
 * what the handler holds.
 */
#include "host/host_options.h"

#include "foundation/platform/host_files.h"
#include "plugin/check_selection.h"
#include "plugin/options_file.h"

namespace rux {

// Args.Ide must be set unless a file is named.
std::string HostOptionsPath(const THostArguments& Args) {
    return Args.OptionsFile.empty() ? OptionsFilePath(*Args.Ide) : Args.OptionsFile;
}

std::unique_ptr<TRuxOptionsHandler> OpenHostOptions(const THostArguments& Args, TOptionsUse Use,
                                                    std::ostream& Err) {
    const std::string path = HostOptionsPath(Args);
    const bool named = !Args.OptionsFile.empty();
    // A run with the default file goes on with factory settings; a named file or a write does not.
    const bool mustRead = Use == TOptionsUse::ouWrite || (named && Use == TOptionsUse::ouRun);
    // A folder, a pipe or a device in the file's place is named for what it is; a pipe is never opened.
    if (const std::optional<std::string> kind = NotARegularFile(path)) {
        Err << "rux: the options file " << path << " is " << *kind << ", not a file";
        if (mustRead) {
            Err << '\n';
            return nullptr;
        }
        Err << "; the factory settings are used\n";
        return std::make_unique<TRuxOptionsHandler>(*Args.Ide, path);
    }
    // Only a named file must exist for a run; a default one that is missing goes on to the
    // handler.
    if (named && Use == TOptionsUse::ouRun && !FileExists(path)) {
        Err << "rux: the options file " << path << " does not exist\n";
        return nullptr;
    }
    auto handler = std::make_unique<TRuxOptionsHandler>(*Args.Ide, path);
    if (!handler->ReadError().empty()) {
        Err << "rux: cannot read the options file " << path << ": " << handler->ReadError();
        if (mustRead) {
            Err << '\n';
            return nullptr;
        }
        Err << "; the factory settings are used\n";
    }
    // These problems never end the command.
    for (const std::string& problem : handler->ReadReport().Problems)
        Err << "rux: " << path << ": " << problem << '\n';
    return handler;
}

TRuxOptions OptionsWithChecks(const TRuxOptionsHandler& Handler, const THostArguments& Args) {
    // A copy, so the handler's own options stay free of the lists. Each list works on the result
    // of the one before.
    TRuxOptions options = Handler.GetOptions();
    for (const std::string& list : Args.Checks) {
        std::string error;
        ApplyCheckSelection(list, options, error); // checked when the arguments were parsed
    }
    return options;
}

} // namespace rux

// One session of the host with the plug-in, as an IDE has one from its start to its end: the plug-in
// library of the IDE version is loaded from the host's own folder, its entry point gets the host's
// services and registers the wizard, the command line's analysis command is chosen from the plug-in's
// menu, the message loop runs until the analysis has ended, and the wizard is released and the library
// unloaded again.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "host/host_arguments.h"
#include "plugin/dialog_host.h"

namespace rux {

// The plug-in library of the IDE version in Folder: Folder + "Rux12.so" and so on.
std::string PluginLibraryPath(const std::string& Folder, const TIdeBuild& Build);

// The analysis that Args names (the project and module as absolute paths), through the plug-in in
// Folder; RunningMode, when given, in place of the options' one for this session. Returns the exit
// status: 0 no findings, 1 findings, 2 failure.
int RunThroughPlugin(const THostArguments& Args, const std::string& Project, const std::string& Module,
                     const std::string& Folder, std::ostream& Out, std::ostream& Err,
                     std::optional<TRuxRunningMode> RunningMode = std::nullopt);

// The options command of the plug-in's menu, with Dialogs as the front of its forms (the options
// dialog): the plug-in is loaded and its wizard made and released as for an analysis. Returns the exit
// status: 0 when the command ran, 2 when the plug-in could not run it (told on Err).
int RunPluginOptionsCommand(const THostArguments& Args, const std::string& Folder, TDialogHost& Dialogs,
                            std::ostream& Out, std::ostream& Err);

} // namespace rux

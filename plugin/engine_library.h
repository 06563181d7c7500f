// The engine library binding (unit Torvane.Ruleguard.LoadDLL), shared by the plug-in, the runner and the
// command-line host: the engine is loaded from the folder of the module that contains this code (the
// host's or runner's program, the plug-in's library) and nowhere else, and its entry points are bound by
// export name. One binding per process.
#pragma once

#include <functional>
#include <string>

#include "engine/api/engine_api.h"

namespace rux {

// Loads the engine library from this module's folder and binds Analyze (AnalyzeAnsi where
// UseAnalyzeAnsi), Cancel and FreeString. An export that the library lacks leaves its entry point
// unset; the others are still bound. When the library cannot be loaded, the message sink receives
// "Error, could not find " + the full path + " (0)" and every entry point stays unset.
void OpenEngineLibrary(bool UseAnalyzeAnsi = false);
// Loads the library at LibraryPath instead of this module's folder (tests of the binding).
void OpenEngineLibraryAt(const std::string& LibraryPath, bool UseAnalyzeAnsi = false);
// Unloads the library and unsets the entry points.
void CloseEngineLibrary();

bool EngineLibraryLoaded();
// The full path that the last OpenEngineLibrary tried.
const std::string& EngineLibraryPath();
// The loader's explanation of the last failed load; empty after a load that worked.
const std::string& EngineLibraryLoadError();

// The bound entry points; null while unset.
TAnalyzeProc BoundAnalyze();
TAnalyzeAnsiProc BoundAnalyzeAnsi();
TCancelProc BoundCancel();
TFreeStringProc BoundFreeString();

// The folder of the module that contains this binding, with a trailing separator.
std::string BindingModuleFolder();

// Where the binding's failure message goes (the IDE shows it in a box captioned "Message"); the default
// writes it to standard error.
using TEngineMessageSink = std::function<void(const std::string& Text)>;
void SetEngineMessageSink(TEngineMessageSink Sink);

} // namespace rux

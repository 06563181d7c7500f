/*
 * Keeps one process-wide record of the loaded engine library and the entry points found in it.
 * Opening clears the pointers, loads the library and then looks the exports up by name. The Bound
 * functions only read what that left behind, so a caller tests for null before calling through
 * them. There is no locking here, so opening and closing must not overlap with other use.
 */
#include "plugin/engine_library.h"

#include <cstdio>

#include "foundation/platform/shared_library.h"

namespace rux {

namespace {

struct TBinding {
    TSharedLibrary Library;
    std::string Path;
    std::string LoadError;
    TAnalyzeProc Analyze = nullptr;
    TAnalyzeAnsiProc AnalyzeAnsi = nullptr;
    TCancelProc Cancel = nullptr;
    TFreeStringProc FreeString = nullptr;
    TEngineMessageSink Sink;
};

// Never destroyed: a library that the binding holds is unloaded by CloseEngineLibrary or with the
// process, never by an exit handler of a plug-in library that may itself be on its way out.
TBinding& Binding() {
    static TBinding* const binding = new TBinding;
    return *binding;
}

// The cast is unchecked: TProc has to match the signature that the library exports under Name.
template <typename TProc> TProc Bind(const TSharedLibrary& Library, const char* Name) {
    return reinterpret_cast<TProc>(Library.Symbol(Name));
}

void Report(const std::string& Text) {
    TBinding& b = Binding();
    if (b.Sink) {
        b.Sink(Text);
        return;
    }
    std::fprintf(stderr, "%s\n", Text.c_str());
}

void Unset(TBinding& b) {
    b.Analyze = nullptr;
    b.AnalyzeAnsi = nullptr;
    b.Cancel = nullptr;
    b.FreeString = nullptr;
}

} // namespace

std::string BindingModuleFolder() {
    // This function's own address identifies the module, so a plug-in library finds its own folder
    // rather than the host program's.
    std::string path = ModulePathOfAddress(reinterpret_cast<const void*>(&BindingModuleFolder));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void OpenEngineLibraryAt(const std::string& LibraryPath, bool UseAnalyzeAnsi) {
    TBinding& b = Binding();
    // Cleared before the load, so that a failed one leaves no pointer into an earlier library.
    Unset(b);
    b.Path = LibraryPath;
    b.LoadError.clear();
    if (!b.Library.Open(LibraryPath)) {
        b.LoadError = b.Library.Error();
        Report("Error, could not find " + LibraryPath + " (0)");
        return;
    }
    // Only one of the two analyze pointers is looked up; the other stays null from Unset.
    if (UseAnalyzeAnsi)
        b.AnalyzeAnsi = Bind<TAnalyzeAnsiProc>(b.Library, kAnalyzeAnsiExportName);
    else
        b.Analyze = Bind<TAnalyzeProc>(b.Library, kAnalyzeExportName);
    b.Cancel = Bind<TCancelProc>(b.Library, kCancelExportName);
    b.FreeString = Bind<TFreeStringProc>(b.Library, kFreeStringExportName);
}

void OpenEngineLibrary(bool UseAnalyzeAnsi) {
    OpenEngineLibraryAt(BindingModuleFolder() + kEngineLibraryFileName, UseAnalyzeAnsi);
}

void CloseEngineLibrary() {
    TBinding& b = Binding();
    Unset(b);
    b.Library.Close();
}

bool EngineLibraryLoaded() {
    return Binding().Library.IsOpen();
}

const std::string& EngineLibraryPath() {
    return Binding().Path;
}

const std::string& EngineLibraryLoadError() {
    return Binding().LoadError;
}

TAnalyzeProc BoundAnalyze() {
    return Binding().Analyze;
}

TAnalyzeAnsiProc BoundAnalyzeAnsi() {
    return Binding().AnalyzeAnsi;
}

TCancelProc BoundCancel() {
    return Binding().Cancel;
}

TFreeStringProc BoundFreeString() {
    return Binding().FreeString;
}

void SetEngineMessageSink(TEngineMessageSink Sink) {
    Binding().Sink = std::move(Sink);
}

} // namespace rux

// Dynamic libraries, the stand-in for LoadLibrary, GetProcAddress and FreeLibrary: a library loaded by
// its full path (no search), its exports bound by name, and the path of the module (program or
// library) that holds a given address, so that a module can find files in its own folder.
#pragma once

#include <string>
#include <string_view>

namespace rux {

class TSharedLibrary {
public:
    TSharedLibrary() = default;
    ~TSharedLibrary() { Close(); }
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    // Loads the library at Path exactly (no search path is consulted); false with Error set when it
    // cannot be loaded. A library already open is closed first.
    bool Open(const std::string& Path);
    void Close();
    bool IsOpen() const { return FHandle != nullptr; }
    // The loader's text for the last failure of Open.
    const std::string& Error() const { return FError; }

    // The address of the export Name, or null when the library lacks it.
    void* Symbol(const char* Name) const;

private:
    void* FHandle = nullptr;
    std::string FError;
};

// The full path of the program or library that contains Address; empty when none does.
std::string ModulePathOfAddress(const void* Address);

} // namespace rux

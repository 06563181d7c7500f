/*
 * Wraps the dynamic loader: opens one library per object and looks up its exports, and separately
 * finds which loaded module covers an address. The address search walks the loader's module list
 * with a callback that fills a shared search record, and falls back on /proc for the main program,
 * whose list entry has no name.
 */
#include "foundation/platform/shared_library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

namespace rux {

bool TSharedLibrary::Open(const std::string& Path) {
    Close();
    FError.clear();
    // A name without a separator would make the loader search its folders: the path must name the
    // file itself.
    const std::string path = Path.find('/') == std::string::npos ? "./" + Path : Path;
    // RTLD_NOW resolves undefined symbols here, so a missing dependency fails Open instead of a
    // later call; RTLD_LOCAL keeps the exports out of symbol resolution for libraries loaded
    // afterwards.
    FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) {
        const char* text = dlerror();
        FError = text ? text : "unknown error";
        return false;
    }
    return true;
}

void TSharedLibrary::Close() {
    if (FHandle != nullptr) dlclose(FHandle);
    FHandle = nullptr;
}

void* TSharedLibrary::Symbol(const char* Name) const {
    if (FHandle == nullptr) return nullptr;
    return dlsym(FHandle, Name);
}

namespace {

struct TModuleSearch {
    std::uintptr_t Address;
    std::string Path;
    bool Found = false;
    bool IsProgram = false;
};

int FindModule(dl_phdr_info* Info, std::size_t, void* Data) {
    auto* search = static_cast<TModuleSearch*>(Data);
    for (int i = 0; i < Info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = Info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD) continue;
        // Program headers hold addresses relative to the load base: base 0x7000 with p_vaddr
        // 0x1000 and p_memsz 0x500 covers 0x8000 up to but excluding 0x8500.
        const std::uintptr_t start = Info->dlpi_addr + header.p_vaddr;
        if (search->Address < start || search->Address >= start + header.p_memsz) continue;
        search->Found = true;
        // The program itself is listed first, with an empty name.
        search->IsProgram = Info->dlpi_name == nullptr || Info->dlpi_name[0] == 0;
        if (!search->IsProgram) search->Path = Info->dlpi_name;
        // A nonzero result ends the walk of dl_iterate_phdr.
        return 1;
    }
    return 0;
}

} // namespace

std::string ModulePathOfAddress(const void* Address) {
    TModuleSearch search{reinterpret_cast<std::uintptr_t>(Address), {}};
    dl_iterate_phdr(FindModule, &search);
    if (!search.Found) return {};
    if (search.IsProgram) {
        char buffer[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (n <= 0) return {};
        // readlink writes no terminating zero, so the length must come from its result.
        return std::string(buffer, static_cast<std::size_t>(n));
    }
    return search.Path;
}

} // namespace rux

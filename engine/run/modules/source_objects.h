// TAllSourceObjects (unit PSrcObjects): the registry of per-module source references. In this system
// every operation does nothing; the run manager creates it and every source module registers with it,
// so the interface exists for them (and for a later use such as jump-to-declaration data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

// The source references of one module; no instance is created in this system.
struct TSourceCodeRefs {
    std::int32_t FModuleIndex = -1;
    bool FPrepared = false;
};

class TAllSourceObjects {
public:
    // No references are kept: the answer is always null, which the module hands on to its parser.
    TSourceCodeRefs* AddCodeModule(std::string_view /*Path*/, std::int32_t /*ModuleIndex*/) {
        return nullptr;
    }
    void DeleteCodeModule(std::string_view /*Path*/) {}
    const std::vector<std::string>& Classes() const { return FClasses; }
    const std::vector<std::string>& Interfaces() const { return FInterfaces; }
    void PrepareAll() {}
    TSourceCodeRefs* RefsForModule(std::string_view /*Path*/) { return nullptr; }
    void RenameKey(std::string_view /*OldKeyStr*/, std::string_view /*NewKeyStr*/) {}

private:
    std::vector<std::string> FClasses;
    std::vector<std::string> FInterfaces;
};
using IAllSourceObjects = std::shared_ptr<TAllSourceObjects>;

} // namespace rux

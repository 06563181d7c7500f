// Fakes for the tests of the analysis run: a registry with a Delphi installation, and the user's folders.
#pragma once

#include <memory>
#include <string>

#include "foundation/platform/registry_view.h"

namespace rux::testing {

// Installs a registry for the time of a scope; without one the run sees a machine without Delphi.
class TScopedRegistry {
public:
    TScopedRegistry() : FView(std::make_shared<TMemoryRegistryView>()) { SetActiveRegistryView(FView); }
    ~TScopedRegistry() { SetActiveRegistryView(nullptr); }
    TScopedRegistry(const TScopedRegistry&) = delete;
    TScopedRegistry& operator=(const TScopedRegistry&) = delete;

    TMemoryRegistryView& View() { return *FView; }
    void Set(std::string_view Key, std::string_view Name, std::string_view Text) {
        FView->SetText(HKEY_CURRENT_USER, Key, Name, Text);
    }

private:
    std::shared_ptr<TMemoryRegistryView> FView;
};

} // namespace rux::testing

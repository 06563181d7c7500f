#include "foundation/registry_utils.h"

namespace rux {

std::string ReadRegistryText(TRegistryRoot root, std::string_view key, std::string_view name) {
    const auto value = ActiveRegistryView()->ReadValue(root, key, name);
    if (!value) return {};
    if (value->Kind != TRegistryValueKind::rvString && value->Kind != TRegistryValueKind::rvExpandString)
        throw ERegistryError("Invalid data type for '" + std::string(name) + "'");
    return value->Text;
}

bool RegistryKeyExists(TRegistryRoot root, std::string_view key) {
    return ActiveRegistryView()->KeyExists(root, key);
}

} // namespace rux

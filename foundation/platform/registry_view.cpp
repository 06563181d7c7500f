/*
 * Turns a key path and a value name into lookups in an in-memory map, and keeps one registry view
 * for the whole process. Writes and reads both build their map key through IndexKey, which relies
 * on NormalizeRegistryKey, so spellings that differ in ASCII case or in extra backslashes meet at
 * the same entry. The shared view is loaded from the environment on the first request and kept
 * with its problem list under one lock until another view is set.
 */
#include "foundation/platform/registry_view.h"

#include <array>
#include <cstdlib>
#include <mutex>

#include "foundation/platform/registry_sources.h"

namespace rux {

namespace {

struct TRootName {
    TRegistryRoot Root;
    std::string_view Long;
    std::string_view Short;
};
// Rows stand in the order of the enum's ordinals, because RegistryRootName indexes the table by
// ordinal; a new root needs its row at the matching place.
constexpr std::array<TRootName, kTRegistryRootCount> kRootNames = {{
    {TRegistryRoot::rrClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {TRegistryRoot::rrCurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {TRegistryRoot::rrLocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {TRegistryRoot::rrUsers, "HKEY_USERS", "HKU"},
    {TRegistryRoot::rrCurrentConfig, "HKEY_CURRENT_CONFIG", "HKCC"},
}};

// Bytes from 0x80 up pass unchanged, so UTF-8 sequences stay whole, and letters outside ASCII
// compare case-sensitively.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::string LowerName(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        c = LowerAscii(c);
    return s;
}

// HKEY_CURRENT_USER has ordinal 1, so "\Software\\Foo\" becomes "1\software\foo"; an empty path
// gives just "1", the root itself.
std::string IndexKey(TRegistryRoot root, std::string_view key) {
    std::string s(1, static_cast<char>('0' + static_cast<int>(root)));
    const std::string norm = NormalizeRegistryKey(key);
    if (!norm.empty()) {
        s += '\\';
        s += norm;
    }
    return s;
}

std::mutex gViewLock;
std::shared_ptr<const IRegistryView> gView; // guarded by gViewLock
std::vector<std::string> gProblems;         // guarded by gViewLock

// The INI variable wins over the Wine prefix, and a variable set to an empty string counts as
// unset.
std::shared_ptr<const IRegistryView> ViewFromEnvironment(std::vector<std::string>& problems) {
    if (const char* ini = std::getenv(kRegistryIniVariable); ini != nullptr && *ini != '\0') {
        TRegistryLoad load = LoadIniRegistry(ini);
        problems = std::move(load.Problems);
        return load.View;
    }
    if (const char* prefix = std::getenv(kWinePrefixVariable); prefix != nullptr && *prefix != '\0') {
        TRegistryLoad load = LoadWineRegistry(prefix);
        problems = std::move(load.Problems);
        return load.View;
    }
    return std::make_shared<TNoRegistryView>();
}

} // namespace

std::optional<TRegistryRoot> RegistryRootOfName(std::string_view name) {
    for (const TRootName& r : kRootNames)
        if (EqualsNoCase(name, r.Long) || EqualsNoCase(name, r.Short)) return r.Root;
    return std::nullopt;
}

std::string_view RegistryRootName(TRegistryRoot root) {
    return kRootNames[static_cast<int>(root)].Long;
}

std::string NormalizeRegistryKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '\\') {
            // A backslash is kept only after a segment, which drops leading and doubled ones; a
            // single trailing one can remain and is removed after the loop.
            if (!out.empty() && out.back() != '\\') out.push_back('\\');
        } else {
            out.push_back(LowerAscii(c));
        }
    }
    if (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

void TMemoryRegistryView::AddKey(TRegistryRoot root, std::string_view key) {
    // operator[] inserts an empty value map when the key is new and leaves existing values alone.
    FKeys[IndexKey(root, key)];
}

void TMemoryRegistryView::SetValue(TRegistryRoot root, std::string_view key, std::string_view name,
                                   TRegistryValue value) {
    FKeys[IndexKey(root, key)][LowerName(name)] = std::move(value);
}

bool TMemoryRegistryView::KeyExists(TRegistryRoot root, std::string_view key) const {
    std::string k = IndexKey(root, key);
    if (FKeys.contains(k)) return true;
    // A key below it was written: its parents exist.
    k.push_back('\\');
    // The map is sorted, so the first entry not below "1\soft\" is a descendant if there is one.
    // The added backslash keeps "1\software" from counting as a child of "1\soft".
    auto it = FKeys.lower_bound(k);
    return it != FKeys.end() && it->first.starts_with(k);
}

std::optional<TRegistryValue> TMemoryRegistryView::ReadValue(TRegistryRoot root, std::string_view key,
                                                             std::string_view name) const {
    auto key_it = FKeys.find(IndexKey(root, key));
    // A key that exists merely as the parent of a written one has no entry here, so its values
    // read as missing although KeyExists answers true.
    if (key_it == FKeys.end()) return std::nullopt;
    auto value_it = key_it->second.find(LowerName(name));
    if (value_it == key_it->second.end()) return std::nullopt;
    return value_it->second;
}

std::shared_ptr<const IRegistryView> ActiveRegistryView() {
    std::lock_guard lock(gViewLock);
    // Loading happens under the lock, so simultaneous first callers wait for one load. The mutex
    // is not recursive: a loader must not call back into these functions.
    if (!gView) gView = ViewFromEnvironment(gProblems);
    return gView;
}

void SetActiveRegistryView(std::shared_ptr<const IRegistryView> view) {
    std::lock_guard lock(gViewLock);
    gView = std::move(view);
    // The old problems belong to the source just replaced. After a nullptr the next
    // ActiveRegistryView call reads the environment again and refills them.
    gProblems.clear();
}

// Does not trigger the load itself: until ActiveRegistryView has run, the list is empty.
std::vector<std::string> ActiveRegistryProblems() {
    std::lock_guard lock(gViewLock);
    return gProblems;
}

} // namespace rux

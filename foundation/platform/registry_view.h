// The read-only registry view that stands in for the Windows registry. The engine reads only the IDE's
// installation keys, so the view answers three questions: does a key exist, what is a value's type and
// text. Backends: none (every read empty: an analysis must work without any Delphi installation), an
// INI file whose sections are key paths, or a Wine prefix's user.reg.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exceptions.h"

namespace rux {

// The predefined root keys. Ordinals are ours; nothing outside the process sees them.
enum class TRegistryRoot : uint8_t {
    rrClassesRoot,
    rrCurrentUser,
    rrLocalMachine,
    rrUsers,
    rrCurrentConfig,
};
inline constexpr int kTRegistryRootCount = 5;

inline constexpr TRegistryRoot HKEY_CLASSES_ROOT = TRegistryRoot::rrClassesRoot;
inline constexpr TRegistryRoot HKEY_CURRENT_USER = TRegistryRoot::rrCurrentUser;
inline constexpr TRegistryRoot HKEY_LOCAL_MACHINE = TRegistryRoot::rrLocalMachine;
inline constexpr TRegistryRoot HKEY_USERS = TRegistryRoot::rrUsers;
inline constexpr TRegistryRoot HKEY_CURRENT_CONFIG = TRegistryRoot::rrCurrentConfig;

// "HKEY_CURRENT_USER" or "HKCU" (any case) to the root; nullopt for anything else.
std::optional<TRegistryRoot> RegistryRootOfName(std::string_view name);
std::string_view RegistryRootName(TRegistryRoot root);

// The registry's value types, as far as a reader must tell them apart.
enum class TRegistryValueKind : uint8_t {
    rvString,       // REG_SZ
    rvExpandString, // REG_EXPAND_SZ
    rvMultiString,  // REG_MULTI_SZ: Text holds the strings joined by line feeds
    rvDWord,        // REG_DWORD: Text holds the decimal value
    rvQWord,        // REG_QWORD
    rvBinary,       // REG_BINARY and every other type: Text holds the bytes in hex
};

struct TRegistryValue {
    TRegistryValueKind Kind = TRegistryValueKind::rvString;
    std::string Text; // UTF-8
};

// A registry value of a type that the reader cannot use, or a broken registry source.
class ERegistryError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

class IRegistryView {
public:
    virtual ~IRegistryView() = default;
    // Key paths are "\"-separated and compared ignoring case; leading, trailing and doubled "\" do not
    // matter. A key exists when it was written or when a key below it was.
    virtual bool KeyExists(TRegistryRoot root, std::string_view key) const = 0;
    // The value Name of Key ("" is the key's default value); nullopt when the key or the value is
    // missing. Value names are compared ignoring case.
    virtual std::optional<TRegistryValue> ReadValue(TRegistryRoot root, std::string_view key,
                                                    std::string_view name) const = 0;
};

// The backend "none": no key exists and every read is empty.
class TNoRegistryView final : public IRegistryView {
public:
    bool KeyExists(TRegistryRoot, std::string_view) const override { return false; }
    std::optional<TRegistryValue> ReadValue(TRegistryRoot, std::string_view,
                                            std::string_view) const override {
        return std::nullopt;
    }
};

// A registry held in memory: what the INI and user.reg readers fill, and the fake that tests fill.
class TMemoryRegistryView final : public IRegistryView {
public:
    // Creates the key (and, implicitly, its parents) without values.
    void AddKey(TRegistryRoot root, std::string_view key);
    // Sets a value, creating the key; a later write of the same name replaces the earlier one.
    void SetValue(TRegistryRoot root, std::string_view key, std::string_view name, TRegistryValue value);
    void SetText(TRegistryRoot root, std::string_view key, std::string_view name, std::string_view text) {
        SetValue(root, key, name, {TRegistryValueKind::rvString, std::string(text)});
    }
    void Clear() { FKeys.clear(); }
    bool Empty() const { return FKeys.empty(); }

    bool KeyExists(TRegistryRoot root, std::string_view key) const override;
    std::optional<TRegistryValue> ReadValue(TRegistryRoot root, std::string_view key,
                                            std::string_view name) const override;

private:
    // Index: root ordinal + "\" + normalised lower-case key path; values by lower-case name.
    std::map<std::string, std::map<std::string, TRegistryValue>, std::less<>> FKeys;
};

// The normalised form of a key path: "\" separated, no empty segments, ASCII letters lower-cased.
std::string NormalizeRegistryKey(std::string_view key);

// The process-wide view that the registry helpers read. Until one is set it is chosen once from the
// environment: RUX_REGISTRY_INI names an INI file, otherwise RUX_WINE_PREFIX names a Wine prefix whose
// user.reg (and system.reg) are read; otherwise, or when the source cannot be read, the backend is none.
std::shared_ptr<const IRegistryView> ActiveRegistryView();
// Replaces the process-wide view (tests put a fake here); nullptr returns to the choice by environment.
void SetActiveRegistryView(std::shared_ptr<const IRegistryView> view);
// What the environment's registry source could not use (unreadable file, skipped lines), for a host to
// show; empty when the view was set or no source is configured.
std::vector<std::string> ActiveRegistryProblems();

inline constexpr const char* kRegistryIniVariable = "RUX_REGISTRY_INI";
inline constexpr const char* kWinePrefixVariable = "RUX_WINE_PREFIX";

} // namespace rux

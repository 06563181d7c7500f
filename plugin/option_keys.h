// The keys of the options file: one per field of TRuxOptions, in the order in which the file is written,
// with the section that holds it, the kind of its value and how the value is written and read. The file
// writer and reader, and the host's options commands, work from this one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "plugin/rux_options.h"

namespace rux {

inline constexpr std::string_view kGeneralSection = "General";
inline constexpr std::string_view kReportsSection = "Reports";
inline constexpr std::string_view kDisplaySection = "Display";
// The key of section General that records the version that wrote the file; it has no field.
inline constexpr std::string_view kRuxVersionKey = "RUXVersion";

enum class TOptionKind : std::uint8_t {
    okBoolean,        // "1" or "0"; any integer other than 0 reads as true
    okInteger,        // decimal
    okColour,         // decimal, a negative colour with its minus sign
    okText,           // as it stands, a single line
    okSectionSet,     // the decimal text of the signed 64-bit set
    okRunningMode,    // 0 to 4
    okThreadPriority, // 0 to 4
};

using TOptionField =
    std::variant<bool*, std::int32_t*, std::int64_t*, std::string*, TRuxRunningMode*, TRuxThreadPriority*>;

struct TOptionKey {
    std::string_view Section;
    std::string Key;
    TOptionKind Kind;
    // The characters the engine's record keeps of a text that reaches the engine (4,096 or 64); 0 for
    // the options that stay in the plug-in.
    std::size_t EngineCapacity;
    // Texts that are lists of entries separated by ";" (folder lists, IF expressions).
    bool IsList;
    std::function<TOptionField(TRuxOptions&)> Field;
};

// Every field's key, in the order of the file: General (RUXVersion stands after ThreadPriority there and
// is not in this table), Reports, Display.
std::span<const TOptionKey> OptionKeys();
// The key of this name in any section, ignoring ASCII case; null for any other name.
const TOptionKey* OptionKeyByName(std::string_view Name);

// The value as the file writes it.
std::string OptionValueText(const TRuxOptions& Options, const TOptionKey& Key);

// Reads a value as it stands in the file into its field. False, with the field unchanged and Problem
// saying why, for a value that its kind cannot take: a Boolean, number or colour that is no integer, a
// section set that is no 64-bit integer, a running mode or thread priority outside 0 to 4. Texts are
// taken as they stand.
bool ReadOptionValue(TRuxOptions& Options, const TOptionKey& Key, std::string_view Text,
                     std::string& Problem);

// Takes a value that a user gives on the command line: the file's forms, and for Booleans also
// true/false, for the running mode and the thread priority also their names (rmDLL, tHighest). Refuses,
// with the reason and the field unchanged, whatever ReadOptionValue refuses and also a text with a line
// break, and a text that reaches the engine and does not fit its field there.
bool SetOptionFromUser(TRuxOptions& Options, const TOptionKey& Key, std::string_view Text,
                       std::string& Problem);

// Whether a text holds CR or LF, which would split its line in the file.
bool HoldsLineBreak(std::string_view Text);

// The name of a running mode (rmDLL ... rmExternal64Always) and of a thread priority (tLowest ...).
std::string_view RunningModeName(TRuxRunningMode Mode);
std::string_view ThreadPriorityName(TRuxThreadPriority Priority);

} // namespace rux

/*
 * Builds one table that ties the section and name of an option to a value kind and an accessor
 * into TRuxOptions, and converts values between text and field by that kind. The table is made on
 * first use and shared by the lookups. Values from the file and from the user both end in
 * ParseInto, which writes the field only once the text is accepted; the user's way adds checks
 * before it and more spellings within it. The kind of a key must agree with the type of its
 * member, as std::get throws on a pointer of another type.
 */
#include "plugin/option_keys.h"

#include <limits>
#include <optional>
#include <vector>

#include "foundation/ascii_case.h"
#include "foundation/platform/text_encoding.h"

namespace rux {
namespace {

// The position is the number: EnumValue returns the index, which is cast to the enumeration, and
// RunningModeName indexes with the enumeration's value. An entry may therefore move only together
// with its enumerator.
constexpr std::string_view kRunningModeNames[] = {"rmDLL", "rmExternal32IfNonQuick", "rmExternal64IfNonQuick",
                                                  "rmExternal32Always", "rmExternal64Always"};
constexpr std::string_view kThreadPriorityNames[] = {"tLowest", "tLower", "tNormal", "tHigher", "tHighest"};
// Catches a name added or dropped on one side only; a changed order still compiles.
static_assert(std::size(kRunningModeNames) == kTRuxRunningModeCount);
static_assert(std::size(kThreadPriorityNames) == kTRuxThreadPriorityCount);

// Removes spaces and tabs at both ends only. The result is a view into the argument's characters,
// so it lasts no longer than they do.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// An integer as Delphi's conversions read it: an optional sign, then decimal digits, or "$" or "0x" and
// hexadecimal digits. A decimal value must lie within Min..Max; a hexadecimal one is a bit pattern of
// at most Bits bits (so "$FFFFFFFF" is -1 for a 32-bit value).
std::optional<std::int64_t> ParseInteger(std::string_view Text, std::int64_t Min, std::int64_t Max,
                                         int Bits) {
    std::string_view s = TrimBlanks(Text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    bool hex = false;
    if (!s.empty() && s.front() == '$') {
        hex = true;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        hex = true;
        s.remove_prefix(2);
    }
    // Refuses a blank text, a lone sign, and a prefix without digits such as "$" or "0x".
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    const std::uint64_t limit =
        hex ? (Bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << Bits) - 1)
            : static_cast<std::uint64_t>(Max) + 1; // room for -Min
    for (char c : s) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (hex && AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'F')
            d = static_cast<unsigned>(AsciiUpper(c) - 'A' + 10);
        else
            return std::nullopt;
        const unsigned base = hex ? 16 : 10;
        // Tested before the multiplication, so that v cannot wrap. With the 32-bit decimal limit
        // 2147483648 and v = 214748364, a further digit 8 passes and a 9 is refused.
        if (v > (limit - d) / base) return std::nullopt;
        v = v * base + d;
    }
    // Hexadecimal text skips the Min..Max test, because its top bit is the sign. With Bits 32,
    // "$80000000" is moved to the top of 64 bits and shifted back with its sign, giving
    // -2147483648.
    if (hex) {
        // The bit pattern of a value of Bits bits, sign-extended.
        std::int64_t value = Bits == 64 ? static_cast<std::int64_t>(v)
                                        : static_cast<std::int64_t>(v << (64 - Bits)) >> (64 - Bits);
        return negative ? -value : value;
    }
    if (negative) {
        // The least 64-bit value has no positive counterpart in its type, so the magnitude of Min
        // is built as -(Min + 1) + 1 in unsigned arithmetic.
        if (v > static_cast<std::uint64_t>(-(Min + 1)) + 1) return std::nullopt;
        // Goes through v - 1 for the same reason: 2^63 becomes -(2^63 - 1) - 1 without overflow.
        // Zero is split off because v - 1 would wrap.
        return v == 0 ? 0 : -static_cast<std::int64_t>(v - 1) - 1;
    }
    // The limit let Max + 1 through for the negative case; without a minus sign it is one too
    // many.
    if (v > static_cast<std::uint64_t>(Max)) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

std::optional<std::int64_t> ParseInt32(std::string_view Text) {
    return ParseInteger(Text, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max(), 32);
}

std::optional<std::int64_t> ParseInt64(std::string_view Text) {
    return ParseInteger(Text, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max(), 64);
}

std::string Quoted(std::string_view Text) {
    std::string quoted = "\"";
    quoted += Text;
    quoted += '"';
    return quoted;
}

// Binds the member at compile time, so that std::function can hold a plain function. The member's
// type selects the variant's alternative: a bool member gives a bool*.
template <auto Member> TOptionField FieldOf(TRuxOptions& o) {
    return &(o.*Member);
}

// The order of the add calls is the order of the table. The accessors keep no options object but
// are given one at each call, so a single table serves any number of TRuxOptions.
std::vector<TOptionKey> MakeKeys() {
    using enum TOptionKind;
    std::vector<TOptionKey> keys;
    // The table owns the key's name, which may be put together at run time; the section is a view
    // of a constant that lives as long as the program.
    auto add = [&](std::string_view section, std::string key, TOptionKind kind,
                   std::function<TOptionField(TRuxOptions&)> f, std::size_t capacity = 0, bool list = false) {
        keys.push_back({section, std::move(key), kind, capacity, list, std::move(f)});
    };
    const std::string_view g = kGeneralSection;
    add(g, "InformNewVersions", okBoolean, FieldOf<&TRuxOptions::InformNewVersions>);
    add(g, "LastInformedVersion", okText, FieldOf<&TRuxOptions::LastInformedVersion>);
    add(g, "RemoveParserMessages", okBoolean, FieldOf<&TRuxOptions::RemoveParserMessages>);
    add(g, "ShowToolbar", okBoolean, FieldOf<&TRuxOptions::ShowToolbar>);
    add(g, "RunningMode", okRunningMode, FieldOf<&TRuxOptions::RunningMode>);
    add(g, "ThreadPriority", okThreadPriority, FieldOf<&TRuxOptions::ThreadPriority>);
    add(g, "ShortCutAnalyzeProject", okText, FieldOf<&TRuxOptions::ShortCutAnalyzeProject>);
    add(g, "ShortCutAnalyzeModule", okText, FieldOf<&TRuxOptions::ShortCutAnalyzeModule>);
    add(g, "ShortCutQuickAnalysis", okText, FieldOf<&TRuxOptions::ShortCutQuickAnalysis>);
    add(g, "ShortCutStop", okText, FieldOf<&TRuxOptions::ShortCutStop>);
    const std::string_view r = kReportsSection;
    add(r, "ExcludedDirs", okText, FieldOf<&TRuxOptions::ExcludedDirs>, kRuxLongStringChars, true);
    add(r, "ExcludeDelphiSource", okBoolean, FieldOf<&TRuxOptions::ExcludeDelphiSource>);
    add(r, "IFExpressions", okText, FieldOf<&TRuxOptions::IFExpressions>, kRuxLongStringChars, true);
    add(r, "ShowImplLineNumber", okBoolean, FieldOf<&TRuxOptions::ShowImplLineNumber>);
    add(r, "ShowDgxReportPrefix", okBoolean, FieldOf<&TRuxOptions::ShowDgxReportPrefix>);
    add(r, "ShowRuxPrefix", okBoolean, FieldOf<&TRuxOptions::ShowRuxPrefix>);
    add(r, "SubprogramDisplay", okText, FieldOf<&TRuxOptions::SubprogramDisplay>, kRuxShortStringChars);
    add(r, "SuppressedLineMarker", okText, FieldOf<&TRuxOptions::SuppressedLineMarker>, kRuxShortStringChars);
    add(r, "SuppressedLines", okBoolean, FieldOf<&TRuxOptions::SuppressedLines>);
    // From here the key and the member can differ in name. The string is what files hold: a member
    // can be renamed freely, but a changed string no longer finds the stored value.
    add(r, "ConventionReportSections", okSectionSet, FieldOf<&TRuxOptions::ConvReportSections>);
    add(r, "OptimizationReportSections", okSectionSet, FieldOf<&TRuxOptions::OptiReportSections>);
    add(r, "ReductionReportSections", okSectionSet, FieldOf<&TRuxOptions::ReduReportSections>);
    add(r, "StrongWarningsReportSections", okSectionSet, FieldOf<&TRuxOptions::SWarnReportSections>);
    add(r, "WarningsReportSections", okSectionSet, FieldOf<&TRuxOptions::WarnReportSections>);
    add(r, "MemoryReportSections", okSectionSet, FieldOf<&TRuxOptions::MemReportSections>);
    add(r, "ControlWarningsReportSections", okSectionSet, FieldOf<&TRuxOptions::CWarnReportSections>);
    add(r, "PrefixCONV24", okText, FieldOf<&TRuxOptions::PrefixCONV24>, kRuxShortStringChars);
    add(r, "PrefixCONV25", okText, FieldOf<&TRuxOptions::PrefixCONV25>, kRuxShortStringChars);
    add(r, "PrefixCONV26", okText, FieldOf<&TRuxOptions::PrefixCONV26>, kRuxShortStringChars);
    add(r, "PrefixCONV27", okText, FieldOf<&TRuxOptions::PrefixCONV27>, kRuxShortStringChars);
    add(r, "AlertsEnabled", okBoolean, FieldOf<&TRuxOptions::AlertsEnabled>);
    add(r, "ConventionsEnabled", okBoolean, FieldOf<&TRuxOptions::ConventionsEnabled>);
    add(r, "OptimizationsEnabled", okBoolean, FieldOf<&TRuxOptions::OptimizationsEnabled>);
    add(r, "ReductionsEnabled", okBoolean, FieldOf<&TRuxOptions::ReductionsEnabled>);
    // Five groups with the same eight keys give 40 entries; the word is the prefix, so "Opti" and
    // "ForeColor" make "OptiForeColor".
    const struct {
        std::string_view Word;
        TRuxDisplayGroup TRuxOptions::*Group;
    } groups[] = {{"Normal", &TRuxOptions::Normal},
                  {"Conv", &TRuxOptions::Conv},
                  {"Opti", &TRuxOptions::Opti},
                  {"Redu", &TRuxOptions::Redu},
                  {"Alert", &TRuxOptions::Alert}};
    for (const auto& group : groups) {
        const std::string w(group.Word);
        // Captured by value below, because the accessors live on in the table after the groups
        // array is gone.
        const auto grp = group.Group;
        const std::string_view d = kDisplaySection;
        add(d, w + "BackColor", okColour,
            [grp](TRuxOptions& o) -> TOptionField { return &(o.*grp).BackColor; });
        add(d, w + "Bold", okBoolean, [grp](TRuxOptions& o) -> TOptionField { return &(o.*grp).Bold; });
        add(d, w + "FontName", okText, [grp](TRuxOptions& o) -> TOptionField { return &(o.*grp).FontName; });
        add(d, w + "ForeColor", okColour,
            [grp](TRuxOptions& o) -> TOptionField { return &(o.*grp).ForeColor; });
        add(d, w + "Italic", okBoolean, [grp](TRuxOptions& o) -> TOptionField { return &(o.*grp).Italic; });
        add(d, w + "Size", okInteger, [grp](TRuxOptions& o) -> TOptionField { return &(o.*grp).Size; });
        add(d, w + "StrikeOut", okBoolean,
            [grp](TRuxOptions& o) -> TOptionField { return &(o.*grp).StrikeOut; });
        add(d, w + "Underline", okBoolean,
            [grp](TRuxOptions& o) -> TOptionField { return &(o.*grp).Underline; });
    }
    return keys;
}

TOptionField ConstField(const TRuxOptions& Options, const TOptionKey& Key) {
    // The accessors only take the address of a member; nothing is written through them here.
    return Key.Field(const_cast<TRuxOptions&>(Options));
}

// With ByName, names are tried before the number, so "tHighest" and "4" both give 4 for the thread
// priorities. The number must be an index into Names: with five names, "5" and "-1" are refused,
// which keeps the callers' casts within the enumeration.
std::optional<int> EnumValue(std::string_view Text, std::span<const std::string_view> Names, bool ByName) {
    if (ByName)
        for (std::size_t i = 0; i < Names.size(); ++i)
            if (SameTextAscii(TrimBlanks(Text), Names[i])) return static_cast<int>(i);
    const std::optional<std::int64_t> v = ParseInt32(Text);
    if (!v || *v < 0 || *v >= static_cast<std::int64_t>(Names.size())) return std::nullopt;
    return static_cast<int>(*v);
}

// The value of Text for Key, into its field; ByUser also takes the names that a person types.
bool ParseInto(TRuxOptions& Options, const TOptionKey& Key, std::string_view Text, bool ByUser,
               std::string& Problem) {
    // Points into Options. Each refusal below returns before anything is written through it.
    const TOptionField field = Key.Field(Options);
    switch (Key.Kind) {
    case TOptionKind::okBoolean: {
        // The words would fail as integers, so they come first. The comma expression writes the
        // field and returns true in one statement.
        if (ByUser) {
            const std::string_view t = TrimBlanks(Text);
            for (std::string_view yes : {"true", "yes", "on"})
                if (SameTextAscii(t, yes)) return *std::get<bool*>(field) = true, true;
            for (std::string_view no : {"false", "no", "off"})
                if (SameTextAscii(t, no)) return *std::get<bool*>(field) = false, true;
        }
        // A word such as "true" that stands in a file ends here as no integer and is refused.
        const std::optional<std::int64_t> v = ParseInt32(Text);
        // A file's other numbers count as true, as the class library reads them; a person who types
        // one (2, -5) has made a mistake.
        if (!v || (ByUser && *v != 0 && *v != 1)) {
            Problem = Quoted(Text) + " is not a Boolean (1 or 0)";
            return false;
        }
        *std::get<bool*>(field) = *v != 0;
        return true;
    }
    case TOptionKind::okInteger:
    case TOptionKind::okColour: {
        // Hexadecimal bit patterns are taken too: "$FF000000" is stored as -16777216, and
        // OptionValueText then writes that decimal form.
        const std::optional<std::int64_t> v = ParseInt32(Text);
        if (!v) {
            Problem = Quoted(Text) + " is not a 32-bit integer";
            return false;
        }
        *std::get<std::int32_t*>(field) = static_cast<std::int32_t>(*v);
        return true;
    }
    case TOptionKind::okSectionSet: {
        const std::optional<std::int64_t> v = ParseInt64(Text);
        if (!v) {
            Problem = Quoted(Text) + " is not a 64-bit integer";
            return false;
        }
        *std::get<std::int64_t*>(field) = *v;
        return true;
    }
    case TOptionKind::okRunningMode: {
        const std::optional<int> v = EnumValue(Text, kRunningModeNames, ByUser);
        if (!v) {
            Problem = Quoted(Text) + " is not a running mode (0 to 4)";
            return false;
        }
        *std::get<TRuxRunningMode*>(field) = static_cast<TRuxRunningMode>(*v);
        return true;
    }
    case TOptionKind::okThreadPriority: {
        const std::optional<int> v = EnumValue(Text, kThreadPriorityNames, ByUser);
        if (!v) {
            Problem = Quoted(Text) + " is not a thread priority (0 to 4)";
            return false;
        }
        *std::get<TRuxThreadPriority*>(field) = static_cast<TRuxThreadPriority>(*v);
        return true;
    }
    // Neither trimmed nor tested, so leading and trailing blanks survive. The tests for a user's
    // text stand in SetOptionFromUser.
    case TOptionKind::okText:
        *std::get<std::string*>(field) = std::string(Text);
        return true;
    }
    // Reached only with a Kind outside the enumeration, as each case returns; Problem is then left
    // as it was.
    return false;
}

} // namespace

// Built on the first call and not changed afterwards, so the span and the pointers from
// OptionKeyByName stay valid while the program runs.
std::span<const TOptionKey> OptionKeys() {
    static const std::vector<TOptionKey> keys = MakeKeys();
    return keys;
}

// The first match wins and the section is not compared, so a key's name must be unique over all
// sections, ignoring case.
const TOptionKey* OptionKeyByName(std::string_view Name) {
    for (const TOptionKey& k : OptionKeys())
        if (SameTextAscii(k.Key, Name)) return &k;
    return nullptr;
}

// Writes numbers in decimal whatever form they were read from: "$10" comes back as "16".
std::string OptionValueText(const TRuxOptions& Options, const TOptionKey& Key) {
    const TOptionField field = ConstField(Options, Key);
    switch (Key.Kind) {
    case TOptionKind::okBoolean:
        return *std::get<bool*>(field) ? "1" : "0";
    case TOptionKind::okInteger:
    case TOptionKind::okColour:
        return std::to_string(*std::get<std::int32_t*>(field));
    case TOptionKind::okSectionSet:
        return std::to_string(*std::get<std::int64_t*>(field));
    case TOptionKind::okRunningMode:
        return std::to_string(static_cast<int>(*std::get<TRuxRunningMode*>(field)));
    case TOptionKind::okThreadPriority:
        return std::to_string(static_cast<int>(*std::get<TRuxThreadPriority*>(field)));
    case TOptionKind::okText:
        return *std::get<std::string*>(field);
    }
    return {};
}

// Passes ByUser as false, which shuts out names and words: "0" is taken as a running mode, "rmDLL"
// is refused.
bool ReadOptionValue(TRuxOptions& Options, const TOptionKey& Key, std::string_view Text,
                     std::string& Problem) {
    return ParseInto(Options, Key, Text, false, Problem);
}

bool SetOptionFromUser(TRuxOptions& Options, const TOptionKey& Key, std::string_view Text,
                       std::string& Problem) {
    // These tests must precede ParseInto, which stores a text without a test of its own.
    if (Key.Kind == TOptionKind::okText) {
        if (HoldsLineBreak(Text)) {
            Problem = "a value must be a single line: it holds a line break";
            return false;
        }
        if (Key.EngineCapacity > 0) {
            // The capacity counts UTF-16 units, not the bytes of the UTF-8 text: "é" has two bytes
            // but is one unit. A text of exactly the capacity still fits.
            const std::size_t units = Utf8ToUtf16(Text).size();
            if (units > Key.EngineCapacity) {
                Problem = "the engine takes at most " + std::to_string(Key.EngineCapacity) +
                          " characters of " + Key.Key + ", and this value has " + std::to_string(units);
                return false;
            }
        }
    }
    return ParseInto(Options, Key, Text, true, Problem);
}

bool HoldsLineBreak(std::string_view Text) {
    return Text.find_first_of("\r\n") != std::string_view::npos;
}

// A value outside the table gives an empty name instead of an access past its end; a negative one
// would turn into a huge index and fail the same test.
std::string_view RunningModeName(TRuxRunningMode Mode) {
    const auto i = static_cast<std::size_t>(Mode);
    return i < std::size(kRunningModeNames) ? kRunningModeNames[i] : std::string_view();
}

std::string_view ThreadPriorityName(TRuxThreadPriority Priority) {
    const auto i = static_cast<std::size_t>(Priority);
    return i < std::size(kThreadPriorityNames) ? kThreadPriorityNames[i] : std::string_view();
}

} // namespace rux

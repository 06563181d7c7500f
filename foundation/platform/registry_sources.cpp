/*
 * Turns registry text in two notations, an ini-like one and the one Wine keeps in its prefix, into
 * an in-memory registry view plus a list of problems. The Load functions read and decode a file
 * and pass its text to a line parser, which remembers the key opened by the last bracketed header
 * and stores the value lines below it there. Both parsers share ParseTypedValue for dword, qword
 * and hex data; only the Wine one undoes escapes and joins continued lines. Every value ends up as
 * a kind with text: numbers in decimal, binary as comma-separated hex, multi-strings with line
 * feeds. A malformed line adds a problem and parsing goes on, so a result can hold both values and
 * problems.
 */
#include "foundation/platform/registry_sources.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/ascii_case.h"
#include "foundation/platform/text_encoding.h"

namespace rux {

namespace {

// Cuts every byte up to the blank, so tabs and other control characters go too. The cast keeps
// UTF-8 bytes from 0x80 up from counting as negative and being cut. The result points into the
// caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Gives messages such as "my.ini(12): a value line needs "="", with lines counted from 1.
std::string Problem(std::string_view source, std::size_t line, std::string_view what) {
    return std::string(source) + "(" + std::to_string(line) + "): " + std::string(what);
}

// Splits text into lines at LF, CR LF or CR.
std::vector<std::string_view> Lines(std::string_view text) {
    // Empty lines are kept, so index + 1 is the line number for messages. The views point into the
    // text, which must outlive them.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            // CR LF counts as one line end; without this step each such line would be followed by
            // an empty one and the line numbers would double.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Adds a last line that has no line end; text that ends in one gets no extra empty line.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only the input stream is checked: for an empty file the copy sets the fail state of ss, yet
    // the result is rightly an empty string.
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

// Accepts bare hex digits only, with blanks around them. The callers' limits of 2, 8 and 16 digits
// keep the value within one byte, 32 bits and 64 bits.
std::optional<uint64_t> ParseHex(std::string_view s, std::size_t maxDigits) {
    s = Trim(s);
    if (s.empty() || s.size() > maxDigits) return std::nullopt;
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    // Without the check of p, "1g" would pass as 1, since from_chars stops at the first character
    // it cannot use.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// "aa,bb,cc" (blanks and continuation backslashes already removed) to bytes.
std::optional<std::string> ParseHexBytes(std::string_view s) {
    std::string bytes;
    s = Trim(s);
    // No bytes at all is a valid value, as in "hex:"; an empty item between or after commas is
    // not.
    if (s.empty()) return bytes;
    std::size_t pos = 0;
    // The "<=" lets a trailing comma be noticed: for "aa," the second round starts at the end,
    // finds an empty item and fails.
    while (pos <= s.size()) {
        const std::size_t comma = s.find(',', pos);
        const std::string_view item =
            s.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        const auto v = ParseHex(item, 2);
        if (!v) return std::nullopt;
        bytes.push_back(static_cast<char>(*v));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    return bytes;
}

// The reverse of ParseHexBytes: the bytes 0x01 0xAB become "01,ab".
std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out.push_back(',');
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// UTF-16 LE bytes of a REG_SZ / REG_EXPAND_SZ / REG_MULTI_SZ to UTF-8; the strings of a multi-string are
// joined by line feeds, the closing zero units dropped.
std::string Utf16ZeroTerminated(std::string_view bytes, bool multi) {
    // Clearing the lowest bit of the size drops an odd last byte, which cannot form a UTF-16 unit.
    std::string text = DecodeAs(bytes.substr(0, bytes.size() & ~std::size_t{1}), TTextEncoding::teUtf16LE);
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (!multi) {
        // A single string ends at its first zero, so anything stored behind the terminator is
        // dropped.
        const auto zero = text.find('\0');
        if (zero != std::string::npos) text.resize(zero);
    } else {
        // The closing zeros are already gone, so only separators are left: "a", 0, "b", 0, 0
        // becomes "a", line feed, "b".
        for (char& c : text)
            if (c == '\0') c = '\n';
    }
    return text;
}

// Typed values shared by both notations: dword:, qword:, hex:, hex(N):. Nullopt when Value is none of them.
// Sets Error when it is one of them but malformed.
std::optional<TRegistryValue> ParseTypedValue(std::string_view value, std::string& error) {
    if (StartsWithTextAscii(value, "dword:")) {
        const auto v = ParseHex(value.substr(6), 8);
        if (!v) {
            error = "a dword value needs up to 8 hexadecimal digits";
            return std::nullopt;
        }
        // The number is kept as decimal text: "dword:0000000a" is stored as "10".
        return TRegistryValue{TRegistryValueKind::rvDWord, std::to_string(*v)};
    }
    if (StartsWithTextAscii(value, "qword:")) {
        const auto v = ParseHex(value.substr(6), 16);
        if (!v) {
            error = "a qword value needs up to 16 hexadecimal digits";
            return std::nullopt;
        }
        return TRegistryValue{TRegistryValueKind::rvQWord, std::to_string(*v)};
    }
    if (StartsWithTextAscii(value, "hex")) {
        std::string_view rest = value.substr(3);
        uint64_t type = 3; // REG_BINARY
        if (!rest.empty() && rest.front() == '(') {
            const auto close = rest.find(')');
            // For "(7):" the bracket closes at index 2 and the one character between is parsed. A
            // missing ")" and an unreadable number both end in the error below.
            const auto t =
                close == std::string_view::npos ? std::nullopt : ParseHex(rest.substr(1, close - 1), 8);
            if (!t) {
                error = "a hex(N) value needs a hexadecimal type number";
                return std::nullopt;
            }
            type = *t;
            rest = rest.substr(close + 1);
        }
        if (rest.empty() || rest.front() != ':') {
            error = "a hex value needs \":\" and bytes";
            return std::nullopt;
        }
        const auto bytes = ParseHexBytes(rest.substr(1));
        if (!bytes) {
            error = "a hex value needs two-digit bytes separated by \",\"";
            return std::nullopt;
        }
        // The type was read as hexadecimal, so a REG_QWORD is written "hex(b):" and arrives here
        // as 11.
        switch (type) {
        case 1:
            return TRegistryValue{TRegistryValueKind::rvString, Utf16ZeroTerminated(*bytes, false)};
        case 2:
            return TRegistryValue{TRegistryValueKind::rvExpandString, Utf16ZeroTerminated(*bytes, false)};
        case 7:
            return TRegistryValue{TRegistryValueKind::rvMultiString, Utf16ZeroTerminated(*bytes, true)};
        case 4:
        case 11: {
            uint64_t v = 0;
            // The bytes are little-endian, so the loop runs from the last to the first:
            // "hex(4):0a,01,00,00" gives 0x10a, stored as "266". No bytes give 0.
            for (std::size_t i = bytes->size(); i-- > 0;)
                v = (v << 8) | static_cast<unsigned char>((*bytes)[i]);
            return TRegistryValue{type == 4 ? TRegistryValueKind::rvDWord : TRegistryValueKind::rvQWord,
                                  std::to_string(v)};
        }
        // REG_BINARY and every type without a case above keep their raw bytes as hex text; the
        // type number itself is not kept.
        default:
            return TRegistryValue{TRegistryValueKind::rvBinary, HexText(*bytes)};
        }
    }
    // Error is left untouched here, which is how callers tell "not a typed value" from "typed but
    // malformed".
    return std::nullopt;
}

// Reads a Wine-escaped string that starts after its opening quote at Pos; Pos ends after the closing
// quote. Nullopt when the quote is not closed.
std::optional<std::string> ReadWineString(std::string_view s, std::size_t& pos, char closing) {
    // Escapes are collected as UTF-16 units and converted together, because a character beyond
    // U+FFFF is written as two of them: "\xd83d\xde00" must become one character, not two halves.
    std::u16string units;
    auto flush = [&](std::string& out) {
        out += Utf16ToUtf8(units);
        units.clear();
    };
    std::string out;
    while (pos < s.size()) {
        const char c = s[pos++];
        // An escaped closing character never reaches this test, since the escape branch below
        // consumes it together with its backslash.
        if (c == closing) {
            flush(out);
            return out;
        }
        if (c != '\\' || pos >= s.size()) {
            if (static_cast<unsigned char>(c) < 0x80) {
                units.push_back(static_cast<char16_t>(c));
            } else {
                // Raw UTF-8 (not what Wine writes, but what a hand-edited file may hold).
                flush(out);
                // The units gathered so far were flushed first to keep the order of the text. The
                // lead byte is already consumed, so decoding starts one byte back.
                std::size_t p = pos - 1;
                const char32_t cp = NextCodePoint(s, p);
                AppendUtf8(out, cp);
                pos = p;
            }
            continue;
        }
        const char e = s[pos++];
        switch (e) {
        case 'n':
            units.push_back(u'\n');
            break;
        case 'r':
            units.push_back(u'\r');
            break;
        case 't':
            units.push_back(u'\t');
            break;
        case 'a':
            units.push_back(u'\a');
            break;
        case 'b':
            units.push_back(u'\b');
            break;
        case 'e':
            units.push_back(u'\x1b');
            break;
        case 'f':
            units.push_back(u'\f');
            break;
        case 'v':
            units.push_back(u'\v');
            break;
        case 'x': {
            char16_t v = 0;
            int n = 0;
            // Takes at most four digits and stops early at anything else: "\x41g" is "A" followed
            // by "g". With no digit at all the escape stands for the letter x.
            while (n < 4 && pos < s.size() && std::isxdigit(static_cast<unsigned char>(s[pos]))) {
                const char d = s[pos++];
                // Setting bit 0x20 turns "A" to "F" into lower case, so both cases give 10 to 15.
                v = static_cast<char16_t>(v * 16 + (d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10));
                ++n;
            }
            units.push_back(n == 0 ? u'x' : v);
            break;
        }
        default:
            // One to three octal digits: "\101" runs 1, 8, 65 and gives "A". "\0" gives the zero
            // that separates the strings of a multi-string.
            if (e >= '0' && e <= '7') {
                char16_t v = static_cast<char16_t>(e - '0');
                for (int n = 1; n < 3 && pos < s.size() && s[pos] >= '0' && s[pos] <= '7'; ++n)
                    v = static_cast<char16_t>(v * 8 + (s[pos++] - '0'));
                units.push_back(v);
            } else {
                // An escaped quote, bracket or backslash stands for itself.
                units.push_back(static_cast<char16_t>(static_cast<unsigned char>(e)));
            }
            break;
        }
    }
    return std::nullopt;
}

} // namespace

// The returned View is never null, even when every line was a problem. Section headers look like
// "[HKEY_CURRENT_USER\Software\X]", and the values below belong to that key until the next header.
TRegistryLoad ParseIniRegistry(std::string_view text, std::string_view sourceName) {
    TRegistryLoad load;
    load.View = std::make_shared<TMemoryRegistryView>();
    std::optional<TRegistryRoot> root;
    std::string key;
    // Cleared by a bad header, so that the values under it are reported instead of landing in the
    // key of the section before. It also guards root, which is empty until a header names a known
    // one.
    bool sectionUsable = false;
    const auto lines = Lines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = Trim(lines[n]);
        const std::size_t lineNo = n + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // A lone "[" fails here too, so the line has at least two characters when the brackets
            // are cut off below.
            if (line.back() != ']') {
                load.Problems.push_back(Problem(sourceName, lineNo, "a section needs a closing \"]\""));
                sectionUsable = false;
                continue;
            }
            const std::string_view path = Trim(line.substr(1, line.size() - 2));
            // Without a backslash the whole path is the root name and the key stays empty, meaning
            // the root itself.
            const std::size_t sep = path.find('\\');
            root = RegistryRootOfName(path.substr(0, sep));
            if (!root) {
                load.Problems.push_back(Problem(
                    sourceName, lineNo, "unknown root key \"" + std::string(path.substr(0, sep)) + "\""));
                sectionUsable = false;
                continue;
            }
            key = sep == std::string_view::npos ? std::string() : std::string(path.substr(sep + 1));
            // Adding the key at its header records a section that has no values as well.
            load.View->AddKey(*root, key);
            sectionUsable = true;
            continue;
        }
        // The first "=" splits the line, so the value may hold more of them: "a=b=c" sets a to
        // "b=c".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            load.Problems.push_back(Problem(sourceName, lineNo, "a value line needs \"=\""));
            continue;
        }
        if (!sectionUsable) {
            load.Problems.push_back(Problem(sourceName, lineNo, "a value outside a usable section"));
            continue;
        }
        std::string_view name = Trim(line.substr(0, eq));
        // "@" stands for the key's default value, which has the empty name. The test runs before
        // quotes are removed, so a quoted "@" is a value really named @.
        if (name == "@")
            name = {};
        else if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        std::string_view value = Trim(line.substr(eq + 1));
        std::string error;
        // Quotes are still in place here, so "dword:1" written in quotes is not taken for a number
        // and stays text.
        if (auto typed = ParseTypedValue(value, error)) {
            load.View->SetValue(*root, key, name, std::move(*typed));
            continue;
        }
        if (!error.empty()) {
            load.Problems.push_back(Problem(sourceName, lineNo, error));
            continue;
        }
        // Only the outer quotes go. Backslashes inside are kept as written, so paths need no
        // doubling in this notation.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        load.View->SetText(*root, key, name, value);
    }
    return load;
}

// An unreadable or undecodable file gives an empty view and one problem, so the caller can use
// View without a check.
TRegistryLoad LoadIniRegistry(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
        TRegistryLoad load;
        load.View = std::make_shared<TMemoryRegistryView>();
        load.Problems.push_back(path + ": cannot read the registry file");
        return load;
    }
    std::string text;
    try {
        text = DecodeText(*bytes).Text;
    } catch (const EEncodingError&) {
        TRegistryLoad load;
        load.View = std::make_shared<TMemoryRegistryView>();
        load.Problems.push_back(path + ": the registry file is not valid UTF-8");
        return load;
    }
    return ParseIniRegistry(text, path);
}

namespace {

// Adds to the load it is given rather than making one, which lets several files fill the same
// view.
void ParseWineInto(std::string_view text, TRegistryRoot root, std::string_view sourceName,
                   TRegistryLoad& load) {
    const auto lines = Lines(text);
    // Empty before the first header and after a broken one; values met then are reported, not
    // stored.
    std::optional<std::string> key;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::size_t lineNo = n + 1;
        std::string_view line = Trim(lines[n]);
        // This also passes over the "#time=" lines that Wine writes below a key.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (n == 0 && StartsWithTextAscii(line, "wine registry")) continue;
        if (line.front() == '[') {
            std::size_t pos = 1;
            // Undoes the doubled backslashes: "[Software\\Wine] 123" gives the key Software\Wine.
            // What follows the bracket, such as Wine's time stamp, is ignored.
            auto path = ReadWineString(line, pos, ']');
            if (!path) {
                load.Problems.push_back(Problem(sourceName, lineNo, "a key needs a closing \"]\""));
                key.reset();
                continue;
            }
            key = std::move(*path);
            load.View->AddKey(root, *key);
            continue;
        }
        // A value may continue over lines that end in a backslash (long hex data).
        std::string joined(line);
        // "hex:01,\" followed by "  02" becomes "hex:01,02". Advancing n keeps the outer loop from
        // reading the continuation as a line of its own, and lineNo still names the first line.
        // Joining comes before the key check so that a value outside a key is reported once, not
        // once per line.
        while (!joined.empty() && joined.back() == '\\' && n + 1 < lines.size()) {
            joined.pop_back();
            joined += Trim(lines[++n]);
        }
        if (!key) {
            load.Problems.push_back(Problem(sourceName, lineNo, "a value outside a key"));
            continue;
        }
        std::string_view rest(joined);
        std::string name;
        std::size_t pos = 0;
        if (rest.front() == '@') {
            pos = 1;
        } else if (rest.front() == '"') {
            pos = 1;
            auto parsed = ReadWineString(rest, pos, '"');
            if (!parsed) {
                load.Problems.push_back(Problem(sourceName, lineNo, "a value name needs a closing quote"));
                continue;
            }
            name = std::move(*parsed);
        } else {
            load.Problems.push_back(
                Problem(sourceName, lineNo, "a value line starts with a quoted name or \"@\""));
            continue;
        }
        rest = Trim(rest.substr(pos));
        if (rest.empty() || rest.front() != '=') {
            load.Problems.push_back(Problem(sourceName, lineNo, "a value line needs \"=\""));
            continue;
        }
        rest = Trim(rest.substr(1));
        TRegistryValueKind kind = TRegistryValueKind::rvString;
        // The prefix only sets the kind; the quoted text after it is read like that of a plain
        // string.
        if (StartsWithTextAscii(rest, "str(2):")) {
            kind = TRegistryValueKind::rvExpandString;
            rest = rest.substr(7);
        } else if (StartsWithTextAscii(rest, "str(7):")) {
            kind = TRegistryValueKind::rvMultiString;
            rest = rest.substr(7);
        }
        if (!rest.empty() && rest.front() == '"') {
            std::size_t p = 1;
            auto value = ReadWineString(rest, p, '"');
            if (!value) {
                load.Problems.push_back(Problem(sourceName, lineNo, "a string value needs a closing quote"));
                continue;
            }
            if (kind == TRegistryValueKind::rvMultiString) {
                // Brings a multi-string to the same form as one given in hex(7): closing zeros
                // dropped, the inner ones turned into line feeds.
                while (!value->empty() && value->back() == '\0')
                    value->pop_back();
                for (char& c : *value)
                    if (c == '\0') c = '\n';
            }
            load.View->SetValue(root, *key, name, {kind, std::move(*value)});
            continue;
        }
        std::string error;
        if (auto typed = ParseTypedValue(rest, error)) {
            load.View->SetValue(root, *key, name, std::move(*typed));
            continue;
        }
        // An empty error means that the text was neither a quoted string nor one of the typed
        // notations.
        load.Problems.push_back(
            Problem(sourceName, lineNo, error.empty() ? "a value of an unknown notation" : error));
    }
}

} // namespace

TRegistryLoad ParseWineRegistry(std::string_view text, TRegistryRoot root, std::string_view sourceName) {
    TRegistryLoad load;
    load.View = std::make_shared<TMemoryRegistryView>();
    ParseWineInto(text, root, sourceName, load);
    return load;
}

// Both files of the prefix go into one view under different roots, so a problem in one does not
// keep the other from loading.
TRegistryLoad LoadWineRegistry(const std::string& prefix) {
    TRegistryLoad load;
    load.View = std::make_shared<TMemoryRegistryView>();
    const std::filesystem::path base(prefix);
    for (const auto& [file, root] :
         {std::pair{"user.reg", HKEY_CURRENT_USER}, std::pair{"system.reg", HKEY_LOCAL_MACHINE}}) {
        const std::string path = (base / file).string();
        const auto bytes = ReadWholeFile(path);
        if (!bytes) {
            // Only a missing user.reg is reported; without system.reg the machine root simply gets
            // nothing from here.
            if (root == HKEY_CURRENT_USER) load.Problems.push_back(path + ": cannot read the registry file");
            continue;
        }
        std::string text;
        try {
            text = DecodeText(*bytes).Text;
        } catch (const EEncodingError&) {
            load.Problems.push_back(path + ": the registry file is not valid UTF-8");
            continue;
        }
        ParseWineInto(text, root, path, load);
    }
    return load;
}

} // namespace rux

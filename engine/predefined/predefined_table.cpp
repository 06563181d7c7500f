/*
 * Turns the text of a predefined entry table into a TPredefTable, line by line, and hands out the
 * embedded tables parsed on demand. Each entry line is split into columns, checked against the
 * column count of its kind word, and converted by one small method per column type, any of which
 * raises ERuxError on bad input. Type names are interned to indexes, while owners and outer types
 * become indexes of entries already read, so line order matters. Names and most values stay views
 * into the source text. FindPredefTable parses an embedded table on its first request and returns
 * the same object afterwards.
 */
#include "engine/predefined/predefined_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/predefined/embedded_tables.h"
#include "foundation/exceptions.h"
#include "foundation/parser_vocabulary_names.h"

namespace rux {

namespace {

// The position of a word is its TDirective ordinal, because Directives casts the index it finds
// straight to the enum. A new directive must go at the same place in both lists.
constexpr std::array<std::string_view, kTDirectiveCount> kDirectiveNames = {
    "none",      "absolute",  "abstractmethod", "add",          "asmcode",    "asmmacro",    "assembler",
    "automated", "cdecl",     "defaultprop",    "defaultvalue", "delayed",    "dependency",  "deprecated",
    "dispid",    "dynamic",   "experimental",   "export",       "exports",    "external",    "far",
    "final",     "forward",   "implements",     "index",        "inlinecode", "inlinemacro", "interrupt",
    "library",   "local",     "message",        "name",         "near",       "newinline",   "nodefault",
    "operator",  "overload",  "override",       "pascal",       "platform",   "private",     "protected",
    "public",    "published", "read",           "readonly",     "register",   "reintroduce", "remove",
    "resident",  "safecall",  "sealed",         "static",       "stdcall",    "stored",      "unsafe",
    "varargs",   "virtual",   "write",          "writeonly",
};
// These two checks pin the enum at two points of the list above, where "overload" stands at index
// 36 and "virtual" at 57. An enumerator added or removed before either one stops the build instead
// of shifting the directives silently.
static_assert(static_cast<int>(TDirective::pdOverload) == 36);
static_assert(static_cast<int>(TDirective::pdVirtual) == 57);

// Pairs a table word with its ordinal explicitly, since these words cover only stretches of
// TElementFlags and their array position is not their value.
struct TNamedOrdinal {
    std::string_view Name;
    uint8_t Ordinal;
};

// Member visibilities (TElementFlags ordinals 0 and 29 .. 36).
constexpr std::array<TNamedOrdinal, 9> kVisibilities = {{
    {"none", 0},
    {"private", 29},
    {"strictprivate", 30},
    {"protected", 31},
    {"strictprotected", 32},
    {"public", 33},
    {"published", 34},
    {"automated", 35},
    {"puborpub", 36},
}};

// Parameter modes (TElementFlags ordinals 46 .. 52); a value parameter has no mode word.
constexpr std::array<TNamedOrdinal, 6> kParamModes = {{
    {"const", 47},
    {"uconst", 48},
    {"var", 49},
    {"uvar", 50},
    {"out", 51},
    {"uout", 52},
}};

// Same order as TPredefEntryKind: the index of the word found here is cast to the kind and also
// selects the entry of kColumnCounts and of TPredefTable::Counts.
constexpr std::array<std::string_view, kTPredefEntryKindCount> kEntryWords = {
    "var", "const", "type", "root", "field", "member", "func", "proc",
};

// The number of columns after the kind word, by entry kind; a pointer type has one more, its target.
constexpr std::array<int, kTPredefEntryKindCount> kColumnCounts = {4, 5, 5, 2, 5, 8, 6, 5};

// The kinds of type whose line names the type they point or refer to.
bool HasTarget(TPascalKindOfType k) {
    return k == TPascalKindOfType::ktPointer || k == TPascalKindOfType::ktClassRef;
}

char Lower(char c) {
    // Shifts only A to Z, for instance 'A' (65) to 'a' (97). Bytes outside ASCII pass unchanged
    // and no locale takes part.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string LowerCopy(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = Lower(c);
    return r;
}

// Linear search with an exact, case-sensitive comparison; -1 means not found, so callers must test
// the result before casting it to an enum.
template <std::size_t N> int IndexOf(const std::array<std::string_view, N>& names, std::string_view s) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == s) return static_cast<int>(i);
    return -1;
}

// Holds the state of one parse and serves for a single Run, which moves the finished table out.
// The maps are keyed by views into the source text, so that text must stay alive while parsing.
class TTableParser {
public:
    TTableParser(std::string_view text, std::string_view name) : FText(text) {
        FTable.Name = std::string(name);
        // The placeholder makes the first real type name get index 1, which leaves 0 free to stand
        // for a "-" column.
        FTable.TypeNames.push_back({}); // index 0: no type
    }

    TPredefTable Run() {
        FNoTabs = FText.find('\t') == std::string_view::npos;
        // At most one entry per line.
        FTable.Entries.reserve(static_cast<std::size_t>(std::count(FText.begin(), FText.end(), '\n')) + 1);
        std::size_t pos = 0;
        // The bound is inclusive so that a last line without a newline is still read. For "a\nb"
        // (size 3) pos runs 0, 2, 4: the second line ends at 3, and 4 ends the loop. A text that
        // ends in a newline yields one more, empty line, which ParseLine skips.
        while (pos <= FText.size()) {
            std::size_t eol = FText.find('\n', pos);
            if (eol == std::string_view::npos) eol = FText.size();
            ++FLine;
            std::string_view line = FText.substr(pos, eol - pos);
            // With CRLF line ends the carriage return would otherwise stick to the last column and
            // make its word unknown.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ParseLine(line);
            pos = eol + 1;
        }
        // FTable is a member, so without std::move it would be copied. The copy's values would
        // then still view the strings in this parser's own Unescaped, which die with the parser.
        return std::move(FTable);
    }

private:
    std::string_view FText;
    // A text without tabs separates its columns by blanks only, which memchr finds fastest.
    bool FNoTabs = false;
    TPredefTable FTable;
    int FLine = 0;
    std::unordered_map<std::string_view, uint16_t> FTypeIndex;
    // The most recent type or root entry of each name, for the owner and outer columns.
    std::unordered_map<std::string_view, int32_t> FTypeEntries;

    // FLine is raised before a line is parsed, so the reported number counts from 1. Because this
    // does not return, methods such as Flag and Visibility can end with a call to it and need no
    // return value.
    [[noreturn]] void Fail(std::string_view what, std::string_view token = {}) const {
        std::string msg = "Predefined table " + FTable.Name + ", line " + std::to_string(FLine) + ": ";
        msg += what;
        if (!token.empty()) {
            msg += " \"";
            msg += token;
            msg += "\"";
        }
        throw ERuxError(msg);
    }

    // The columns of the line being parsed, kept from line to line so that a table of thousands of
    // lines does not grow a new array for each.
    std::vector<std::string_view> FColumns;

    // Splits a line into blank-separated columns; a double-quoted column may hold blanks.
    const std::vector<std::string_view>& Columns(std::string_view line) {
        // The result refers to this shared array and holds only until the next call.
        std::vector<std::string_view>& cols = FColumns;
        cols.clear();
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            if (i >= line.size()) break;
            const std::size_t start = i;
            // A quote opens a quoted column only as its first character. The quotes stay in the
            // column, so that ValueText can tell a quoted text from "-".
            if (line[i] == '"') {
                ++i;
                while (i < line.size() && line[i] != '"') {
                    // A backslash takes the next character with it, so \" does not close the
                    // column. If the backslash is the last character, i ends past the line and the
                    // check below reports the text as unterminated.
                    if (line[i] == '\\') ++i;
                    ++i;
                }
                if (i >= line.size()) Fail("unterminated value text");
                ++i;
            } else if (FNoTabs) {
                const void* blank = std::memchr(line.data() + i, ' ', line.size() - i);
                i = blank ? static_cast<std::size_t>(static_cast<const char*>(blank) - line.data())
                          : line.size();
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                    ++i;
            }
            cols.push_back(line.substr(start, i - start));
        }
        return cols;
    }

    void ParseLine(std::string_view line) {
        std::size_t first = line.find_first_not_of(" \t");
        // Blank lines and lines whose first visible character is # produce no entry. What remains
        // has at least one column, which makes cols[0] valid below.
        if (first == std::string_view::npos || line[first] == '#') return;
        const std::vector<std::string_view>& cols = Columns(line);
        const int kindIndex = IndexOf(kEntryWords, cols[0]);
        if (kindIndex < 0) Fail("unknown entry kind", cols[0]);
        const auto kind = static_cast<TPredefEntryKind>(kindIndex);
        const int numCols = static_cast<int>(cols.size()) - 1;
        // A type line may have 6 columns instead of 5. Whether the sixth is allowed depends on the
        // kind of type, which is only known once the entry is read.
        const bool pointerTarget =
            kind == TPredefEntryKind::pkType && numCols == kColumnCounts[kindIndex] + 1;
        // This check must precede the switch, whose cases index cols directly, up to cols[8] for a
        // member, without testing the size.
        if (numCols != kColumnCounts[kindIndex] && !pointerTarget)
            Fail("wrong number of columns for", cols[0]);

        TPredefEntry e;
        e.Kind = kind;
        switch (kind) {
        case TPredefEntryKind::pkVar:
            e.Name = Name(cols[1]);
            e.Type = TypeName(cols[2]);
            e.Directives = Directives(cols[3]);
            e.Intrinsic = Flag(cols[4]);
            break;
        case TPredefEntryKind::pkConst:
            e.Name = Name(cols[1]);
            e.TypeKind = Kind(cols[2]);
            e.Intrinsic = Flag(cols[3]);
            e.Owner = TypeEntry(cols[4], "owner");
            // "-" means no value, whereas "" in quotes is an empty value: HasValue is then true
            // and Value is empty.
            if (cols[5] != "-") {
                e.HasValue = true;
                e.Value = ValueText(cols[5]);
            }
            break;
        case TPredefEntryKind::pkType:
            e.Name = Name(cols[1]);
            e.TypeKind = Kind(cols[2]);
            e.Intrinsic = Flag(cols[3]);
            e.GenericCount = SmallNumber(cols[4]);
            e.Outer = TypeEntry(cols[5], "outer type");
            // Pointer and class reference types must have the sixth column and other types must
            // not. An unknown target is written "-", which TypeName turns into 0.
            if (pointerTarget) {
                if (!HasTarget(e.TypeKind))
                    Fail("only a pointer or class reference type has a target:", cols[1]);
                e.Target = TypeName(cols[6]);
            } else if (HasTarget(e.TypeKind)) {
                Fail("a pointer or class reference type needs its target or -:", cols[1]);
            }
            break;
        case TPredefEntryKind::pkRoot:
            e.Name = Name(cols[1]);
            e.TypeKind = Kind(cols[2]);
            break;
        case TPredefEntryKind::pkField:
            e.Name = Name(cols[1]);
            e.Type = TypeName(cols[2]);
            e.Owner = RequiredTypeEntry(cols[3]);
            e.Visibility = Visibility(cols[4]);
            e.Directives = Directives(cols[5]);
            break;
        case TPredefEntryKind::pkMember:
            e.IdKind = IdKind(cols[1]);
            e.Name = Name(cols[2]);
            e.Owner = RequiredTypeEntry(cols[3]);
            Params(cols[4], e);
            e.Visibility = Visibility(cols[5]);
            if (cols[6] == "class")
                e.ClassMethod = true;
            else if (cols[6] != "-")
                Fail("class column must be class or -, not", cols[6]);
            e.Directives = Directives(cols[7]);
            e.Type = TypeName(cols[8]);
            break;
        case TPredefEntryKind::pkFunc:
            e.Name = Name(cols[1]);
            Params(cols[2], e);
            e.Type = TypeName(cols[3]);
            e.Directives = Directives(cols[4]);
            e.Intrinsic = Flag(cols[5]);
            e.Slot = Slot(cols[6]);
            break;
        case TPredefEntryKind::pkProc:
            e.Name = Name(cols[1]);
            Params(cols[2], e);
            e.Directives = Directives(cols[3]);
            e.Intrinsic = Flag(cols[4]);
            e.Slot = Slot(cols[5]);
            break;
        }
        // The entry is registered under its name only after its columns are read, so a type cannot
        // name itself as its outer type. When a name occurs again, the assignment replaces the
        // index and later lines refer to the newer entry.
        const auto index = static_cast<int32_t>(FTable.Entries.size());
        if (kind == TPredefEntryKind::pkType || kind == TPredefEntryKind::pkRoot)
            FTypeEntries[e.Name] = index;
        FTable.Entries.push_back(e);
        ++FTable.Counts[kindIndex];
    }

    // Refusing the quote character also turns away a quoted column, the only kind that can hold
    // blanks.
    std::string_view Name(std::string_view s) const {
        if (s == "-") Fail("an entry needs a name");
        for (char c : s)
            if (c == '"' || c == '(' || c == ')' || c == ';') Fail("bad character in name", s);
        return s;
    }

    bool Flag(std::string_view s) const {
        if (s == "intr") return true;
        if (s == "pre") return false;
        Fail("flag must be intr or pre, not", s);
    }

    TPascalKindOfType Kind(std::string_view s) const {
        const int i = KindOfTypeOrdinal(s);
        if (i < 0) Fail("unknown kind of type", s);
        return static_cast<TPascalKindOfType>(i);
    }

    // The member kinds that AddPredefMember accepts: constructors, destructors, class, record and
    // interface functions and procedures, operators.
    TPascalIdKind IdKind(std::string_view s) const {
        const int i = IdKindOrdinal(s);
        if (i < 0) Fail("unknown identifier kind", s);
        const auto k = static_cast<TPascalIdKind>(i);
        // The range test relies on the order of TPascalIdKind: an enumerator inserted between
        // ikConstructor and ikRecordOperator is accepted here as a member kind.
        const bool member = (k >= TPascalIdKind::ikConstructor && k <= TPascalIdKind::ikRecordOperator) ||
                            k == TPascalIdKind::ikInterfaceFunc || k == TPascalIdKind::ikInterfaceProc;
        if (!member) Fail("no member kind:", s);
        return k;
    }

    uint8_t Visibility(std::string_view s) const {
        for (const auto& v : kVisibilities)
            if (v.Name == s) return v.Ordinal;
        Fail("unknown visibility", s);
    }

    uint8_t SmallNumber(std::string_view s) const {
        unsigned v = 0;
        const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The end pointer must reach the end of the column, so "2x" fails although 2 was read.
        // "256" fails the range test, which keeps the cast to uint8_t from wrapping.
        if (ec != std::errc() || p != s.data() + s.size() || v > 255) Fail("bad number", s);
        return static_cast<uint8_t>(v);
    }

    TDirectiveSet Directives(std::string_view s) const {
        TDirectiveSet set;
        if (s == "-") return set;
        std::size_t pos = 0;
        // For "overload,stdcall" (16 characters) the first word ends at 8 and gives ordinal 36;
        // pos becomes 9, the second word ends at 16, and pos 17 ends the loop.
        while (pos <= s.size()) {
            std::size_t comma = s.find(',', pos);
            if (comma == std::string_view::npos) comma = s.size();
            const std::string_view word = s.substr(pos, comma - pos);
            const int i = IndexOf(kDirectiveNames, word);
            // Zero is refused along with -1, because index 0 is the word "none"; an empty set is
            // written "-".
            if (i <= 0) Fail("unknown directive", word);
            set.Include(static_cast<TDirective>(i));
            pos = comma + 1;
        }
        return set;
    }

    // The ordinal returned is what the table runner uses as its index into IntrinsicRoutineVars;
    // kNoSlot makes it store nothing.
    int16_t Slot(std::string_view s) const {
        if (s == "-") return kNoSlot;
        TIntrinsicRoutine r{};
        if (!FindIntrinsicRoutine(s, r)) Fail("unknown intrinsic routine slot", s);
        return static_cast<int16_t>(r);
    }

    // Interns a type name: the first use adds it to TypeNames and later uses return the same
    // index. The name need not belong to a type of this table, unlike an owner or outer type.
    uint16_t TypeName(std::string_view s) {
        if (s == "-") return 0;
        for (char c : s)
            if (c == '"' || c == '(' || c == ')' || c == ';' || c == ':' || c == '=')
                Fail("bad character in type name", s);
        // The key is the exact spelling, so two spellings that differ only in case get separate
        // indexes, though their Lower texts are equal.
        const auto it = FTypeIndex.find(s);
        if (it != FTypeIndex.end()) return it->second;
        // The highest index handed out is 65534, so the cast to uint16_t below cannot wrap round
        // to 0, the "no type" index.
        if (FTable.TypeNames.size() >= 0xFFFF) Fail("too many type names");
        const auto index = static_cast<uint16_t>(FTable.TypeNames.size());
        FTable.TypeNames.push_back({s, LowerCopy(s), PredefTypeWordOf(s)});
        FTypeIndex.emplace(s, index);
        return index;
    }

    // Finds only types on earlier lines, and by exact spelling. The runner depends on that order:
    // it applies entries in sequence and passes on the type already made for this index.
    int32_t TypeEntry(std::string_view s, std::string_view what) const {
        if (s == "-") return -1;
        const auto it = FTypeEntries.find(s);
        if (it == FTypeEntries.end()) Fail(std::string(what) + " is no type made earlier in this table:", s);
        return it->second;
    }

    int32_t RequiredTypeEntry(std::string_view s) const {
        if (s == "-") Fail("a field or member needs an owner type");
        return TypeEntry(s, "owner");
    }

    std::string_view ValueText(std::string_view s) {
        if (s.size() < 2 || s.front() != '"' || s.back() != '"') Fail("a value text is quoted or -, not", s);
        const std::string_view inner = s.substr(1, s.size() - 2);
        // Without a backslash the value can remain a view into the source text; only a value with
        // escapes needs storage of its own.
        if (inner.find('\\') == std::string_view::npos) return inner;
        std::string out;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            if (inner[i] == '\\') {
                if (i + 1 >= inner.size() || (inner[i + 1] != '\\' && inner[i + 1] != '"'))
                    Fail("bad escape in value text", s);
                ++i;
            }
            out += inner[i];
        }
        // Value will be a view of this string, so it must not move when more are added. A deque
        // keeps its elements in place on push_back; a vector would relocate them, and short
        // strings keep their characters inside the object.
        FTable.Unescaped.push_back(std::move(out));
        return FTable.Unescaped.back();
    }

    // Appends the parameters of one entry as a consecutive run in the shared Params array,
    // described by FirstParam and ParamCount. "(var:-;Integer=)" gives two: an untyped one of kind
    // 49, then one of the default kind 46 with HasDefault set. The list is a single column, so it
    // cannot contain blanks.
    void Params(std::string_view s, TPredefEntry& e) {
        if (s.size() < 2 || s.front() != '(' || s.back() != ')')
            Fail("a parameter list is written (...), not", s);
        e.FirstParam = static_cast<uint32_t>(FTable.Params.size());
        const std::string_view inner = s.substr(1, s.size() - 2);
        // "()" must return here, since the loop would see one empty item and reject it.
        if (inner.empty()) return;
        std::size_t pos = 0;
        while (pos <= inner.size()) {
            std::size_t semi = inner.find(';', pos);
            if (semi == std::string_view::npos) semi = inner.size();
            std::string_view item = inner.substr(pos, semi - pos);
            if (item.empty()) Fail("empty parameter in", s);
            TPredefParam p;
            // The default mark is removed before the colon is looked for, so that it does not end
            // up in the type name, where TypeName refuses it.
            if (item.back() == '=') {
                p.HasDefault = true;
                item.remove_suffix(1);
            }
            const std::size_t colon = item.find(':');
            if (colon != std::string_view::npos) {
                const std::string_view mode = item.substr(0, colon);
                bool found = false;
                for (const auto& m : kParamModes)
                    if (m.Name == mode) {
                        p.Kind = m.Ordinal;
                        found = true;
                    }
                if (!found) Fail("unknown parameter mode", mode);
                item.remove_prefix(colon + 1);
            }
            // Catches items such as "var:" or "=", of which nothing is left after the mode and the
            // default mark are taken off.
            if (item.empty()) Fail("a parameter needs a type or -, in", s);
            p.Type = TypeName(item);
            FTable.Params.push_back(p);
            ++e.ParamCount;
            pos = semi + 1;
        }
    }
};

// One per embedded table. A std::once_flag can be neither copied nor moved, so a vector of these
// has to get its full size at construction.
struct TEmbeddedSlot {
    std::once_flag Once;
    std::unique_ptr<TPredefTable> Table;
};

} // namespace

TPredefTypeWord PredefTypeWordOf(std::string_view name) {
    struct TWord {
        std::string_view Text;
        TPredefTypeWord Word;
    };
    static constexpr TWord kWords[] = {
        {"string", TPredefTypeWord::twString},   {"file", TPredefTypeWord::twFile},
        {"array", TPredefTypeWord::twArray},     {"set", TPredefTypeWord::twSet},
        {"pointer", TPredefTypeWord::twPointer}, {"object", TPredefTypeWord::twObject},
    };
    // The words run from 3 letters ("set") to 7 ("pointer"), so other lengths need no comparison.
    // A shorter or longer word added to the list needs these limits changed too.
    if (name.size() < 3 || name.size() > 7) return TPredefTypeWord::twLookup;
    for (const TWord& w : kWords) {
        if (w.Text.size() != name.size()) continue;
        bool same = true;
        // Only the name is lowered, so the texts in kWords must themselves be in lower case.
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = Lower(name[i]) == w.Text[i];
        if (same) return w.Word;
    }
    return TPredefTypeWord::twLookup;
}

TPredefTable ParsePredefTable(std::string_view Text, std::string_view TableName) {
    return TTableParser(Text, TableName).Run();
}

const TPredefTable* FindPredefTable(std::string_view TableName) {
    const std::span<const TEmbeddedTable> tables = EmbeddedTables();
    // Initialised once, even with concurrent first calls, and not resized afterwards, so slot i
    // stays paired with tables[i] and returned pointers stay valid.
    static std::vector<TEmbeddedSlot> slots(tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].Name != TableName) continue;
        TEmbeddedSlot& slot = slots[i];
        // Threads that ask for the same table wait for one parse, while different tables have
        // separate flags and do not block each other. If parsing throws, the exception reaches the
        // caller and the flag stays unset, so the next call tries again.
        std::call_once(slot.Once, [&] {
            slot.Table = std::make_unique<TPredefTable>(ParsePredefTable(tables[i].Text, tables[i].Name));
        });
        return slot.Table.get();
    }
    return nullptr;
}

// Lists the names in embedding order without parsing any table.
std::vector<std::string_view> EmbeddedPredefTableNames() {
    std::vector<std::string_view> names;
    for (const TEmbeddedTable& t : EmbeddedTables())
        names.push_back(t.Name);
    return names;
}

} // namespace rux

/*
 * Searches, cuts and tests UTF-8 text through free functions that take views and hand back owned
 * strings, positions or flags. Positions seen by callers start at 1 so that 0 can mean absent,
 * while the code inside works with offsets from 0 and npos and converts on the way in and out. A
 * search for a single char compares bytes, which suits ASCII characters because their bytes never
 * occur inside a longer UTF-8 sequence; sets of characters are decoded to code points first. The
 * searches that follow the locale's case rules share FindUpper, and the semicolon fields share
 * SemicolonSeparators.
 */
#include "foundation/string_utils.h"

#include <algorithm>

#include "foundation/platform/text_encoding.h"
#include "foundation/platform/unicode_case.h"

namespace rux {

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Relies on NextCodePoint to move pos past what it decoded; that is what ends this loop and the
// others built like it.
std::u32string CodePoints(std::string_view s) {
    std::u32string out;
    std::size_t pos = 0;
    while (pos < s.size())
        out.push_back(NextCodePoint(s, pos));
    return out;
}

// Removes every code point for which Drop holds; broken bytes are kept as they are.
template <typename Pred> std::string RemoveWhere(std::string_view s, Pred drop) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(s, pos);
        // The source bytes are copied instead of encoding cp again, so a byte that could not be
        // decoded comes out unchanged.
        if (!drop(cp)) out.append(s.substr(start, pos - start));
    }
    return out;
}

// Byte offset of the first Sub in S after upper-casing both by the locale rules (lengths are kept by
// the mapping, so offsets hold for the originals); npos when absent.
std::size_t FindUpper(std::string_view sub, std::string_view s) {
    // find would report an empty sub at offset 0; with npos it counts as absent, so TextBeforeSub
    // returns all of s and TextAfterSub returns nothing.
    if (sub.empty()) return std::string_view::npos;
    return UpperCaseText(s).find(UpperCaseText(sub));
}

// Byte offsets of the ";" separators, the first searched from the second character on.
std::vector<std::size_t> SemicolonSeparators(std::string_view text) {
    std::vector<std::size_t> seps;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == ';') seps.push_back(i);
    return seps;
}

} // namespace

std::string Trim(std::string_view s) {
    return std::string(TrimView(s));
}

bool IsAndWord(std::string_view s) {
    return SameTextAscii(s, "and");
}
bool IsNotWord(std::string_view s) {
    return SameTextAscii(s, "not");
}
bool IsOrWord(std::string_view s) {
    return SameTextAscii(s, "or");
}
bool IsXorWord(std::string_view s) {
    return SameTextAscii(s, "xor");
}
bool IsFalseWord(std::string_view s) {
    return SameTextAscii(s, "False");
}
bool IsTrueWord(std::string_view s) {
    return SameTextAscii(s, "True");
}
bool IsBooleanLiteral(std::string_view s) {
    return IsFalseWord(s) || IsTrueWord(s);
}

bool IsGuidText(std::string_view s) {
    // 38 is two braces plus 36 characters in groups of 8-4-4-4-12, which puts the dashes at
    // offsets 9, 14, 19 and 24. The size test comes first because front and back need a non-empty
    // view.
    if (s.size() != 38 || s.front() != '{' || s.back() != '}') return false;
    for (std::size_t i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? s[i] != '-' : !IsHex(s[i])) return false;
    }
    return true;
}

bool ContainsDigit(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Tests the characters, not the shape of a number: "1.2.3" passes, while "-1" and "1e5" do not.
bool IsPlainNumber(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ' ' || c == '.'; });
}

bool HasNonAsciiChar(std::string_view s) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the comparison without
    // the cast.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool IsSevenBitText(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        const char32_t cp = NextCodePoint(s, pos);
        if (cp >= 0x10000) {
            // Both surrogates: the low byte of each.
            const char32_t v = cp - 0x10000;
            // U+1F600 becomes 0xD83D 0xDE00 with low bytes 0x3D and 0x00, so it passes as
            // seven-bit although HasNonAsciiChar reports it.
            if (((0xD800 + (v >> 10)) & 0x80) != 0 || ((0xDC00 + (v & 0x3FF)) & 0x80) != 0) return false;
        } else if ((cp & 0x80) != 0) {
            return false;
        }
    }
    return true;
}

std::size_t CharPos(char c, std::string_view s) {
    const std::size_t i = s.find(c);
    return i == std::string_view::npos ? 0 : i + 1;
}

std::size_t NextCharPos(std::string_view s, char c, std::size_t start) {
    // Start 0 has to become 1 before start - 1 is taken, or the unsigned subtraction would wrap
    // round.
    if (start < 1) start = 1;
    if (start > s.size()) return 0;
    const std::size_t i = s.find(c, start - 1);
    return i == std::string_view::npos ? 0 : i + 1;
}

std::size_t NextNonBlankPos(std::string_view s, std::size_t start) {
    if (start < 1) start = 1;
    if (start > s.size()) return 0;
    const std::size_t i = s.find_first_not_of(' ', start - 1);
    return i == std::string_view::npos ? 0 : i + 1;
}

// Each delimiter closes the entry before it and the tail forms the last one, so "a,,b" cut at ","
// gives "a", "" and "b", and "a," ends with an empty entry. Comparing whole code points keeps a
// multi-byte delimiter from matching on part of its bytes.
std::vector<std::string> SplitByDelimiters(std::string_view s, std::string_view delimiters) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    const std::u32string delims = CodePoints(delimiters);
    std::size_t pos = 0;
    std::size_t fieldStart = 0;
    while (pos < s.size()) {
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(s, pos);
        if (delims.find(cp) != std::u32string::npos) {
            out.emplace_back(s.substr(fieldStart, start - fieldStart));
            fieldStart = pos;
        }
    }
    out.emplace_back(s.substr(fieldStart));
    return out;
}

std::string TextAfterLastChar(char c, std::string_view s) {
    const std::size_t i = s.rfind(c);
    return std::string(i == std::string_view::npos ? s : s.substr(i + 1));
}

std::string TextBeforeLastChar(char c, std::string_view s) {
    const std::size_t i = s.rfind(c);
    return std::string(i == std::string_view::npos ? s : s.substr(0, i));
}

int CountFields(std::string_view s, char c) {
    if (s.empty()) return 0;
    int n = 1;
    // The first and last characters are not examined: "a;b;" counts 2 and ";a" counts 1, where
    // SplitByDelimiters gives 3 and 2 entries.
    for (std::size_t i = 1; i + 1 < s.size(); ++i)
        if (s[i] == c) ++n;
    return n;
}

// Leading blanks and control characters are skipped before counting, so they make no empty fields
// even when c is itself a blank or tab. For "  a,b" field 1 is "a"; n = 3, or an n below 1,
// matches no field and returns the whole text with its leading blanks.
std::string FieldOf(std::string_view s, char c, int n) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
        ++i;
    int field = 1;
    std::size_t start = i;
    for (; i < s.size(); ++i) {
        if (s[i] != c) continue;
        if (field == n) return std::string(s.substr(start, i - start));
        ++field;
        start = i + 1;
    }
    return std::string(field == n ? s.substr(start) : s);
}

std::string FieldOfTrimmed(int n, std::string_view s, char c) {
    const std::string_view t = TrimView(s);
    int field = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != c) continue;
        // With >= an n below 1 returns the first field, where FieldOf would return the whole text.
        if (field >= n) return std::string(t.substr(start, i - start));
        ++field;
        start = i + 1;
    }
    return std::string(t.substr(start)); // field N, or the last field when there are fewer
}

std::string GetSemicolonField(std::string_view text, int n) {
    const std::vector<std::size_t> seps = SemicolonSeparators(text);
    if (n < 1 || static_cast<std::size_t>(n) > seps.size() + 1) return std::string(text);
    const std::size_t k = static_cast<std::size_t>(n);
    // Field k lies between seps[k - 2] and seps[k - 1]. For ";a;b" seps holds only 2, so field 1
    // is ";a" and field 2 runs from offset 3 to the end, "b".
    const std::size_t from = k == 1 ? 0 : seps[k - 2] + 1;
    const std::size_t to = k <= seps.size() ? seps[k - 1] : text.size();
    return std::string(text.substr(from, to - from));
}

std::string FirstSemicolonField(std::string_view text) {
    return GetSemicolonField(text, 1);
}
std::string SecondSemicolonField(std::string_view text) {
    return GetSemicolonField(text, 2);
}
std::string ThirdSemicolonField(std::string_view text) {
    return GetSemicolonField(text, 3);
}

std::string RemoveCharSet(std::string_view s, std::u32string_view chars) {
    return RemoveWhere(s, [&](char32_t cp) { return chars.find(cp) != std::u32string_view::npos; });
}

std::string StripChars(std::string_view s, std::string_view chars) {
    const std::u32string set = CodePoints(chars);
    return RemoveCharSet(s, set);
}

std::string StripParens(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '(' && c != ')') out.push_back(c);
    return out;
}

std::string TextAfterSub(std::string_view sub, std::string_view s) {
    const std::size_t i = FindUpper(sub, s);
    return i == std::string_view::npos ? std::string() : std::string(s.substr(i + sub.size()));
}

std::string TextAfterChar(char c, std::string_view s) {
    const std::size_t i = s.find(c);
    return i == std::string_view::npos ? std::string() : std::string(s.substr(i + 1));
}

std::string TextBeforeSub(std::string_view sub, std::string_view s) {
    const std::size_t i = FindUpper(sub, s);
    return std::string(i == std::string_view::npos ? s : s.substr(0, i));
}

std::string TextBeforeChar(char c, std::string_view s) {
    const char u = AsciiUpper(c);
    for (std::size_t i = 0; i < s.size(); ++i)
        if (AsciiUpper(s[i]) == u) return std::string(s.substr(0, i));
    return std::string(s);
}

std::string TextBeforeSubExact(std::string_view sub, std::string_view s) {
    // Without the test for an empty sub, find would return 0 and the result would be empty instead
    // of s.
    const std::size_t i = sub.empty() ? std::string_view::npos : s.find(sub);
    return std::string(i == std::string_view::npos ? s : s.substr(0, i));
}

std::string TextBeforeCharExact(char c, std::string_view s) {
    const std::size_t i = s.find(c);
    return std::string(i == std::string_view::npos ? s : s.substr(0, i));
}

// Repeated calls peel off fields: "a,b" leaves token "a" and s "b", and the next call leaves token
// "b" and s empty. "a," and "a" both end with s empty, so a trailing c cannot be told from none. s
// and token must be different strings.
void CutToken(std::string& s, char c, std::string& token) {
    const std::size_t i = s.find(c);
    if (i == std::string::npos) {
        token = std::move(s);
        // A moved-from string has an unspecified value; clearing it guarantees the empty s that
        // callers see.
        s.clear();
        return;
    }
    token.assign(s, 0, i);
    s.erase(0, i + 1);
}

std::size_t PosText(std::string_view sub, std::string_view s) {
    if (sub.empty() || sub.size() > s.size()) return 0;
    for (std::size_t i = 0; i + sub.size() <= s.size(); ++i) {
        std::size_t k = 0;
        while (k < sub.size() && AsciiUpper(s[i + k]) == AsciiUpper(sub[k]))
            ++k;
        if (k == sub.size()) return i + 1;
    }
    return 0;
}

std::size_t PosTextFrom(std::string_view sub, std::string_view s, std::size_t start) {
    if (sub.empty() || s.empty()) return 0;
    if (start < 1) start = 1;
    if (start > s.size()) return 0;
    const std::size_t p = PosText(sub, s.substr(start - 1));
    // PosText counts from the cut, so the result is shifted back: "BC" in "abcabc" from 3 is found
    // at 3 in "cabc", which is 3 + 3 - 1 = 5.
    return p == 0 ? 0 : p + start - 1;
}

bool ContainsTextNoCase(std::string_view text, std::string_view part) {
    return FindUpper(part, text) != std::string_view::npos;
}

std::string RestFrom(std::string_view s, std::size_t index) {
    if (index < 1) index = 1;
    return index > s.size() ? std::string() : std::string(s.substr(index - 1));
}

std::string ReplaceChar(std::string_view s, char oldChar, char newChar) {
    std::string out(s);
    std::replace(out.begin(), out.end(), oldChar, newChar);
    return out;
}

// dest must have room for count units; no terminator is added.
void FillWideChars(char16_t* dest, std::size_t count, char16_t ch) {
    std::fill_n(dest, count, ch);
}

// With s "abcdef", repl "X", from 3 and to 4, before is 2 and width is 2, which gives "ab", "X",
// one blank and "ef".
std::string OverwriteRange(std::string_view s, std::string_view repl, std::size_t from, std::size_t to) {
    if (from < 1) from = 1;
    // Capped at the length of s, so a from beyond the end appends repl directly, without filling
    // the gap.
    const std::size_t before = std::min(from - 1, s.size());
    const std::size_t width = to + 1 > from ? to + 1 - from : 0;
    std::string out(s.substr(0, before));
    out += repl;
    if (repl.size() < width) out.append(width - repl.size(), ' ');
    // A range ending before from replaces nothing: from 4 and to 1 insert repl after "abc", and
    // the copy resumes at before so that no character appears twice.
    if (to < s.size() && to >= before)
        out += s.substr(to);
    else if (to < before)
        out += s.substr(before);
    return out;
}

} // namespace rux

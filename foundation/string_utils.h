// GString: searching, cutting and testing texts. Texts are UTF-8; positions count bytes from 1 and 0
// means "not found". The routines differ in small decisions (exact or case-insensitive comparison,
// what comes back when the searched part is absent, where a search starts) that are part of their
// contract and stated with each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ascii_case.h"

namespace rux {

// S equals the word ignoring the case of ASCII letters.
bool IsAndWord(std::string_view s);
bool IsNotWord(std::string_view s);
bool IsOrWord(std::string_view s);
bool IsXorWord(std::string_view s);
bool IsFalseWord(std::string_view s);
bool IsTrueWord(std::string_view s);
bool IsBooleanLiteral(std::string_view s); // False or True

// The braced GUID form {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx} of hexadecimal digits, nothing else.
bool IsGuidText(std::string_view s);
bool ContainsDigit(std::string_view s);
// Every character is 0..9, a blank or a point; true for the empty text.
bool IsPlainNumber(std::string_view s);
// Some character is above U+007F.
bool HasNonAsciiChar(std::string_view s);
// No UTF-16 unit of S has bit 7 set in its low byte (the high byte is not looked at: U+0141 counts as
// seven-bit, U+00E9 does not).
bool IsSevenBitText(std::string_view s);

// Position of the first C; 0 when absent.
std::size_t CharPos(char c, std::string_view s);
// First position at or after Start holding C; 0 when none or Start lies beyond the end.
std::size_t NextCharPos(std::string_view s, char c, std::size_t start);
// First position at or after Start whose character is not a blank (U+0020); 0 when none.
std::size_t NextNonBlankPos(std::string_view s, std::size_t start);

// S cut at every character listed in Delimiters: one entry more than there are delimiters in S
// (adjacent delimiters give empty entries); the empty S gives no entries.
std::vector<std::string> SplitByDelimiters(std::string_view s, std::string_view delimiters);

// The text after (before) the last C; S itself when C is absent.
std::string TextAfterLastChar(char c, std::string_view s);
std::string TextBeforeLastChar(char c, std::string_view s);

// 0 for the empty S; otherwise 1 plus the number of C at positions 2 .. Length-1.
int CountFields(std::string_view s, char c);
// The N-th C-separated field, counted from the first character above U+0020; S itself when S ends
// before field N.
std::string FieldOf(std::string_view s, char c, int n);
// The N-th field of S trimmed of blanks and control characters at both ends; the last field when there
// are fewer than N; fields are not trimmed.
std::string FieldOfTrimmed(int n, std::string_view s, char c);

// ";"-separated fields; the search for the first separator starts at the second character, so a ";"
// in the first position belongs to the first field. Text itself when it has fewer than N fields.
std::string GetSemicolonField(std::string_view text, int n);
std::string FirstSemicolonField(std::string_view text);
std::string SecondSemicolonField(std::string_view text);
std::string ThirdSemicolonField(std::string_view text);

// S without the characters listed (compared by code point).
std::string RemoveCharSet(std::string_view s, std::u32string_view chars);
std::string StripChars(std::string_view s, std::string_view chars);
std::string StripParens(std::string_view s); // without every "(" and ")"

// The text after the first Sub, both compared upper-cased (locale rules); empty when Sub is absent.
std::string TextAfterSub(std::string_view sub, std::string_view s);
// The text after the first C, compared exactly; empty when C is absent.
std::string TextAfterChar(char c, std::string_view s);
// The text before the first Sub (C), compared upper-cased; S itself when absent.
std::string TextBeforeSub(std::string_view sub, std::string_view s);
std::string TextBeforeChar(char c, std::string_view s);
// As above, compared exactly.
std::string TextBeforeSubExact(std::string_view sub, std::string_view s);
std::string TextBeforeCharExact(char c, std::string_view s);

// Token = S up to the first C and S = the rest after it; without C, Token = S and S becomes empty.
void CutToken(std::string& s, char c, std::string& token);

// Position of Sub in S with the ASCII letters of both upper-cased; 0 when absent or Sub is empty.
std::size_t PosText(std::string_view sub, std::string_view s);
// PosText on S from Start on, as a position in S; 0 when absent or when Sub or S is empty.
std::size_t PosTextFrom(std::string_view sub, std::string_view s, std::size_t start);
// Part occurs in Text, both upper-cased (locale rules); false for an empty Part.
bool ContainsTextNoCase(std::string_view text, std::string_view part);

// S from Index to its end (an Index below 1 counts as 1).
std::string RestFrom(std::string_view s, std::size_t index);
std::string ReplaceChar(std::string_view s, char oldChar, char newChar);
void FillWideChars(char16_t* dest, std::size_t count, char16_t ch);
// The part of S before From, then Repl padded with blanks to To - From + 1 characters when shorter
// (taken whole when longer), then the part of S after To.
std::string OverwriteRange(std::string_view s, std::string_view repl, std::size_t from, std::size_t to);

// Trims characters up to U+0020 at both ends, as the platform's Trim does. Inline: it runs on every
// source line.
inline std::string_view TrimView(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}
std::string Trim(std::string_view s);

} // namespace rux

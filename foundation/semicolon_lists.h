// GSList: the ";" list form of option values (search folders, excluded folders, defines, namespaces)
// and the string lists made from it: entries separated by ";", none after the last. In folder lists an
// entry may end in "<+>", which takes the folder together with its subfolders (object value 1).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/auto_string_list.h"
#include "foundation/string_list.h"

namespace rux {

inline constexpr std::string_view kSubfoldersMarker = "<+>";

// Cuts Text at each ";" (CutToken) until nothing is left: entries untrimmed, empty entries kept, a
// trailing ";" yields no empty last entry, the empty text no entry.
std::vector<std::string> SemicolonTextToVector(std::string_view text);
// The entries joined with ";"; no entries give the empty text.
std::string VectorToSemicolonText(const std::vector<std::string>& entries);

// SemicolonTextToVector's entries added to Strings; with Unique only those that IndexOf does not find.
void SemicolonTextToStrings(std::string_view text, TStringList& strings, bool unique);
// Every field of Text, trimmed, added when IndexOf does not find it. A ";" after the last field adds no
// empty field; one in front separates an empty first field (the last field is never lost).
void SemicolonTextToListTrimmed(std::string_view text, const IAutoStringList& list);
// Text trimmed as a whole, then cut into fields as above (fields untrimmed). A field holding "<+>" adds
// the text before the marker with the object value 1 (with Unique only when IndexOf does not find it);
// any other field is added as it is, with no object, also when it is present.
void SemicolonTextToStringsWithFlags(std::string_view text, TStringList& strings, bool unique);
// The folder list of the lines, the reverse of SemicolonTextToStringsWithFlags: each line followed by
// "<+>" when its object value is exactly 1, joined with ";"; an empty line gives an empty entry.
std::string StringsToSemicolonTextWithFlags(const TStringList& strings);
// The lines joined with ";"; the empty list, and a list of one empty line, give the empty text.
std::string StringsToSemicolonText(const TStringList& strings);
// The list with each entry trimmed and entries already present (ignoring case) dropped.
std::string UniqueSemicolonText(std::string_view text);

// The round trip through UTF-8 that the loader of source modules applies after reading a file as ANSI
// (only when the list's encoding is ANSI), UTF-16 BE or UTF-16 LE: every line is re-stored as valid
// UTF-8, so a line that is valid already comes back unchanged.
void RecodeAnsiListAsUTF8(const IAutoStringList& list);
void RecodeUcs2BEListAsUTF8(const IAutoStringList& list);
void RecodeUcs2LEListAsUTF8(const IAutoStringList& list);

} // namespace rux

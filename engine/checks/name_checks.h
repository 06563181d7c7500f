// Checks on identifier names and labels: names of reserved words, directives or predefined identifiers,
// names that are hard to read or hold digits, every label, and gotos that jump into a loop from outside.
// Each predicate judges the element E.
#pragma once

#include <string_view>

namespace rux {

class TAbsElement;
class TCodeStructures;
class TJumpLabel;
class TLocList;
class TReportContext;

// Name is the element's name (ElementTextName).
// CONV12: a name that is a reserved word, a directive or a predefined identifier.
bool CONV12_UnsuitableName(const TAbsElement* E, std::string_view Name, const TReportContext& Run);
// CONV15: a name with both "0" and "O", or both "l" and "1".
bool CONV15_HardToReadName(std::string_view Name);
// CONV18: a name with a digit.
bool CONV18_NameWithDigit(const TAbsElement* E, std::string_view Name);
// WARN49: a name of a predefined identifier declared again.
bool WARN49_RedeclaresSystemName(const TAbsElement* E, const TReportContext& Run);
// WARN50: a name that is a directive or a reserved word.
bool WARN50_KeywordName(const TAbsElement* E, std::string_view Name);
// CONV16: every label.
bool CONV16_LabelUsed(const TJumpLabel* E);
// WARN22 and WARN23: the gotos (references) of the label that jump into the innermost for loop, or the
// innermost repeat or while loop, around the label from outside it go to Locs.
bool WARN22_LabelInForLoop(const TJumpLabel* E, const TCodeStructures& Structures, TLocList& Locs);
bool WARN23_LabelInRepeatOrWhile(const TJumpLabel* E, const TCodeStructures& Structures, TLocList& Locs);

} // namespace rux

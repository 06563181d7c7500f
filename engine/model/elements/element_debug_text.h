// Texts that describe elements for debugging and for the crash context of error reports: the one-line
// description of an element, the texts of directives, element flags, kinds of type and parameter
// kinds, and the ways in which one element names another. They only read the model.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/elements/element_flags.h"
#include "foundation/crash_context.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsElement;

// The one-line description; never fails ("Exception in DebugForElem!" when a step does).
std::string DebugForElem(const TAbsElement* E);
// The texts of the element's directives, each starting with a blank.
std::string DirectiveNamesText(const TAbsElement* E);
// The texts of the element's flags joined by ",".
std::string ElementFlagsText(const TAbsElement* E);
std::string ElementFlagText(TElementFlags Flag);
std::string KindOfTypeText(TPascalKindOfType Kind);
std::string ParamKindText(TElementFlags Flag);
// "nil", "<moduleblock>" or the element's name.
std::string ElementNameText(const TAbsElement* E);
// The text with which one element names another (the same as ElementNameText).
std::string ElementRefText(const TAbsElement* E);
std::string ElementNameAndClass(const TAbsElement* E);
std::string QualifiedNameAndClass(const TAbsElement* E);
std::string OwnerQualifiedName(const TAbsElement* E);
std::string OwnerQualifiedRefText(const TAbsElement* E);
// Empty for nil, "System" for an element without location, else the module name of its location.
std::string DeclaringModuleName(const TAbsElement* E);
// The name followed by the object's address, as the first line of an element's debug lines shows it.
std::string ElementNameAndAddress(const TAbsElement* E);
// While a budget is set on a thread, the debug lines of an element leave out the remaining entries of its
// long lists (references, calls) once the lines made so far take more bytes than the budget in the joined
// text. A reader that keeps no more than the budget's first bytes of the text (the crash context) reads
// the same as of the whole text, and the text of an element with thousands of references stays cheap.
class TScopedDebugTextBudget {
public:
    explicit TScopedDebugTextBudget(std::size_t Bytes);
    ~TScopedDebugTextBudget();
    TScopedDebugTextBudget(const TScopedDebugTextBudget&) = delete;
    TScopedDebugTextBudget& operator=(const TScopedDebugTextBudget&) = delete;

private:
    std::size_t FPrevious;
};
// The thread's budget in bytes; 0 when none is set.
std::size_t DebugTextBudget();
// The bytes that the lines take in the joined text, each after a line feed.
std::size_t DebugLinesBytes(const std::vector<std::string>& SL);

// The element's debug text as far as a crash context keeps it: the same first 1,023 characters as the
// whole text, without the cost of the references, calls and members beyond them.
std::string CrashContextDebugText(const TAbsElement* E);

// The crash context before a check runs: the check code goes into the calling thread's crash context at
// once; the description of the element (its one-line description, or with FullText the check code, a line
// feed and its debug text) only when MaterializeElementCrashContext is called, which must happen before the
// element goes (the report passes and the run do so when a failure leaves them). A description for every
// check of every element would cost more than the checks. With no element, the code alone. CheckID is kept,
// not copied: a literal. Never throws.
inline void StoreElementCrashContext(std::string_view CheckID, const TAbsElement* Element,
                                     bool FullText = false) {
    SetThreadErrorCode(CheckID, Element, FullText);
}
// Writes the description of the element (or other subject) last stored on this thread into its crash
// context.
void MaterializeElementCrashContext();

} // namespace rux

// How elements appear in the reports (unit PElemTexts): the element field of an issue line, and the
// crash context that every check stores before it runs, so that an error report written after a
// failure names the check and the element. (Scope texts, identifier kinds and the predefined type of a
// kind live with the code model and the predefined identifiers: ScopeFlagText, IdKindOfElement,
// PredefinedTypeOfKind.)
#pragma once

#include <string>
#include <string_view>

#include "engine/model/elements/element_debug_text.h"

namespace rux {

class TAbsElement;

// The element's name with what identifies it further: "Count : Integer", "TMyEnum = Enumerated",
// "Field (Var.Field)", the qualified name of a module block.
std::string ElementDisplayName(const TAbsElement* E);
// The element's name inside issue texts: its spelling as declared, with the generic parameters' names
// after the parse ("TList<T>") and their number before it ("TList<1>"); empty without a name.
std::string ElementTextName(const TAbsElement* E);

// The check code, and with an element a line feed and the element's debug text, into the calling
// thread's first crash-context buffer (which keeps 1,023 characters). The code is stored at once; the
// element's text, which lists its references, only when MaterializeCrashContext is called before the
// element goes (the report passes do so when a failure leaves them). Never throws.
inline void StoreCrashContext(std::string_view CheckID, const TAbsElement* Element) {
    StoreElementCrashContext(CheckID, Element, true);
}
// Writes the description of the element last stored on this thread (by this or by the code model's
// StoreElementCrashContext) into its crash context.
void MaterializeCrashContext();
// A text into the calling thread's second crash-context buffer.
void StoreCrashContextText(std::string_view Text);

} // namespace rux

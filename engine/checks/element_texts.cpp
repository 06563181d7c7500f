#include "engine/checks/element_texts.h"

#include <exception>

#include "engine/checks/type_kinds.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/elements/element_debug_text.h"
#include "foundation/crash_context.h"

namespace rux {

namespace {

// The check and element last stored on this thread whose debug text is still to be written: the text
// of an element lists its references, and the element pass stores a context before every check of every
// element, so the text is made only when a failure needs it (MaterializeCrashContext).
struct TPendingCrashContext {
    std::string CheckID;
    const TAbsElement* Element = nullptr;
};

thread_local TPendingCrashContext tPending;

// The buffer keeps 1,023 characters of at most four bytes each: the debug text need not be longer.
constexpr std::size_t kCrashTextBytes = kCrashContextChars * 4;

} // namespace

std::string CrashContextDebugText(const TAbsElement* E) {
    const TScopedDebugTextBudget budget(kCrashTextBytes);
    return E->DebugDisplayAsString(0);
}

std::string ElementDisplayName(const TAbsElement* E) {
    if (!E) return {};
    std::string text;
    if (E->IsModuleBlock())
        text = E->QualifiedName();
    else if (E->IsExactlyFieldInstance())
        text = E->Name() + " (" + E->QualifiedName() + ")";
    else
        text = E->Name();

    if (E->IsExactlyType()) {
        const auto* t = static_cast<const TPascalType*>(E);
        const TPascalKindOfType k = t->PasTypeKind();
        const TPascalType* b = t->PasType();
        if (b)
            text += " = " + b->Name();
        else if (k != TPascalKindOfType::ktSimple)
            text += " = " + KindOfTypeDisplayText(k);
    } else if (E->IsExactlyConstant()) {
        const auto* c = static_cast<const TPascalConstant*>(E);
        if (const TPascalType* b = c->PasType())
            text += " : " + b->Name();
        else if (c->PasTypeKind() != TPascalKindOfType::ktUnknown)
            text += " : " + KindOfTypeDisplayText(c->PasTypeKind());
    } else if (E->IsAnyVariableKind()) {
        const auto* v = static_cast<const TAbsPascalVariable*>(E);
        if (const TPascalType* b = v->PasType())
            text += " : " + b->Name();
        else
            text += " : " + KindOfTypeDisplayText(v->PasTypeKind());
    }
    return text;
}

std::string ElementTextName(const TAbsElement* E) {
    return E && E->NameKey() != 0 ? E->Name() : std::string();
}

void StoreCrashContext(std::string_view CheckID, const TAbsElement* Element) {
    SetThreadErrorContext(CheckID);
    TPendingCrashContext& pending = tPending;
    pending.Element = Element;
    if (Element) pending.CheckID.assign(CheckID);
}

void MaterializeCrashContext() {
    TPendingCrashContext& pending = tPending;
    const TAbsElement* element = pending.Element;
    if (!element) return;
    pending.Element = nullptr;
    try {
        const std::string body = CrashContextDebugText(element);
        std::string text;
        text.reserve(pending.CheckID.size() + 1 + body.size());
        text.append(pending.CheckID).append("\n").append(body);
        SetThreadErrorContext(text);
    } catch (const std::exception&) {
        // A context that cannot be described keeps its check code.
    }
}

void StoreCrashContextText(std::string_view Text) {
    SetThreadErrorDetail(Text);
}

} // namespace rux

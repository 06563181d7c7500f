#include "engine/checks/element_texts.h"

#include <exception>

#include "engine/checks/type_kinds.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "foundation/crash_context.h"

namespace rux {

namespace {

// The debug text of the element last stored on this thread. The element pass runs all checks of one
// element in a row, and a hot element's debug text lists thousands of references, so it is built once
// per element instead of once per check. The key guards against an address that a later run reuses.
struct TCrashTextCache {
    const TAbsElement* Element = nullptr;
    std::int32_t NameKey = 0;
    TLoc Declared;
    std::int32_t NumRefs = -1;
    std::string Text;
};

thread_local TCrashTextCache tCrashText;

std::int32_t NumRefsOf(const TAbsElement& E) {
    return E.IsAbsBaseElementType() ? static_cast<const TAbsBaseElement&>(E).NumRefs() : 0;
}

} // namespace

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
    try {
        if (!Element) {
            SetThreadErrorContext(CheckID);
            return;
        }
        TCrashTextCache& cache = tCrashText;
        const std::int32_t numRefs = NumRefsOf(*Element);
        if (cache.Element != Element || cache.NameKey != Element->NameKey() ||
            cache.Declared != Element->DeclarationBeginsLoc() || cache.NumRefs != numRefs) {
            cache.Element = nullptr;
            cache.Text = Element->DebugDisplayAsString(0);
            cache.Element = Element;
            cache.NameKey = Element->NameKey();
            cache.Declared = Element->DeclarationBeginsLoc();
            cache.NumRefs = numRefs;
        }
        // The buffer keeps 1,023 characters of at most four bytes each: no need to copy more.
        const std::string_view body = std::string_view(cache.Text).substr(0, kCrashContextChars * 4);
        std::string text;
        text.reserve(CheckID.size() + 1 + body.size());
        text.append(CheckID).append("\n").append(body);
        SetThreadErrorContext(text);
    } catch (const std::exception&) {
        // A context that cannot be built must not stop the check it describes.
    }
}

void StoreCrashContextText(std::string_view Text) {
    SetThreadErrorDetail(Text);
}

} // namespace rux

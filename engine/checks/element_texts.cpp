/*
 * Builds the texts by which elements appear in reports and passes crash-context texts on to the
 * calling thread's buffers. A display name starts from the plain or qualified name and gains a
 * suffix chosen by the element's kind: " = " for types, " : " for constants and variables. Where
 * no usable type name exists, the text of the type kind takes its place.
 */
#include "engine/checks/element_texts.h"

#include "engine/checks/type_kinds.h"
#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "foundation/crash_context.h"

namespace rux {

namespace {

// A procedural type written inside the declaration is shown by its kind, as a type that is not known.
const TPascalType* ShownType(const TPascalType* T) {
    // The leading '@' in the name marks the anonymous type. A variable declared with such a type
    // thus gets the kind's text after the colon and not the internal name.
    const bool anonymous =
        T && T->PasTypeKind() == TPascalKindOfType::ktProcedure && T->Name().starts_with('@');
    return anonymous ? nullptr : T;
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
        // The type's own base type, as in an alias; its name wins over the kind. With neither a
        // seen base nor a kind other than ktSimple, the name stays without a suffix.
        const TPascalType* b = t->PasType();
        // An alias of a type that was not found shows the kind its uses gave it.
        if (b && !b->Unseen())
            text += " = " + b->Name();
        else if (k != TPascalKindOfType::ktSimple)
            text += " = " + KindOfTypeDisplayText(k);
    } else if (E->IsExactlyConstant()) {
        const auto* c = static_cast<const TPascalConstant*>(E);
        // A constant of unknown kind gets no suffix, whereas a variable below always gets one,
        // even for an unknown kind.
        if (const TPascalType* b = ShownType(c->PasType()))
            text += " : " + b->Name();
        else if (c->PasTypeKind() != TPascalKindOfType::ktUnknown)
            text += " : " + KindOfTypeDisplayText(c->PasTypeKind());
    } else if (E->IsAnyVariableKind()) {
        const auto* v = static_cast<const TAbsPascalVariable*>(E);
        if (const TPascalType* b = ShownType(v->PasType()))
            text += " : " + b->Name();
        else
            text += " : " + KindOfTypeDisplayText(v->PasTypeKind());
    }
    return text;
}

std::string ElementTextName(const TAbsElement* E) {
    // Key 0 means the element has no name, so whatever Name would return for it is kept out of the
    // issue text.
    return E && E->NameKey() != 0 ? E->Name() : std::string();
}

void MaterializeCrashContext() {
    MaterializeElementCrashContext();
}

void StoreCrashContextText(std::string_view Text) {
    SetThreadErrorDetail(Text);
}

} // namespace rux

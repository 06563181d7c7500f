/*
 * Holds the type side of a typed element: its base type, its kind, the type it is nested in and
 * its lists of expressions. Type questions go first to the links the element holds, and BottomType
 * falls back to the predefined type for the stored kind when those links lead nowhere. The
 * expression lists are allocated on the first write, while readers get a shared empty set until
 * then. The debug dump gets expression text through a function installed at run time, so it still
 * works, with blank text, before one is installed.
 */
#include "engine/model/elements/typed_element.h"

#include <algorithm>
#include <atomic>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/list_lookups.h"
#include "engine/model/services/predefined_queries.h"
#include "foundation/exceptions.h"

namespace rux {

namespace {

// Null until InstallExpressionDebugText runs. The release store there pairs with the acquire load
// in ExpressionDebugText, so a thread that sees the function also sees what was written before it
// was installed.
std::atomic<TExpressionTextFn> GExpressionText{nullptr};

} // namespace

void InstallExpressionDebugText(TExpressionTextFn Fn) {
    GExpressionText.store(Fn, std::memory_order_release);
}

std::string ExpressionDebugText(const TBaseExpression* Expression) {
    const TExpressionTextFn fn = GExpressionText.load(std::memory_order_acquire);
    return fn && Expression ? fn(Expression) : std::string();
}

// Never allocates: elements without lists all share one constant empty object, so callers need no
// null check.
const TAbsTypedElement::TExpressionLists& TAbsTypedElement::ExpressionLists() const {
    static const TExpressionLists kNone;
    return FExpressionLists ? *FExpressionLists : kNone;
}

TAbsTypedElement::TExpressionLists& TAbsTypedElement::MutableExpressionLists() {
    NoteWritten();
    if (!FExpressionLists) FExpressionLists = std::make_unique<TExpressionLists>();
    return *FExpressionLists;
}

void TAbsTypedElement::Clear() {
    NoteWritten();
    TAbsBaseElement::Clear();
    FBaseType = nullptr;
    FBaseTypeKind = TPascalKindOfType::ktUnknown;
    FPasTypeKind = TPascalKindOfType::ktUnknown;
    FExpressionLists.reset();
    FNestedOuter = nullptr;
}

// The kind of Source is checked before anything is copied, because the static_cast below relies on
// it.
void TAbsTypedElement::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                             const IParserContext* Context) {
    NoteWritten();
    if (!Source.IsTyped()) throw EInternalError("Invalid class typecast in Clone");
    TAbsBaseElement::Clone(Source, ObjHandler, Loc, Context);
    const auto& src = static_cast<const TAbsTypedElement&>(Source);
    FBaseType = src.FBaseType;
    FBaseTypeKind = src.FBaseTypeKind;
    // The vectors are copied but their entries are pointers, so clone and source refer to the same
    // expressions.
    if (src.FExpressionLists) {
        TExpressionLists& mine = MutableExpressionLists();
        mine.Expressions = src.FExpressionLists->Expressions;
        if (!src.FExpressionLists->LowArray.empty()) mine.LowArray = src.FExpressionLists->LowArray;
        if (!src.FExpressionLists->HighArray.empty()) mine.HighArray = src.FExpressionLists->HighArray;
    }
    FNestedOuter = src.FNestedOuter;
    FPasTypeKind = src.FPasTypeKind;
}

TPascalType* TAbsTypedElement::BottomType() const {
    TPascalType* t = PasType();
    TPascalType* bottom = t ? t->BottomType() : nullptr;
    return bottom ? bottom : PredefinedQueries().PredefinedTypeOfKind(FPasTypeKind);
}

TPascalType* TAbsTypedElement::SteeringType() const {
    return FBaseType ? FBaseType : PasType();
}

// Setting the same outer type again returns early, so the element is not registered with it twice.
// Null clears the link and registers nothing.
void TAbsTypedElement::SetNestedOuter(TPascalType* Outer) {
    NoteWritten();
    if (Outer == FNestedOuter) return;
    FNestedOuter = Outer;
    if (Outer) Outer->RegisterMember(this);
}

TPascalType* TAbsTypedElement::DereferencedType() const {
    if (FBaseType) return FBaseType;
    const TPascalType* t = PasType();
    // An element that is its own type yields null here instead of being asked for its base type.
    return t && t != this ? t->BaseType() : nullptr;
}

int32_t TAbsTypedElement::GetSizeInBytes() const {
    const TPascalType* bottom = BottomType();
    return bottom ? PredefinedQueries().PredefinedTypeSize(bottom) : 0;
}

// Starts at the owner, so the element's own name does not count. The step limit ends the walk even
// if the owner links form a cycle.
bool TAbsTypedElement::IsDescendantByName(int32_t NameKey) const {
    int steps = 0;
    for (const TAbsTypedElement* a = Owner(); a && steps < kMaxLinkChain; a = a->Owner(), ++steps)
        if (a->NameKey() == NameKey) return true;
    return false;
}

bool TAbsTypedElement::IsClassOrDescendantByName(int32_t NameKey) const {
    // The parameter hides the method of the same name, hence the explicit this.
    return this->NameKey() == NameKey || IsDescendantByName(NameKey);
}

bool TAbsTypedElement::AnyObjectFreed(const TIdentifierLists& AllIds) const {
    for (const TIdList* list : {AllIds.VarsList.get(), AllIds.FieldsList.get()})
        if (list && ListLookups().VisitOfType(*list, this, [](TAbsElement* e) {
                const TRefList* refs = static_cast<const TAbsBaseElement*>(e)->RefsOrNil();
                return refs && refs->Count() > 0 && refs->IsFreed();
            }))
            return true;
    return false;
}

void TAbsTypedElement::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsBaseElement::DebugDisplay(SL, Indent);
    // A negative indent is clamped to 0; cast to size_t, -1 would ask for an enormous string.
    const std::string pad(static_cast<std::size_t>(std::max(Indent, 0)), ' ');
    SL.push_back(pad + "PasTypeKind=" + KindOfTypeText(FPasTypeKind));
    if (FBaseType)
        SL.push_back(pad + "BaseType=" + ElementNameText(FBaseType) +
                     " BaseTypeKind=" + KindOfTypeText(FBaseTypeKind));
    if (const TPascalType* bottom = BottomType()) SL.push_back(pad + "BottomType=" + ElementNameText(bottom));
    if (IsManaged()) SL.push_back(pad + "IsManaged=1");
    if (FNestedOuter) SL.push_back(pad + "NestedOuter=" + ElementNameText(FNestedOuter));
    auto bounds = [&](const TExpressionList& list, const char* label) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string line = pad + label + "[" + std::to_string(i) + "]";
            // A null bound still gets its line, such as "LowArray[0]", so the indexes shown match
            // the list.
            if (list[i]) line.append(" ").append(ExpressionDebugText(list[i]));
            SL.push_back(std::move(line));
        }
    };
    bounds(LowArray(), "LowArray");
    bounds(HighArray(), "HighArray");
    const TExpressionList& expressions = Expressions();
    for (std::size_t i = 0; i < expressions.size(); ++i)
        SL.push_back(pad + "Expressions[" + std::to_string(i) + "]=" + ExpressionDebugText(expressions[i]));
}

} // namespace rux

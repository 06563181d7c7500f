#include "engine/checks/type_checks.h"

#include <string>

#include "engine/checks/element_texts.h"
#include "engine/checks/report_indexes.h"
#include "engine/checks/subprogram_queries.h"
#include "engine/checks/type_kinds.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/class_queries.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

using PKT = TPascalKindOfType;
using EF = TElementFlags;

// The first character of the name is Letter in either case.
bool StartsWithLetter(const TAbsElement* E, char Letter) {
    const std::string name = ElementTextName(E);
    return !name.empty() && AsciiUpper(name[0]) == AsciiUpper(Letter);
}

bool IsInterfaceKind(PKT Kind) {
    return Kind == PKT::ktDispInterface || Kind == PKT::ktInterface;
}

bool IsExceptionClass(const TPascalType* E) {
    const std::int32_t exception = WellKnownNameKey(TWellKnownName::wnException);
    return exception != 0 && (E->NameKey() == exception || E->IsDescendantByName(exception));
}

// A class whose own name follows the convention of exception classes: E and a capital letter.
bool HasExceptionStyleName(const TPascalType* T) {
    const std::string& name = T->Name();
    return name.size() >= 2 && name[0] == 'E' && name[1] >= 'A' && name[1] <= 'Z';
}

// The class may be an exception class by its ancestry: it or an ancestor is named Exception or has
// "Exception" in its name. Where the chain ends at a class that the analysed code names but does not
// declare (Exception itself lives in SysUtils, an ancestor's unit may be off the search path), the rest
// of the chain is not known: a class whose own name or that ancestor's follows the convention of
// exception classes may then be one as well.
bool MayBeExceptionClass(const TPascalType* E) {
    const std::int32_t exception = WellKnownNameKey(TWellKnownName::wnException);
    int steps = 0;
    for (const TPascalType* t = E; t && steps < kMaxLinkChain; t = t->Ancestor(), ++steps) {
        if ((exception != 0 && t->NameKey() == exception) || t->Name().find("Exception") != std::string::npos)
            return true;
        // A class named but not declared: what the parser links it to stands for the unknown rest.
        if (t != E && !t->HasSource()) return HasExceptionStyleName(E) || HasExceptionStyleName(t);
    }
    return false;
}

// A class field: the owner is a typed element of kind ktClass.
bool IsClassField(const TAbsBaseElement* E) {
    return E->Owner() && E->Owner()->IsClass();
}

bool IsRecordField(const TPascalField* E) {
    return E->IsExactlyField() && E->Owner() && E->Owner()->TypeKind() == PKT::ktRecord;
}

bool IsPrivateVisibility(TElementFlags Scope) {
    return Scope == EF::efPrivate_Member || Scope == EF::efStrictPrivate_Member;
}

// A type-library creator class: named Co... and owning a class function Create.
bool IsCreatorClass(const TPascalType* E, TReportIndexes& Indexes) {
    if (!E->IsClassOrObject()) return false;
    const std::string name = E->Name();
    if (name.size() < 2 || !SameTextAscii(std::string_view(name).substr(0, 2), "Co")) return false;
    const std::int32_t create = WellKnownNameKey(TWellKnownName::wnCreate);
    for (const TAbsElement* f : Indexes.Named(Indexes.AllIds().StrucFuncsList.get(), create))
        if (f->IsAbsBaseElementType() && static_cast<const TAbsBaseElement*>(f)->Owner() == E &&
            f->IsClassMethod())
            return true;
    return false;
}

// Some instance of the field belongs to a variable of another type than the field's class, or some
// reference lies in a method of a descendant class.
bool UsedFromDescendant(const TPascalField* E, TReportIndexes& Indexes) {
    const TAbsTypedElement* owner = E->Owner();
    for (const TAbsElement* i : Indexes.InstancesOf(E)) {
        const TAbsTypedElement* instanceOwner = static_cast<const TPascalFieldInstance*>(i)->Owner();
        if (instanceOwner && instanceOwner->PasType() != owner) return true;
    }
    if (const TRefList* refs = E->RefsOrNil())
        for (const TRef& r : *refs) {
            const TAbsSubprog* s = SubprogramAtLoc(r.Loc);
            if (s && s->Owner() && DescendsFrom(owner, s->Owner())) return true;
        }
    return false;
}

// A type that the source declares under a name of its own: neither a copy of a generic type for a list
// of type arguments, made where the arguments are written (its template is the declaration), nor the
// anonymous type of a declaration such as a field's inline record ("@T0").
bool IsNamedTypeDeclaration(const TPascalType* E) {
    if (E->HasGenericArgs()) return false;
    const std::string& name = E->Name();
    return !name.empty() && name.front() != '@';
}

} // namespace

bool CONV1_TypePrefixT(const TPascalType* E, TReportIndexes& Indexes) {
    StoreCrashContext("CONV1", E);
    if (!IsNamedTypeDeclaration(E) || StartsWithLetter(E, 'T')) return false;
    // An alias is a type of the kind of the type it names, at the end of its chain of aliases; where that
    // kind is not known (a type of a unit that was not found) the alias may as well be a pointer,
    // interface, exception or attribute type, which keep prefixes of their own.
    const TPascalType* bottom = E->BottomType();
    if (!bottom) bottom = E;
    const PKT kind = bottom->PasTypeKind();
    if (kind == PKT::ktUnknown) return false;
    const TPascalType* root = RootAncestorOf(bottom);
    if (root && SameTextAscii(root->Name(), "TCustomAttribute")) return false;
    if (IsInterfaceKind(kind) || IsPointerKind(kind)) return false;
    if (IsExceptionClass(bottom) || MayBeExceptionClass(bottom) ||
        E->Name().find("Exception") != std::string::npos)
        return false;
    return !IsCreatorClass(E, Indexes);
}

bool CONV2_ExceptionPrefixE(const TPascalType* E) {
    StoreCrashContext("CONV2", E);
    if (!IsNamedTypeDeclaration(E) || StartsWithLetter(E, 'E')) return false;
    const PKT kind = E->PasTypeKind();
    if (kind != PKT::ktClass && kind != PKT::ktClassRef) return false;
    return IsExceptionClass(E);
}

bool CONV3_PointerPrefixP(const TPascalType* E) {
    StoreCrashContext("CONV3", E);
    return IsNamedTypeDeclaration(E) && !StartsWithLetter(E, 'P') && IsPointerKind(E->TypeKind());
}

bool CONV4_InterfacePrefixI(const TPascalType* E) {
    StoreCrashContext("CONV4", E);
    return IsNamedTypeDeclaration(E) && !StartsWithLetter(E, 'I') && IsInterfaceKind(E->PasTypeKind());
}

bool CONV17_BadVisibilityOrder(const TPascalType* E) {
    StoreCrashContext("CONV17", E);
    return IsNamedTypeDeclaration(E) && E->BadClassScopeOrder() && !E->IsClassWithFormRef();
}

bool STWA9_GenericInterfaceWithGuid(const TPascalType* E) {
    StoreCrashContext("STWA9", E);
    const TPascalType* b = E->BottomType();
    return b && b->PasTypeKind() == PKT::ktInterface && b->GenericParams() && b->HasGuid();
}

bool STWA10_InterfaceWithoutGuid(const TPascalType* E) {
    StoreCrashContext("STWA10", E);
    // An alias of an interface of a unit that was not found: whether that one has a GUID is not known.
    const TPascalType* b = E->BottomType();
    return b && b->HasSource() && b->PasTypeKind() == PKT::ktInterface && !b->HasGuid() &&
           !b->HasGenericParams() && !b->HasGenericArgs();
}

bool WARN17_SeveralDestructors(const TPascalType* E) {
    StoreCrashContext("WARN17", E);
    const PKT kind = E->PasTypeKind();
    if (kind != PKT::ktClass && kind != PKT::ktRecord) return false;
    int count = 0;
    for (const TAbsBaseElement* m : E->Members().Items())
        if (m && m->IsExactlyDestructor() && !m->IsClassMethod() && ++count > 1) return true;
    return false;
}

bool CONV5_FieldNotPrivate(const TPascalField* E, TReportIndexes& Indexes) {
    StoreCrashContext("CONV5", E);
    if (!IsClassField(E) || E->FormRef() || E->IsClassVar()) return false;
    if (IsPrivateVisibility(E->GetTheClassScope())) return false;
    return !(E->HasFlag(EF::efProtected_Member) && UsedFromDescendant(E, Indexes));
}

bool CONV22_FieldNotPrivateOrProtected(const TPascalField* E) {
    StoreCrashContext("CONV22", E);
    if (!IsClassField(E) || E->FormRef() || E->IsClassVar()) return false;
    for (const EF hidden : {EF::efPrivate_Member, EF::efStrictPrivate_Member, EF::efProtected_Member,
                            EF::efStrictProtected_Member})
        if (E->HasFlag(hidden)) return false;
    return true;
}

bool CONV23_FieldPrefixF(const TPascalField* E, TReportIndexes& Indexes) {
    if (!E->IsExactlyField() || !IsClassField(E) || StartsWithLetter(E, 'F')) return false;
    return !Indexes.HasFormObject(E->ModuleIndex(), E->NameKey());
}

bool REDU8_ZeroInitField(const TPascalField* E) {
    StoreCrashContext("REDU8", E);
    return !IsRecordField(E) && E->HasFlag(EF::efZeroInitField);
}

bool REDU9_PossiblyZeroInitField(const TPascalField* E) {
    StoreCrashContext("REDU9", E);
    return !IsRecordField(E) && !E->HasFlag(EF::efZeroInitField) && E->HasFlag(EF::efProbably_ZeroInitField);
}

bool REDU17_FieldInSingleMethod(const TPascalField* E, TReportIndexes& Indexes) {
    StoreCrashContext("REDU17", E);
    if (!E->Used() || E->FormRef() || E->IsClassVar()) return false;
    if (E->IsExactlyField() && Indexes.IsPropertyAccessor(E)) return false;
    if (E->GetTheClassScope() != EF::efPrivate_Member && !E->HasFlag(EF::efProtected_Member)) return false;
    const TAbsTypedElement* owner = E->Owner();
    if (!owner || !owner->IsExactlyType()) return false;
    const auto* ownerType = static_cast<const TPascalType*>(owner);
    // The uses through another variable (Other.FField, Entry.FData) are those of the field's instances
    // of that variable: they count as uses of the field as well.
    const TAbsSubprog* met = nullptr;
    auto sameMethod = [&](const TRefList* refs) {
        if (refs)
            for (const TRef& r : *refs) {
                const TAbsSubprog* s = SubprogramAtLoc(r.Loc);
                if (!s) continue;
                const TAbsSubprog* top = s->SubProgOwner() ? s->GetTopSubProgOwner() : s;
                if (!top || !ownerType->IsMethodOfMe(top)) return false;
                if (met && met != s) return false;
                met = s;
            }
        return true;
    };
    const TRefList* refs = E->RefsOrNil();
    if (!sameMethod(refs)) return false;
    const TRef* first = refs && refs->AnyItems() ? &(*refs)[0] : nullptr;
    for (const TAbsElement* i : Indexes.InstancesOf(E)) {
        const TRefList* instanceRefs = static_cast<const TAbsBaseElement*>(i)->RefsOrNil();
        if (!sameMethod(instanceRefs)) return false;
        if (!first && instanceRefs && instanceRefs->AnyItems()) first = &(*instanceRefs)[0];
    }
    return met && first && !first->IsRead();
}

} // namespace rux

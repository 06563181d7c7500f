/*
 * Implements the two base layers of the program model: what an element has by itself (name, flags,
 * declaration place) and what links it to others (owner, type, generic lists, references). A name
 * is kept as a key of the shared name table plus a mask of capitals; SetName splits it and
 * NameAtDepth puts it together again, with generic parameters. References count only while
 * FHasRefs is set, so the queries test that first. Methods that change an element call NoteWritten
 * before they touch it. The factory at the end makes empty elements of the concrete classes.
 */
#include "engine/model/elements/abs_element.h"

#include <algorithm>
#include <cstdint>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/dfm_object.h"
#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/member_name_keys.h"
#include "engine/model/elements/members.h"
#include "engine/model/elements/module_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/parser_services.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/jump_label.h"
#include "foundation/ascii_case.h"
#include "foundation/ascii_letter_masks.h"
#include "foundation/exceptions.h"
#include "foundation/name_key_cache.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

// Generic parameter lists can name each other in broken code; names nest at most this deep.
constexpr int kMaxGenericNameDepth = 16;

// Without a running analysis the answer is false, so generic names then take the form with the
// parameter count.
bool IsAfterParsing() {
    const TAnalysisGlobals* g = AnalysisGlobals();
    return g && g->AfterParsing();
}

// The parameter names in angle brackets, "?" for a parameter without a type.
std::string GenericListText(std::span<TPascalType* const> Types) {
    if (Types.empty()) return {};
    std::string s = "<";
    for (const TPascalType* t : Types) {
        s += t ? static_cast<const TAbsElement*>(t)->Name() : std::string("?");
        s += ',';
    }
    // The loop ran at least once, so the last character is a comma: "<T,U," becomes "<T,U>".
    s.back() = '>';
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TAbsElement

TAbsElement::TAbsElement(TElementClass Class, std::string_view AName, TLoc ALocation) : FClass(Class) {
    // Goes through the setter so that the end line and the declared flag are derived from the
    // location as well.
    SetDeclarationBeginsLoc(ALocation);
    if (!AName.empty()) SetName(AName);
}

TAbsElement::~TAbsElement() = default;

void TAbsElement::Clear() {
    NoteWritten();
    NoteShapeChanged();
    FDeclarationBeginsLoc = BuildLoc(0, 0);
    FDeclarationEndsLine = 0;
    FDirectives.Clear();
    FFlags.Clear();
    // Uses the setter rather than a plain assignment, so that an element listed as a member
    // reports that its key changes. Key 0 stands for no name.
    SetNameKey(0);
    FUpperCasing = 0;
}

void TAbsElement::Clone(const TAbsElement& Source, IElementFactory*, TLoc Loc, const IParserContext*) {
    NoteWritten();
    NoteShapeChanged();
    FDirectives = Source.FDirectives;
    FFlags = Source.FFlags;
    FDeclarationBeginsLoc = Loc;
    FDeclarationEndsLine = Loc.GetLine();
    // These two must follow the copy of the flags, which would otherwise carry over the source's
    // state: a clone of a predefined element counts as declared at Loc.
    SetPreDefined(false);
    SetDeclared(true);
    // The key and the capitals belong together. The key alone would give the letters but lose this
    // element's own spelling.
    SetNameKey(Source.FNameKey);
    FUpperCasing = Source.FUpperCasing;
}

// Stores the key and reports the change. Setting the same key again reports neither a new shape
// nor a member change.
void TAbsElement::SetNameKey(int32_t Key) {
    NoteWritten();
    if (Key != FNameKey) NoteShapeChanged();
    // Both notes are made while FNameKey still holds the old key; the new one is passed as an
    // argument. Keep the assignment last.
    if (FListedAsMember && Key != FNameKey) {
        NoteMemberNameKey(Key);
        NoteMemberNameKeyChange();
    }
    FNameKey = Key;
}

void TAbsElement::SetName(std::string_view AName) {
    NoteWritten();
    // An empty name leaves the present one in place; Clear is the way to remove a name.
    if (AName.empty()) return;
    SetNameKey(CachedNameKey(ThreadNameKeys(), AName));
    // Bit i is set when character i is a capital: "FileName" has capitals at 0 and 4, which gives
    // 0x11. Only the first 32 characters are recorded, so a later capital comes back small.
    FUpperCasing = AsciiLetterMasks(AName.substr(0, 32)).Upper;
}

std::string TAbsElement::PlainName() const {
    if (FNameKey == 0) return {};
    std::string s = NameOfKey(FNameKey);
    // The table keeps the spelling of the first addition, which may be another element's: fold to
    // lower case first, then restore this element's capitals. Only ASCII letters change.
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = AsciiLower(s[i]);
        // The bound on i keeps the shift within the 32 recorded bits.
        if (i < 32 && ((FUpperCasing >> i) & 1u)) c = AsciiUpper(c);
        s[i] = c;
    }
    return s;
}

// Builds the name with its generic part. An element "TMap" with parameters TKey and TValue reads
// "TMap<2>" while parsing and "TMap<TKey,TValue>" afterwards. Depth counts the nesting of
// parameter names and ends the recursion when lists refer to each other.
std::string TAbsElement::NameAtDepth(int Depth) const {
    std::string s = PlainName();
    if (!IsAbsBaseElementType()) return s;
    const auto* self = static_cast<const TAbsBaseElement*>(this);
    if (!self->FGenericParams) return s;
    // The stored name may already end in a count such as "<2>", put there by SetNumGenericParams.
    // It is cut off so that the suffix is not doubled.
    if (const auto lt = s.find('<'); lt != std::string::npos) s.resize(lt);
    if (IsAfterParsing()) {
        // At the limit the bare name is returned without parameters, so a cyclic list yields a
        // long but finite text.
        if (Depth >= kMaxGenericNameDepth) return s;
        const TTypeList& params = *self->FGenericParams;
        if (params.empty()) return s;
        s += '<';
        for (const TPascalType* t : params) {
            s += t ? static_cast<const TAbsElement*>(t)->NameAtDepth(Depth + 1) : std::string("?");
            s += ',';
        }
        s.back() = '>';
    } else {
        s += '<';
        s += std::to_string(self->FNumGenericParams);
        s += '>';
    }
    return s;
}

std::string TAbsElement::Name() const {
    return NameAtDepth(0);
}

std::string TAbsElement::QualifiedName() const {
    return Name();
}

namespace {

// The full comparison with the element's name as the table and the generic parameters make it, kept out
// of line so that the quick test before it stays small.
[[gnu::noinline]] bool DiffersOnlyInCase(const TAbsElement& E, std::string_view CheckedName) {
    const std::string name = E.Name();
    return !name.empty() && SameTextAscii(name, CheckedName) && name != CheckedName;
}

} // namespace

// Tells whether CheckedName is this element's name in another letter case. For an element "Count",
// "count" gives true, "Count" gives false because the capitals agree, and "total" gives false
// because its key is another one.
bool TAbsElement::WarnIsBadNameCase(std::string_view CheckedName) const {
    const TTypeList* genericParams =
        IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(this)->FGenericParams.get() : nullptr;
    if (genericParams) {
        // A generic element's name ends in its parameters, "<2>" while parsing and "<T,U>" after it
        // (only an empty parameter list after parsing adds nothing): a checked name without "<" cannot
        // equal it in any case, and the name need not be built.
        const bool nameHasParams = !IsAfterParsing() || !genericParams->empty();
        if (nameHasParams && CheckedName.find('<') == std::string_view::npos) return false;
    } else {
        if (FNameKey == 0) return false;
        // Called for every reference, mostly with the declared spelling: when the checked name has its
        // capitals exactly where this element's name has them, the two can only be equal or differ
        // beyond case, and neither is a bad case, so the name need not be fetched from the table.
        // The capitals of the element's name stand in FUpperCasing for its first 32 characters; a
        // letter beyond them is always small.
        // Mostly the checked name has the element's capitals exactly, which the capitals alone show;
        // only when they differ does it matter where its letters are.
        const TAsciiLetterMasks u = AsciiUpperMask(CheckedName);
        if (!u.UpperBeyond && u.Upper == FUpperCasing) return false;
        // Only positions where the checked name has a letter are compared. Element "AB" (mask 3)
        // against "A_" (capitals 1, letters 1) differs at bit 1, which is no letter, so the result
        // is 0: the names differ beyond case.
        const TAsciiLetterMasks m = AsciiLetterMasks(CheckedName);
        if (!m.UpperBeyond && ((m.Upper ^ FUpperCasing) & m.Letters) == 0) return false;
        // The case differs at a letter: a bad case exactly when the two are one name to the name table,
        // which ignores case. (Mostly they are not: Result checked against the function's name.)
        return KeyOfName(CheckedName) == FNameKey;
    }
    return DiffersOnlyInCase(*this, CheckedName);
}

// Also resets the end line to the line of Loc, so a declaration that spans several lines must get
// its end line after this call. Whether the element counts as declared follows from the module
// alone.
void TAbsElement::SetDeclarationBeginsLoc(TLoc Loc) {
    NoteWritten();
    const TModuleIndex m = Loc.GetModule();
    if (m != FDeclarationBeginsLoc.GetModule()) NoteShapeChanged();
    FDeclarationBeginsLoc = Loc;
    FDeclarationEndsLine = Loc.GetLine();
    SetDeclared(m != kPredefinedModule && m != kNoModule);
}

// Only the line of the end is stored; the module is that of the beginning.
TLoc TAbsElement::DeclarationEndsLoc() const {
    return BuildLoc(FDeclarationBeginsLoc.GetModule(), FDeclarationEndsLine);
}

bool TAbsElement::IsDeclaredAtLocation(TLoc Loc) const {
    return Declared() && FDeclarationBeginsLoc == Loc;
}

bool TAbsElement::LocWithin(TLoc Loc) const {
    return LocBetween(Loc, FDeclarationBeginsLoc, DeclarationEndsLoc());
}

std::string TAbsElement::ModuleName() const {
    return RunQueries().ModuleNameOfIndex(FDeclarationBeginsLoc.GetModule());
}

std::string TAbsElement::ModuleNameWithoutUnitScope() const {
    std::string s = ModuleName();
    // Cuts at the last dot: "System.Generics.Collections" gives "Collections". A name without a
    // dot stays whole.
    if (const auto dot = s.rfind('.'); dot != std::string::npos) s.erase(0, dot + 1);
    return s;
}

std::string TAbsElement::ModulePath() const {
    // An element without a module has no file, so the run is not asked for one.
    if (FDeclarationBeginsLoc.GetModule() == kNoModule) return {};
    return RunQueries().LocFilePath(FDeclarationBeginsLoc);
}

uint32_t TAbsElement::Address() const {
    // Keeps the low 32 bits of the pointer. On a 64-bit platform two elements can share the value,
    // so it is no unique identity.
    return static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(this));
}

void TAbsElement::SetIntrinsic(bool On) {
    NoteWritten();
    // The flag can only be switched on; passing false throws. An intrinsic is marked as predefined
    // at the same time.
    if (!On) throw ERuxError("Intrinsic=FALSE set");
    SetFlag(TElementFlags::efIntrinsic, true);
    SetPreDefined(true);
}

TElementFlags TAbsElement::GetTheClassScope() const {
    // The class scope is asked only of the base element classes; the others answer efNone.
    return IsAbsBaseElementType() ? ClassScope() : TElementFlags::efNone;
}

TPascalIdKind TAbsElement::PascalIdKind() const {
    return IdKindOfElement(this);
}

bool TAbsElement::IsArray() const {
    const TPascalKindOfType k = TypeKind();
    return k == TPascalKindOfType::ktArrayStat || k == TPascalKindOfType::ktArrayDyn;
}

bool TAbsElement::IsPointerVar() const {
    if (!IsAnyVariableKind()) return false;
    return IsPointerKind(TypeKind());
}

bool TAbsElement::IsResultVar() const {
    // The flag alone is not enough: a result variable without a defined location answers false.
    return HasFlag(TElementFlags::efIsResultVar) && FDeclarationBeginsLoc.IsDefined();
}

bool TAbsElement::IsPrivateMember() const {
    return IsAbsBaseElementType() && HasFlag(TElementFlags::efPrivate_Member);
}

bool TAbsElement::IsProtectedMember() const {
    return IsAbsBaseElementType() && HasFlag(TElementFlags::efProtected_Member);
}

bool TAbsElement::IsPublicOrPublishedMember() const {
    return HasFlag(TElementFlags::efPublic_Member) || HasFlag(TElementFlags::efPublished_Member) ||
           HasFlag(TElementFlags::efPubOrPub_Member);
}

bool TAbsElement::IsClassMember() const {
    // A constant counts only when it is nested in a type; a unit-level or local constant does not.
    return IsClassMethod() || IsClassVar() || IsClassProp() || IsExactlyOperator() ||
           (IsExactlyConstant() && IsNestedConstant()) || IsClassType();
}

bool TAbsElement::HasOwner() const {
    return IsAbsBaseElementType() && static_cast<const TAbsBaseElement*>(this)->Owner() != nullptr;
}

bool TAbsElement::HasSubprogOwner() const {
    return IsAbsBaseElementType() && static_cast<const TAbsBaseElement*>(this)->SubProgOwner() != nullptr;
}

bool TAbsElement::HasGenericArgs() const {
    return IsAbsBaseElementType() && static_cast<const TAbsBaseElement*>(this)->GenericArgs() != nullptr;
}

bool TAbsElement::HasGenericParams() const {
    return IsAbsBaseElementType() && static_cast<const TAbsBaseElement*>(this)->GenericParams() != nullptr;
}

bool TAbsElement::SameOwner(const TAbsElement* Obj) const {
    // Two elements that both have no owner compare equal here, since null equals null. Callers
    // that need a real owner must also ask HasOwner.
    return Obj && IsAbsBaseElementType() && Obj->IsAbsBaseElementType() &&
           static_cast<const TAbsBaseElement*>(this)->Owner() ==
               static_cast<const TAbsBaseElement*>(Obj)->Owner();
}

bool TAbsElement::HasShortcut() const {
    return IsExactlyDfmObject() && static_cast<const TDfmObject*>(this)->ShortCut() != 0;
}

bool TAbsElement::IsMappedToInterfaceProp() const {
    return IsExactlyProperty() &&
           static_cast<const TPascalProperty*>(this)->ImplInterfaceProperty() != nullptr;
}

bool TAbsElement::IsOverriding() const {
    // Borland Pascal 7 has no override directive: a method overrides by being declared virtual
    // again. For that target each virtual method therefore counts, including the one that
    // introduces the name.
    if (IsBP7Target()) return IsVirtual();
    return HasDirective(TDirective::pdOverride);
}

// A type answers by its own flag, a variable or field by the flag of its type. Other elements,
// parameters among them, answer false, as does a variable without a type.
bool TAbsElement::IsManagedRecord() const {
    if (IsExactlyType()) return HasFlag(TElementFlags::efManagedRecord);
    if (IsExactlyVariable() || IsExactlyField()) {
        const TPascalType* t = static_cast<const TAbsBaseElement*>(this)->PasType();
        return t && t->HasFlag(TElementFlags::efManagedRecord);
    }
    return false;
}

bool TAbsElement::IsManaged() const {
    if (IsTyped()) {
        const TPascalKindOfType k = TypeKind();
        // Only these two string kinds are left out for a result variable. A result that is a
        // dynamic array, interface, variant or wide string still counts as managed.
        if (!IsResultVar() &&
            (k == TPascalKindOfType::ktAnsiString || k == TPascalKindOfType::ktUnicodeString))
            return true;
        if (k == TPascalKindOfType::ktArrayDyn || k == TPascalKindOfType::ktInterface) return true;
        // Variants and wide strings are initialised and finalised by the compiler as well.
        if (k == TPascalKindOfType::ktVariant || k == TPascalKindOfType::ktWideString) return true;
    }
    return IsManagedRecord();
}

namespace {

bool IsInitCustomManagedRecordType(const TPascalType* T) {
    if (!T || T->PasTypeKind() != TPascalKindOfType::ktRecord) return false;
    if (!IsCompilerAbove(85)) return false;
    // Without a name table the key is -1, and 0 means no name, so the test for a positive key
    // rejects both before the operator is looked up.
    const int32_t key = NameTable() ? KeyOfName("initialize") : -1;
    return key > 0 && T->HasOperator(key);
}

} // namespace

bool TAbsElement::IsInitCustomManagedRecord() const {
    if (IsExactlyType()) return IsInitCustomManagedRecordType(static_cast<const TPascalType*>(this));
    if (IsExactlyVariable() || IsExactlyField())
        return IsInitCustomManagedRecordType(static_cast<const TAbsBaseElement*>(this)->PasType());
    return false;
}

// True when this method has the override directive and at least one namesake in an ancestor is
// overloaded. The matches of all candidate lists are gathered in one vector before the test.
bool TAbsElement::IsOverriddenOverloaded(const TIdentifierLists& AllIds) const {
    if (!HasDirective(TDirective::pdOverride) || !IsAbsBaseElementType()) return false;
    const auto* member = static_cast<const TAbsBaseElement*>(this);
    std::vector<TAbsElement*> found;
    for (const TIdList* list : OverriddenNamesakeLists(this, AllIds))
        if (list) FindNamesakesInAncestors(member, found, *list, -1);
    return std::any_of(found.begin(), found.end(), [](const TAbsElement* e) { return e->IsOverloaded(); });
}

bool TAbsElement::AnyRefs() const {
    if (!IsAbsBaseElementType()) return false;
    // RefsOrNil leaves the element as it is, whereas Refs() would mark it as written and as having
    // references.
    const TRefList* refs = static_cast<const TAbsBaseElement*>(this)->RefsOrNil();
    return refs && refs->Count() > 0;
}

void TAbsElement::DebugDisplay(TDebugLines& SL, int Indent) const {
    // A negative indent is raised to 0, because converting it to size_t would ask for an enormous
    // string.
    const std::string pad(static_cast<std::size_t>(std::max(Indent, 0)), ' ');
    SL.push_back(pad + "Name=" + ElementNameAndAddress(this) + " " + ClassName());
    if (const std::string flags = ElementFlagsText(this); !flags.empty())
        SL.push_back(pad + "Flags: " + flags);
    if (const std::string dirs = DirectiveNamesText(this); !dirs.empty())
        SL.push_back(pad + "Directives:" + dirs);
    // The order matters: a predefined element is reported as such even if its location is
    // undefined, and only the last branch has a location that can be turned into text.
    if (PreDefined()) {
        SL.push_back(pad + "Predefined");
    } else if (FDeclarationBeginsLoc.IsUndefined()) {
        SL.push_back(pad + "NOT DECLARED");
    } else {
        const std::string mi = std::to_string(ModuleIndex());
        SL.push_back(pad + "DeclBegins=" + RunQueries().LocToText(FDeclarationBeginsLoc) + " ModIdx=" + mi);
        // The end is shown only when it lies on another line than the beginning.
        if (FDeclarationEndsLine != FDeclarationBeginsLoc.GetLine())
            SL.push_back(pad + "DeclEnds=" + RunQueries().LocToText(DeclarationEndsLoc()) + " ModIdx=" + mi);
    }
}

std::string TAbsElement::DebugDisplayAsString(int Indent) const {
    TDebugLines lines;
    // The element's lines are built with an indent of 2, and Indent is added on top: with Indent 4
    // the text starts at column 6. Each line is preceded by a line break, so the result starts
    // with one.
    DebugDisplay(lines, 2);
    std::string s;
    const std::string pad(static_cast<std::size_t>(std::max(Indent, 0)), ' ');
    for (const std::string& line : lines) {
        s += '\n';
        s += pad;
        s += line;
    }
    return s;
}

// ---------------------------------------------------------------------------------------------------
// TAbsBaseElement

TAbsBaseElement::TAbsBaseElement(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins,
                                 TElementFlags AScope)
    : TAbsElement(Class, AName, ADeclarationBegins) {
    SetScope(AScope);
}

TAbsBaseElement::~TAbsBaseElement() = default;

void TAbsBaseElement::Clear() {
    NoteWritten();
    TAbsElement::Clear();
    FBaseGenericType = nullptr;
    FGenericArgs.reset();
    FGenericParams.reset();
    FNumGenericParams = 0;
    FOwner = nullptr;
    FPasType = nullptr;
    FSubProgOwner = nullptr;
    FRefs = TRefList();
    FHasRefs = false;
}

void TAbsBaseElement::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                            const IParserContext* Context) {
    NoteWritten();
    // Checked before the base class copies anything, because the cast below is valid only for a
    // base element.
    if (!Source.IsAbsBaseElementType()) throw EInternalError("Invalid class typecast in Clone");
    TAbsElement::Clone(Source, ObjHandler, Loc, Context);
    const auto& src = static_cast<const TAbsBaseElement&>(Source);
    // A clone of a generic template refers to that template as its base. A clone of anything else
    // takes over the base of its source, so instances of instances still lead to the template.
    FBaseGenericType = src.FGenericParams ? const_cast<TAbsBaseElement*>(&src) : src.FBaseGenericType;
    // The clone gets a list of its own, so adding an argument to one element does not change the
    // other. The types in the lists are shared.
    if (src.FGenericArgs && !src.FGenericParams)
        FGenericArgs = std::make_unique<TTypeList>(*src.FGenericArgs);
    if (src.FGenericParams && !src.FGenericArgs)
        FGenericParams = std::make_unique<TTypeList>(*src.FGenericParams);
    // Assigned directly instead of through SetOwner, so the clone is not registered among the
    // owner's members here.
    FOwner = src.FOwner;
    FNumGenericParams = src.FNumGenericParams;
    FPasType = src.FPasType;
    if (src.FHasRefs) {
        FHasRefs = true;
        FRefs.Clone(&src.FRefs);
    }
    // An element of the system scope that is cloned while parsing moves to the scope the parser is
    // in. This must come after the base Clone, which copies the flags of the source.
    if (Context && src.Scope() == TElementFlags::efSystem_Scope) SetScope(Context->CurrScope());
    FSubProgOwner = src.FSubProgOwner;
}

std::string TAbsBaseElement::QualifiedName() const {
    // Only the direct owner is named: for a method of a nested type the result has the nested type
    // and the method, not the outer type.
    if (!FOwner) return Name();
    return static_cast<const TAbsElement*>(FOwner)->Name() + "." + Name();
}

void TAbsBaseElement::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsElement::DebugDisplay(SL, Indent);
    const std::string pad(static_cast<std::size_t>(std::max(Indent, 0)), ' ');
    auto line = [&](std::string_view Label, std::string_view Text) {
        std::string l = pad;
        l.append(Label).append(Text);
        SL.push_back(std::move(l));
    };
    if (FOwner) line("Owner=", ElementRefText(FOwner));
    if (FPasType) line("PasType=", ElementRefText(FPasType));
    // An element can be its own steering type; the line is left out then, as it would say nothing
    // new.
    if (const TPascalType* steering = SteeringType(); steering && steering != this)
        line("SteeringType=", ElementRefText(steering));
    if (FSubProgOwner) line("SubprogOwner=", ElementRefText(FSubProgOwner));
    if (FGenericParams || FGenericArgs) {
        line("=========", "");
        if (FGenericParams)
            line("NumGenericParams=", std::to_string(FNumGenericParams));
        else
            line("IsGenericInstance=1", "");
        line("BaseGenericType=", ElementRefText(FBaseGenericType));
        if (FGenericArgs)
            for (std::size_t i = 0; i < FGenericArgs->size(); ++i)
                line("GenericArgs[" + std::to_string(i) + "]=", ElementRefText((*FGenericArgs)[i]));
        if (FGenericParams)
            for (std::size_t i = 0; i < FGenericParams->size(); ++i)
                line("GenericParams[" + std::to_string(i) + "]=", ElementRefText((*FGenericParams)[i]));
        if (FNumGenericParams > 0) line("NumGenericParams=", std::to_string(FNumGenericParams));
        line("=========", "");
    }
    if (FHasRefs) {
        // A budget of 0 means no limit. Otherwise the text already in SL counts too, and the test
        // comes before each line, so the last one may pass the limit: with a budget of 100 and 90
        // bytes used, a line of 20 is still added, and the loop stops at 111.
        const std::size_t budget = DebugTextBudget();
        std::size_t bytes = budget ? DebugLinesBytes(SL) : 0;
        for (int i = 0; i < FRefs.Count() && (!budget || bytes <= budget); ++i) {
            line("R[" + std::to_string(i) + "]=", FRefs[i].DebugDisplayAsString());
            bytes += SL.back().size() + 1;
        }
    }
}

bool TAbsBaseElement::IsAtLocation(TLoc Loc) const {
    return IsDeclaredAtLocation(Loc) || HasRefAtLoc(Loc);
}

// Sets the owner and, when it is a type of a kind that holds members, registers this element with
// it. Setting the same owner again does nothing, which keeps an element from being registered a
// second time by a repeated call.
void TAbsBaseElement::SetOwner(TAbsTypedElement* AOwner) {
    NoteWritten();
    if (AOwner == FOwner) return;
    NoteShapeChanged();
    FOwner = AOwner;
    // A missing owner, or one that is not a type, is only stored; there is no member list to join.
    if (!AOwner || !AOwner->IsExactlyType()) return;
    auto* owner = static_cast<TPascalType*>(AOwner);
    switch (owner->PasTypeKind()) {
    case TPascalKindOfType::ktClass:
    case TPascalKindOfType::ktClassRef:
    case TPascalKindOfType::ktClassUndefined:
    case TPascalKindOfType::ktDispInterface:
    case TPascalKindOfType::ktDispInterfaceUndefined:
    case TPascalKindOfType::ktEnum:
    case TPascalKindOfType::ktInterface:
    case TPascalKindOfType::ktInterfaceUndefined:
    case TPascalKindOfType::ktObject:
    case TPascalKindOfType::ktRecord:
        owner->RegisterMember(this);
        break;
    default:
        break;
    }
    // Relies on the registration above having added this constant: the ordinal is the member count
    // less one, so the third value of an enumeration finds three members and gets ordinal 2.
    if (IsExactlyConstant() && owner->Members().Count() > 0)
        static_cast<TPascalConstant*>(this)->SetEnumOrdinal(
            static_cast<uint32_t>(owner->Members().Count() - 1));
}

// Stores the type and passes its effects on: a typed element copies the kind, and a type takes the
// members of the type it is an alias of. With a null AType the kind stays as it was.
void TAbsBaseElement::SetPasType(TPascalType* AType) {
    NoteWritten();
    if (AType == FPasType) return;
    FPasType = AType;
    if (AType && IsTyped()) static_cast<TAbsTypedElement*>(this)->SetPasTypeKind(AType->PasTypeKind());
    if (IsExactlyType()) static_cast<TPascalType*>(this)->SetMembersFromTypeAlias(AType);
}

// Follows the chain of enclosing subprograms to the outermost one. For a variable in C, nested in
// B, nested in A, it goes from C over B to A; without an owner it returns null.
TAbsSubprog* TAbsBaseElement::GetTopSubProgOwner() const {
    TAbsSubprog* top = FSubProgOwner;
    int steps = 0;
    // The step limit ends the walk if the links form a circle; the result is then the subprogram
    // reached at that point.
    while (top && top->SubProgOwner() && ++steps < kMaxLinkChain)
        top = top->SubProgOwner();
    return top;
}

bool TAbsBaseElement::Used() const {
    if (FHasRefs && FRefs.Count() > 0) return true;
    // Without any reference an element still counts as used when it may be used in a way not
    // recorded, or has to be kept.
    return PossiblyUsed() || MustKeep();
}

bool TAbsBaseElement::UsedOutsideUnit() const {
    if (!FHasRefs) return false;
    const TModuleIndex mine = ModuleIndex();
    return std::any_of(FRefs.begin(), FRefs.end(),
                       [mine](const TRef& r) { return r.Loc.GetModule() != mine; });
}

bool TAbsBaseElement::AnyRefThruClassRef() const {
    if (!FHasRefs) return false;
    // Setting through a class reference does not count, only reading.
    return std::any_of(FRefs.begin(), FRefs.end(),
                       [](const TRef& r) { return r.IsRead() && r.IsClassRef(); });
}

bool TAbsBaseElement::GetUsedInInterface() const {
    if (!FHasRefs) return false;
    const TModuleIndex mine = ModuleIndex();
    const TRunQueries& run = RunQueries();
    return std::any_of(FRefs.begin(), FRefs.end(), [&](const TRef& r) {
        // The module is compared first, so the run is asked only about references in the element's
        // own module.
        return r.Loc.GetModule() == mine && run.InInterfacePart(r.Loc);
    });
}

TLoc TAbsBaseElement::ScopeEnds() const {
    if (HasFlag(TElementFlags::efLocal_Scope) && FSubProgOwner) return FSubProgOwner->CodeEndsLoc();
    return BuildLoc(DeclarationBeginsLoc().GetModule(), 999999);
}

std::string TAbsBaseElement::ScopeStr() const {
    return ScopeFlagText(Scope());
}

std::string TAbsBaseElement::ClassScopeStr() const {
    return ClassScopeText(ClassScope());
}

// Decides whether Caller may use this member, from the widest visibility to the narrowest; the
// first rule that fits answers true. A null Caller never counts as being in the same module.
bool TAbsBaseElement::IsAccessibleMember(const TAbsSubprog* Caller) const {
    const TPascalType* owner =
        FOwner && FOwner->IsExactlyType() ? static_cast<const TPascalType*>(FOwner) : nullptr;
    // Members of interfaces, old-style objects and records are accessible whatever their
    // visibility flags say.
    if (FOwner) {
        switch (FOwner->PasTypeKind()) {
        case TPascalKindOfType::ktDispInterface:
        case TPascalKindOfType::ktInterface:
        case TPascalKindOfType::ktObject:
        case TPascalKindOfType::ktRecord:
            return true;
        default:
            break;
        }
    }
    if (HasFlag(TElementFlags::efPublic_Member) || HasFlag(TElementFlags::efPublished_Member) ||
        HasFlag(TElementFlags::efPubOrPub_Member) || HasFlag(TElementFlags::efAutomated_Member))
        return true;
    // Pascal lets code in the same unit reach private and protected members. The strict forms
    // below do not use this, so they depend on the class of the caller alone.
    const bool sameModule = Caller && Caller->ModuleIndex() == ModuleIndex();
    if (HasFlag(TElementFlags::efProtected_Member) &&
        ((owner && owner->IsMethodOfMeOrDescendant(Caller)) || sameModule))
        return true;
    if (HasFlag(TElementFlags::efPrivate_Member) && ((owner && owner->IsMethodOfMe(Caller)) || sameModule))
        return true;
    if (HasFlag(TElementFlags::efStrictProtected_Member) && owner && owner->IsMethodOfMeOrDescendant(Caller))
        return true;
    if (HasFlag(TElementFlags::efStrictPrivate_Member) && owner && owner->IsMethodOfMe(Caller)) return true;
    // A nested constant that none of the rules above let through is still accessible.
    return HasFlag(TElementFlags::efNestedConstant);
}

void TAbsBaseElement::AddGenericParam(TPascalType* Typ) {
    NoteWritten();
    // The list is made at the first parameter, since a null pointer means that the element is not
    // generic. FNumGenericParams is not changed here.
    if (!FGenericParams) FGenericParams = std::make_unique<TTypeList>();
    FGenericParams->push_back(Typ);
}

void TAbsBaseElement::AddGenericArg(TPascalType* Typ) {
    NoteWritten();
    if (!FGenericArgs) FGenericArgs = std::make_unique<TTypeList>();
    FGenericArgs->push_back(Typ);
}

void TAbsBaseElement::ReplaceGenericParam(TPascalType* Typ) {
    NoteWritten();
    if (!FGenericParams) FGenericParams = std::make_unique<TTypeList>();
    // Only the last parameter is exchanged: "<T,U>" with V becomes "<T,V>". An empty list gets Typ
    // as its first entry.
    if (FGenericParams->empty())
        FGenericParams->push_back(Typ);
    else
        FGenericParams->back() = Typ;
}

// Stores the count and, for a positive one, makes it part of the name, so that types differing
// only in the number of parameters get different keys: "TList" with 1 becomes "TList<1>". Zero or
// less changes the count but not the name.
void TAbsBaseElement::SetNumGenericParams(int32_t Value) {
    NoteWritten();
    if (Value == FNumGenericParams) return;
    FNumGenericParams = Value;
    if (Value <= 0) return;
    const int32_t oldKey = NameKey();
    std::string base = PlainName();
    // Removes an earlier count first, so going from 1 to 2 gives "TList<2>" and not "TList<1><2>".
    if (const auto lt = base.find('<'); lt != std::string::npos) base.resize(lt);
    SetName(base + "<" + std::to_string(Value) + ">");
    if (!FOwner || !FOwner->IsExactlyType()) return;
    auto* owner = static_cast<TPascalType*>(FOwner);
    switch (owner->PasTypeKind()) {
    case TPascalKindOfType::ktClass:
    case TPascalKindOfType::ktClassRef:
    case TPascalKindOfType::ktClassUndefined:
    case TPascalKindOfType::ktDispInterface:
    case TPascalKindOfType::ktDispInterfaceUndefined:
    case TPascalKindOfType::ktInterface:
    case TPascalKindOfType::ktInterfaceUndefined:
    case TPascalKindOfType::ktObject:
    case TPascalKindOfType::ktRecord:
        break;
    default:
        return;
    }
    if (NameKey() == oldKey && owner->GetTypeMember(oldKey, nullptr, {}, true, -1, false) == this)
        owner->RemoveMember(oldKey);
    // Registers the element after the renaming, so that the owner files it under the new name.
    owner->RegisterMember(this);
}

std::string TAbsBaseElement::GetGenericTypeFullName() const {
    if (!FGenericParams) return {};
    // Gives the parameter list alone, such as "<T,U>", without the name of the element.
    return GenericListText(*FGenericParams);
}

std::string TAbsBaseElement::GetGenericInstanceFullName(const TAbsBaseElement& GenericTemplate,
                                                        std::span<TPascalType* const> Types) {
    std::string s = GenericTemplate.Name();
    // Drops the template's own suffix, whether a count or parameter names, before the actual types
    // are added: "TList<1>" and Integer give "TList<Integer>".
    if (const auto lt = s.find('<'); lt != std::string::npos) s.resize(lt);
    return s + GenericListText(Types);
}

TRefList& TAbsBaseElement::Refs() {
    NoteWritten();
    // Asking for the list to change it already sets the flag, even if nothing is added. A set flag
    // therefore does not prove that there are references, and callers test the count too.
    FHasRefs = true;
    return FRefs;
}

int32_t TAbsBaseElement::NumRefs() const {
    return FHasRefs ? FRefs.Count() : 0;
}

int32_t TAbsBaseElement::NumReads() const {
    return FHasRefs ? FRefs.GetNumReads() : 0;
}

TRef TAbsBaseElement::FirstRead() const {
    if (!FHasRefs) return EmptyRef;
    int index = -1;
    return FRefs.FirstRead(index);
}

TLoc TAbsBaseElement::LastReadLoc() const {
    if (!FHasRefs) return UndefinedLoc;
    int index = -1;
    return FRefs.LastRead(index).Loc;
}

TRef TAbsBaseElement::LastRef() const {
    // Asking for a reference that does not exist is treated as an error, so callers must check
    // NumRefs first. SetLastRef, by contrast, quietly does nothing in that case.
    if (!FHasRefs || FRefs.Count() == 0) throw EInternalError("LastRef of an element without references");
    return FRefs[FRefs.Count() - 1];
}

void TAbsBaseElement::SetLastRef(const TRef& R) {
    NoteWritten();
    // A reference without a module is ignored as well, so it cannot overwrite a real location.
    if (!FHasRefs || FRefs.Count() == 0 || R.Loc.GetModule() == kNoModule) return;
    FRefs.SetLocation(FRefs.Count() - 1, R);
}

void TAbsBaseElement::DeleteLastRead() {
    NoteWritten();
    if (FHasRefs) FRefs.DeleteLastRead();
}

int32_t TAbsBaseElement::FindRefIndexAtLoc(TLoc Loc) const {
    if (!FHasRefs) return -1;
    // Returns the first match when several references share a location, and -1 when there is none.
    for (int i = 0; i < FRefs.Count(); ++i)
        if (FRefs[i].Loc == Loc) return i;
    return -1;
}

bool TAbsBaseElement::HasRefAtLoc(TLoc Loc) const {
    return FHasRefs && FRefs.HasRefAtLoc(Loc);
}

bool TAbsBaseElement::HasEarlierIsTest(int32_t CurrIndex, int32_t& FoundIndex) const {
    FoundIndex = -1;
    if (!FHasRefs) return false;
    // Searches backwards from the reference before CurrIndex, so the nearest earlier test is found
    // and CurrIndex itself is left out. An index beyond the list is clamped: 5 with three
    // references starts at 2.
    for (int32_t i = std::min(CurrIndex, FRefs.Count()) - 1; i >= 0; --i)
        if (FRefs[i].IsIs()) {
            FoundIndex = i;
            return true;
        }
    return false;
}

// Index of the nearest set before CurrIndex, or -1. With the references set, read, set, read,
// index 3 gives 2, index 2 gives 0 and index 0 gives -1.
int32_t TAbsBaseElement::GetPrevSet(int32_t CurrIndex) const {
    if (!FHasRefs) return -1;
    for (int32_t i = std::min(CurrIndex, FRefs.Count()) - 1; i >= 0; --i)
        if (FRefs[i].IsSet()) return i;
    return -1;
}

bool TAbsBaseElement::IsSetBetween(TLoc StartLoc, TLoc StopLoc) const {
    if (!FHasRefs) return false;
    // References that only read are skipped, and a set exactly at either end counts.
    return std::any_of(FRefs.begin(), FRefs.end(),
                       [&](const TRef& r) { return r.IsSet() && LocBetween(r.Loc, StartLoc, StopLoc); });
}

bool TAbsBaseElement::IsSetBetweenNotIncluding(TLoc StartLoc, TLoc StopLoc) const {
    // Despite its name the test has always included both ends; callers rely on that.
    return IsSetBetween(StartLoc, StopLoc);
}

// ---------------------------------------------------------------------------------------------------

std::unique_ptr<TAbsElement> CreateEmptyElement(TElementClass Class) {
    // Each concrete class needs a case here; the abstract ones fall to the default and throw. The
    // new element has no name or location yet, so the caller has to fill it.
    switch (Class) {
    case TElementClass::ecDfmObject:
        return std::make_unique<TDfmObject>();
    case TElementClass::ecModule:
        return std::make_unique<TModule>();
    case TElementClass::ecJumpLabel:
        return std::make_unique<TJumpLabel>();
    case TElementClass::ecPascalType:
        return std::make_unique<TPascalType>();
    case TElementClass::ecPascalVariable:
        return std::make_unique<TPascalVariable>();
    case TElementClass::ecPascalFieldInstance:
        return std::make_unique<TPascalFieldInstance>();
    case TElementClass::ecPascalPropertyInstance:
        return std::make_unique<TPascalPropertyInstance>();
    case TElementClass::ecPascalField:
        return std::make_unique<TPascalField>();
    case TElementClass::ecPascalProperty:
        return std::make_unique<TPascalProperty>();
    case TElementClass::ecPascalParameter:
        return std::make_unique<TPascalParameter>();
    case TElementClass::ecPascalConstant:
        return std::make_unique<TPascalConstant>();
    case TElementClass::ecModuleBlock:
        return std::make_unique<TModuleBlock>();
    case TElementClass::ecPascalProcedure:
        return std::make_unique<TPascalProcedure>();
    case TElementClass::ecPascalStrucProcedure:
        return std::make_unique<TPascalStrucProcedure>();
    case TElementClass::ecPascalFunction:
        return std::make_unique<TPascalFunction>();
    case TElementClass::ecPascalStrucFunction:
        return std::make_unique<TPascalStrucFunction>();
    case TElementClass::ecPascalOperator:
        return std::make_unique<TPascalOperator>();
    case TElementClass::ecPascalConstructor:
        return std::make_unique<TPascalConstructor>();
    case TElementClass::ecPascalDestructor:
        return std::make_unique<TPascalDestructor>();
    default:
        throw EInternalError(std::string("No element can be created of the abstract class ") +
                             ElementClassName(Class));
    }
}

const char* ElementClassName(TElementClass c) {
    // Indexed by the value of the enumeration, so the order must match TElementClass. The array
    // has a fixed size: a class added without a name would leave a null pointer at the end.
    static constexpr const char* kNames[kTElementClassCount] = {
        "TAbsElement",
        "TDfmObject",
        "TModule",
        "TAbsBaseElement",
        "TJumpLabel",
        "TAbsTypedElement",
        "TPascalType",
        "TAbsPascalVariable",
        "TPascalVariable",
        "TPascalFieldInstance",
        "TPascalPropertyInstance",
        "TPascalField",
        "TPascalProperty",
        "TPascalParameter",
        "TPascalConstant",
        "TAbsSubprog",
        "TModuleBlock",
        "TPascalProcedure",
        "TPascalStrucProcedure",
        "TPascalFunction",
        "TPascalStrucFunction",
        "TPascalOperator",
        "TPascalConstructor",
        "TPascalDestructor",
    };
    const auto i = static_cast<std::size_t>(c);
    return i < kTElementClassCount ? kNames[i] : "???";
}

} // namespace rux

// PCodPars: names declared in more than one used unit, and the harmless cases that are not recorded.
#include "engine/parser/ambiguous_unit_refs.h"

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/expression_facts.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/code_structures.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/symbol_finder.h"
#include "engine/parser/tolerated_unit_clashes.h"
#include "foundation/ascii_case.h"
#include "foundation/registry_utils.h"
#include "foundation/text_case.h"

namespace rux {

namespace {

using PKT = TPascalKindOfType;

// Holds only while the enum keeps all integer kinds in one unbroken run from ktInt8 to ktUInt64; a
// kind inserted between them counts as an integer here.
bool IsIntegerKind(PKT K) {
    return K >= PKT::ktInt8 && K <= PKT::ktUInt64;
}

bool IsStringKind(PKT K) {
    return K == PKT::ktAnsiString || K == PKT::ktShortString || K == PKT::ktUnicodeString ||
           K == PKT::ktWideString;
}

// Accepts both the scoped and the plain unit name, whichever the module was registered under.
bool IsWindowsUnit(TModuleIndex Module) {
    const std::string name = RunQueries().ModuleNameOfIndex(Module);
    return SameTextAscii(name, "WinApi.Windows") || SameTextAscii(name, "Windows");
}

// kPredefinedModule and kNoModule have no unit text behind them, so callers test this before they
// ask for a line number or compare unit names.
bool IsDefinedModule(TModuleIndex M) {
    return M != kPredefinedModule && M != kNoModule;
}

// Null for an untyped element and for a typed one without expressions, so the caller must test the
// result before reading a value from it.
const TBaseExpression* FirstExpression(const TAbsElement* E) {
    if (!E->IsTyped()) return nullptr;
    const auto* t = static_cast<const TAbsTypedElement*>(E);
    return t->NumExpressions() > 0 ? t->Expressions()[0] : nullptr;
}

// Changes only the bytes A to Z. Bytes of letters beyond ASCII pass through untouched, so two
// paths that differ in the case of such a letter stay different.
std::string LowerText(std::string_view S) {
    std::string s(S);
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + ('a' - 'A'));
    return s;
}

// Two aliases of one name of a unit that was not found (TMethod = TProc in two units) stand for one type,
// though each has the unseen type of its own.
bool SameUnseenType(const TPascalType* A, const TPascalType* B) {
    return A && B && A->Unseen() && B->Unseen() && A->NameKey() == B->NameKey();
}

// Both are pointer types to the same type (seen through aliases).
bool SamePointerTarget(const TPascalType* A, const TPascalType* B) {
    // A missing target yields null and never matches, so two pointer types without a known base
    // type are not taken for the same.
    if (!A || !B || A->PasTypeKind() != PKT::ktPointer || B->PasTypeKind() != PKT::ktPointer) return false;
    const TPascalType* a = A->BaseType() ? A->BaseType()->BottomType() : nullptr;
    const TPascalType* b = B->BaseType() ? B->BaseType()->BottomType() : nullptr;
    return a && a == b;
}

} // namespace

// For example, a RootDir of "C:\IDE\" gives "C:\IDE\Source", and "/opt/ide/" gives
// "/opt/ide/Source". A root that holds both kinds of separator gets the backslash form.
std::string CompilerSourceFolder(TCompilerVersion Compiler) {
    std::string root;
    try {
        root = ReadRegistryText(HKEY_CURRENT_USER, IdeRegistryKey(Compiler), "RootDir");
    } catch (...) {
        // A damaged registry reads as no installation.
        root.clear();
    }
    while (!root.empty() && (root.back() == '\\' || root.back() == '/'))
        root.pop_back();
    // Without an installation there is no folder of the compiler's own units: a folder named Source
    // alone (the user's own, C:\Work\App\Source) is none.
    if (root.empty()) return std::string();
    const bool posix = root.find('/') != std::string::npos && root.find('\\') == std::string::npos;
    return root + (posix ? "/Source" : "\\Source");
}

std::string ComparablePath(std::string_view Path) {
    std::string p = LowerText(Path);
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// False only when one side is typed and the other a subprogram; any other pairing counts as the
// same category and goes on to the later tests.
bool SameIdentifierCategory(const TAbsElement* A, const TAbsElement* B) {
    return !((A->IsTyped() && B->IsSubprog()) || (A->IsSubprog() && B->IsTyped()));
}

bool AliasesOfEachOther(const TAbsElement* A, const TAbsElement* B) {
    if (A->IsExactlyType() && B->IsExactlyType()) {
        const auto* a = static_cast<const TPascalType*>(A);
        const auto* b = static_cast<const TPascalType*>(B);
        if (a->IsTypeAlias(b)) return true;
        if (a->PasType() && a->PasType()->IsTypeAlias(b)) return true;
        return false;
    }
    if (A->IsExactlyConstant() && B->IsExactlyConstant())
        return static_cast<const TPascalConstant*>(A)->ValueKey() ==
               static_cast<const TPascalConstant*>(B)->ValueKey();
    return false;
}

// The test is one-way: A receives the value and B supplies it. With A = ktFloat and B = ktInt8 it
// is true, with the two swapped it is false, so callers must keep the argument order.
bool KindsAssignable(TPascalKindOfType A, TPascalKindOfType B) {
    if (A == B) return true;
    if ((IsIntegerKind(A) || A == PKT::ktFloat) && IsIntegerKind(B)) return true;
    if (IsStringKind(A) && IsStringKind(B)) return true;
    if (IsPointerKind(A))
        return B == PKT::ktArrayStat || B == PKT::ktArrayDyn || B == PKT::ktAnsiString ||
               B == PKT::ktUnicodeString || B == PKT::ktWideString || IsPointerKind(B) ||
               B == PKT::ktInterface;
    return false;
}

std::string ModuleTextOfElement(const TAbsElement* E) {
    const TModuleIndex m = E->ModuleIndex();
    std::string text = RunQueries().ModuleNameOfIndex(m);
    if (IsDefinedModule(m))
        text += " (" + std::to_string(RunQueries().RealLineOfLoc(E->DeclarationBeginsLoc())) + ")";
    return text;
}

// Leaves without a search when nothing is to be recorded: the module is not reported, the name
// qualifies a unit, the element belongs to the module being parsed, or it is a member, parameter,
// enumeration constant or overloaded subprogram, which the clash rules do not cover.
void TCodeParser::CheckAmbiguousUnitReference(TAbsElement* E) {
    if (!E || !FReported || !FStructures || !FSymbolFinder) return;
    if (Context().InMinorCodeType(TMinorCodeType::mtInUnitRef)) return;
    if (E->ModuleIndex() == ModIndex()) return;
    if (E->IsStrucMember() || E->IsNestedConstant() || E->IsNestedType() || E->IsExactlyFieldInstance() ||
        E->IsExactlyParameter() || E->IsExactlyPropertyInstance() || E->IsEnumConst() ||
        (E->IsSubprog() && E->IsOverloaded()))
        return;
    if (E->DeclarationBeginsLoc().IsUndefined()) return;
    CheckAmbiguousUnitReferenceOf(E);
}

// The check proper, kept apart so that the quick exits above stay cheap.
void TCodeParser::CheckAmbiguousUnitReferenceOf(TAbsElement* E) {
    // A name resolved and then checked again by its caller (an ancestor, a class-of target) is one
    // occurrence.
    if (!FStructures->AmbiguousUnitRefObj.empty() && FStructures->AmbiguousUnitRefObj.back() == E &&
        FStructures->AmbiguousUnitRefLoc.GetCount() > 0 &&
        FStructures->AmbiguousUnitRefLoc.GetLocation(FStructures->AmbiguousUnitRefLoc.GetCount() - 1) ==
            Location())
        return;

    const TModuleIndex em = E->ModuleIndex();
    // An opening parenthesis as the current token is taken as the start of an argument list; it
    // decides below how two subprograms are told apart.
    const bool callFollows = Tok() == TToken::toLeftPar;
    std::string text;
    bool any = false;
    int32_t index = 0;
    TAbsElement* other = nullptr;
    // The lookup steps index on by itself; the body never changes it, so each continue simply
    // moves to the next declaration with this name key.
    while (Finder().ExistsReplaced(E->NameKey(), index, other)) {
        if (!other || other == E || other->DeclarationBeginsLoc().IsUndefined()) continue;
        const TModuleIndex om = other->ModuleIndex();
        if (E->IsAbsBaseElementType() && other->IsAbsBaseElementType() && E->IsExactlyType() &&
            other->IsExactlyType()) {
            // Compares the types at the end of both alias chains, and also each end with the other
            // element itself, which covers an alias that leads straight to the other declaration.
            const TPascalType* eb = static_cast<const TAbsBaseElement*>(E)->BottomType();
            const TPascalType* ob = static_cast<const TAbsBaseElement*>(other)->BottomType();
            if ((eb && eb == ob) || eb == other || ob == E || SameUnseenType(eb, ob)) continue;
            // PByte = ^Byte declared again as System declares it: pointers to one type are
            // assignment compatible, so either declaration means the same.
            if (SamePointerTarget(eb, ob)) continue;
        }
        if (E->IsExactlyConstant() && other->IsExactlyConstant()) {
            const TBaseExpression* ex = FirstExpression(E);
            const TBaseExpression* ox = FirstExpression(other);
            if (ex && ox) {
                // A negative key means that the value has no string form. Two such constants must
                // not pass for equal, hence the test before the comparison.
                const int ek = ExpressionFacts().ValueAsStringKey(ex);
                if (ek >= 0 && ek == ExpressionFacts().ValueAsStringKey(ox)) continue;
            }
        }
        // System and the Windows unit declare many of the same names, so a pair made of these two
        // is skipped whichever of them E came from.
        if ((em == kPredefinedModule && IsWindowsUnit(om)) ||
            (om == kPredefinedModule && IsDefinedModule(em) && IsWindowsUnit(em)))
            continue;
        if (em == om) continue;
        if (!SameIdentifierCategory(E, other)) continue;
        if (AliasesOfEachOther(E, other)) continue;
        if (em == kPredefinedModule || om == kPredefinedModule) {
            // The registry is read at most once per parser, and only when a predefined element
            // takes part. The flag is needed because an empty folder is a valid answer that must
            // be remembered too.
            if (!FSourceFolderKnown) {
                FCompilerSourceFolder = ComparablePath(CompilerSourceFolder(Compiler()));
                FSourceFolderKnown = true;
            }
            // Only the element outside the predefined module has a file to look at. If its path
            // contains the compiler's source folder, the clash lies within the units delivered
            // with the compiler and is skipped.
            const TAbsElement* inOther = em == kPredefinedModule ? other : E;
            if (!FCompilerSourceFolder.empty() &&
                ComparablePath(inOther->ModulePath()).find(FCompilerSourceFolder) != std::string::npos)
                continue;
        }
        if (E->IsSubprog() && other->IsSubprog()) {
            const auto* a = static_cast<const TAbsSubprog*>(E);
            const auto* b = static_cast<const TAbsSubprog*>(other);
            const bool aRequired = a->NumRequiredParameters() > 0;
            const bool bRequired = b->NumRequiredParameters() > 0;
            // With an argument list, the pair is told apart when just one of the two needs
            // arguments: Foo(1) cannot mean a Foo without required parameters. Without a list, a
            // required parameter on either side is enough to skip the pair.
            if (callFollows ? aRequired != bRequired : (aRequired || bRequired)) continue;
            if (a->NumParameters() != b->NumParameters()) continue;
            bool assignable = true;
            // Parameters of E receive those of the other subprogram. One pair of kinds that does
            // not fit ends the loop and drops the clash; two subprograms without parameters pass
            // and stay a clash.
            for (int32_t i = 0; i < a->NumParameters() && assignable; ++i)
                assignable = KindsAssignable(a->GetParam(i)->TypeKind(), b->GetParam(i)->TypeKind());
            if (!assignable) continue;
        }
        if (IsToleratedUnitClash(E, other)) continue;
        // The element and its location are stored once, at the first clash that survives all
        // tests, however many units follow.
        if (!any) {
            FStructures->AmbiguousUnitRefObj.push_back(E);
            FStructures->AmbiguousUnitRefLoc.AddLocation(Location());
            any = true;
        }
        text += ModuleTextOfElement(other);
        text += ", ";
    }
    // Completes the third parallel list, so its entry must be added exactly when the other two
    // were. E's own unit stands last: clashes in B and C with E in A give "B (12), C (30), A (5)".
    if (any) FStructures->AmbiguousUnitRefUnits.push_back(text + ModuleTextOfElement(E));
}

} // namespace rux

/*
 * Turns elements into text for debug dumps and crash contexts, from bare names up to a one-line
 * description with module, owner, types and scope. The richer texts are assembled from the simpler
 * name helpers, most of which print a null element as "nil", so callers can pass optional links
 * unchecked. For crash reports, the subject noted for the current thread is described only when
 * its text is asked for, and the result is then stored as that thread's error context. A byte
 * budget per thread, set by scope objects, tells the builders of long texts how much is wanted.
 */
#include "engine/model/elements/element_debug_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/run_queries.h"
#include "foundation/crash_context.h"
#include "foundation/parser_vocabulary_names.h"

namespace rux {

namespace {

// The text of each directive in ordinal order; empty for the directives that debug texts leave out.
constexpr std::array<const char*, kTDirectiveCount> kDirectiveTexts{{
    "",                 // pdNone
    " absolute",        // pdAbsolute
    " abstract",        // pdAbstractMethod
    "",                 // pdAdd
    " asm code",        // pdAsmCode
    " asm macro",       // pdAsmMacro
    " assembler",       // pdAssembler
    " automated",       // pdAutomated
    " cdecl",           // pdCdecl
    " default (prop)",  // pdDefaultProp
    " default (value)", // pdDefaultValue
    "",                 // pdDelayed
    "",                 // pdDependency
    " deprecated",      // pdDeprecated
    " dispid",          // pdDispid
    " dynamic",         // pdDynamic
    "",                 // pdExperimental
    " export",          // pdExport
    " exports",         // pdExports
    " external",        // pdExternal
    " far",             // pdFar
    "",                 // pdFinal
    " forward",         // pdForward
    " implements",      // pdImplements
    " index",           // pdIndex
    " inline code",     // pdInlineCode
    " inline macro",    // pdInlineMacro
    " interrupt",       // pdInterrupt
    " library",         // pdLibrary
    " local",           // pdLocal
    " message",         // pdMessage
    " name",            // pdName
    " near",            // pdNear
    "",                 // pdNewInline
    " nodefault",       // pdNoDefault
    "",                 // pdOperator
    " overload",        // pdOverload
    " override",        // pdOverride
    " pascal",          // pdPascal
    " platform",        // pdPlatform
    " private",         // pdPrivate
    " protected",       // pdProtected
    " public",          // pdPublic
    " published",       // pdPublished
    " read",            // pdRead
    " readonly",        // pdReadonly
    " register",        // pdRegister
    " reintroduce",     // pdReintroduce
    "",                 // pdRemove
    " resident",        // pdResident
    " safecall",        // pdSafecall
    "",                 // pdSealed
    "",                 // pdStatic
    " stdcall",         // pdStdcall
    " stored",          // pdStored
    " unsafe",          // pdUnsafe
    " varargs",         // pdVarargs
    " virtual",         // pdVirtual
    " write",           // pdWrite
    " writeonly",       // pdWriteonly
}};

// The text of each flag in ordinal order; "???" for the flags that flag lists leave out.
constexpr std::array<const char*, kTElementFlagsCount> kFlagTexts{{
    "???",                     // efNone
    "Flag1",                   // efFlag1
    "Flag2",                   // efFlag2
    "Flag3",                   // efFlag3
    "???",                     // efFlag4
    "???",                     // efFlag5
    "???",                     // efFlag6
    "???",                     // efFlag7
    "???",                     // efFlag8
    "???",                     // efFlag9
    "Declared",                // efDeclared
    "Intrinsic",               // efIntrinsic
    "Predefined",              // efPredefined
    "MustKeep",                // efMustKeep
    "ZeroInitField",           // efZeroInitField
    "Probably_ZeroInitField",  // efProbably_ZeroInitField
    "ZeroInitString",          // efZeroInitString
    "Probably_ZeroInitString", // efProbably_ZeroInitString
    "Program_Module",          // efProgram_Module
    "Package_Module",          // efPackage_Module
    "Library",                 // efLibrary_Module
    "Unit",                    // efUnit_Module
    "Main_Block",              // efMain_Block
    "Init_Block",              // efInit_Block
    "Final_Block",             // efFinal_Block
    "System_Scope",            // efSystem_Scope
    "Interfaced_Scope",        // efInterfaced_Scope
    "ModuleGlobal_Scope",      // efModuleGlobal_Scope
    "Local_Scope",             // efLocal_Scope
    "Private",                 // efPrivate_Member
    "StrictPrivate",           // efStrictPrivate_Member
    "Protected",               // efProtected_Member
    "StrictProtected",         // efStrictProtected_Member
    "Public",                  // efPublic_Member
    "Published",               // efPublished_Member
    "Automated",               // efAutomated_Member
    "Public/Published",        // efPubOrPub_Member
    "BadClassScopeOrder",      // efBadClassScopeOrder
    "AbstractClass",           // efAbstractClass
    "SealedClass",             // efSealedClass
    "ClassVar",                // efClassVar
    "ClassProperty",           // efClassProperty
    "HasNestedConstants",      // efHasNestedConstants
    "HasNestedTypes",          // efHasNestedTypes
    "NestedConstant",          // efNestedConstant
    "NestedType",              // efNestedType
    "ValParam",                // efValue_Param
    "ConstParam",              // efConst_Param
    "UntypedConstParam",       // efUntypedConst_Param
    "VarParam",                // efVar_Param
    "UntypedVarParam",         // efUntypedVar_Param
    "OutParam",                // efOut_Param
    "UntypedOutParam",         // efUntypedOut_Param
    "AbsoluteSource",          // efAbsoluteSource
    "ClassInstantiated",       // efClassInstantiated
    "DefaultParam",            // efDefault_Param
    "???",                     // efExceptionVar
    "IsFormInherited",         // efIsFormInherited
    "DfmParent",               // efIsParent
    "ShowAccelChar",           // efShowAccelChar
    "TabStop",                 // efTabStop
    "FormRef",                 // efFormRef
    "Implemented",             // efImplemented
    "ClassMethod",             // efClassMethod
    "CalledAsFunc",            // efCalledAsFunc
    "InheritedCalled",         // efInheritedCalled
    "HasDotMember",            // efHasDotMember
    "HasField",                // efHasField
    "HasFocusControl",         // efHasFocusControl
    "HasGUID",                 // efHasGuid
    "HasHint",                 // efHasHint
    "HasOnClickEvent",         // efHasOnClickEvent
    "ForLoopVar",              // efIsForLoopVar
    "InlineConst",             // efIsInlineConst
    "InlineVar",               // efIsInlineVar
    "ThreadVar",               // efIsThreadVar
    "Enumerated",              // efIsEnumerated
    "ResourceString",          // efIsResourceString
    "ResultVar",               // efIsResultVar
    "TypedConstant",           // efTypedConstant
    "VariantField",            // efIsVariantField
    "???",                     // efManagedRecord
    "RecordWithManagedField",  // efRecordWithManagedField
    "NameAsResult",            // efNameAsResult
    "ShowHint",                // efShowHint
    "ParentShowHint",          // efParentShowHint
    "PossiblyUsed",            // efPossiblyUsed
}};

// Comparing through string_view compares the characters; comparing the two char pointers would
// compare addresses. There is no range check, so F must be a valid flag, as in the loop of
// ElementFlagsText.
bool PrintedFlag(TElementFlags F) {
    return std::string_view(kFlagTexts[static_cast<std::size_t>(F)]) != "???";
}

} // namespace

// Each directive text brings its own leading space, so a non-empty result starts with one, as in "
// overload virtual", and can be appended directly to a name.
std::string DirectiveNamesText(const TAbsElement* E) {
    if (!E) return {};
    std::string s;
    for (int i = 0; i < kTDirectiveCount; ++i) {
        // The value of a default directive is listed before the default property.
        TDirective d = static_cast<TDirective>(i);
        // The two default directives trade places rather than one being moved, so the loop still
        // visits each ordinal exactly once.
        if (d == TDirective::pdDefaultProp)
            d = TDirective::pdDefaultValue;
        else if (d == TDirective::pdDefaultValue)
            d = TDirective::pdDefaultProp;
        // Directives with an empty text add nothing: an element whose only directive is pdSealed
        // gives an empty string.
        if (E->HasDirective(d)) s += kDirectiveTexts[static_cast<std::size_t>(d)];
    }
    return s;
}

std::string ElementFlagText(TElementFlags Flag) {
    const auto i = static_cast<std::size_t>(Flag);
    return i < kFlagTexts.size() ? kFlagTexts[i] : "???";
}

// Builds a comma-separated list without spaces, such as "Declared,Public".
std::string ElementFlagsText(const TAbsElement* E) {
    if (!E) return {};
    std::string s;
    for (int i = 0; i < kTElementFlagsCount; ++i) {
        // A variant field is listed before a typed constant.
        TElementFlags f = static_cast<TElementFlags>(i);
        // This too is an exchange of two positions, so neither flag is lost or listed twice.
        if (f == TElementFlags::efTypedConstant)
            f = TElementFlags::efIsVariantField;
        else if (f == TElementFlags::efIsVariantField)
            f = TElementFlags::efTypedConstant;
        if (!E->HasFlag(f) || !PrintedFlag(f)) continue;
        s += kFlagTexts[static_cast<std::size_t>(f)];
        s += ',';
    }
    // Removes the comma after the last name. The test is needed because pop_back on an empty
    // string is undefined behaviour.
    if (!s.empty()) s.pop_back();
    return s;
}

std::string KindOfTypeText(TPascalKindOfType Kind) {
    // Debug texts have always spelt the subrange kind this way; dumps compared across versions rely on it.
    if (Kind == TPascalKindOfType::ktSubRange) return "ktSubrange";
    const std::string_view name = KindOfTypeName(Kind);
    return name.empty() ? "???" : std::string(name);
}

// Gives the enumerator's own spelling, unlike ElementFlagText: efVar_Param is "efVar_Param" here
// and "VarParam" there. A flag that does not say how a parameter is passed, efDefault_Param among
// them, gives an empty string.
std::string ParamKindText(TElementFlags Flag) {
    switch (Flag) {
    case TElementFlags::efNone:
        return "efNone";
    case TElementFlags::efValue_Param:
        return "efValue_Param";
    case TElementFlags::efConst_Param:
        return "efConst_Param";
    case TElementFlags::efUntypedConst_Param:
        return "efUntypedConst_Param";
    case TElementFlags::efVar_Param:
        return "efVar_Param";
    case TElementFlags::efUntypedVar_Param:
        return "efUntypedVar_Param";
    case TElementFlags::efOut_Param:
        return "efOut_Param";
    case TElementFlags::efUntypedOut_Param:
        return "efUntypedOut_Param";
    default:
        return {};
    }
}

std::string ElementNameText(const TAbsElement* E) {
    if (!E) return "nil";
    // A module block gets a fixed placeholder, and its Name is not consulted.
    if (E->IsModuleBlock()) return "<moduleblock>";
    return E->Name();
}

// Yields the same text as ElementNameText, but a change here reaches only the reference texts:
// DescribeElement, OwnerQualifiedRefText and the DebugName of the element facts.
std::string ElementRefText(const TAbsElement* E) {
    return ElementNameText(E);
}

// A variable Count of type Integer reads "Count [TPascalVariable] Typ=Integer". A base element
// without a type shows "Typ=nil", and an element of another branch has no "Typ=" part.
std::string ElementNameAndClass(const TAbsElement* E) {
    if (!E) return "nil";
    std::string s = ElementNameText(E) + " [" + E->ClassName() + "]";
    if (E->IsAbsBaseElementType())
        s.append(" Typ=").append(ElementNameText(static_cast<const TAbsBaseElement*>(E)->PasType()));
    return s;
}

// Puts the module before the name, as in "Unit1.Count [TPascalVariable]"; a module block shows
// only its placeholder and class.
std::string QualifiedNameAndClass(const TAbsElement* E) {
    if (!E) return "nil";
    std::string s =
        E->IsModuleBlock() ? std::string("<moduleblock>") : DeclaringModuleName(E) + "." + E->Name();
    return s + " [" + E->ClassName() + "]";
}

// Falls back to the bare name when the element has no owner or is of a class that cannot have one.
std::string OwnerQualifiedName(const TAbsElement* E) {
    if (!E) return "nil";
    if (E->IsAbsBaseElementType())
        if (const TAbsTypedElement* owner = static_cast<const TAbsBaseElement*>(E)->Owner())
            return ElementNameText(owner) + "." + ElementNameText(E);
    return ElementNameText(E);
}

std::string OwnerQualifiedRefText(const TAbsElement* E) {
    if (!E) return "nil";
    if (E->IsAbsBaseElementType())
        if (const TAbsTypedElement* owner = static_cast<const TAbsBaseElement*>(E)->Owner()) {
            const std::string ownerName = ElementRefText(owner);
            // Members of TObject lose their prefix: Free is "Free" here but "TObject.Free" from
            // OwnerQualifiedName. The test compares the owner's text exactly, so another spelling
            // of the case keeps the prefix.
            if (ownerName != "TObject") return ownerName + "." + ElementRefText(E);
        }
    return ElementRefText(E);
}

// Null gives an empty string here, not "nil" as in the name helpers.
std::string DeclaringModuleName(const TAbsElement* E) {
    if (!E) return {};
    // An element without a declaration position is attributed to System, because there is no
    // location from which a module could be looked up.
    if (E->DeclarationBeginsLoc().IsUndefined()) return "System";
    return RunQueries().ModuleNameOfLocation(E->DeclarationBeginsLoc());
}

std::string ElementNameAndAddress(const TAbsElement* E) {
    if (!E) return "nil";
    char buf[16];
    // Pads to eight upper-case hex digits, so 0x1A2B prints as "00001A2B". The format reads an
    // unsigned int, so Address must keep a type of that width; the buffer then has room for the
    // digits and the terminator.
    std::snprintf(buf, sizeof buf, "%08X", E->Address());
    return ElementNameText(E) + " @" + buf;
}

namespace {

// Writes the name, then one pair of parentheses holding the class, the module and labelled
// details. Most details appear only when they apply, so a missing label is itself information.
std::string DescribeElement(const TAbsElement& E) {
    // Built by appending: GCC 12 warns falsely about "literal" + std::string temporaries.
    std::string s = ElementRefText(&E);
    s.append(" (").append(E.ClassName()).append(" ");
    const TModuleIndex mi = E.ModuleIndex();
    if (RunQueries().HasModules()) s.append(" ").append(RunQueries().ModuleNameOfIndex(mi));
    // Without a module index the owner, type, scope and overload details are left out; the result,
    // declaration and parameter details further down are still written.
    if (mi != kNoModule) {
        if (E.IsSubprog())
            s.append(" NumParams=")
                .append(std::to_string(static_cast<const TAbsSubprog&>(E).NumParameters()));
        if (E.IsAbsBaseElementType())
            s.append(" Owner=").append(ElementRefText(static_cast<const TAbsBaseElement&>(E).Owner()));
        if (E.IsLocal()) s.append(" (Local) ");
        // The declared type (PT) and base type (BT) are always named for a typed element, with
        // "nil" for none. Their kinds follow only when known, so a missing PTK or BTK means
        // ktUnknown.
        if (E.IsTyped()) {
            const auto& t = static_cast<const TAbsTypedElement&>(E);
            s.append(" PT=").append(ElementRefText(t.PasType()));
            if (t.PasTypeKind() != TPascalKindOfType::ktUnknown)
                s.append(" PTK=").append(KindOfTypeText(t.PasTypeKind()));
            s.append(" BT=").append(ElementRefText(t.BaseType()));
            if (t.BaseTypeKind() != TPascalKindOfType::ktUnknown)
                s.append(" BTK=").append(KindOfTypeText(t.BaseTypeKind()));
            s.append(" Scope=").append(t.ScopeStr()).append(" ClassScope=").append(t.ClassScopeStr());
        }
        if (E.IsSubprog()) {
            const auto& sub = static_cast<const TAbsSubprog&>(E);
            if (sub.Overloads()) s.append(" Overloads=").append(ElementRefText(sub.Overloads()));
            if (sub.OverloadedBy()) s.append(" OverloadedBy=").append(ElementRefText(sub.OverloadedBy()));
        }
        s.append(" MI=").append(std::to_string(mi));
    }
    // Constructors belong to the function family but are not meant by this test, so they get no
    // result details. A function without a result variable prints "nil" for both its type and its
    // variable; the null test on result is needed because its type is read here.
    if (E.IsAnyFunction()) {
        const TPascalVariable* result = static_cast<const TPascalFunction&>(E).ResultVar();
        s.append(" ResultType=").append(ElementNameText(result ? result->PasType() : nullptr));
        s.append(" ResultVar=").append(ElementNameAndClass(result));
    }
    // Only the exception is printed: a text without this mark describes a declared element.
    if (!E.Declared()) s.append(" NotDeclared");
    if (E.IsExactlyParameter())
        s.append(" ParamType=").append(ParamKindText(static_cast<const TPascalParameter&>(E).ParamType()));
    s.append(")");
    return s;
}

} // namespace

namespace {
// Each thread has its own budget, so a scope opened on one thread does not limit texts built on
// another. It starts at zero, which is also what DebugTextBudget returns outside any scope.
thread_local std::size_t tDebugTextBudget = 0;
} // namespace

// The old value is saved in the initializer list, before the body overwrites it, so scopes can
// nest: a budget of 4,092 inside one of 10,000 gives 10,000 back at its end.
TScopedDebugTextBudget::TScopedDebugTextBudget(std::size_t Bytes) : FPrevious(tDebugTextBudget) {
    tDebugTextBudget = Bytes;
}

// Runs during exception unwinding too, so a text builder that throws leaves no budget behind.
// Scopes must end in reverse order of their creation and on the thread that opened them, or a
// stale value is put back.
TScopedDebugTextBudget::~TScopedDebugTextBudget() {
    tDebugTextBudget = FPrevious;
}

// This is the limit set by the innermost scope, not what remains of it: nothing here subtracts the
// text already built.
std::size_t DebugTextBudget() {
    return tDebugTextBudget;
}

// Adds one byte per line for its line break, so the lines "ab" and "" count as 4. The last line is
// counted with a break as well.
std::size_t DebugLinesBytes(const std::vector<std::string>& SL) {
    std::size_t bytes = 0;
    for (const std::string& l : SL)
        bytes += l.size() + 1;
    return bytes;
}

namespace {

// A crash context keeps 1,023 characters of at most four bytes each: the debug text need not be longer.
constexpr std::size_t kCrashTextBytes = kCrashContextChars * 4;

} // namespace

// E is dereferenced without a test and must not be null; MaterializeElementCrashContext returns
// earlier when it has no subject.
std::string CrashContextDebugText(const TAbsElement* E) {
    // The named object keeps the budget in force for the whole display call below. It is destroyed
    // only after the returned string has been built, and the previous budget then applies again.
    const TScopedDebugTextBudget budget(kCrashTextBytes);
    return E->DebugDisplayAsString(0);
}

// Does the costly description only when the context is really needed. The noted subject is first
// followed here, so it must still exist at this point. Without one, the thread's context is left
// as it is.
void MaterializeElementCrashContext() {
    const TThreadErrorSubject pending = TakeThreadErrorSubject();
    if (!pending.Subject) return;
    const auto* element = static_cast<const TAbsElement*>(pending.Subject);
    try {
        std::string text(pending.Code);
        // A callback takes precedence over FullText. It receives the subject uncast, while the
        // other two branches treat it as an element, so a subject that is no element has to come
        // with a callback. The text already starts with the check code, and the callback's changes
        // to it are what gets stored.
        if (pending.Describe) {
            pending.Describe(pending.Subject, text);
        } else if (pending.FullText) {
            // The full display may run over several lines and so starts on a line of its own; the
            // short description stays on the line of the check code, as in "REDU1 Count
            // (TPascalVariable ...".
            text += '\n';
            text += CrashContextDebugText(element);
        } else {
            text += ' ';
            text += DebugForElem(element);
        }
        // Stored only once the text is complete, so an exception halfway through cannot leave a
        // partial description as the context.
        SetThreadErrorContext(text);
    } catch (const std::exception&) {
        // A context that cannot be described keeps its check code.
    }
}

// Meant to be usable while an error is being reported: a standard exception thrown during the
// description is replaced by a fixed text and does not hide the first error. Anything not derived
// from std::exception still reaches the caller.
std::string DebugForElem(const TAbsElement* E) {
    if (!E) return "nil";
    try {
        return DescribeElement(*E);
    } catch (const std::exception&) {
        return "Exception in DebugForElem!";
    }
}

} // namespace rux

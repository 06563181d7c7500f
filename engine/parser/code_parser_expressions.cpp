// PCodPars: expressions, designators and name resolution. Every identifier met in code, in a type or in
// a declaration is resolved here to the element it names, and the occurrence is recorded as a reference
// of the right kind (read, set, parameter, call): the expression reader, the designator reader (a name
// with its points, indexes, calls, dereferences and generic arguments), the step that looks one name up
// and records it, unit-qualified names, the call tail after a subprogram name and anonymous methods; and
// the checks made while expressions are read (literal strings and numbers, comparisons with True or
// False, object creation, Free calls, fields set to their default value in a constructor).
//
// Token protocol as in code_parser.h: a designator starts at its first name and returns at the token
// after it; an expression starts at the token after the current one (ParseExpressionFrom can start at
// the current one) and returns at the token that ends it. Every loop consumes a token or returns.
#include <algorithm>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/expression_recording.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/class_queries.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/current_subprog.h"
#include "engine/parser/keywords.h"
#include "engine/parser/operator_tokens.h"
#include "engine/parser/overload_call.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/symbol_finder.h"
#include "engine/parser/with_stack.h"
#include "engine/predefined/intrinsic_routines.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/ascii_case.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/string_list.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using K = TCodeKind;
using T = TToken;
using I = TPascalIdKind;
using M = TMinorCodeType;

// The item that the default property gives of an instance of a list or dictionary of the run-time library
// whose unit was not found, named after a use that made a placeholder of it (class(TObjectList<TItem>)):
// the instance has no members of its own. Nil for any other type.
TPascalType* PlaceholderCollectionItemType(const TPascalType* Ty) {
    if (!Ty || !Ty->GenericArgs() || Ty->HasMembers() || Ty->DefaultProperty()) return nullptr;
    const std::string& Name = Ty->Name();
    return CollectionItemType(std::string_view(Name).substr(0, Name.find('<')), *Ty->GenericArgs());
}

// T is a type parameter of E or of a type around it (the result T of function Get<T>: T).
bool IsTypeParameterOf(const TAbsBaseElement* E, const TPascalType* T) {
    // The chain of owners is short in valid code; a broken one must not hang the parse.
    for (int Depth = 0; E && Depth < 64; ++Depth) {
        if (const TTypeList* Params = E->GenericParams())
            if (std::find(Params->begin(), Params->end(), T) != Params->end()) return true;
        E = E->Owner();
    }
    return false;
}

// What describes the value that an operand naming E gives: a function's result variable, a
// constructor's class, a type itself (X as TFoo, a class reference), any other element itself; nil for a
// procedure, and for a function whose result is one of its type parameters, which the call's type
// arguments stand for.
TAbsTypedElement* ValueOf(TAbsBaseElement* E) {
    if (!E) return nullptr;
    if (E->IsExactlyConstructor()) {
        TAbsTypedElement* Owner = E->Owner();
        return Owner && Owner->IsExactlyType() ? Owner : nullptr;
    }
    if (E->IsAnyFunction()) {
        TPascalVariable* Result = static_cast<TPascalFunction*>(E)->ResultVar();
        if (Result->PasType() &&
            (Result->PasType() == GenericPlaceholderT() || IsTypeParameterOf(E, Result->PasType())))
            return nullptr;
        return Result;
    }
    if (E->IsSubprog() || !E->IsTyped()) return nullptr;
    return static_cast<TAbsTypedElement*>(E);
}

bool OnlyTypes(TIdKindFilter Filter) {
    return Filter == TIdKindFilter{I::ikType};
}

std::string LowerCase(std::string_view S) {
    std::string L(S);
    for (char& Ch : L)
        Ch = AsciiLower(Ch);
    return L;
}

std::string_view AfterLastDot(std::string_view S) {
    const std::size_t Dot = S.rfind('.');
    return Dot == std::string_view::npos ? S : S.substr(Dot + 1);
}

std::size_t CodePointCount(std::string_view S) {
    std::size_t N = 0;
    for (char Ch : S)
        if ((static_cast<unsigned char>(Ch) & 0xC0) != 0x80) ++N;
    return N;
}

// The name filters that the designator uses for the name before a colon, before := and
// before ^ (they only matter for the type-only lookup, which none of them asks).
const TIdKindFilter kColonFilter{I::ikFunc,
                                 I::ikClassFunc,
                                 I::ikDispInterfaceFunc,
                                 I::ikInterfaceFunc,
                                 I::ikLabel,
                                 I::ikParam,
                                 I::ikVar,
                                 I::ikClassField,
                                 I::ikRecordField,
                                 I::ikClassProp,
                                 I::ikDispInterfaceProp,
                                 I::ikInterfaceProp};
const TIdKindFilter kAssignFilter{I::ikConst,      I::ikParam,       I::ikVar,
                                  I::ikClassField, I::ikRecordField, I::ikClassProp};
const TIdKindFilter kCaretFilter{I::ikFunc, I::ikProc,       I::ikParam,
                                 I::ikVar,  I::ikClassField, I::ikRecordField};

} // namespace

// ---------------------------------------------------------------- names of units

TModuleIndex TCodeParser::ModuleIndexOfUnitName(std::string_view Text) const {
    std::string_view WithoutSystem;
    if (Text.size() > 7 && SameTextAscii(Text.substr(0, 7), "System.")) WithoutSystem = Text.substr(7);
    if (UnitNameFits(Text, WithoutSystem, AfterLastDot(ModuleName()), ModuleName())) return ModIndex();
    if (const TModuleIndex M = FindUnitInUses(Text, WithoutSystem, true); M != kNoModule) return M;
    if (const TModuleIndex M = FindUnitInUses(Text, WithoutSystem, false); M != kNoModule) return M;
    if (SameTextAscii(Text, "System")) return kPredefinedModule;
    return kNoModule;
}

TModuleIndex TCodeParser::FindUnitInUses(std::string_view Written, std::string_view WrittenWithoutSystem,
                                         bool Intf) const {
    const IAutoStringList& List = Intf ? FLists.UsesIntf : FLists.UsesImpl;
    if (!List) return kNoModule;
    for (int32_t I = 0; I < List->Count(); ++I) {
        const std::string& Full = List->Get(I);
        if (!UnitNameFits(Written, WrittenWithoutSystem, AfterLastDot(Full), Full)) continue;
        const auto Module = static_cast<TModuleIndex>(reinterpret_cast<std::intptr_t>(List->GetObject(I)));
        // An entry without module stands for System; a module that was not loaded does not count.
        if (Module < 0) {
            if (SameTextAscii(Full, "System")) return kPredefinedModule;
            continue;
        }
        return Module;
    }
    return kNoModule;
}

bool TCodeParser::UnitNameFits(std::string_view Written, std::string_view WrittenWithoutSystem,
                               std::string_view ShortName, std::string_view FullName) const {
    if (SameTextAscii(Written, FullName)) return true;
    if (!WrittenWithoutSystem.empty() && SameTextAscii(WrittenWithoutSystem, ShortName)) return true;
    if (!SameTextAscii(Written, ShortName)) return false;
    if (ShortName.size() == FullName.size()) return true;
    // Vcl.Forms written as Forms: the part before the last point must be a known unit scope.
    const std::string_view Scope = FullName.substr(0, FullName.size() - ShortName.size() - 1);
    return ParserHostServices().IsUnitScope(Scope);
}

bool TCodeParser::MayStartUnitName(std::string_view Name) {
    const std::array<const void*, 2> lists{FLists.UsesIntf.get(), FLists.UsesImpl.get()};
    const std::array<int32_t, 2> counts{FLists.UsesIntf ? FLists.UsesIntf->Count() : -1,
                                        FLists.UsesImpl ? FLists.UsesImpl->Count() : -1};
    if (FUnitNameStarts.empty() || lists != FUnitNameStartsLists || counts != FUnitNameStartsCounts) {
        FUnitNameStarts.clear();
        const auto addParts = [&](std::string_view Full) {
            FUnitNameStarts.push_back(LowerCase(Full.substr(0, Full.find('.'))));
            FUnitNameStarts.push_back(LowerCase(AfterLastDot(Full)));
        };
        addParts(ModuleName());
        for (const IAutoStringList* list : {&FLists.UsesIntf, &FLists.UsesImpl})
            if (*list)
                for (int32_t I = 0; I < (*list)->Count(); ++I)
                    addParts((*list)->Get(I));
        FUnitNameStarts.emplace_back("system");
        std::sort(FUnitNameStarts.begin(), FUnitNameStarts.end());
        FUnitNameStartsLists = lists;
        FUnitNameStartsCounts = counts;
    }
    return std::binary_search(FUnitNameStarts.begin(), FUnitNameStarts.end(), LowerCase(Name));
}

// A name followed by a point: the longest dotted prefix that names a unit (unless the first name is a
// symbol). The qualifier's tokens are consumed; the current token is then the name after it.
bool TCodeParser::DetectUnitQualifier(int32_t FirstKey, TModuleIndex& ModIndex) {
    TParserContext& C = Context();
    ModIndex = kNoModule;
    const std::string First = C.CurrSymbol();
    if (First.empty() || (FirstKey >= 0 && Finder().InSymbolTable(FirstKey))) return false;
    // Every unit name tried below starts with the first name; most first names start none.
    if (!MayStartUnitName(First)) return false;
    // A field or a property of the method's class or of a with object named like a unit is the member
    // (SynAutoCorrect.Items with a field SynAutoCorrect and a unit SynAutoCorrect).
    if (FirstKey >= 0 && Finder().IsMemberOfScope(FirstKey, FWithStack.get())) return false;
    // The current token is the point after the first name; look ahead name by name.
    std::string Text = First;
    int Found = -1; // number of names after the first that the unit name takes
    TModuleIndex FoundModule = kNoModule;
    if (const TModuleIndex Mod = ModuleIndexOfUnitName(Text); Mod != kNoModule) {
        Found = 0;
        FoundModule = Mod;
    }
    for (int N = 0; N < 64; ++N) {
        std::string Name;
        if (C.PeekNextTokenNoFill(&Name, 2 * N) != T::toSymbol) break;
        if (C.PeekNextTokenNoFill2(2 * N + 1) != T::toDot) break;
        Text += '.';
        Text += Name;
        if (const TModuleIndex Mod = ModuleIndexOfUnitName(Text); Mod != kNoModule) {
            Found = N + 1;
            FoundModule = Mod;
        }
    }
    if (Found < 0) {
        // System.X where System.X is no unit: the qualifier is System.
        if (!SameTextAscii(First, "System")) return false;
        C.PushMinorCodeType(M::mtInUnitRef);
        ModIndex = kPredefinedModule;
        Next(); // the name after the point
        return true;
    }
    C.PushMinorCodeType(M::mtInUnitRef);
    ModIndex = FoundModule;
    // Skip "Name ." for every further part of the unit name, then the point after it.
    for (int N = 0; N < Found; ++N) {
        Next();
        Next();
    }
    Next();
    return true;
}

// ---------------------------------------------------------------- resolving one name

void TCodeParser::TakeDesignatorName(TDesignator& D) {
    TParserContext& C = Context();
    C.SetCurrSymbol(TokText());
    D.NameKey = TokKey() >= 0 ? TokKey() : InternName(LowerCase(TokText()));
    D.NameLoc = Location();
}

TAbsBaseElement* TCodeParser::ResolveAndRecordName(TDesignator& D, bool AssignTarget, int32_t NumGenericArgs,
                                                   TIdKindFilter Filter) {
    TParserContext& C = Context();
    if (C.CurrSymbol().empty()) return nullptr;
    // The name stays the context's current symbol until AfterIdentifierResolved below clears it.
    const std::string& Name = C.CurrSymbol();
    const TLoc Loc = D.NameLoc.IsDefined() ? D.NameLoc : Location();
    C.BeforeIdentifierResolved();
    const TIdKindFilter EffectiveFilter = D.AnyResolved ? TIdKindFilter{} : Filter;
    const bool FirstName = !D.AnyResolved && !D.AfterDot;
    if (FirstName) C.PutLastFoundAside();

    TAbsElement* Found = nullptr;
    bool NameIsSelf = false;
    bool Lookup = !D.StopResolving;
    // After a point only the steering type knows the members; one whose kind is not known (declared in a
    // unit that was not found) knows none, and a name there is none of the names around.
    if (D.AfterDot && D.Qualifier == kNoModule &&
        (!C.AnySteerType() || !C.CurrSteerType() || C.CurrSteerType()->TypeKind() == TPascalKindOfType::ktUnknown))
        Lookup = false;
    if (Lookup) {
        int32_t Key = D.NameKey;
        if (NumGenericArgs > 0) {
            const int32_t GenericKey = GenericNameKey(Name, NumGenericArgs, false);
            if (GenericKey >= 0) Key = GenericKey;
        }
        bool IsSelf = false;
        const TModuleIndex Force = D.Qualifier == -2 ? kPredefinedModule : D.Qualifier;
        Found = Finder().FindSymbol(Key, IsSelf, FWithStack.get(), Force, false, OnlyTypes(EffectiveFilter),
                                    D.AfterDot);
        if (!Found && C.PeekCallParamIndexStack() >= 0 && C.NumCallParams() == 0 && InArgumentOfUnknownCall()) {
            // An argument of a routine that the analysis cannot see may be a routine handed on as a value:
            // a name without arguments of its own there may stand for a routine with parameters.
            C.SetAnyCallParamCount(true);
            Found = Finder().FindSymbol(Key, IsSelf, FWithStack.get(), Force, false, OnlyTypes(EffectiveFilter),
                                        D.AfterDot);
            C.SetAnyCallParamCount(false);
        }
        if (!Found && Force != kNoModule && Force != kPredefinedModule) {
            // Unit.X that the unit does not declare: the unit's own name.
            const std::string UnitName = RunQueries().ModuleNameOfIndex(Force);
            const int32_t UnitKey = KeyOfName(AfterLastDot(UnitName));
            if (UnitKey >= 0)
                Found = Finder().FindSymbol(UnitKey, IsSelf, FWithStack.get(), -1, false, false);
        }
        if (IsSelf) C.SetLastFoundWasSelf(true);
        NameIsSelf = IsSelf;
    }
    if (!Lookup && D.AfterDot && D.Qualifier == kNoModule && !D.StopResolving && C.AnySteerType()) {
        // A type of a unit that was not found knows no members, but a helper declared for it in the
        // sources (record helper for TValue) knows its own: V.IsString calls the helper's method.
        if (const TPascalType* Steer = C.CurrSteerType();
            Steer && Steer->TypeKind() == TPascalKindOfType::ktUnknown)
            for (const TPascalType* Helper : Steer->HelpedBy()) {
                TAbsBaseElement* Member = nullptr;
                if (Helper &&
                    Helper->Members().GetMember(D.NameKey, Member, TPascalIdKind::ikUnknown, -1, false) &&
                    Member) {
                    Found = Member;
                    break;
                }
            }
    }
    TAbsBaseElement* E =
        Found && Found->IsAbsBaseElementType() ? static_cast<TAbsBaseElement*>(Found) : nullptr;
    // After "inherited" the name is an ancestor's member: a routine found elsewhere, or a member of the
    // method's own class (the ancestor being of a unit that was not found), is not the one called.
    if (FAfterInherited && E && (!E->IsMember() || E->Owner() == OwnClassOfMethod())) E = nullptr;
    FAfterInherited = false;

    TAbsSubprog* Callee = C.PeekCallStack();
    const int32_t ArgIndex = C.PeekCallParamIndexStack();
    const bool InArguments = Callee && ArgIndex >= 0;
    // A name that resolves to nothing leaves the argument's value unknown, also a member after a point
    // that its type does not show (L.Text with L of a class whose unit was not found is not L).
    if (!E && InArguments && Callee->IsOverloaded() && OverloadCalls().AnyItems() &&
        (Lookup || (D.AfterDot && !D.StopResolving)))
        AddNamedCallParam(nullptr, ArgIndex, nullptr, Name);

    FLastNameUnresolved = !E;
    FLastNameSignature = nullptr;
    FLastNameUncertain = E && E->IsSubprog() && !D.AfterDot && !WithObjectOf(E) && InWithOfUnknownType();
    if (E) {
        RecordFoundName(D, E, AssignTarget, Name);
        C.SetCurrModuleIndex(kNoModule);
    } else if (Lookup) {
        C.CheckUnresolvedIdentifier(FWithStack.get());
        // Written inside with V do, V of a type not known: most likely V's member, as V.Name := W
        // writes V in part.
        if (!FUnknownWithVariables.empty() && !D.AnyResolved && !D.AfterDot &&
            (AssignTarget || (C.InMinorCodeType(M::mtLeftSideOfAssignment) && !C.InReadInTarget())))
            RefRegistrator().AddReadRef(Loc, FUnknownWithVariables.back(),
                                        TKindSet{TKindType::kfInAssignLeftSide, TKindType::kfMemberWritten},
                                        C.LastFound(), FUnknownWithVariables.back()->Name());
        if (OnlyTypes(EffectiveFilter) && D.Qualifier == kNoModule) {
            // A type named before any declaration: a placeholder that the declaration completes.
            FUnknownTypeRef.AddLocation(Name, Loc);
            bool IsSelf = false;
            TAbsElement* Any = Finder().FindSymbol(D.NameKey, IsSelf);
            if (!Any)
                E = MakePlaceholderType(Name, TPascalKindOfType::ktUnknown);
            else if (Any->IsExactlyType())
                E = static_cast<TAbsBaseElement*>(Any);
            D.StopResolving = true;
        }
    }
    if (Compiler() >= TCompilerVersion::D5 && SameTextAscii(Name, "FreeAndNil"))
        C.PushMinorCodeType(M::mtInFreeAndNil);
    UpdateWithStack(E, Loc, D.AfterDot);
    // A procedural variable in code stands for the routine last assigned to it.
    if (E && C.MajorCodeType() == TMajorCodeType::ctCode && E->IsProceduralTypeVariable()) {
        TAbsBaseElement* Routine = static_cast<TAbsPascalVariable*>(E)->LastSetAs();
        if (Routine) {
            Routine->AddRef(Loc, TKindSet{TKindType::kfRead}, &C);
            E = Routine;
        } else if (const TPascalType* T = static_cast<TAbsTypedElement*>(E)->PasType();
                   T && T->HasRoutineSignature()) {
            // A call through it goes to a routine that the analysis does not know, but its type tells how
            // the arguments are passed.
            FLastNameSignature = T;
        } else {
            // A call through it goes to a routine that the analysis does not know.
            FLastNameUnresolved = true;
        }
    } else if (E && C.MajorCodeType() == TMajorCodeType::ctCode && E->IsAnyVariableKind() &&
               !E->IsExactlyPropertyInstance() && Tok() == T::toLeftPar) {
        // Any other variable called holds a routine of a type that the analysis does not know as one (a
        // method reference whose type is not known): what it calls is not known either. A property of a
        // generic instance (Event.Invoke) is typed by a type argument, whose routine type it then has.
        FLastNameUnresolved = true;
    }
    if (E) {
        FLastExprElement = E;
        FLastExprElementDepth = C.CallStackCount();
    }
    // Self gives an instance of its class, or in a helper a value of the type helped.
    if (NameIsSelf && E && E->IsExactlyType() && static_cast<TPascalType*>(E)->IsHelper())
        NoteTrailingOperand(static_cast<TPascalType*>(E)->Helps());
    else
        NoteTrailingOperand(ValueOf(E));
    if (FirstName) C.TakeBackLastFound();
    C.AfterIdentifierResolved(E);
    D.AnyResolved = true;
    D.Result = E;
    D.Qualifier = kNoModule;
    return E;
}

// An argument of an overloaded call that ends in a dereferenced function result (F(X)^) passes what the
// result points to, as a dereferenced pointer variable does.
void TCodeParser::NoteDereferencedResult(TAbsSubprog* Sub) {
    if (!Sub || !Sub->IsAnyFunction() || !OverloadCalls().AnyItems()) return;
    if (PeekToken() != T::toRightPar && PeekToken() != T::toComma) return;
    TOverloadCall* Outer = OverloadCalls().Top();
    if (!Outer || Outer->Params().empty()) return;
    TOverloadCallParam& P = *Outer->Params().back();
    if (P.Objs().empty() || P.Objs().back() != Sub) return;
    const TPascalType* Result = static_cast<TPascalFunction*>(Sub)->ResultType();
    if (Result && Result->TypeKind() == TPascalKindOfType::ktPointer && Result->BaseType())
        P.SetPointedType(Result->BaseType());
}

namespace {

// A value of the kind refers to what its members or elements are (an object, a pointer, a dynamic array,
// a string): writing one of them does not change the value.
bool IsReferenceKind(TPascalKindOfType Kind) {
    using K = TPascalKindOfType;
    switch (Kind) {
    case K::ktClass:
    case K::ktClassRef:
    case K::ktClassUndefined:
    case K::ktInterface:
    case K::ktInterfaceUndefined:
    case K::ktDispInterface:
    case K::ktDispInterfaceUndefined:
    case K::ktPointer:
    case K::ktPAnsiChar:
    case K::ktPWideChar:
    case K::ktArrayDyn:
    case K::ktAnsiString:
    case K::ktUnicodeString:
    case K::ktWideString:
        return true;
    default:
        return false;
    }
}

// What is written as Type(...) followed by Next only leads to what follows: a dereference, or a member
// or an element of a value of a reference kind.
bool OnlyLeadsTo(TPascalKindOfType Kind, TToken Next) {
    if (Next == TToken::toCaret) return true;
    return (Next == TToken::toDot || Next == TToken::toLeftBrack) && IsReferenceKind(Kind);
}

// The variable is read to reach what follows it (Next), which does not change the variable itself.
bool OnlyLeadsToArgument(const TAbsBaseElement* E, TToken Next) {
    return OnlyLeadsTo(E->TypeKind(), Next);
}

// A var or out argument written after the variable (Next) is what the pointer points to, or a member or
// an element of the object or dynamic array: the routine sets that, not the variable. A string's
// characters are its own (writing one makes the string unique), a record's fields too, and so are the
// elements of an open array parameter (array of T, with no type of its own).
bool OnlyLeadsToSetArgument(const TAbsBaseElement* E, TToken Next) {
    using K = TPascalKindOfType;
    const K Kind = E->TypeKind();
    if (Kind == K::ktAnsiString || Kind == K::ktUnicodeString || Kind == K::ktWideString)
        return Next == TToken::toCaret;
    if (Kind == K::ktArrayDyn && E->IsExactlyParameter() && !E->PasType()) return false;
    return OnlyLeadsTo(Kind, Next);
}

// A local static array given whole (Next ends the argument) for a value parameter of a pointer type.
bool PassedByAddress(const TAbsBaseElement* E, const TPascalParameter* Param, TToken Next) {
    using K = TPascalKindOfType;
    if (E->TypeKind() != K::ktArrayStat || !E->IsLocal() || E->IsExactlyParameter() ||
        Param->ParamType() != TElementFlags::efValue_Param)
        return false;
    if (Next != TToken::toComma && Next != TToken::toRightPar) return false;
    return IsPointerKind(Param->TypeKind());
}

bool IsSetParamKind(TElementFlags Kind) {
    return Kind == TElementFlags::efVar_Param || Kind == TElementFlags::efUntypedVar_Param ||
           Kind == TElementFlags::efOut_Param || Kind == TElementFlags::efUntypedOut_Param;
}

// An operator symbol or "=" next to a name makes the name an operand.
bool IsOperandSymbol(TToken T) {
    return T == TToken::toEquals || IsOperatorSymbol(T);
}

// An operator word after a name makes the name an operand; "in", "is" and "as" count as well.
bool IsOperandWord(TCodeKind Kw) {
    return IsOperatorWord(Kw) || Kw == TCodeKind::sIn || Kw == TCodeKind::sIs || Kw == TCodeKind::sAs;
}

// An object, an interface or a pointer that an open array or an "as" hands to a routine can be kept by
// it.
bool IsHandedReferenceKind(TPascalKindOfType Kind) {
    using K = TPascalKindOfType;
    return Kind == K::ktClass || Kind == K::ktClassUndefined || Kind == K::ktInterface ||
           Kind == K::ktInterfaceUndefined || Kind == K::ktDispInterface || Kind == K::ktPointer;
}

// A name of a variable of Kind between Before and After (the tokens around it) that is an operand of an
// expression, an index or an element of an open array: what is passed is a value computed from the
// variable, which the routine it goes to cannot write back.
bool IsOperandAt(TPascalKindOfType Kind, TToken Before, TToken After, TCodeKind AfterWord) {
    const bool handed = IsHandedReferenceKind(Kind);
    if (IsOperandSymbol(Before) || IsOperandSymbol(After)) return true;
    if (Before == TToken::toLeftBrack || After == TToken::toRightBrack) return !handed;
    return After == TToken::toSymbol && IsOperandWord(AfterWord) && !(handed && AfterWord == TCodeKind::sAs);
}

} // namespace

TToken TCodeParser::TokenAfterClosingPar() const {
    if (!StatementBuf()) return T::toNone;
    int depth = 1;
    for (int i = 0; i < TStatementBuf::kCapacity; ++i) {
        TToken t = T::toNone;
        StatementBuf()->PeekNextNoFill(t, i);
        if (t == T::toNone || t == T::toEndOfFile || t == T::toSemicolon) return T::toNone;
        if (t == T::toLeftPar) ++depth;
        if (t == T::toRightPar && --depth == 0) {
            StatementBuf()->PeekNextNoFill(t, i + 1);
            return t;
        }
    }
    return T::toNone;
}

void TCodeParser::ReadUnknownArgHead(TDesignator& D) {
    TAbsBaseElement* E = D.UnknownArgHead;
    D.UnknownArgHead = nullptr;
    if (!E || D.UnknownArgRef < 0 || D.UnknownArgRef >= E->NumRefs()) return;
    TRefList& Refs = E->Refs();
    TRef R = Refs[D.UnknownArgRef];
    if (!R.IsUnkParam()) return;
    R.Kind.Exclude(TKindType::kfUnkParam);
    R.Kind.Include(TKindType::kfRead);
    Refs.SetLocation(D.UnknownArgRef, R);
}

void TCodeParser::RecordFoundName(TDesignator& D, TAbsBaseElement* E, bool AssignTarget,
                                  std::string_view Name) {
    TParserContext& C = Context();
    FLastNameWritten.assign(Name.data(), Name.size());
    FLastNameQualified = D.Qualifier != kNoModule;
    const TLoc Loc = D.NameLoc.IsDefined() ? D.NameLoc : Location();
    if (FReported) CheckAmbiguousUnitReference(E);
    TAbsBaseElement* WithObject = D.AfterDot ? nullptr : WithObjectOf(E);
    const bool Target = AssignTarget || (C.InMinorCodeType(M::mtLeftSideOfAssignment) && !C.InReadInTarget());
    // The name heads its designator: nothing before it was resolved and no point leads to it.
    const bool Head = !D.AnyResolved && !D.AfterDot;
    if (!WithObject && Head && E->IsAnyVariableKind() &&
        (Target || (E->IsLocal() && !E->IsExactlyParameter())) && InWithOfUnknownType()) {
        RecordInWithOfUnknownType(E, Target, Name, Loc);
        return;
    }
    // A member of the method's own class named without a point inside a with statement whose object has
    // it is that object's, or its instance for that object (with FNext do Result := Value reads the next
    // node's Value); inside a with of a type the analysis does not know it may as well be the object's.
    // Neither use is one through Self.
    const TAbsBaseElement* Member =
        E->IsExactlyPropertyInstance() ? static_cast<const TPascalPropertyInstance*>(E)->Prop()
        : E->IsExactlyFieldInstance()  ? static_cast<const TPascalFieldInstance*>(E)->StrucField()
                                       : E;
    const TKindSet Through = !D.AfterDot && Member && Member->IsMember() &&
                                     Member->Owner() == OwnClassOfMethod() &&
                                     (WithObject || InWithOfUnseenType())
                                 ? TKindSet{TKindType::kfNotSelf}
                                 : TKindSet{};
    if (Target) {
        RecordAssignTarget(E, WithObject, Name, Loc, Through);
        if (Tok() != T::toDot) C.SetLastAssigned(E);
        return;
    }
    if (WithObject) ReadWithObject(WithObject, Loc);
    TFoundName F{D, E, Name, Loc, Through, Head, C.PeekCallStack(), C.PeekCallParamIndexStack()};
    F.SetThrough = E->IsAnyVariableKind() && Head && OnlyLeadsToSetArgument(E, Tok());
    if (RecordArgumentOfUnknownCall(F) || RecordArgumentBySignature(F)) return;
    if (!F.Callee || F.ArgIndex < 0) {
        RecordUseOutsideArguments(F);
        return;
    }
    if (F.Callee->IsOverloaded())
        RecordArgumentOfOverloadedCall(F);
    else
        RecordArgumentOfKnownCall(F);
}

void TCodeParser::RecordInWithOfUnknownType(TAbsBaseElement* E, bool Target, std::string_view Name,
                                            TLoc Loc) {
    TParserContext& C = Context();
    // Inside a with-block whose object's type is not known the name may be the object's member, which
    // comes first: the variable found may be set or read there, or not be named at all. A parameter or
    // a field that is only read there keeps its read, which sets nothing.
    if (Target) {
        RecordAssignTarget(E, nullptr, Name, Loc, TKindSet{});
        if (E->NumRefs() > 0) {
            TRef R = E->LastRef();
            R.Kind.Include(TKindType::kfUnkParam);
            E->SetLastRef(R);
        }
        if (Tok() != T::toDot) C.SetLastAssigned(E);
    } else {
        RefRegistrator().AddParamRef(Loc, E, nullptr, Name, -1);
    }
}

bool TCodeParser::RecordArgumentOfUnknownCall(TFoundName& F) {
    TParserContext& C = Context();
    TAbsBaseElement* E = F.E;
    const int32_t ArgIndex = F.ArgIndex;
    // An object, interface or pointer in a set or array constructor given to such a routine is handed to
    // it as well: the routine can keep it.
    const bool ArgOfUnknown =
        ArgIndex >= 0 && (InArgumentOfUnknownCall() ||
                          (InConstructorOfUnknownCall() && E->IsAnyVariableKind() && IsHandedReferenceKind(E->TypeKind())));
    if (ArgOfUnknown && E->IsSubprog() && !E->IsExactlyConstructor() && Tok() != T::toLeftPar) {
        // A routine named as an argument of a routine that the analysis cannot see, without arguments of
        // its own: it may be handed on as a value (Synchronize(Update)) rather than called.
        RefRegistrator().AddReadRef(F.Loc, E, TKindSet{TKindType::kfUnkParam} | F.Through, C.LastFound(),
                                    F.Name);
        return true;
    }
    if (ArgOfUnknown && E->IsAnyVariableKind()) {
        RecordVariableForUnknownCall(F);
        return true;
    }
    if (!F.Callee && ArgIndex >= 0 && E->IsSubprog() && static_cast<TAbsSubprog*>(E)->NumParameters() > 0 &&
        Tok() != T::toLeftPar && !FUnknownCalls.empty() && FUnknownCalls.back() == C.CallStackCount()) {
        // A routine with parameters named without arguments, handed to a routine that the analysis cannot
        // see: a method pointer passed by value, not a call.
        RefRegistrator().AddReadRef(F.Loc, E, TKindSet{TKindType::kfValParam} | F.Through, C.LastFound(),
                                    F.Name);
        return true;
    }
    return false;
}

void TCodeParser::RecordVariableForUnknownCall(TFoundName& F) {
    TParserContext& C = Context();
    TAbsBaseElement* E = F.E;
    const TLoc Loc = F.Loc;
    const std::string_view Name = F.Name;
    const int32_t ArgIndex = F.ArgIndex;
    TAbsSubprog* Callee = F.Callee;
    // An argument of a routine that the analysis cannot see: it may read or set what it gets. A variable
    // that only leads to the argument (a pointer dereferenced, an object, dynamic array or string of which
    // a member or an element is passed) is read.
    if (F.Head &&
        (OnlyLeadsToArgument(E, Tok()) || IsOperandAt(E->TypeKind(), C.Prev2Token(), Tok(), Kw()))) {
        RefRegistrator().AddReadRef(Loc, E, F.Through, C.LastFound(), Name);
        return;
    }
    if (F.Head && ArgIndex == 0 && C.InReadInTarget() && Tok() == T::toRightPar) {
        // X(V).Name := W or X(V)[I] := W in the left side of an assignment, with X not found: most likely
        // a cast to a type of a unit that was not found. Through a reference (an object, a pointer) or a
        // dereference (X(V)^ := W) V is read; of another kind, V itself is written in part
        // (Int64Rec(Result).Lo := W), as V.Name := W writes a record of a type not known.
        const T After = PeekToken();
        if (After == T::toCaret || IsReferenceKind(E->TypeKind())) {
            RefRegistrator().AddReadRef(Loc, E, TKindSet{}, C.LastFound(), Name);
            return;
        }
        if (After == T::toDot || After == T::toLeftBrack) {
            RefRegistrator().AddReadRef(Loc, E,
                                        TKindSet{TKindType::kfInAssignLeftSide, TKindType::kfMemberWritten},
                                        C.LastFound(), Name);
            return;
        }
    }
    // Inc and Dec inside a with block of an unknown type are still taken for the intrinsic routines (the
    // with object may have namesakes); their step records the parameter.
    TPascalParameter* IncDec =
        Callee && (IsIntrinsicInc(Callee) || IsIntrinsicDec(Callee)) && ArgIndex < Callee->NumParameters()
            ? Callee->GetParam(ArgIndex)
            : nullptr;
    RefRegistrator().AddParamRef(Loc, E, IncDec, Name, ArgIndex, F.Through);
    if (F.Head && E->NumRefs() > 0) {
        F.D.UnknownArgHead = E;
        F.D.UnknownArgRef = E->NumRefs() - 1;
    }
}

bool TCodeParser::RecordArgumentBySignature(TFoundName& F) {
    TParserContext& C = Context();
    TAbsBaseElement* E = F.E;
    TAbsSubprog* Callee = F.Callee;
    const int32_t ArgIndex = F.ArgIndex;
    // Readln takes any number of arguments, each set as its one parameter is.
    const TElementFlags* Kind = !Callee ? SignatureParamKind(ArgIndex)
                                : !Callee->IsOverloaded() && ArgIndex >= Callee->NumParameters()
                                    ? TextIoArgumentKind(Callee)
                                    : nullptr;
    if (!Kind) return false;
    // An argument of a call through a procedural variable whose type declares the parameters: passed as
    // to a known routine. A static array given whole to a value parameter may be a buffer handed as a
    // pointer (Fill(Name, @Len) with Name: array of Char), which the kinds alone do not tell.
    if (*Kind == TElementFlags::efValue_Param && E->TypeKind() == TPascalKindOfType::ktArrayStat && F.Head &&
        Tok() != T::toLeftBrack && Tok() != T::toDot) {
        RefRegistrator().AddParamRef(F.Loc, E, nullptr, F.Name, -1, F.Through);
        return true;
    }
    if (F.SetThrough && IsSetParamKind(*Kind)) {
        RefRegistrator().AddReadRef(F.Loc, E, F.Through, C.LastFound(), F.Name);
        return true;
    }
    RefRegistrator().AddParamRefOfKind(F.Loc, E, *Kind, F.Name, F.Through);
    if (Tok() != T::toDot && (*Kind == TElementFlags::efVar_Param || *Kind == TElementFlags::efOut_Param))
        C.SetLastAssigned(E);
    return true;
}

void TCodeParser::RecordUseOutsideArguments(TFoundName& F) {
    TParserContext& C = Context();
    TAbsBaseElement* E = F.E;
    if (C.InMinorDeclType(TMinorDeclType::dtPropWrite) && !E->IsSubprog())
        RefRegistrator().AddSetRef(F.Loc, E, TKindSet{}, F.Name);
    else
        RefRegistrator().AddReadRef(F.Loc, E, F.Through, C.LastFound(), F.Name);
    // An object created as an argument is handed on, even to a routine that is not known, also when a
    // typecast stands around it (B.Add(IThing(TThing.Create))).
    if (FReported && E->IsExactlyConstructor() && F.ArgIndex < 0 &&
        !(C.NumTypecasts() > 0 && C.CallStackCount() > 0))
        CheckObjectCreation(E, F.Loc);
    if (C.MajorCodeType() == TMajorCodeType::ctCode) CheckFreeCall(E, F.Loc);
}

void TCodeParser::RecordArgumentOfOverloadedCall(TFoundName& F) {
    TParserContext& C = Context();
    TAbsBaseElement* E = F.E;
    TAbsSubprog* Callee = F.Callee;
    const int32_t ArgIndex = F.ArgIndex;
    // The overload is not known yet: the argument is recorded and gets a parameter reference whose kind
    // the resolution fixes.
    TAbsSubprog* Caller = C.CurrSubProg();
    if (!OverloadCalls().ExistsCall(Callee, Caller)) OverloadCalls().Add(Callee, Caller);
    if (OverloadCalls().Top() && OverloadCalls().Top()->CalledSub() != Callee) {
        // The call of this callee is further down: arguments belong to the innermost call only.
    } else {
        AddNamedCallParam(E, ArgIndex, C.LastFound(), F.Name);
        if (E->IsExactlyProperty()) {
            auto* P = static_cast<TPascalProperty*>(E);
            TAbsBaseElement* Accessor = P->ReadObj() ? P->ReadObj() : P->WriteObj();
            if (Accessor) AddNamedCallParam(Accessor, ArgIndex, C.LastFound(), Accessor->Name());
        }
    }
    if (F.SetThrough && Tok() == T::toCaret) {
        // A pointer dereferenced for the argument is read, whichever overload takes it (Finalize(Data^)).
        if (TOverloadCall* Call = OverloadCalls().Top();
            Call && Call->CalledSub() == Callee && ArgIndex < static_cast<int32_t>(Call->Params().size())) {
            TOverloadCallParam& A = *Call->Params()[static_cast<std::size_t>(ArgIndex)];
            if (A.RefObj() == E && A.RefIndex() == E->NumRefs()) A.SetRefIndex(-1);
        }
        RefRegistrator().AddReadRef(F.Loc, E, F.Through, C.LastFound(), F.Name);
    } else if (E->IsAnyVariableKind() && F.Head && IsOperandAt(E->TypeKind(), C.Prev2Token(), Tok(), Kw())) {
        RefRegistrator().AddReadRef(F.Loc, E, F.Through, C.LastFound(), F.Name);
    } else {
        RefRegistrator().AddParamRef(F.Loc, E, nullptr, F.Name, ArgIndex, F.Through);
        if (TOverloadCall* Call = OverloadCalls().Top();
            Call && Call->CalledSub() == Callee && ArgIndex < static_cast<int32_t>(Call->Params().size())) {
            TOverloadCallParam& A = *Call->Params()[static_cast<std::size_t>(ArgIndex)];
            A.SetWholeLocalArray(F.Head && A.Objs().size() == 1 && A.RefObj() == E && !A.AfterAt() &&
                                 E->IsAnyVariableKind() && E->TypeKind() == TPascalKindOfType::ktArrayStat &&
                                 E->IsLocal() && !E->IsExactlyParameter() &&
                                 (Tok() == T::toComma || Tok() == T::toRightPar));
        }
    }
}

void TCodeParser::RecordArgumentOfKnownCall(TFoundName& F) {
    TParserContext& C = Context();
    TAbsBaseElement* E = F.E;
    TAbsSubprog* Callee = F.Callee;
    const int32_t ArgIndex = F.ArgIndex;
    const TLoc Loc = F.Loc;
    TPascalParameter* Param = ArgIndex < Callee->NumParameters() ? Callee->GetParam(ArgIndex) : nullptr;
    if (Param && F.SetThrough && IsSetParamKind(Param->ParamType())) {
        RefRegistrator().AddReadRef(Loc, E, F.Through, C.LastFound(), F.Name);
        return;
    }
    if (Param && E->IsAnyVariableKind() && F.Head && PassedByAddress(E, Param, Tok())) {
        // A local array given whole for a pointer parameter is passed by its address, as with @: the
        // routine may fill it.
        RefRegistrator().AddReadRef(Loc, E, TKindSet{TKindType::kfAfterAt, TKindType::kfSafeRead} | F.Through,
                                    C.LastFound(), F.Name);
        return;
    }
    if (E->IsAnyVariableKind() && F.Head && (Tok() == T::toRightPar || Tok() == T::toComma) &&
        IsIntrinsicRoutineVar(Callee, TIntrinsicRoutine::irAddr)) {
        // Addr(X) is @X: the variable's address, through which it may be filled.
        RefRegistrator().AddReadRef(Loc, E, TKindSet{TKindType::kfAfterAt, TKindType::kfSafeRead},
                                    C.LastFound(), F.Name);
        return;
    }
    if (E->IsAnyFunction() && Tok() != T::toLeftPar && !F.D.AfterDot) {
        // A function named without arguments for a parameter whose type is a type parameter of the
        // callee's class is handed on as a value when the instance's type argument is procedural
        // (Getters.Add(GetValue) on a TList<TGetter>), called otherwise.
        if (const TPascalType* Arg = TypeArgumentFor(Callee, Param);
            Arg && Arg->TypeKind() == TPascalKindOfType::ktProcedure) {
            RefRegistrator().AddReadRef(Loc, E, TKindSet{TKindType::kfValParam} | F.Through, C.LastFound(),
                                        F.Name);
            return;
        }
    }
    RefRegistrator().AddParamRef(Loc, E, Param, F.Name, Param ? ArgIndex : -1, F.Through);
    if (Param && Tok() != T::toDot && IsSetParamKind(Param->ParamType())) C.SetLastAssigned(E);
}

void TCodeParser::RecordAssignTarget(TAbsBaseElement* E, TAbsBaseElement* WithObject, std::string_view Name,
                                     TLoc Loc, TKindSet Through) {
    TParserContext& C = Context();
    // The statement buffer knows identifiers only; a reserved word used as member name (R.Type := 1) is
    // the target when := follows it.
    const bool IsTarget = (StatementBuf() && StatementBuf()->LastSymbolIsAssigned()) ||
                          (Tok() == T::toAssignment && IsReservedWord(Name));
    // Obj[I] := X writes through the default property of a class, P[I] := X through a pointer: the object
    // or the pointer itself is only read.
    if (!IsTarget || ((E->IsClass() || IsPointerKind(E->TypeKind())) && Tok() == T::toLeftBrack))
        RefRegistrator().AddReadRef(Loc, E, Through, C.LastFound(), Name);
    else
        RefRegistrator().AddSetRef(Loc, E, Through, Name);
    if (!WithObject) return;
    // A member written through a reference (an object of a class, an interface, a pointer dereferenced)
    // does not set the reference: the with object is read there, as in Obj.Member := X.
    bool ThroughReference = WithObject->TypeKind() == TPascalKindOfType::ktPointer;
    for (int32_t I = FWithStack->Count() - 1; I >= 0 && !ThroughReference; --I) {
        if (FWithStack->PeekItem(I) != WithObject) continue;
        const TAbsTypedElement* T = FWithStack->PeekType(I);
        const TPascalKindOfType K = T ? T->TypeKind() : WithObject->TypeKind();
        ThroughReference = K == TPascalKindOfType::ktClass || K == TPascalKindOfType::ktInterface;
        break;
    }
    if (ThroughReference) {
        ReadWithObject(WithObject, Loc);
        return;
    }
    // The with object is set through its member: its read made by the with header on the same line
    // becomes the set, else it gets a set of its own.
    if (WithObject->NumRefs() > 0 && FWithStack->Count() > 0) {
        const TLoc WithLoc = FWithStack->PeekLocation(0);
        const TLoc LastRead = WithObject->LastReadLoc();
        if (LastRead.IsDefined() && WithLoc.GetModule() == LastRead.GetModule() &&
            WithLoc.GetLine() == LastRead.GetLine()) {
            WithObject->DeleteLastRead();
            if (WithObject->IsAnyVariableKind()) WithObject->AddRef(WithLoc, TKindSet{TKindType::kfSet}, &C);
            return;
        }
    }
    // The with object is itself a member of an object that a pointer points to (with P^ do with
    // Data[I] do X := 0): the write goes where P points, and the member is only read here.
    if (const TAbsBaseElement* Outer = WithObjectOf(WithObject);
        Outer && Outer->TypeKind() == TPascalKindOfType::ktPointer) {
        ReadWithObject(WithObject, Loc);
        return;
    }
    RefRegistrator().AddSetRef(Location(), WithObject, TKindSet{}, WithObject->Name());
}

void TCodeParser::ReadWithObject(TAbsBaseElement* WithObject, TLoc Loc) {
    const int32_t Before = WithObject->NumRefs();
    RefRegistrator().AddReadRef(Loc, WithObject, TKindSet{}, Context().LastFound(), WithObject->Name());
    if (WithObject->NumRefs() == Before) return;
    // The member is the value of X := Member, not the object that holds it.
    TRef R = WithObject->LastRef();
    if (!R.IsAssignSource()) return;
    R.Kind.Exclude(TKindType::kfAssignSource);
    R.Tag4 = nullptr;
    WithObject->SetLastRef(R);
}

const TAbsTypedElement* TCodeParser::OwnClassOfMethod() const {
    const TCurrentSubProg* Bottom = Context().GetBottomSubprogsStack();
    const TAbsSubprog* Sub = Bottom ? Bottom->Sub() : nullptr;
    return Sub ? Sub->Owner() : nullptr;
}

bool TCodeParser::InConstructorOfUnknownCall() const {
    const int32_t Depth = Context().CallStackCount();
    return !FUnknownCalls.empty() && FUnknownCalls.back() == Depth && !FConstructorBrackets.empty() &&
           FConstructorBrackets.back() == Depth;
}

const TElementFlags* TCodeParser::SignatureParamKind(int32_t ArgIndex) const {
    if (ArgIndex < 0 || FSignatureCalls.empty() || FSignatureCalls.back().first != Context().CallStackCount())
        return nullptr;
    const std::vector<TElementFlags>& Kinds = FSignatureCalls.back().second->RoutineParamKinds();
    return ArgIndex < static_cast<int32_t>(Kinds.size()) ? &Kinds[static_cast<std::size_t>(ArgIndex)] : nullptr;
}

const TPascalType* TCodeParser::TypeArgumentFor(const TAbsSubprog* Callee,
                                                const TPascalParameter* Param) const {
    if (!Param || !Param->PasType() || FInstanceCalls.empty() ||
        FInstanceCalls.back().first != Context().CallStackCount())
        return nullptr;
    // An instance's methods share the template's parameters: the template's class names the type
    // parameters.
    const TAbsSubprog* Template = Param->SubProgOwner() ? Param->SubProgOwner() : Callee;
    const TAbsTypedElement* Owner = Template->Owner();
    const TTypeList* Params = Owner ? Owner->GenericParams() : nullptr;
    const TTypeList* Args = FInstanceCalls.back().second->GenericArgs();
    if (!Params || !Args) return nullptr;
    for (std::size_t I = 0; I < Params->size() && I < Args->size(); ++I)
        if ((*Params)[I] == Param->PasType()) return (*Args)[I];
    return nullptr;
}

bool TCodeParser::InArgumentOfUnknownCall() const {
    const int32_t Depth = Context().CallStackCount();
    if (FUnknownCalls.empty() || FUnknownCalls.back() != Depth) return false;
    return FConstructorBrackets.empty() || FConstructorBrackets.back() != Depth;
}

// V.M := X where V's type is not known and so M was not found: V's reference on the left side says that
// a member of it is written, which changes V when it is a record.
void TCodeParser::MarkMemberOfUnknownTypeWritten(TAbsBaseElement* V) {
    if (V->NumRefs() == 0) return;
    TRef R = V->LastRef();
    if (!R.InAssignLeftSide()) return;
    R.Kind.Include(TKindType::kfMemberWritten);
    V->SetLastRef(R);
}

// A value cast to a procedural type, or to a type of a unit that was not found, may be called.
bool TCodeParser::CallsThroughCast(const TPascalType* Cast) {
    const TPascalType* T = Cast->BottomType();
    return T->PasTypeKind() == TPascalKindOfType::ktProcedure ||
           (T->PasTypeKind() == TPascalKindOfType::ktUnknown && !T->HasSource());
}

bool TCodeParser::InWithOfUnknownType() const {
    if (FUnknownWithDepth > 0) return true;
    for (int32_t I = 0; I < FWithStack->Count(); ++I) {
        const TAbsTypedElement* T = FWithStack->PeekType(I);
        if (!T || T->TypeKind() == TPascalKindOfType::ktUnknown) return true;
    }
    return false;
}

bool TCodeParser::InWithOfUnseenType() const {
    if (InWithOfUnknownType()) return true;
    for (int32_t I = 0; I < FWithStack->Count(); ++I) {
        const TAbsTypedElement* T = FWithStack->PeekType(I);
        if (!T) continue;
        // An alias stands for the type it names, and a class holds the members of its ancestors: one
        // of them not seen may hold any member.
        const TPascalType* Typ =
            T->IsExactlyType() ? static_cast<const TPascalType*>(T)->BottomType() : nullptr;
        if (!Typ) {
            if (!T->HasSource()) return true;
            continue;
        }
        for (int Step = 0; Typ && Step < kMaxLinkChain; ++Step) {
            if (!Typ->HasSource()) return true;
            const TPascalType* Next =
                Typ->IsClassOrObject() || Typ->IsInterface() ? Typ->Ancestor() : nullptr;
            Typ = Next && Next != Typ ? Next->BottomType() : nullptr;
        }
    }
    return false;
}

TAbsBaseElement* TCodeParser::WithObjectOf(const TAbsBaseElement* E) const {
    if (!E || !E->IsMember() || FWithStack->Count() == 0) return nullptr;
    const TAbsTypedElement* Owner = E->Owner();
    if (!Owner) return nullptr;
    // A member instance belongs to the with object itself.
    if (E->IsExactlyFieldInstance() || E->IsExactlyPropertyInstance()) {
        for (int32_t I = FWithStack->Count() - 1; I >= 0; --I)
            if (FWithStack->PeekItem(I) == Owner) return FWithStack->PeekItem(I);
        return nullptr;
    }
    for (int32_t I = FWithStack->Count() - 1; I >= 0; --I) {
        const TAbsTypedElement* T = FWithStack->PeekType(I);
        if (!T) continue;
        if (T == Owner || DescendsFrom(Owner, T)) {
            TAbsBaseElement* Item = FWithStack->PeekItem(I);
            // A type named in the header (with TFoo do) is no object.
            return Item && Item->IsAnyVariableKind() ? Item : nullptr;
        }
    }
    return nullptr;
}

// The element type of an array whose type is written out in its declaration (Tags: array of TTag); an
// instance of such a field takes it from the field.
TPascalType* TCodeParser::OwnElementType(const TAbsBaseElement* E) {
    if (!E->IsTyped()) return nullptr;
    if (TPascalType* T = static_cast<const TAbsTypedElement*>(E)->BaseType()) return T;
    const TPascalField* Field =
        E->IsExactlyFieldInstance() ? static_cast<const TPascalFieldInstance*>(E)->StrucField() : nullptr;
    return Field ? Field->BaseType() : nullptr;
}

// The class a class-reference type names (TWriterClass = class of TWriter), nullptr for any other type.
TAbsTypedElement* TCodeParser::ClassNamedByReference(const TAbsTypedElement* T) {
    if (!T || !T->IsExactlyType() || !T->IsClassRef()) return nullptr;
    TAbsTypedElement* Named = T->Owner();
    return Named && Named->IsClassOrObjectType() ? Named : nullptr;
}

void TCodeParser::UpdateWithStack(TAbsBaseElement* E, TLoc Loc, bool AfterDot) {
    TParserContext& C = Context();
    bool Typecasted = false;
    TAbsTypedElement* TypecastType = C.CurrTypecast();
    // A name in the arguments of a call in the header (with TWriter.Create(Obj.Stream) do) is not the
    // with object.
    if (C.PeekCallParamIndexStack() >= 0) return;
    const int32_t Id = C.NumPendingWith();
    // A name read while the entry is set aside (in an index inside a call's arguments) leaves it be.
    if (FWithStack->IsSetAside(Id, FMultiWithID)) return;
    const int32_t Index = FWithStack->Exists(Id, FMultiWithID);
    // A member named after a cast that has closed (with TFoo(X).Canvas do) replaces the object cast.
    const bool Replaces = Index >= 0 && (!FWithStack->PeekTypecasted(Index) || (AfterDot && !TypecastType));
    if (!C.UpdateWithStackNeeded(E, Typecasted, TypecastType)) {
        if (!C.InMinorCodeType(M::mtWithHeader) || C.InMinorCodeType(M::mtRightSideOfAssignment)) return;
        // An array whose type is written out in its declaration (Tags: array of TTag) has no type of
        // its own: the index after it gives the entry the element type.
        const bool OwnArray = E && E->IsArray() && !E->PasType();
        // A name after a point that names nothing known, or something of no known type (with
        // Info.Canvas do, TCanvas of a unit not found), leaves an entry whose object and members are not
        // known: they are not those of the object before the point. After a type the name is most often
        // a constructor whose overload was not told apart (with TWriter.CreateOwned(Buf) do): the type
        // stays.
        if (!OwnArray && (!AfterDot || Index < 0)) return;
        if (!OwnArray) {
            const TAbsBaseElement* Before = FWithStack->PeekItem(Index);
            if (Before && Before->IsExactlyType()) return;
            // A constructor called through a class reference (with WriterClass.CreateOwned(Buf) do) makes
            // an object of the class the reference names: the entry is that class, as when it is named.
            if (TAbsTypedElement* Named = E && E->IsExactlyConstructor()
                                              ? ClassNamedByReference(FWithStack->PeekType(Index))
                                              : nullptr;
                Named && Replaces) {
                FWithStack->PokeItem(Index, Named, Named, false);
                return;
            }
        }
        TAbsBaseElement* Item = OwnArray ? E : nullptr;
        if (Index < 0 && OwnArray)
            FWithStack->Push(Item, nullptr, Id, FMultiWithID, false, Loc);
        else if (Replaces)
            FWithStack->PokeItem(Index, Item, nullptr, false);
        return;
    }
    TAbsTypedElement* Type = TypecastType;
    if (!Type) Type = E->IsExactlyType() ? static_cast<TAbsTypedElement*>(E) : E->PasType();
    // with Obj as TFoo do: the object stays the with object, seen as a TFoo.
    if (Index >= 0 && E->IsExactlyType() && C.InMinorCodeType(M::mtAs)) {
        TAbsBaseElement* Item = FWithStack->PeekItem(Index);
        if (Item && Item->IsAnyVariableKind()) {
            FWithStack->PokeItem(Index, Item, Type, true);
            return;
        }
    }
    if (Index < 0)
        FWithStack->Push(E, Type, Id, FMultiWithID, Typecasted, Loc);
    else if (Replaces)
        FWithStack->PokeItem(Index, E, Type, Typecasted);
}

void TCodeParser::DerefWithEntry(TPascalType* Target) {
    if (!Target || !Context().InMinorCodeType(M::mtWithHeader)) return;
    const int32_t Index = FWithStack->Exists(Context().NumPendingWith(), FMultiWithID);
    if (Index < 0 || FWithStack->PeekTypecasted(Index)) return;
    const TAbsTypedElement* Pointer = FWithStack->PeekType(Index);
    if (Pointer && Pointer->BaseType() == Target)
        FWithStack->PokeItem(Index, FWithStack->PeekItem(Index), Target, false);
}

// ---------------------------------------------------------------- designators

TAbsBaseElement* TCodeParser::ParseDesignator(TIdKindFilter Filter, TPascalType* SteerType,
                                              TAbsBaseElement* Obj, int32_t ArgIndex,
                                              TAbsSubprog* CalledSub) {
    const TCodeNestingGuard Guard(FCodeNesting);
    TParserContext& C = Context();
    TDesignator D;
    D.Filter = Filter;
    D.SteerType = SteerType;
    D.Obj = Obj;
    D.ArgIndex = ArgIndex;
    D.CalledSub = CalledSub;
    FDesignatorAssigned = false;
    if (SteerType && SteerType->IsExactlyType()) C.PushSteer(SteerType, TPurpose::puNone);
    C.SetCurrModuleIndex(kNoModule);
    // A name right after the point behind a call or a bracket (F(X).Name, A[I].Name) is a member of what
    // stands before the point, never a name of the scope.
    D.AfterDot = C.PrevToken() == T::toDot;
    TakeDesignatorName(D);
    D.PropertyClause = C.InMinorDeclType(TMinorDeclType::dtPropRead) ||
                       C.InMinorDeclType(TMinorDeclType::dtPropWrite) ||
                       C.InMinorDeclType(TMinorDeclType::dtPropStored);
    Next();
    if (Tok() == T::toDot) {
        TModuleIndex Qualifier = kNoModule;
        if (DetectUnitQualifier(D.NameKey, Qualifier)) {
            D.Qualifier = Qualifier;
            ++FUnitQualifiedNames;
            if (Tok() == T::toSymbol) TakeDesignatorName(D);
            if (Tok() != T::toEndOfFile) Next();
        }
    }
    for (;;) {
        const TToken Tok0 = Tok();
        const TPascalType* CastBefore = D.ClosedCast;
        D.ClosedCast = nullptr;
        std::optional<TAbsBaseElement*> Ends;
        switch (Tok0) {
        case T::toSymbol:
            Ends = DesignatorName(D);
            break;
        case T::toDot:
            Ends = DesignatorDot(D);
            break;
        case T::toLeftBrack:
            DesignatorIndex(D);
            continue;
        case T::toDoubleDot:
            return DesignatorRange(D);
        case T::toColon: {
            const bool Target = Filter.Contains(I::ikConst) || Filter.Contains(I::ikRecordField);
            if (!C.CurrSymbol().empty()) ResolveAndRecordName(D, Target, 0, kColonFilter);
            return D.Result;
        }
        case T::toLeftPar:
            Ends = DesignatorParenthesis(D, CastBefore);
            break;
        case T::toAssignment:
            if (FPendingInlineVar) FSymbolIsAssigned = true;
            if (!C.CurrSymbol().empty()) {
                if (!ResolveAndRecordName(D, true, 0, kAssignFilter) && D.UnknownTypeHead)
                    MarkMemberOfUnknownTypeWritten(D.UnknownTypeHead);
            }
            FDesignatorAssigned = true;
            FStatementAssigns = true;
            ParseExpression(0, nullptr, nullptr, -1);
            return D.Result;
        case T::toCaret:
            DesignatorDereference(D);
            continue;
        case T::toLeftChevron:
            Ends = DesignatorTypeArguments(D);
            break;
        default:
            // The end of the text, a number, ";", "]", "=", ",", ")" and anything else end it.
            return FinishDesignator(D);
        }
        if (Ends) return *Ends;
    }
}

TAbsBaseElement* TCodeParser::FinishDesignator(TDesignator& D) {
    if (!Context().CurrSymbol().empty()) ResolveAndRecordName(D, false, 0, D.Filter);
    return D.Result;
}

void TCodeParser::DesignatorArgumentGoesOn(const TDesignator& D) {
    // The expression inside an index or a cast is no argument of the call around; where the designator
    // goes on after it (TRec(X).Name, A[I].Name), what follows is the argument again. After an operator
    // (PChar(P) + N) the rest is left unrecorded, as the value is the cast's.
    const T Next0 = Tok();
    const bool GoesOn = Next0 == T::toDot || Next0 == T::toLeftBrack ||
                        (Next0 == T::toCaret && (PeekToken() == T::toDot || PeekToken() == T::toLeftBrack));
    if (D.ArgIndex >= 0 && GoesOn) Context().PokeCallParamIndexStack(D.ArgIndex);
}

std::optional<TAbsBaseElement*> TCodeParser::DesignatorName(TDesignator& D) {
    TParserContext& C = Context();
    const bool AfterDot = C.PrevToken() == T::toDot;
    const TCodeKind Kw = C.CurrKeyword();
    if (Kw != K::sNone && !(AfterDot && Compiler() >= TCompilerVersion::D8NET)) {
        if (!D.AnyResolved || !C.CurrSymbol().empty()) FinishDesignator(D);
        // The type that steered the last name steers nothing after the keyword (then, and ...), except
        // the object of a with header before do.
        if (Kw != K::sDo) C.PopSteer();
        return D.Result;
    }
    if (!AfterDot && (!D.AnyResolved || D.PropertyClause)) {
        const TCodeKind Dir = DirectiveKindOf(TokText());
        const bool Counts =
            Dir != K::sNone && !(D.PropertyClause && (Dir == K::sDynamic || Dir == K::sContains));
        if (Counts && PeekToken() != T::toDot) return FinishDesignator(D);
    }
    if (!C.CurrSymbol().empty()) {
        // Two names in a row in a statement or an operand (Foo X): the second one stands for the first as
        // long as nothing was resolved yet. After a point, at the "at" of raise E at Address, and where a
        // name of some kinds is looked for (a type and the word after it, an exported routine and its
        // directive), the first one ends the designator.
        if (AfterDot || D.AnyResolved || C.MajorCodeType() != TMajorCodeType::ctCode || !D.Filter.Empty() ||
            SameTextAscii(TokText(), "at"))
            return FinishDesignator(D);
    }
    D.AfterDot = AfterDot;
    TakeDesignatorName(D);
    Next();
    return {};
}

std::optional<TAbsBaseElement*> TCodeParser::DesignatorDot(TDesignator& D) {
    TParserContext& C = Context();
    if (C.CurrSymbol().empty()) {
        // F<T>.Member: the type arguments were read after the name.
        if (C.PrevToken() == T::toRightChevron) {
            D.Result = ResolveCallWithoutArguments(D.Result);
            MarkResultUsed(D.Result);
        }
    } else {
        if (SameTextAscii(C.CurrSymbol(), "System")) C.SetCurrModuleIndex(-2);
        TAbsBaseElement* E = ResolveCallWithoutArguments(ResolveAndRecordName(D, false, 0, D.Filter));
        FDotReceiverType = E && E->IsAnyVariableKind() ? E->PasType() : nullptr;
        if (E && E->IsAnyVariableKind() && E->TypeKind() == TPascalKindOfType::ktUnknown)
            D.UnknownTypeHead = E;
        if (E) {
            E->SetHasDotMember(true);
            if (E->IsAnyFunction()) {
                auto* F = static_cast<TPascalFunction*>(E);
                F->SetCalledAsFunc(true);
                C.PushSteer(F->ResultType(), TPurpose::puFuncCalled);
            }
        } else if (C.CurrModuleIndex() == kNoModule) {
            D.StopResolving = true;
        }
    }
    Next();
    D.AfterDot = true;
    if (Tok() != T::toSymbol) return D.Result;
    return {};
}

void TCodeParser::DesignatorIndex(TDesignator& D) {
    TParserContext& C = Context();
    // L.Items[I] of such a list is L[I].
    const TAbsBaseElement* ItemsOf = D.AfterDot && D.UnknownTypeHead && SameTextAscii(C.CurrSymbol(), "Items")
                                         ? D.UnknownTypeHead
                                         : nullptr;
    TAbsBaseElement* E = !C.CurrSymbol().empty() ? ResolveAndRecordName(D, false, 0, D.Filter) : D.Result;
    // with L.Items[0] do: the array property named steers the header as L[0] steers it through the
    // default one.
    const TPascalProperty* Named =
        E && !E->PasType() && C.InMinorCodeType(M::mtWithHeader)
            ? (E->IsExactlyPropertyInstance() ? static_cast<TPascalPropertyInstance*>(E)->Prop()
               : E->IsExactlyProperty()       ? static_cast<TPascalProperty*>(E)
                                              : nullptr)
            : nullptr;
    const auto ItemsIt = !E && ItemsOf ? FUnseenCollectionItems.find(ItemsOf) : FUnseenCollectionItems.end();
    if (Named && Named->SteeringType()) {
        C.PushSteer(Named->SteeringType(), TPurpose::puNone);
    } else if (ItemsIt != FUnseenCollectionItems.end()) {
        C.PushSteer(ItemsIt->second, TPurpose::puNone);
    } else if (E) {
        if (E->IsAnyVariableKind() && !E->IsArray()) {
            if (E->PasType() && E->PasType()->DefaultProperty())
                C.PushSteer(E->PasType()->DefaultProperty()->SteeringType(), TPurpose::puNone);
            else if (TPascalType* Item = PlaceholderCollectionItemType(E->PasType()))
                C.PushSteer(Item, TPurpose::puNone);
            else if (const auto It = FUnseenCollectionItems.find(E); It != FUnseenCollectionItems.end())
                C.PushSteer(It->second, TPurpose::puNone);
        } else if (E->IsExactlyType()) {
            auto* Ty = static_cast<TPascalType*>(E);
            if (Ty->DefaultProperty()) C.PushSteer(Ty->DefaultProperty()->SteeringType(), TPurpose::puNone);
        }
    }
    // with Tags[I] do: the element of the array (or of the array a pointer points to) is the with object,
    // not a name of the index.
    TPascalType* Element = nullptr;
    if (E && C.InMinorCodeType(M::mtWithHeader) && C.PeekCallParamIndexStack() < 0) {
        TPascalType* Indexed = E->PasType() ? E->PasType()->BaseType() : OwnElementType(E);
        if (E->IsArray())
            Element = Indexed;
        else if (E->IsPointerVar() && Indexed && Indexed->IsArray())
            Element = Indexed->BaseType();
    }
    const int32_t WithAt = Element ? FWithStack->Exists(C.NumPendingWith(), FMultiWithID) : -1;
    TAbsBaseElement* WithItem = WithAt >= 0 ? FWithStack->PeekItem(WithAt) : nullptr;
    // with L.Items[J] do: the with object is the item the array property gives, of the property's type.
    // The index is read before the with statement opens: the entry the header is making names none of its
    // names, and none of them takes the entry's place.
    TPascalType* PropertyItem = Named && C.PeekCallParamIndexStack() < 0 ? Named->SteeringType() : nullptr;
    {
        const TWithEntryAside Aside(*FWithStack, PropertyItem != nullptr, C.NumPendingWith(), FMultiWithID);
        const TReadInTarget Index(C);
        ParseExpression(2, D.CalledSub, E, -1);
    }
    if (WithAt >= 0 && WithItem == E) FWithStack->PokeItem(WithAt, WithItem, Element, false);
    // Inside a cast (with TSub(L.Items[J]) do) the entry is the type cast to.
    if (PropertyItem && !C.CurrTypecast()) {
        const int32_t At = FWithStack->Exists(C.NumPendingWith(), FMultiWithID);
        if (At < 0)
            FWithStack->Push(E, PropertyItem, C.NumPendingWith(), FMultiWithID, false, Location());
        else if (!FWithStack->PeekTypecasted(At))
            FWithStack->PokeItem(At, E, PropertyItem, false);
    }
    if (Tok() == T::toRightBrack) Next();
    DesignatorArgumentGoesOn(D);
}

TAbsBaseElement* TCodeParser::DesignatorRange(TDesignator& D) {
    ClearPending();
    TAbsBaseElement* Low = FinishDesignator(D);
    Next();
    if (Tok() == T::toSymbol && !IsFixedKw()) {
        TAbsBaseElement* High = ParseDesignator(D.Filter, D.SteerType, D.Obj, D.ArgIndex, D.CalledSub);
        FDesignatorRangeLow = Low;
        return High;
    }
    return D.Result;
}

std::optional<TAbsBaseElement*> TCodeParser::DesignatorParenthesis(TDesignator& D,
                                                                   const TPascalType* CastBefore) {
    TParserContext& C = Context();
    if (PeekToken() == T::toRightPar) {
        Next();
        Next();
        return {};
    }
    if (CastBefore && C.CurrSymbol().empty() && CallsThroughCast(CastBefore)) {
        // TKeyEvent(Items[I])(Sender, Key, Shift): the arguments go to a routine that the analysis does not
        // know, passed as the type's parameter list says where it has one.
        FLastNameUnresolved = !CastBefore->HasRoutineSignature();
        FLastNameUncertain = false;
        FLastNameSignature = CastBefore->HasRoutineSignature() ? CastBefore : nullptr;
        ParseCallTail(nullptr);
        return {};
    }
    TAbsBaseElement* E = !C.CurrSymbol().empty() ? ResolveAndRecordName(D, false, 0, D.Filter) : D.Result;
    if (!E || !E->IsExactlyType()) return D.Result;
    auto* Ty = static_cast<TPascalType*>(E);
    if (C.InAttribute()) {
        // An attribute with arguments calls the attribute class's constructor.
        if (TPascalConstructor* Ctor = Ty->GetConstructor(C.NumCallParams())) {
            RefRegistrator().AddReadRef(Location(), Ctor, TKindSet{}, C.LastFound(), Ctor->Name());
            ParseCallTail(Ctor);
        } else {
            ParseCallTail(nullptr);
        }
        return D.Result;
    }
    DesignatorCast(D, Ty);
    return {};
}

void TCodeParser::DesignatorCast(TDesignator& D, TPascalType* Ty) {
    TParserContext& C = Context();
    // T(X): the name alone is the operand, which the cast takes as a whole.
    C.StartTypecast(Ty, PeekToken(0) == T::toSymbol && PeekToken(1) == T::toRightPar);
    // A cast variable passed for a var or out parameter is that argument (Delphi takes a cast of a
    // variable as a var argument), and so may be one passed to a routine that the analysis cannot see.
    const bool ArgOfUnknown = D.ArgIndex >= 0 && InArgumentOfUnknownCall();
    const TAbsSubprog* Callee = C.PeekCallStack();
    const bool VarArg = D.ArgIndex >= 0 && Callee && D.ArgIndex < Callee->NumParameters() &&
                        Callee->GetParam(D.ArgIndex) && Callee->GetParam(D.ArgIndex)->AnyVarOrOut();
    // P(X)^ := V and the like write what X leads to: X is read.
    const bool LeadsThrough = OnlyLeadsTo(Ty->TypeKind(), TokenAfterClosingPar());
    const bool ReadThrough = C.InMinorCodeType(M::mtLeftSideOfAssignment) && LeadsThrough;
    if (ReadThrough) C.EnterCastReadThrough();
    // Given for a var parameter, PRec(P)^ and TObj(P).Field are what P leads to: P is read. (PPointer(@P)^
    // leads back to P itself.)
    const bool Passed = ArgOfUnknown || (VarArg && (!LeadsThrough || PeekToken() == T::toAt));
    ParseExpression(1, D.CalledSub, Ty, Passed ? D.ArgIndex : -1);
    if (ReadThrough) C.LeaveCastReadThrough();
    C.StopTypecast();
    if (Tok() == T::toRightPar) D.ClosedCast = Ty;
    if (D.ArgIndex >= 0 && Callee && Callee->IsOverloaded()) NoteDereferencedCastArgument(Ty, D.ArgIndex);
    if (Tok() == T::toRightPar || Tok() == T::toComma) Next();
    if (D.ClosedCast) NoteTrailingOperand(Ty);
    DesignatorArgumentGoesOn(D);
    D.AfterDot = false;
}

void TCodeParser::DesignatorDereference(TDesignator& D) {
    TParserContext& C = Context();
    if (!C.CurrSymbol().empty()) {
        TAbsBaseElement* E = ResolveAndRecordName(D, false, 0, kCaretFilter);
        if (E && E->IsTyped() && E->PasType() && E->PasType()->BaseType()) {
            C.PushSteer(E->PasType()->BaseType(), TPurpose::puNone);
            DerefWithEntry(E->PasType()->BaseType());
        }
    } else if (C.CurrSteerType() && C.CurrSteerType()->BaseType()) {
        C.ChangeCurrSteerType(C.CurrSteerType()->BaseType());
        DerefWithEntry(C.CurrSteerType());
    }
    ReadUnknownArgHead(D);
    Next();
}

std::optional<TAbsBaseElement*> TCodeParser::DesignatorTypeArguments(TDesignator& D) {
    TParserContext& C = Context();
    int NumGeneric = 0;
    if (!C.PossibleGenericsUse(NumGeneric, false) || NumGeneric <= 0) return FinishDesignator(D);
    TAbsBaseElement* E = nullptr;
    if (!C.CurrSymbol().empty()) {
        E = ResolveAndRecordName(D, false, NumGeneric, D.Filter);
    } else {
        E = D.Result;
    }
    // The names of the type arguments do not tell whether the routine named before them is known.
    const bool Unresolved = FLastNameUnresolved;
    const bool Uncertain = FLastNameUncertain;
    const TPascalType* Signature = FLastNameSignature;
    ParseGenericArgs(E);
    FLastNameUnresolved = Unresolved || !E;
    FLastNameUncertain = Uncertain;
    FLastNameSignature = E ? Signature : nullptr;
    if (Tok() == T::toLeftChevron) Next();
    D.Result = E;
    return {};
}

// An overloaded routine named without arguments before a point (Queue.Dequeue.Free, or with type
// arguments, TLists.Make<T>.Free) is called with none:
// the overload that takes none is chosen here, so that its result is what the member belongs to.
TAbsBaseElement* TCodeParser::ResolveCallWithoutArguments(TAbsBaseElement* E) {
    // Inside the arguments of a call of the same routine (F(F.Member)) the pending record is that call's.
    if (!E || !E->IsSubprog() || !E->IsOverloaded() || !OverloadCalls().AnyItems() ||
        OverloadCalls().Top()->CalledSub() != E || Context().PeekCallStack() == E)
        return E;
    // Only a function that takes no arguments gives the point a result: where the overloads found have
    // none such, the name stands for something the lookup did not find, and the call is left as it was.
    auto* Named = static_cast<TAbsSubprog*>(E);
    std::vector<TAbsSubprog*>& Callable = FOverloadCandidates;
    Callable.clear();
    CollectOverloadsForCall(Named, 0, Named->NumGenericArgs(), Callable);
    if (CallParamCountFits(Named, 0)) Callable.push_back(Named);
    if (std::none_of(Callable.begin(), Callable.end(),
                     [](const TAbsSubprog* S) { return S->IsAnyFunction(); }))
        return E;
    FCalleeWritten = FLastNameWritten;
    FCalleeQualified = FLastNameQualified;
    TAbsSubprog* Chosen = ResolveOverloadedCall(0);
    if (!Chosen) return E;
    NoteCallResultUsed(Chosen);
    return Chosen;
}

// ---------------------------------------------------------------- expressions

void TCodeParser::ParseExpression(int Kind, TAbsSubprog* CalledSub, TAbsBaseElement* Obj, int32_t ArgIndex) {
    ParseExpressionFrom(Kind, CalledSub, Obj, ArgIndex, false);
}

void TCodeParser::ParseExpressionFrom(int Kind, TAbsSubprog* CalledSub, TAbsBaseElement* Obj,
                                      int32_t ArgIndex, bool AtCurrent) {
    const TCodeNestingGuard Guard(FCodeNesting);
    TParserContext& C = Context();
    C.PokeCallParamIndexStack(ArgIndex);
    C.PushMinorCodeType(M::mtInExpression);
    if (Kind == 0) FLastExprElement = nullptr;
    int Parens = 0;
    int Brackets = 0;
    const std::size_t ConstructorsBefore = FConstructorBrackets.size();
    bool AfterName = false;
    if (!AtCurrent) Next();
    for (;;) {
        const TToken Tok0 = Tok();
        const bool WasAfterName = AfterName;
        AfterName = false;
        if (Tok0 == T::toEndOfFile) SyntaxError(118);
        if (Tok0 == T::toSymbol) {
            const TCodeKind Kw = C.PrevToken() == T::toDot ? K::sNone : C.CurrKeyword();
            bool Ends = false;
            bool Handled = true;
            switch (Kw) {
            case K::sAnd:
            case K::sAs:
            case K::sDiv:
            case K::sFile:
            case K::sIn:
            case K::sInherited:
            case K::sIs:
            case K::sMod:
            case K::sNot:
            case K::sOr:
            case K::sShl:
            case K::sShr:
            case K::sXor:
                if (Kw == K::sInherited) FAfterInherited = true;
                Next();
                break;
            case K::sDo:
                FMultiWithID = 0;
                [[fallthrough]];
            case K::sDownTo:
            case K::sOf:
            case K::sThen:
            case K::sTo:
                Ends = true;
                break;
            case K::sElse:
            case K::sEnd:
            case K::sExcept:
            case K::sFinalization:
            case K::sFinally:
            case K::sUntil:
                if (Kind == 0) {
                    Ends = true;
                } else {
                    if (Compiler() <= TCompilerVersion::D1) SyntaxError(115);
                    if (Kw == K::sEnd)
                        Ends = true;
                    else
                        Handled = false; // read as a name
                }
                break;
            case K::sFunction:
            case K::sProcedure:
                if (Compiler() < TCompilerVersion::D2009Win) SyntaxError(Kw == K::sFunction ? 116 : 117);
                ParseAnonymousMethod(Kw == K::sFunction);
                break;
            case K::sNil:
                if (OverloadCalls().AnyItems()) AddLiteralCallParam(T::toSymbol, C.PeekCallParamIndexStack());
                Next();
                break;
            case K::sTry:
                ParseTryStatement();
                break;
            default:
                Handled = false;
                break;
            }
            if (Ends) break;
            if (Handled) continue;
            // Other keywords and names: a designator.
            if (FReported && C.TypeOfStatement() == TStatement::tsAssignment && C.LastAssigned() &&
                C.LastAssigned()->IsExactlyField()) {
                if (TokKey() >= 0 && TokKey() == WellKnownNameKey(TWellKnownName::wnFalse))
                    CheckFalseZeroInit();
                if (SameTextAscii(TokText(), "Unassigned")) CheckVariantZeroInit();
            }
            const bool AfterAt = C.InMinorCodeType(M::mtAfterAt);
            TAbsBaseElement* E =
                ParseDesignator(TIdKindFilter{}, nullptr, nullptr, C.PeekCallParamIndexStack(), CalledSub);
            C.PopMinorCodeType(M::mtAfterAt);
            if (E && E->IsSubprog() && !FDesignatorAssigned) {
                MarkResultUsed(E);
                // Called inside an expression, the overload the arguments choose, and any other they
                // leave possible, gives its result to the expression as well.
                if (!AfterAt) NoteCallResultUsed(ParseCallTail(static_cast<TAbsSubprog*>(E)));
            }
            AfterName = true;
            continue;
        }
        switch (Tok0) {
        // NOLINTNEXTLINE(bugprone-branch-clone): the same as the numbers' case, until the twins are folded
        case T::toAnsiString:
        case T::toUnicodeString:
            NoteCodeLiteral();
            // A literal inside a set or array constructor is not the argument: the "]" of the constructor is.
            if (OverloadCalls().AnyItems() && Brackets == 0)
                AddLiteralCallParam(Tok0, C.PeekCallParamIndexStack());
            ExtendTrailingOperand(C.PrevToken() == T::toPlus);
            Next();
            continue;
        case T::toInteger:
            ExtendTrailingOperand(C.PrevToken() == T::toPlus || C.PrevToken() == T::toMinus ||
                                  C.PrevToken() == T::toMultiply);
            [[fallthrough]];
        case T::toFloat:
            NoteCodeLiteral();
            // A literal inside a set or array constructor is not the argument: the "]" of the constructor is.
            if (OverloadCalls().AnyItems() && Brackets == 0)
                AddLiteralCallParam(Tok0, C.PeekCallParamIndexStack());
            Next();
            continue;
        case T::toEquals:
            CheckBoolCompare();
            Next();
            continue;
        case T::toDoubleDot:
        case T::toDot:
        case T::toDiv:
        case T::toMultiply:
        case T::toPlus:
        case T::toMinus:
        case T::toLeftChevron:
        case T::toRightChevron:
        case T::toColon:
        case T::toBackslash:
            Next();
            continue;
        case T::toLeftPar:
            if (WasAfterName) {
                ParseCallTail(nullptr);
                AfterName = true;
                continue;
            }
            ++Parens;
            Next();
            continue;
        case T::toRightPar:
            if (Parens == 0 && Brackets == 0 && Kind != 2) {
                C.PopMinorCodeType(M::mtInFreeAndNil);
                goto Done;
            }
            if (Parens > 0) --Parens;
            Next();
            AfterName = true;
            continue;
        case T::toLeftBrack:
            if (WasAfterName) {
                ParseExpression(2, CalledSub, Obj, -1);
                if (Tok() == T::toRightBrack) Next();
                AfterName = true;
                continue;
            }
            ++Brackets;
            FConstructorBrackets.push_back(C.CallStackCount());
            Next();
            continue;
        case T::toRightBrack:
            if (OverloadCalls().AnyItems() && Brackets == 1)
                AddLiteralCallParam(T::toRightBrack, C.PeekCallParamIndexStack());
            if (Parens == 0 && Brackets == 0 && Kind != 1) goto Done;
            if (Brackets > 0) {
                --Brackets;
                if (FConstructorBrackets.size() > ConstructorsBefore) FConstructorBrackets.pop_back();
            }
            Next();
            AfterName = true;
            continue;
        case T::toAssignment:
        case T::toSemicolon:
            TypeInlineVariable();
            goto Done;
        case T::toCaret:
            if (C.CurrSteerType() && C.CurrSteerType()->BaseType())
                C.ChangeCurrSteerType(C.CurrSteerType()->BaseType());
            Next();
            AfterName = true;
            continue;
        case T::toComma:
            if (Kind == 0 && C.InMinorCodeType(M::mtWithHeader)) {
                if (FMultiWithID < 255) ++FMultiWithID;
                FWithHeaderObjects = FMultiWithID;
                if (FMultiWithID == 2 && FReported && FStructures)
                    FStructures->MultiWithVariables.AddLocation(Location());
            }
            if (Kind == 1 && Parens == 0 && Brackets == 0) goto Done;
            Next();
            continue;
        case T::toAt:
            C.PushMinorCodeType(M::mtAfterAt);
            Next();
            continue;
        default:
            SyntaxError(118);
        }
    }
Done:
    FConstructorBrackets.resize(ConstructorsBefore);
    C.PopMinorCodeType(M::mtInExpression);
}

void TCodeParser::TypeInlineVariable() {
    TPascalVariable* V = FPendingInlineVar;
    TAbsBaseElement* E = FLastExprElement;
    if (!V || !E) return;
    TParserContext& C = Context();
    if (E->IsExactlyConstructor()) {
        auto* Owner = E->Owner();
        if (!FPendingInlineVarTyped && !V->PasType() && Owner && Owner->IsExactlyType())
            V->SetPasType(static_cast<TPascalType*>(Owner));
        // A constructor inside the arguments of a call (var X := F(TFoo.Create)) creates an argument.
        TKindSet Created;
        if (FLastExprElementDepth <= C.CallStackCount()) Created.Include(TKindType::kfCreated);
        if (V->NumRefs() == 1) {
            TRef R = V->LastRef();
            R.Kind |= Created;
            R.Tag2 = E;
            V->SetLastRef(R);
        } else if (V->NumRefs() == 0) {
            V->AddRef(Location(), TKindSet{TKindType::kfSet} | Created, &C);
            if (V->NumRefs() > 0) {
                TRef R = V->LastRef();
                R.Tag2 = E;
                V->SetLastRef(R);
            }
        }
    } else if (FPendingInlineVarTyped) {
        // The declared type stays: var X: IFoo := TFoo.Create holds an interface.
    } else if (TAbsTypedElement* Value = TrailingOperand()) {
        // The type of what the value's last operand gives (var N := Length(S) holds an Integer, not a
        // string), or its kind where no type element stands for it (the string of Copy(S, 1, N));
        // where the parser cannot tell, the variable stays untyped.
        if (TPascalType* Type = TrailingOperandType())
            V->SetPasType(Type);
        else if (Value->PasTypeKind() != TPascalKindOfType::ktUnknown)
            V->SetPasTypeKind(Value->PasTypeKind());
    }
}

// A literal of code: the default-value check, and the lists of literal strings and numbers.
void TCodeParser::NoteCodeLiteral() {
    if (FReported) CheckLiteralZeroInit();
    if (!FStructures) return;
    const TLoc Loc = Location();
    const TToken Tok0 = Tok();
    if (Tok0 == T::toAnsiString || Tok0 == T::toUnicodeString) {
        if (CodePointCount(TokText()) > 1 && RunQueries().ReportingCoversLocation(Loc))
            FStructures->CodeLitStrings.AddLocation(std::string(TokText()), Loc);
    } else if (Tok0 == T::toInteger) {
        if (TokText() != "0" && RunQueries().ReportingCoversLocation(Loc))
            FStructures->CodeLitNumbers.AddLocation(std::string(TokText()), Loc);
    }
}

void TCodeParser::CheckBoolCompare() {
    if (!FReported || !FStructures) return;
    if (Tok() == T::toEquals && Context().NextIsTrueFalse()) FStructures->BoolCompare.AddLocation(Location());
}

TPascalType* TCodeParser::TrailingOperandType() const {
    TAbsTypedElement* Value = TrailingOperand();
    if (!Value) return nullptr;
    if (Value->IsExactlyType()) return static_cast<TPascalType*>(Value);
    return Value->PasType();
}

// ---------------------------------------------------------------- calls

TAbsSubprog* TCodeParser::ParseCallTail(TAbsSubprog* Sub) {
    const TCodeNestingGuard Guard(FCodeNesting);
    TParserContext& C = Context();
    // The callee's name as the call writes it (the name the designator resolved last).
    const std::string Written = Sub ? FLastNameWritten : std::string();
    const bool Qualified = Sub && FLastNameQualified;
    NoteCall(Sub);
    C.StopTypecast();
    C.PushCallStack(Sub);
    C.PushCallParamIndexStack(-1);
    // A call without a routine right after a name that resolved to nothing calls a routine that the
    // analysis cannot see.
    const bool UnknownCallee = (!Sub && FLastNameUnresolved) || FLastNameUncertain;
    const TPascalType* Signature = !Sub && !UnknownCallee ? FLastNameSignature : nullptr;
    FLastNameUnresolved = false;
    FLastNameUncertain = false;
    FLastNameSignature = nullptr;
    if (UnknownCallee) FUnknownCalls.push_back(C.CallStackCount());
    if (Signature) FSignatureCalls.emplace_back(C.CallStackCount(), Signature);
    // A method reached through an instance of a generic type: its arguments may be judged by the type
    // arguments.
    const TPascalType* Instance =
        Sub && FDotReceiverType && FDotReceiverType->HasGenericArgs() ? FDotReceiverType : nullptr;
    FDotReceiverType = nullptr;
    if (Instance) FInstanceCalls.emplace_back(C.CallStackCount(), Instance);
    bool PushedInc = false, PushedDec = false, PushedSafe = false;
    if (Sub && IsIntrinsicInc(Sub)) {
        C.PushMinorCodeType(M::mtInc);
        PushedInc = true;
    } else if (Sub && IsIntrinsicDec(Sub)) {
        C.PushMinorCodeType(M::mtDec);
        PushedDec = true;
    } else if (Sub && CountsAsSafeReference(Sub)) {
        C.PushMinorCodeType(M::mtInSafeRef);
        PushedSafe = true;
    }
    if (TAbsSubprog* Caller = C.CurrSubProg();
        Caller && Sub && !Sub->IsOverloaded() && Sub != C.LastAssigned()) {
        TAbsSubprog* Callee = Sub;
        if (Sub->BaseGenericType() && Sub->BaseGenericType()->IsSubprog())
            Callee = static_cast<TAbsSubprog*>(Sub->BaseGenericType());
        Caller->AddCallIfNew(Callee);
        Callee->AddCalledByIfNew(Caller);
    }
    int32_t NumArgs = 0;
    bool Steer = true;
    bool EndedBySeparator = false;
    bool Dereferenced = false;
    bool Parenthesised = false;
    for (;;) {
        const TToken Tok0 = Tok();
        if (Tok0 == T::toEndOfFile) SyntaxError(83);
        if (Tok0 == T::toSymbol) {
            const TCodeKind Kw = C.CurrKeyword();
            if (Kw == K::sDo) FMultiWithID = 0;
            if (Kw != K::sNone) {
                switch (Kw) {
                case K::sAnd:
                case K::sOr:
                case K::sXor:
                case K::sAs:
                case K::sDiv:
                case K::sDo:
                case K::sDownTo:
                case K::sElse:
                case K::sEnd:
                case K::sExcept:
                case K::sFinalization:
                case K::sFinally:
                case K::sIn:
                case K::sIs:
                case K::sMod:
                case K::sNot:
                case K::sOf:
                case K::sShl:
                case K::sShr:
                case K::sThen:
                case K::sTo:
                case K::sUntil:
                case K::sOn:
                    EndedBySeparator = true;
                    break;
                default:
                    SyntaxError(82);
                }
                break;
            }
            // default and nodefault follow a call in a property's stored clause; at follows the object of
            // a raise (raise E at Address).
            if (SameTextAscii(TokText(), "default") || SameTextAscii(TokText(), "nodefault") ||
                SameTextAscii(TokText(), "at")) {
                EndedBySeparator = true;
                break;
            }
            SyntaxError(81);
        }
        if (Tok0 == T::toCaret) {
            Dereferenced = true;
            NoteDereferencedResult(Sub);
            Next();
            continue;
        }
        if (Tok0 == T::toLeftPar) {
            const TReadInTarget Arguments(C);
            NumArgs = ParseCallArguments(Sub);
            if (Tok() == T::toRightPar) Next();
            Parenthesised = true;
            continue;
        }
        if (Tok0 == T::toColon) {
            Steer = false;
            EndedBySeparator = true;
            break;
        }
        // Inside an expression its own loop goes on at the "=" and judges the comparison there.
        if (Tok0 == T::toEquals && !C.InMinorCodeType(M::mtInExpression)) CheckBoolCompare();
        if (Tok0 == T::toDot || Tok0 == T::toLeftBrack) break;
        switch (Tok0) {
        case T::toInteger:
        case T::toEquals:
        case T::toRightPar:
        case T::toRightBrack:
        case T::toSemicolon:
        case T::toComma:
        case T::toAssignment:
        case T::toDoubleDot:
        case T::toDiv:
        case T::toMultiply:
        case T::toPlus:
        case T::toMinus:
        case T::toLeftChevron:
        case T::toRightChevron:
            EndedBySeparator = true;
            break;
        default:
            SyntaxError(83);
        }
        break;
    }
    FOverloadChoiceUnknown.clear();
    if (Sub && Sub->IsOverloaded() && OverloadCalls().AnyItems() &&
        OverloadCalls().Top()->CalledSub() == Sub) {
        FCalleeWritten = Written;
        FCalleeQualified = Qualified;
        if (TAbsSubprog* Chosen = ResolveOverloadedCall(NumArgs)) Sub = Chosen;
        // The overload's result is used when a point, an index or a dereference follows the call
        // (F(X).Member, F(X)^).
        if (Sub->IsAnyFunction() && (Tok() == T::toDot || Tok() == T::toLeftBrack || Dereferenced))
            static_cast<TPascalFunction*>(Sub)->SetCalledAsFunc(true);
    }
    if (PushedInc) C.PopMinorCodeType(M::mtInc);
    if (PushedDec) C.PopMinorCodeType(M::mtDec);
    if (PushedSafe) C.PopMinorCodeType(M::mtInSafeRef);
    if (UnknownCallee) FUnknownCalls.pop_back();
    if (Signature) FSignatureCalls.pop_back();
    if (Instance) FInstanceCalls.pop_back();
    C.PopCallParamIndexStack();
    C.PopCallStack();
    // A call with arguments gives its result (a constructor its class); the name read before it no more.
    if (Parenthesised || Dereferenced) NoteTrailingOperand(Dereferenced ? nullptr : ValueOf(Sub));
    if (Steer) {
        if (!EndedBySeparator) {
            if (Sub && Sub->IsAnyFunction())
                C.PushSteer(static_cast<TPascalFunction*>(Sub)->ResultType(), TPurpose::puFuncCalled);
        } else if (C.AnySteerType() && C.PeekSteerPurpose() == TPurpose::puFuncCalled) {
            C.PopSteer();
        }
    }
    return Sub;
}

int32_t TCodeParser::ParseCallArguments(TAbsSubprog* Sub) {
    // The arguments are written in the caller's scope: no steering type of the call (the callee's own
    // type in X.Method(A)) or of an argument before (P in F(P.X, Q.Y)) qualifies the names that head
    // an argument, only the with objects around the call do. The call's steering types are back once
    // the arguments end.
    TParserContext& C = Context();
    // The arguments of a call in a with header are read before the with statement opens: the entry the
    // header is making (with TWriter.Create(Name) do) supplies none of their names.
    const TWithEntryAside Aside(*FWithStack, C.InMinorCodeType(M::mtWithHeader), C.NumPendingWith(),
                                FMultiWithID);
    const int32_t SteerCount = C.SteerStack().Count();
    int32_t Index = 0;
    for (;;) {
        C.TruncateSteerStack(SteerCount);
        C.StartArgumentSteer();
        ParseExpression(1, Sub, nullptr, Index);
        ++Index;
        if (Tok() != T::toComma) {
            C.TruncateSteerStack(SteerCount);
            return Index;
        }
    }
}

// ---------------------------------------------------------------- anonymous methods

void TCodeParser::ParseAnonymousMethod(bool IsFunction) {
    const TCodeNestingGuard Guard(FCodeNesting);
    TParserContext& C = Context();
    C.PushMinorCodeType(M::mtInAnonymous);
    C.EnterAnonymousCode();
    C.StartSkipRecording();
    SetPendingTypeKind(TPascalKindOfType::ktProcedure);
    // The body is a routine of its own: an Exit or raise that ends it leaves the code after the
    // anonymous method reachable, and one that came before it is still pending afterwards.
    const TLoc OuterExit = FPendingExit;
    const TLoc OuterRaise = FPendingRaise;
    ClearPendingJumps();
    // Written as an argument of a call whose overload is still to be chosen, its heading is what the
    // argument passes; the names its body reads are none of the argument's.
    TOverloadCall* Call = OverloadCalls().Top();
    const int32_t CallIndex = OverloadCalls().Count() - 1;
    const int32_t ArgIndex = C.PeekCallParamIndexStack();
    const bool Argument = Call && ArgIndex >= 0 && Call->CalledSub() == C.PeekCallStack() &&
                          static_cast<int32_t>(Call->Params().size()) <= ArgIndex;
    const TLoc Start = Location();
    TAnonymousMethodHeading Heading;
    Heading.IsFunction = IsFunction;
    auto End = [&] {
        FPendingExit = OuterExit;
        FPendingRaise = OuterRaise;
        C.StopSkipRecording();
        C.PopMinorCodeType(M::mtInAnonymous);
        C.LeaveAnonymousCode();
        if (Argument && OverloadCalls().Count() > CallIndex && OverloadCalls().At(CallIndex) == Call)
            NoteAnonymousMethodArgument(*Call, ArgIndex, Start, std::move(Heading));
    };
    Next();
    for (;;) {
        const TToken Tok0 = Tok();
        if (Tok0 == T::toEndOfFile) SyntaxError(260);
        if (IsFixedKw()) {
            switch (C.CurrKeyword()) {
            case K::sBegin: {
                const TMajorCodeType Major = C.MajorCodeType();
                ParseBeginBlock();
                C.SetMajorCodeType(Major);
                continue;
            }
            case K::sConst:
                ParseConstSection(nullptr);
                continue;
            case K::sLabel:
                ParseLabelSection();
                continue;
            case K::sType:
                ParseTypeSection(nullptr);
                continue;
            case K::sVar:
                ParseVarSection();
                continue;
            case K::sFunction:
            case K::sProcedure:
                ParseSubprogram(C.CurrKeyword() == K::sFunction ? I::ikFunc : I::ikProc, true);
                if (Tok() == T::toSemicolon) Next();
                continue;
            default:
                break;
            }
            if (C.CurrKeyword() == K::sLocal || C.CurrKeyword() == K::sLibrary) {
                // directive words that are reserved words as well
            } else {
                End();
                return;
            }
        }
        if (Tok0 == T::toSymbol) {
            const TCodeKind Dir = DirectiveKindOf(TokText());
            if (Dir == K::sNone && C.CurrKeyword() != K::sLibrary) {
                End();
                return;
            }
            if (Dir == K::sLocal && C.CurrScope() == TElementFlags::efInterfaced_Scope) SyntaxError(71);
            Next();
            if (Dir == K::sDeprecated &&
                (Tok() == T::toAnsiString || Tok() == T::toUnicodeString || IsName()))
                Next();
            continue;
        }
        switch (Tok0) {
        case T::toColon:
            if (!IsFunction) SyntaxError(258);
            ParseResultType(nullptr);
            continue;
        case T::toLeftPar: {
            const TRoutineSignatureCollector Collect(*this, Argument ? &Heading.ParamKinds : nullptr,
                                                     Argument ? &Heading.ParamTypes : nullptr);
            ParseParameterBlock(nullptr, false);
            continue;
        }
        case T::toLeftBrack:
            ParseAttribute();
            continue;
        case T::toRightBrack:
        case T::toRightChevron:
            Next();
            continue;
        case T::toEquals:
        case T::toSemicolon:
        case T::toComma:
        case T::toRightPar:
            End();
            return;
        default:
            SyntaxError(259);
        }
    }
}

// The argument ArgIndex of Call is an anonymous method with Heading when it ends with it; what its body
// recorded there goes.
void TCodeParser::NoteAnonymousMethodArgument(TOverloadCall& Call, int32_t ArgIndex, TLoc Start,
                                              TAnonymousMethodHeading Heading) {
    auto& Params = Call.Params();
    const auto Index = static_cast<std::size_t>(ArgIndex);
    if (Params.size() > Index + 1) Params.resize(Index + 1);
    while (Params.size() <= Index)
        Call.AddParam()->SetLocation(Start);
    TOverloadCallParam& P = *Params[Index];
    P.Reset();
    P.SetLocation(Start);
    if (Tok() == T::toComma || Tok() == T::toRightPar) P.SetAnonymousMethod(std::move(Heading));
}

// ---------------------------------------------------------------- checks

void TCodeParser::CheckObjectCreation(TAbsBaseElement* Constructor, TLoc Loc) {
    TParserContext& C = Context();
    if (!FStructures) return;
    TAbsBaseElement* Last = C.LastFound();
    TAbsSubprog* Current = C.CurrSubProg();
    if (!C.InMinorCodeType(M::mtRaise) && !C.InMinorCodeType(M::mtWithHeader) &&
        !C.InMinorCodeType(M::mtInInherited) && !C.InMinorCodeType(M::mtRightSideOfAssignment) &&
        C.MajorCodeType() == TMajorCodeType::ctCode && Last) {
        const bool SameClassConstructor =
            Current && Current->IsExactlyConstructor() && Current->Owner() == Constructor->Owner();
        if (!SameClassConstructor) {
            bool Bad = false;
            if (Last->IsAnyVariableKind()) {
                const TPascalType* Ty = Last->PasType();
                const TPascalKindOfType Kind = Ty ? Ty->PasTypeKind() : TPascalKindOfType::ktUnknown;
                Bad = !Ty || (Kind != TPascalKindOfType::ktClassRef && Kind != TPascalKindOfType::ktObject &&
                              Kind != TPascalKindOfType::ktRecord);
            } else if (Last->IsClassType()) {
                Bad = C.TypeOfStatement() != TStatement::tsAssignment;
            }
            if (Bad) FStructures->BadObjCreate.AddLocation(Loc);
        }
    }
    if (Last && Last->IsExactlyType() && static_cast<TPascalType*>(Last)->AbstractClass() &&
        C.Prev2Token() != T::toRightChevron && !(Current && Current->ClassMethod() && C.LastFoundWasSelf())) {
        FStructures->AbsClassCreatedObj.push_back(Last);
        FStructures->AbsClassCreatedLoc.AddLocation(Loc);
    }
}

namespace {

// A method Release of the sources whose code is known and frees nothing: it calls no destructor, no
// Free, FreeAndNil or Release and no inherited method (a reference count lowered, the object handed
// back to a pool). Its call leaves the object alive.
bool ReleaseKeepsObject(const TAbsBaseElement* E) {
    if (!E->IsSubprog() || E->PreDefined()) return false;
    const auto* sub = static_cast<const TAbsSubprog*>(E);
    if (!sub->Implemented() || sub->InheritedCalled()) return false;
    if (const TSubprogList* calls = sub->Calls())
        for (const TAbsSubprog* c : *calls) {
            if (!c) continue;
            const int32_t key = c->NameKey();
            if (c->IsExactlyDestructor() || key == WellKnownNameKey(TWellKnownName::wnFree) ||
                key == WellKnownNameKey(TWellKnownName::wnFreeAndNil) ||
                key == WellKnownNameKey(TWellKnownName::wnRelease) ||
                key == WellKnownNameKey(TWellKnownName::wnDestroy))
                return false;
        }
    return true;
}

} // namespace

void TCodeParser::CheckFreeCall(TAbsBaseElement* E, TLoc Loc) {
    TParserContext& C = Context();
    if (C.InMinorCodeType(M::mtInInherited)) return;
    const int32_t Key = E->NameKey();
    const bool IsFree = Key == WellKnownNameKey(TWellKnownName::wnFree);
    const bool IsRelease = Key == WellKnownNameKey(TWellKnownName::wnRelease);
    if (!((E->IsExactlyStrucProcedure() && (IsFree || IsRelease)) || (IsRelease && !E->IsExactlyField())))
        return;
    if (IsRelease && ReleaseKeepsObject(E)) return;
    TAbsBaseElement* Last = C.LastFound();
    if (Last && IsObjectTypedVariable(Last)) {
        static_cast<TAbsPascalVariable*>(Last)->RegisterFreed();
        return;
    }
    if (TAbsBaseElement* WithObj = FWithStack->GetFirstClassObj()) {
        TKindSet Kind{TKindType::kfAlsoMemberAccess, TKindType::kfFreed, TKindType::kfRead};
        if (C.InIfMain()) Kind.Include(TKindType::kfInIfMain);
        if (C.InIfElse()) Kind.Include(TKindType::kfInIfElse);
        WithObj->AddRef(Loc, Kind, &C);
    }
}

bool TCodeParser::FieldZeroInitCondition(const TAbsBaseElement* E) const {
    const TParserContext& C = Context();
    const TAbsSubprog* S = C.CurrSubProg();
    return S && S->IsExactlyConstructor() && Compiler() != TCompilerVersion::BP7 && !C.InLoop() && E &&
           E->IsAnyVariableKind() && E->IsMember();
}

// The two loops of the default-value marks over the assigned element's earlier references in the
// current subprogram's code.
void TCodeParser::MarkZeroInit(TElementFlags Probable, TElementFlags Certain) {
    TParserContext& C = Context();
    TAbsBaseElement* E = C.LastAssigned();
    const TAbsSubprog* S = C.CurrSubProg();
    if (!E || !S || !E->IsAnyVariableKind() || !E->RefsOrNil()) return;
    const TRefList& Refs = *E->RefsOrNil();
    const TLoc Begins = S->CodeBeginsLoc();
    auto InSub = [&](const TRef& R) {
        return R.Loc.GetModule() == ModIndex() && Begins.IsDefined() && !(R.Loc < Begins);
    };
    const int32_t N = Refs.Count();
    for (int32_t I = 0; I + 1 < N; ++I)
        if (InSub(Refs[I]) && Refs[I].IsSet()) return;
    auto* V = static_cast<TAbsPascalVariable*>(E);
    V->SetZeroInit(Probable);
    for (int32_t I = 0; I + 1 < N; ++I)
        if (InSub(Refs[I]) && Refs[I].IsUnkParam()) {
            C.SetLastAssigned(nullptr);
            return;
        }
    V->SetZeroInit(Certain);
    C.SetLastAssigned(nullptr);
}

void TCodeParser::CheckFalseZeroInit() {
    TParserContext& C = Context();
    TAbsBaseElement* E = C.LastAssigned();
    if (!E || !RunQueries().ReportingCoversLocation(Location())) return;
    if (C.LastFound() != E || !FieldZeroInitCondition(E)) return;
    MarkZeroInit(TElementFlags::efProbably_ZeroInitField, TElementFlags::efZeroInitField);
}

void TCodeParser::CheckVariantZeroInit() {
    TParserContext& C = Context();
    TAbsBaseElement* E = C.LastAssigned();
    if (!E || !RunQueries().ReportingCoversLocation(Location())) return;
    const TToken Next0 = PeekToken();
    if (Next0 == T::toRightPar || Next0 == T::toRightBrack || Next0 == T::toComma) return;
    if (!E->IsExactlyField() || E->TypeKind() != TPascalKindOfType::ktVariant || !FieldZeroInitCondition(E))
        return;
    MarkZeroInit(TElementFlags::efProbably_ZeroInitField, TElementFlags::efZeroInitField);
}

void TCodeParser::CheckLiteralZeroInit() {
    TParserContext& C = Context();
    TAbsBaseElement* E = C.LastAssigned();
    if (!E || C.TypeOfStatement() != TStatement::tsAssignment) return;
    if (!RunQueries().ReportingCoversLocation(Location())) return;
    const TToken Next0 = PeekToken();
    if (Next0 == T::toRightPar || Next0 == T::toRightBrack || Next0 == T::toComma || C.InLoop()) return;
    const TToken Tok0 = Tok();
    const bool EmptyString = (Tok0 == T::toAnsiString || Tok0 == T::toUnicodeString) && TokText().empty();
    const TPascalKindOfType Kind = E->TypeKind();
    if (EmptyString && Compiler() >= TCompilerVersion::D2 && E->IsExactlyVariable() && E->IsLocal() &&
        (Kind == TPascalKindOfType::ktAnsiString || Kind == TPascalKindOfType::ktUnicodeString ||
         Kind == TPascalKindOfType::ktWideString)) {
        MarkZeroInit(TElementFlags::efProbably_ZeroInitString, TElementFlags::efZeroInitString);
        return;
    }
    const bool ZeroValue = EmptyString || (Tok0 == T::toFloat && TokText() == "0.0") ||
                           (Tok0 == T::toInteger && TokText() == "0");
    if (ZeroValue && E->IsExactlyField() && Kind != TPascalKindOfType::ktVariant && FieldZeroInitCondition(E))
        MarkZeroInit(TElementFlags::efProbably_ZeroInitField, TElementFlags::efZeroInitField);
}

// The seam kept for callers that resolve a single name outside a designator.
TAbsBaseElement* TCodeParser::ResolveName(int32_t NameKey, std::string_view Name, TIdKindFilter Filter,
                                          TLoc Loc, TModuleIndex ForceModule) {
    TParserContext& C = Context();
    TDesignator D;
    D.Filter = Filter;
    D.Qualifier = ForceModule;
    D.NameKey = NameKey >= 0 ? NameKey : InternName(LowerCase(Name));
    D.NameLoc = Loc;
    C.SetCurrSymbol(Name);
    return ResolveAndRecordName(D, false, 0, Filter);
}

} // namespace rux

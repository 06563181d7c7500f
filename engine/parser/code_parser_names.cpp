// PCodPars: name resolution. One name of a designator is looked up (in the with objects, the steering
// type, the scopes and the units, a unit-qualified name in its unit alone) and its occurrence recorded as
// a reference of the right kind: read, set, an argument of a known, an overloaded or an unknown routine,
// the target of an assignment; and the entries of the with stack that a designator opens or changes.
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
#include "engine/predefined/never_returning_routines.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/ascii_case.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/string_list.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using CK = TCodeKind;
using Tok = TToken;
using PIK = TPascalIdKind;
using MCT = TMinorCodeType;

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

bool OnlyTypes(TIdKindFilter Filter) {
    return Filter == TIdKindFilter{PIK::ikType};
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

} // namespace

TAbsTypedElement* OperandValueOf(TAbsBaseElement* E) {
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
    TParserContext& Ctx = Context();
    ModIndex = kNoModule;
    const std::string First = Ctx.CurrSymbol();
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
        if (Ctx.PeekNextTokenNoFill(&Name, 2 * N) != Tok::toSymbol) break;
        if (Ctx.PeekNextTokenNoFill2(2 * N + 1) != Tok::toDot) break;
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
        Ctx.PushMinorCodeType(MCT::mtInUnitRef);
        ModIndex = kPredefinedModule;
        Next(); // the name after the point
        return true;
    }
    Ctx.PushMinorCodeType(MCT::mtInUnitRef);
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
    TParserContext& Ctx = Context();
    Ctx.SetCurrSymbol(TokText());
    D.NameKey = TokKey() >= 0 ? TokKey() : InternName(LowerCase(TokText()));
    D.NameLoc = Location();
}

TAbsBaseElement* TCodeParser::ResolveAndRecordName(TDesignator& D, bool AssignTarget, int32_t NumGenericArgs,
                                                   TIdKindFilter Filter) {
    TParserContext& Ctx = Context();
    if (Ctx.CurrSymbol().empty()) return nullptr;
    // The name stays the context's current symbol until AfterIdentifierResolved below clears it.
    const std::string& Name = Ctx.CurrSymbol();
    const TLoc Loc = D.NameLoc.IsDefined() ? D.NameLoc : Location();
    Ctx.BeforeIdentifierResolved();
    const TIdKindFilter EffectiveFilter = D.AnyResolved ? TIdKindFilter{} : Filter;
    const bool FirstName = !D.AnyResolved && !D.AfterDot;
    if (FirstName) Ctx.PutLastFoundAside();

    TAbsElement* Found = nullptr;
    bool NameIsSelf = false;
    bool Lookup = !D.StopResolving;
    // After a point only the steering type knows the members; one whose kind is not known (declared in a
    // unit that was not found) knows none, and a name there is none of the names around.
    if (D.AfterDot && D.Qualifier == kNoModule &&
        (!Ctx.AnySteerType() || !Ctx.CurrSteerType() ||
         Ctx.CurrSteerType()->TypeKind() == TPascalKindOfType::ktUnknown))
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
        if (!Found && Ctx.PeekCallParamIndexStack() >= 0 && Ctx.NumCallParams() == 0 &&
            InArgumentOfUnknownCall()) {
            // An argument of a routine that the analysis cannot see may be a routine handed on as a value:
            // a name without arguments of its own there may stand for a routine with parameters.
            Ctx.SetAnyCallParamCount(true);
            Found = Finder().FindSymbol(Key, IsSelf, FWithStack.get(), Force, false,
                                        OnlyTypes(EffectiveFilter), D.AfterDot);
            Ctx.SetAnyCallParamCount(false);
        }
        if (!Found && Force != kNoModule && Force != kPredefinedModule) {
            // Unit.X that the unit does not declare: the unit's own name.
            const std::string UnitName = RunQueries().ModuleNameOfIndex(Force);
            const int32_t UnitKey = KeyOfName(AfterLastDot(UnitName));
            if (UnitKey >= 0)
                Found = Finder().FindSymbol(UnitKey, IsSelf, FWithStack.get(), -1, false, false);
        }
        if (IsSelf) Ctx.SetLastFoundWasSelf(true);
        NameIsSelf = IsSelf;
    }
    if (!Lookup && D.AfterDot && D.Qualifier == kNoModule && !D.StopResolving && Ctx.AnySteerType()) {
        // A type of a unit that was not found knows no members, but a helper declared for it in the
        // sources (record helper for TValue) knows its own: V.IsString calls the helper's method.
        if (const TPascalType* Steer = Ctx.CurrSteerType();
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

    TAbsSubprog* Callee = Ctx.PeekCallStack();
    const int32_t ArgIndex = Ctx.PeekCallParamIndexStack();
    const bool InArguments = Callee && ArgIndex >= 0;
    // A name that resolves to nothing leaves the argument's value unknown, also a member after a point
    // that its type does not show (L.Text with L of a class whose unit was not found is not L).
    if (!E && InArguments && Callee->IsOverloaded() && OverloadCalls().AnyItems() &&
        (Lookup || (D.AfterDot && !D.StopResolving)))
        AddNamedCallParam(nullptr, ArgIndex, nullptr, Name);

    FLastNameUnresolved = !E;
    FLastNameSignature = nullptr;
    FLastNameUncertain = E && E->IsSubprog() && !D.AfterDot && !WithObjectOf(E) && InWithOfUnknownType();
    if (Lookup && (!E || (E->PreDefined() && E->IsSubprog()))) NoteNeverReturningCall(D, Name);
    if (E) {
        RecordFoundName(D, E, AssignTarget, Name);
        Ctx.SetCurrModuleIndex(kNoModule);
    } else if (Lookup) {
        Ctx.CheckUnresolvedIdentifier(FWithStack.get());
        // Written inside with V do, V of a type not known: most likely V's member, as V.Name := W
        // writes V in part.
        if (!FUnknownWithVariables.empty() && !D.AnyResolved && !D.AfterDot &&
            (AssignTarget || (Ctx.InMinorCodeType(MCT::mtLeftSideOfAssignment) && !Ctx.InReadInTarget())))
            RefRegistrator().AddReadRef(Loc, FUnknownWithVariables.back(),
                                        TKindSet{TKindType::kfInAssignLeftSide, TKindType::kfMemberWritten},
                                        Ctx.LastFound(), FUnknownWithVariables.back()->Name());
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
        Ctx.PushMinorCodeType(MCT::mtInFreeAndNil);
    UpdateWithStack(E, Loc, D.AfterDot);
    // A procedural variable in code stands for the routine last assigned to it.
    if (E && Ctx.MajorCodeType() == TMajorCodeType::ctCode && E->IsProceduralTypeVariable()) {
        TAbsBaseElement* Routine = static_cast<TAbsPascalVariable*>(E)->LastSetAs();
        if (Routine) {
            Routine->AddRef(Loc, TKindSet{TKindType::kfRead}, &Ctx);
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
    } else if (E && Ctx.MajorCodeType() == TMajorCodeType::ctCode && E->IsAnyVariableKind() &&
               !E->IsExactlyPropertyInstance() && Tok() == Tok::toLeftPar) {
        // Any other variable called holds a routine of a type that the analysis does not know as one (a
        // method reference whose type is not known): what it calls is not known either. A property of a
        // generic instance (Event.Invoke) is typed by a type argument, whose routine type it then has.
        FLastNameUnresolved = true;
    }
    if (E) {
        FLastExprElement = E;
        FLastExprElementDepth = Ctx.CallStackCount();
    }
    // Self gives an instance of its class, or in a helper a value of the type helped.
    if (NameIsSelf && E && E->IsExactlyType() && static_cast<TPascalType*>(E)->IsHelper())
        NoteTrailingOperand(static_cast<TPascalType*>(E)->Helps());
    else
        NoteTrailingOperand(OperandValueOf(E));
    if (FirstName) Ctx.TakeBackLastFound();
    Ctx.AfterIdentifierResolved(E);
    D.AnyResolved = true;
    D.Result = E;
    D.Qualifier = kNoModule;
    return E;
}

// An argument of an overloaded call that ends in a dereferenced function result (F(X)^) passes what the
// result points to, as a dereferenced pointer variable does.
void TCodeParser::NoteDereferencedResult(TAbsSubprog* Sub) {
    if (!Sub || !Sub->IsAnyFunction() || !OverloadCalls().AnyItems()) return;
    if (PeekToken() != Tok::toRightPar && PeekToken() != Tok::toComma) return;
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
    using PKT = TPascalKindOfType;
    switch (Kind) {
    case PKT::ktClass:
    case PKT::ktClassRef:
    case PKT::ktClassUndefined:
    case PKT::ktInterface:
    case PKT::ktInterfaceUndefined:
    case PKT::ktDispInterface:
    case PKT::ktDispInterfaceUndefined:
    case PKT::ktPointer:
    case PKT::ktPAnsiChar:
    case PKT::ktPWideChar:
    case PKT::ktArrayDyn:
    case PKT::ktAnsiString:
    case PKT::ktUnicodeString:
    case PKT::ktWideString:
        return true;
    default:
        return false;
    }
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
    using PKT = TPascalKindOfType;
    const PKT Kind = E->TypeKind();
    if (Kind == PKT::ktAnsiString || Kind == PKT::ktUnicodeString || Kind == PKT::ktWideString)
        return Next == TToken::toCaret;
    if (Kind == PKT::ktArrayDyn && E->IsExactlyParameter() && !E->PasType()) return false;
    return OnlyLeadsTo(Kind, Next);
}

// A local static array given whole (Next ends the argument) for a value parameter of a pointer type.
bool PassedByAddress(const TAbsBaseElement* E, const TPascalParameter* Param, TToken Next) {
    using PKT = TPascalKindOfType;
    if (E->TypeKind() != PKT::ktArrayStat || !E->IsLocal() || E->IsExactlyParameter() ||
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
    using PKT = TPascalKindOfType;
    return Kind == PKT::ktClass || Kind == PKT::ktClassUndefined || Kind == PKT::ktInterface ||
           Kind == PKT::ktInterfaceUndefined || Kind == PKT::ktDispInterface || Kind == PKT::ktPointer;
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

bool OnlyLeadsTo(TPascalKindOfType Kind, TToken Next) {
    if (Next == TToken::toCaret) return true;
    return (Next == TToken::toDot || Next == TToken::toLeftBrack) && IsReferenceKind(Kind);
}

TToken TCodeParser::TokenAfterClosingPar() const {
    if (!StatementBuf()) return Tok::toNone;
    int depth = 1;
    for (int i = 0; i < TStatementBuf::kCapacity; ++i) {
        TToken t = Tok::toNone;
        StatementBuf()->PeekNextNoFill(t, i);
        if (t == Tok::toNone || t == Tok::toEndOfFile || t == Tok::toSemicolon) return Tok::toNone;
        if (t == Tok::toLeftPar) ++depth;
        if (t == Tok::toRightPar && --depth == 0) {
            StatementBuf()->PeekNextNoFill(t, i + 1);
            return t;
        }
    }
    return Tok::toNone;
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
    TParserContext& Ctx = Context();
    FLastNameWritten.assign(Name.data(), Name.size());
    FLastNameQualified = D.Qualifier != kNoModule;
    const TLoc Loc = D.NameLoc.IsDefined() ? D.NameLoc : Location();
    if (FReported) CheckAmbiguousUnitReference(E);
    TAbsBaseElement* WithObject = D.AfterDot ? nullptr : WithObjectOf(E);
    const bool Target =
        AssignTarget || (Ctx.InMinorCodeType(MCT::mtLeftSideOfAssignment) && !Ctx.InReadInTarget());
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
        if (Tok() != Tok::toDot) Ctx.SetLastAssigned(E);
        return;
    }
    if (WithObject) ReadWithObject(WithObject, Loc);
    TFoundName F{D, E, Name, Loc, Through, Head, Ctx.PeekCallStack(), Ctx.PeekCallParamIndexStack()};
    F.SetThrough = E->IsAnyVariableKind() && Head && OnlyLeadsToSetArgument(E, Tok());
    // Both steps answer only for an argument: most names are none.
    if (F.ArgIndex >= 0 && (RecordArgumentOfUnknownCall(F) || RecordArgumentBySignature(F))) return;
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
    TParserContext& Ctx = Context();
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
        if (Tok() != Tok::toDot) Ctx.SetLastAssigned(E);
    } else {
        RefRegistrator().AddParamRef(Loc, E, nullptr, Name, -1);
    }
}

bool TCodeParser::RecordArgumentOfUnknownCall(TFoundName& F) {
    TParserContext& Ctx = Context();
    TAbsBaseElement* E = F.E;
    const int32_t ArgIndex = F.ArgIndex;
    // An object, interface or pointer in a set or array constructor given to such a routine is handed to
    // it as well: the routine can keep it.
    const bool ArgOfUnknown =
        ArgIndex >= 0 &&
        (InArgumentOfUnknownCall() ||
         (InConstructorOfUnknownCall() && E->IsAnyVariableKind() && IsHandedReferenceKind(E->TypeKind())));
    if (ArgOfUnknown && E->IsSubprog() && !E->IsExactlyConstructor() && Tok() != Tok::toLeftPar) {
        // A routine named as an argument of a routine that the analysis cannot see, without arguments of
        // its own: it may be handed on as a value (Synchronize(Update)) rather than called.
        RefRegistrator().AddReadRef(F.Loc, E, TKindSet{TKindType::kfUnkParam} | F.Through, Ctx.LastFound(),
                                    F.Name);
        return true;
    }
    if (ArgOfUnknown && E->IsAnyVariableKind()) {
        RecordVariableForUnknownCall(F);
        return true;
    }
    if (!F.Callee && ArgIndex >= 0 && E->IsSubprog() && static_cast<TAbsSubprog*>(E)->NumParameters() > 0 &&
        Tok() != Tok::toLeftPar && !FUnknownCalls.empty() && FUnknownCalls.back() == Ctx.CallStackCount()) {
        // A routine with parameters named without arguments, handed to a routine that the analysis cannot
        // see: a method pointer passed by value, not a call.
        RefRegistrator().AddReadRef(F.Loc, E, TKindSet{TKindType::kfValParam} | F.Through, Ctx.LastFound(),
                                    F.Name);
        return true;
    }
    return false;
}

void TCodeParser::RecordVariableForUnknownCall(TFoundName& F) {
    TParserContext& Ctx = Context();
    TAbsBaseElement* E = F.E;
    const TLoc Loc = F.Loc;
    const std::string_view Name = F.Name;
    const int32_t ArgIndex = F.ArgIndex;
    TAbsSubprog* Callee = F.Callee;
    // An argument of a routine that the analysis cannot see: it may read or set what it gets. A variable
    // that only leads to the argument (a pointer dereferenced, an object, dynamic array or string of which
    // a member or an element is passed) is read.
    if (F.Head &&
        (OnlyLeadsToArgument(E, Tok()) || IsOperandAt(E->TypeKind(), Ctx.Prev2Token(), Tok(), Kw()))) {
        RefRegistrator().AddReadRef(Loc, E, F.Through, Ctx.LastFound(), Name);
        return;
    }
    if (F.Head && ArgIndex == 0 && Ctx.InReadInTarget() && Tok() == Tok::toRightPar) {
        // X(V).Name := W or X(V)[I] := W in the left side of an assignment, with X not found: most likely
        // a cast to a type of a unit that was not found. Through a reference (an object, a pointer) or a
        // dereference (X(V)^ := W) V is read; of another kind, V itself is written in part
        // (Int64Rec(Result).Lo := W), as V.Name := W writes a record of a type not known.
        const TToken After = PeekToken();
        if (After == Tok::toCaret || IsReferenceKind(E->TypeKind())) {
            RefRegistrator().AddReadRef(Loc, E, TKindSet{}, Ctx.LastFound(), Name);
            return;
        }
        if (After == Tok::toDot || After == Tok::toLeftBrack) {
            RefRegistrator().AddReadRef(Loc, E,
                                        TKindSet{TKindType::kfInAssignLeftSide, TKindType::kfMemberWritten},
                                        Ctx.LastFound(), Name);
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
    TParserContext& Ctx = Context();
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
        Tok() != Tok::toLeftBrack && Tok() != Tok::toDot) {
        RefRegistrator().AddParamRef(F.Loc, E, nullptr, F.Name, -1, F.Through);
        return true;
    }
    if (F.SetThrough && IsSetParamKind(*Kind)) {
        RefRegistrator().AddReadRef(F.Loc, E, F.Through, Ctx.LastFound(), F.Name);
        return true;
    }
    RefRegistrator().AddParamRefOfKind(F.Loc, E, *Kind, F.Name, F.Through);
    if (Tok() != Tok::toDot && (*Kind == TElementFlags::efVar_Param || *Kind == TElementFlags::efOut_Param))
        Ctx.SetLastAssigned(E);
    return true;
}

void TCodeParser::RecordUseOutsideArguments(TFoundName& F) {
    TParserContext& Ctx = Context();
    TAbsBaseElement* E = F.E;
    if (Ctx.InMinorDeclType(TMinorDeclType::dtPropWrite) && !E->IsSubprog())
        RefRegistrator().AddSetRef(F.Loc, E, TKindSet{}, F.Name);
    else
        RefRegistrator().AddReadRef(F.Loc, E, F.Through, Ctx.LastFound(), F.Name);
    // An object created as an argument is handed on, even to a routine that is not known, also when a
    // typecast stands around it (B.Add(IThing(TThing.Create))).
    if (FReported && E->IsExactlyConstructor() && F.ArgIndex < 0 &&
        !(Ctx.NumTypecasts() > 0 && Ctx.CallStackCount() > 0))
        CheckObjectCreation(E, F.Loc);
    if (Ctx.MajorCodeType() == TMajorCodeType::ctCode) CheckFreeCall(E, F.Loc);
}

void TCodeParser::RecordArgumentOfOverloadedCall(TFoundName& F) {
    TParserContext& Ctx = Context();
    TAbsBaseElement* E = F.E;
    TAbsSubprog* Callee = F.Callee;
    const int32_t ArgIndex = F.ArgIndex;
    // The overload is not known yet: the argument is recorded and gets a parameter reference whose kind
    // the resolution fixes.
    TAbsSubprog* Caller = Ctx.CurrSubProg();
    if (!OverloadCalls().ExistsCall(Callee, Caller)) OverloadCalls().Add(Callee, Caller);
    if (OverloadCalls().Top() && OverloadCalls().Top()->CalledSub() != Callee) {
        // The call of this callee is further down: arguments belong to the innermost call only.
    } else {
        AddNamedCallParam(E, ArgIndex, Ctx.LastFound(), F.Name);
        if (E->IsExactlyProperty()) {
            auto* P = static_cast<TPascalProperty*>(E);
            TAbsBaseElement* Accessor = P->ReadObj() ? P->ReadObj() : P->WriteObj();
            if (Accessor) AddNamedCallParam(Accessor, ArgIndex, Ctx.LastFound(), Accessor->Name());
        }
    }
    if (F.SetThrough && Tok() == Tok::toCaret) {
        // A pointer dereferenced for the argument is read, whichever overload takes it (Finalize(Data^)).
        if (TOverloadCall* Call = OverloadCalls().Top();
            Call && Call->CalledSub() == Callee && ArgIndex < static_cast<int32_t>(Call->Params().size())) {
            TOverloadCallParam& A = *Call->Params()[static_cast<std::size_t>(ArgIndex)];
            if (A.RefObj() == E && A.RefIndex() == E->NumRefs()) A.SetRefIndex(-1);
        }
        RefRegistrator().AddReadRef(F.Loc, E, F.Through, Ctx.LastFound(), F.Name);
    } else if (E->IsAnyVariableKind() && F.Head &&
               IsOperandAt(E->TypeKind(), Ctx.Prev2Token(), Tok(), Kw())) {
        RefRegistrator().AddReadRef(F.Loc, E, F.Through, Ctx.LastFound(), F.Name);
    } else {
        RefRegistrator().AddParamRef(F.Loc, E, nullptr, F.Name, ArgIndex, F.Through);
        if (TOverloadCall* Call = OverloadCalls().Top();
            Call && Call->CalledSub() == Callee && ArgIndex < static_cast<int32_t>(Call->Params().size())) {
            TOverloadCallParam& A = *Call->Params()[static_cast<std::size_t>(ArgIndex)];
            A.SetWholeLocalArray(F.Head && A.Objs().size() == 1 && A.RefObj() == E && !A.AfterAt() &&
                                 E->IsAnyVariableKind() && E->TypeKind() == TPascalKindOfType::ktArrayStat &&
                                 E->IsLocal() && !E->IsExactlyParameter() &&
                                 (Tok() == Tok::toComma || Tok() == Tok::toRightPar));
        }
    }
}

void TCodeParser::RecordArgumentOfKnownCall(TFoundName& F) {
    TParserContext& Ctx = Context();
    TAbsBaseElement* E = F.E;
    TAbsSubprog* Callee = F.Callee;
    const int32_t ArgIndex = F.ArgIndex;
    const TLoc Loc = F.Loc;
    TPascalParameter* Param = ArgIndex < Callee->NumParameters() ? Callee->GetParam(ArgIndex) : nullptr;
    if (Param && F.SetThrough && IsSetParamKind(Param->ParamType())) {
        RefRegistrator().AddReadRef(Loc, E, F.Through, Ctx.LastFound(), F.Name);
        return;
    }
    if (Param && E->IsAnyVariableKind() && F.Head && PassedByAddress(E, Param, Tok())) {
        // A local array given whole for a pointer parameter is passed by its address, as with @: the
        // routine may fill it.
        RefRegistrator().AddReadRef(Loc, E, TKindSet{TKindType::kfAfterAt, TKindType::kfSafeRead} | F.Through,
                                    Ctx.LastFound(), F.Name);
        return;
    }
    if (E->IsAnyVariableKind() && F.Head && (Tok() == Tok::toRightPar || Tok() == Tok::toComma) &&
        IsIntrinsicRoutineVar(Callee, TIntrinsicRoutine::irAddr)) {
        // Addr(X) is @X: the variable's address, through which it may be filled.
        RefRegistrator().AddReadRef(Loc, E, TKindSet{TKindType::kfAfterAt, TKindType::kfSafeRead},
                                    Ctx.LastFound(), F.Name);
        return;
    }
    if (E->IsAnyFunction() && Tok() != Tok::toLeftPar && !F.D.AfterDot) {
        // A function named without arguments for a parameter whose type is a type parameter of the
        // callee's class is handed on as a value when the instance's type argument is procedural
        // (Getters.Add(GetValue) on a TList<TGetter>), called otherwise.
        if (const TPascalType* Arg = TypeArgumentFor(Callee, Param);
            Arg && Arg->TypeKind() == TPascalKindOfType::ktProcedure) {
            RefRegistrator().AddReadRef(Loc, E, TKindSet{TKindType::kfValParam} | F.Through, Ctx.LastFound(),
                                        F.Name);
            return;
        }
    }
    RefRegistrator().AddParamRef(Loc, E, Param, F.Name, Param ? ArgIndex : -1, F.Through);
    if (Param && Tok() != Tok::toDot && IsSetParamKind(Param->ParamType())) Ctx.SetLastAssigned(E);
}

void TCodeParser::RecordAssignTarget(TAbsBaseElement* E, TAbsBaseElement* WithObject, std::string_view Name,
                                     TLoc Loc, TKindSet Through) {
    TParserContext& Ctx = Context();
    // The statement buffer knows identifiers only; a reserved word used as member name (R.Type := 1) is
    // the target when := follows it.
    const bool IsTarget = (StatementBuf() && StatementBuf()->LastSymbolIsAssigned()) ||
                          (Tok() == Tok::toAssignment && IsReservedWord(Name));
    // Obj[I] := X writes through the default property of a class, P[I] := X through a pointer: the object
    // or the pointer itself is only read.
    if (!IsTarget || ((E->IsClass() || IsPointerKind(E->TypeKind())) && Tok() == Tok::toLeftBrack))
        RefRegistrator().AddReadRef(Loc, E, Through, Ctx.LastFound(), Name);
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
            if (WithObject->IsAnyVariableKind())
                WithObject->AddRef(WithLoc, TKindSet{TKindType::kfSet}, &Ctx);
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
    return ArgIndex < static_cast<int32_t>(Kinds.size()) ? &Kinds[static_cast<std::size_t>(ArgIndex)]
                                                         : nullptr;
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

void TCodeParser::NoteNeverReturningCall(const TDesignator& D, std::string_view Name) {
    TParserContext& Ctx = Context();
    if (!FReported || !FStructures || Ctx.MajorCodeType() != TMajorCodeType::ctCode || D.AfterDot ||
        D.AnyResolved || D.Qualifier != kNoModule || !FindNeverReturningRoutine(Name))
        return;
    // An argument, an address or a routine value is no call; a call in an anonymous method ends that
    // method, not the routine that holds it.
    if ((Ctx.PeekCallStack() && Ctx.PeekCallParamIndexStack() >= 0) || Ctx.InMinorCodeType(MCT::mtAfterAt) ||
        Ctx.InAnonymousCode())
        return;
    const bool statementEnd =
        Tok() == Tok::toSemicolon || Tok() == Tok::toLeftPar ||
        (Tok() == Tok::toSymbol && (Kw() == CK::sEnd || Kw() == CK::sElse || Kw() == CK::sExcept ||
                                    Kw() == CK::sFinally || Kw() == CK::sUntil));
    if (!statementEnd || InWithOfUnseenType()) return;
    // In a method of a class with an ancestor that the analysis does not see, the name may be a member
    // inherited from it.
    int steps = 0;
    for (const TAbsTypedElement* T = OwnClassOfMethod(); T && steps < kMaxLinkChain; T = T->Owner(), ++steps)
        if (T->IsExactlyType() && !T->HasSource()) return;
    FStructures->NeverReturningCalls.AddLocation(D.NameLoc.IsDefined() ? D.NameLoc : Location());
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
    TParserContext& Ctx = Context();
    bool Typecasted = false;
    TAbsTypedElement* TypecastType = Ctx.CurrTypecast();
    // A name in the arguments of a call in the header (with TWriter.Create(Obj.Stream) do) is not the
    // with object.
    if (Ctx.PeekCallParamIndexStack() >= 0) return;
    const int32_t Id = Ctx.NumPendingWith();
    // A name read while the entry is set aside (in an index inside a call's arguments) leaves it be.
    if (FWithStack->IsSetAside(Id, FMultiWithID)) return;
    const int32_t Index = FWithStack->Exists(Id, FMultiWithID);
    // A member named after a cast that has closed (with TFoo(X).Canvas do) replaces the object cast.
    const bool Replaces = Index >= 0 && (!FWithStack->PeekTypecasted(Index) || (AfterDot && !TypecastType));
    if (!Ctx.UpdateWithStackNeeded(E, Typecasted, TypecastType)) {
        if (!Ctx.InMinorCodeType(MCT::mtWithHeader) || Ctx.InMinorCodeType(MCT::mtRightSideOfAssignment))
            return;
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
    if (Index >= 0 && E->IsExactlyType() && Ctx.InMinorCodeType(MCT::mtAs)) {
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
    if (!Target || !Context().InMinorCodeType(MCT::mtWithHeader)) return;
    const int32_t Index = FWithStack->Exists(Context().NumPendingWith(), FMultiWithID);
    if (Index < 0 || FWithStack->PeekTypecasted(Index)) return;
    const TAbsTypedElement* Pointer = FWithStack->PeekType(Index);
    if (Pointer && Pointer->BaseType() == Target)
        FWithStack->PokeItem(Index, FWithStack->PeekItem(Index), Target, false);
}

// The seam kept for callers that resolve a single name outside a designator.
TAbsBaseElement* TCodeParser::ResolveName(int32_t NameKey, std::string_view Name, TIdKindFilter Filter,
                                          TLoc Loc, TModuleIndex ForceModule) {
    TParserContext& Ctx = Context();
    TDesignator D;
    D.Filter = Filter;
    D.Qualifier = ForceModule;
    D.NameKey = NameKey >= 0 ? NameKey : InternName(LowerCase(Name));
    D.NameLoc = Loc;
    Ctx.SetCurrSymbol(Name);
    return ResolveAndRecordName(D, false, 0, Filter);
}

} // namespace rux

// PCodPars: expressions and designators. The expression reader, the designator reader (a name with its
// points, indexes, calls, dereferences and generic arguments) and anonymous methods;
// each name is resolved and recorded by code_parser_names.cpp, a call's argument list is read by
// code_parser_calls.cpp. Also the checks made while expressions are read (literal strings and numbers,
// comparisons with True or False, object creation, Free calls, fields set to their default value in a
// constructor).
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

using CK = TCodeKind;
using Tok = TToken;
using PIK = TPascalIdKind;
using MCT = TMinorCodeType;

// The item that the default property gives of an instance of a list or dictionary of the run-time library
// whose unit was not found, named after a use that made a placeholder of it (class(TObjectList<TItem>)):
// the instance has no members of its own. Nil for any other type.
TPascalType* PlaceholderCollectionItemType(const TPascalType* Ty) {
    if (!Ty || !Ty->GenericArgs() || Ty->HasMembers() || Ty->DefaultProperty()) return nullptr;
    const std::string& Name = Ty->Name();
    return CollectionItemType(std::string_view(Name).substr(0, Name.find('<')), *Ty->GenericArgs());
}

std::size_t CodePointCount(std::string_view S) {
    std::size_t N = 0;
    for (char Ch : S)
        if ((static_cast<unsigned char>(Ch) & 0xC0) != 0x80) ++N;
    return N;
}

// The name filters that the designator uses for the name before a colon, before := and
// before ^ (they only matter for the type-only lookup, which none of them asks).
const TIdKindFilter kColonFilter{PIK::ikFunc,
                                 PIK::ikClassFunc,
                                 PIK::ikDispInterfaceFunc,
                                 PIK::ikInterfaceFunc,
                                 PIK::ikLabel,
                                 PIK::ikParam,
                                 PIK::ikVar,
                                 PIK::ikClassField,
                                 PIK::ikRecordField,
                                 PIK::ikClassProp,
                                 PIK::ikDispInterfaceProp,
                                 PIK::ikInterfaceProp};
const TIdKindFilter kAssignFilter{PIK::ikConst,      PIK::ikParam,       PIK::ikVar,
                                  PIK::ikClassField, PIK::ikRecordField, PIK::ikClassProp};
const TIdKindFilter kCaretFilter{PIK::ikFunc, PIK::ikProc,       PIK::ikParam,
                                 PIK::ikVar,  PIK::ikClassField, PIK::ikRecordField};

} // namespace

// ---------------------------------------------------------------- designators

TAbsBaseElement* TCodeParser::ParseDesignator(TIdKindFilter Filter, TPascalType* SteerType,
                                              TAbsBaseElement* Obj, int32_t ArgIndex,
                                              TAbsSubprog* CalledSub) {
    const TCodeNestingGuard Guard(FCodeNesting);
    TParserContext& Ctx = Context();
    TDesignator D;
    D.Filter = Filter;
    D.SteerType = SteerType;
    D.Obj = Obj;
    D.ArgIndex = ArgIndex;
    D.CalledSub = CalledSub;
    FDesignatorAssigned = false;
    if (SteerType && SteerType->IsExactlyType()) Ctx.PushSteer(SteerType, TPurpose::puNone);
    Ctx.SetCurrModuleIndex(kNoModule);
    // A name right after the point behind a call or a bracket (F(X).Name, A[I].Name) is a member of what
    // stands before the point, never a name of the scope.
    D.AfterDot = Ctx.PrevToken() == Tok::toDot;
    TakeDesignatorName(D);
    D.PropertyClause = Ctx.InMinorDeclType(TMinorDeclType::dtPropRead) ||
                       Ctx.InMinorDeclType(TMinorDeclType::dtPropWrite) ||
                       Ctx.InMinorDeclType(TMinorDeclType::dtPropStored);
    Next();
    if (Tok() == Tok::toDot) {
        TModuleIndex Qualifier = kNoModule;
        if (DetectUnitQualifier(D.NameKey, Qualifier)) {
            D.Qualifier = Qualifier;
            ++FUnitQualifiedNames;
            if (Tok() == Tok::toSymbol) TakeDesignatorName(D);
            if (Tok() != Tok::toEndOfFile) Next();
        }
    }
    for (;;) {
        const TToken Tok0 = Tok();
        const TPascalType* CastBefore = D.ClosedCast;
        D.ClosedCast = nullptr;
        std::optional<TAbsBaseElement*> Ends;
        switch (Tok0) {
        case Tok::toSymbol:
            Ends = DesignatorName(D);
            break;
        case Tok::toDot:
            Ends = DesignatorDot(D);
            break;
        case Tok::toLeftBrack:
            DesignatorIndex(D);
            continue;
        case Tok::toDoubleDot:
            return DesignatorRange(D);
        case Tok::toColon: {
            const bool Target = Filter.Contains(PIK::ikConst) || Filter.Contains(PIK::ikRecordField);
            if (!Ctx.CurrSymbol().empty()) ResolveAndRecordName(D, Target, 0, kColonFilter);
            return D.Result;
        }
        case Tok::toLeftPar:
            Ends = DesignatorParenthesis(D, CastBefore);
            break;
        case Tok::toAssignment:
            if (FPendingInlineVar) FSymbolIsAssigned = true;
            if (D.AfterDot ? D.Result != nullptr : !D.AnyResolved && FWithStack->Count() > 0)
                NoteOnClickAssigned(D.AfterDot ? D.Result : FWithStack->PeekTopItem());
            if (!Ctx.CurrSymbol().empty()) {
                if (!ResolveAndRecordName(D, true, 0, kAssignFilter) && D.UnknownTypeHead)
                    MarkMemberOfUnknownTypeWritten(D.UnknownTypeHead);
            }
            FDesignatorAssigned = true;
            FStatementAssigns = true;
            ParseExpression(0, nullptr, nullptr, -1);
            return D.Result;
        case Tok::toCaret:
            DesignatorDereference(D);
            continue;
        case Tok::toLeftChevron:
            Ends = DesignatorTypeArguments(D);
            break;
        default:
            // The end of the text, a number, ";", "]", "=", ",", ")" and anything else end it.
            return FinishDesignator(D);
        }
        if (Ends) return *Ends;
    }
}

void TCodeParser::NoteOnClickAssigned(TAbsBaseElement* Receiver) {
    TParserContext& Ctx = Context();
    if (!Receiver || !SameTextAscii(Ctx.CurrSymbol(), "OnClick") || SameTextAscii(PeekText(), "nil")) return;
    // Button1.OnClick := Handler gives the control of the form its handler in code as its form file would;
    // nil takes one away. The field counts in the unit that declares it, the form's own unit. Inside
    // with Button1 do, OnClick is the button's: a button and a menu item, the controls that are asked
    // about their handler, have one.
    TAbsBaseElement* const Field = Receiver->IsExactlyFieldInstance()
                                       ? static_cast<TPascalFieldInstance*>(Receiver)->StrucField()
                                       : Receiver;
    if (!Field || !Field->IsExactlyField() || Field->ModuleIndex() != ModIndex()) return;
    static_cast<TPascalField*>(Field)->SetOnClickAssigned(true);
}

TAbsBaseElement* TCodeParser::FinishDesignator(TDesignator& D) {
    if (!Context().CurrSymbol().empty()) ResolveAndRecordName(D, false, 0, D.Filter);
    return D.Result;
}

void TCodeParser::DesignatorArgumentGoesOn(const TDesignator& D) {
    // The expression inside an index or a cast is no argument of the call around; where the designator
    // goes on after it (TRec(X).Name, A[I].Name), what follows is the argument again. After an operator
    // (PChar(P) + N) the rest is left unrecorded, as the value is the cast's.
    const TToken Next0 = Tok();
    const bool GoesOn =
        Next0 == Tok::toDot || Next0 == Tok::toLeftBrack ||
        (Next0 == Tok::toCaret && (PeekToken() == Tok::toDot || PeekToken() == Tok::toLeftBrack));
    if (D.ArgIndex >= 0 && GoesOn) Context().PokeCallParamIndexStack(D.ArgIndex);
}

std::optional<TAbsBaseElement*> TCodeParser::DesignatorName(TDesignator& D) {
    TParserContext& Ctx = Context();
    const bool AfterDot = Ctx.PrevToken() == Tok::toDot;
    const TCodeKind Kw = Ctx.CurrKeyword();
    if (Kw != CK::sNone && !(AfterDot && Compiler() >= TCompilerVersion::D8NET)) {
        if (!D.AnyResolved || !Ctx.CurrSymbol().empty()) FinishDesignator(D);
        // The type that steered the last name steers nothing after the keyword (then, and ...), except
        // the object of a with header before do.
        if (Kw != CK::sDo) Ctx.PopSteer();
        return D.Result;
    }
    if (!AfterDot && (!D.AnyResolved || D.PropertyClause)) {
        const TCodeKind Dir = DirectiveKindOf(TokText());
        const bool Counts =
            Dir != CK::sNone && !(D.PropertyClause && (Dir == CK::sDynamic || Dir == CK::sContains));
        if (Counts && PeekToken() != Tok::toDot) return FinishDesignator(D);
    }
    if (!Ctx.CurrSymbol().empty()) {
        // Two names in a row in a statement or an operand (Foo X): the second one stands for the first as
        // long as nothing was resolved yet. After a point, at the "at" of raise E at Address, and where a
        // name of some kinds is looked for (a type and the word after it, an exported routine and its
        // directive), the first one ends the designator.
        if (AfterDot || D.AnyResolved || Ctx.MajorCodeType() != TMajorCodeType::ctCode || !D.Filter.Empty() ||
            SameTextAscii(TokText(), "at"))
            return FinishDesignator(D);
    }
    D.AfterDot = AfterDot;
    TakeDesignatorName(D);
    Next();
    return {};
}

std::optional<TAbsBaseElement*> TCodeParser::DesignatorDot(TDesignator& D) {
    TParserContext& Ctx = Context();
    TAbsBaseElement* Receiver = nullptr;
    if (Ctx.CurrSymbol().empty()) {
        // F<T>.Member: the type arguments were read after the name.
        if (Ctx.PrevToken() == Tok::toRightChevron) {
            D.Result = ResolveCallWithoutArguments(D.Result);
            MarkResultUsed(D.Result);
        }
    } else {
        if (SameTextAscii(Ctx.CurrSymbol(), "System")) Ctx.SetCurrModuleIndex(-2);
        TAbsBaseElement* E = ResolveCallWithoutArguments(ResolveAndRecordName(D, false, 0, D.Filter));
        FDotReceiverType = E && E->IsAnyVariableKind() ? E->PasType() : nullptr;
        if (E && E->IsAnyVariableKind() && E->TypeKind() == TPascalKindOfType::ktUnknown)
            D.UnknownTypeHead = E;
        Receiver = E;
        if (E) {
            E->SetHasDotMember(true);
            if (E->IsAnyFunction()) {
                auto* F = static_cast<TPascalFunction*>(E);
                F->SetCalledAsFunc(true);
                Ctx.PushSteer(F->ResultType(), TPurpose::puFuncCalled);
            }
        } else if (Ctx.CurrModuleIndex() == kNoModule) {
            D.StopResolving = true;
        }
    }
    Next();
    D.AfterDot = true;
    if (Tok() != Tok::toSymbol) return D.Result;
    if (Receiver) NoteSubItemsAdded(Receiver);
    return {};
}

void TCodeParser::NoteSubItemsAdded(TAbsBaseElement* Receiver) {
    const std::string_view member = TokText();
    if (!(member.size() == 3 && SameTextAscii(member, "Add")) &&
        !(member.size() == 6 && SameTextAscii(member, "Insert")))
        return;
    if (PeekToken() != Tok::toLeftPar) return;
    // MenuItem1.Add(Item) and MenuItem1.Insert(0, Item) give the menu item of the form items of its own in
    // code: it opens a submenu as a menu item with items in the form file does. Only a menu item is asked
    // about it, for which both methods add items.
    TAbsBaseElement* const Field = Receiver->IsExactlyFieldInstance()
                                       ? static_cast<TPascalFieldInstance*>(Receiver)->StrucField()
                                       : Receiver;
    if (!Field || !Field->IsExactlyField() || Field->ModuleIndex() != ModIndex()) return;
    static_cast<TPascalField*>(Field)->SetSubItemsAdded(true);
}

void TCodeParser::DesignatorIndex(TDesignator& D) {
    TParserContext& Ctx = Context();
    // L.Items[I] of such a list is L[I].
    const TAbsBaseElement* ItemsOf =
        D.AfterDot && D.UnknownTypeHead && SameTextAscii(Ctx.CurrSymbol(), "Items") ? D.UnknownTypeHead
                                                                                    : nullptr;
    TAbsBaseElement* E = !Ctx.CurrSymbol().empty() ? ResolveAndRecordName(D, false, 0, D.Filter) : D.Result;
    // with L.Items[0] do: the array property named steers the header as L[0] steers it through the
    // default one.
    const TPascalProperty* Named =
        E && !E->PasType() && Ctx.InMinorCodeType(MCT::mtWithHeader)
            ? (E->IsExactlyPropertyInstance() ? static_cast<TPascalPropertyInstance*>(E)->Prop()
               : E->IsExactlyProperty()       ? static_cast<TPascalProperty*>(E)
                                              : nullptr)
            : nullptr;
    const auto ItemsIt = !E && ItemsOf ? FUnseenCollectionItems.find(ItemsOf) : FUnseenCollectionItems.end();
    if (Named && Named->SteeringType()) {
        Ctx.PushSteer(Named->SteeringType(), TPurpose::puNone);
    } else if (ItemsIt != FUnseenCollectionItems.end()) {
        Ctx.PushSteer(ItemsIt->second, TPurpose::puNone);
    } else if (E) {
        if (E->IsAnyVariableKind() && !E->IsArray()) {
            if (E->PasType() && E->PasType()->DefaultProperty())
                Ctx.PushSteer(E->PasType()->DefaultProperty()->SteeringType(), TPurpose::puNone);
            else if (TPascalType* Item = PlaceholderCollectionItemType(E->PasType()))
                Ctx.PushSteer(Item, TPurpose::puNone);
            else if (const auto It = FUnseenCollectionItems.find(E); It != FUnseenCollectionItems.end())
                Ctx.PushSteer(It->second, TPurpose::puNone);
        } else if (E->IsExactlyType()) {
            auto* Ty = static_cast<TPascalType*>(E);
            if (Ty->DefaultProperty()) Ctx.PushSteer(Ty->DefaultProperty()->SteeringType(), TPurpose::puNone);
        }
    }
    // with Tags[I] do: the element of the array (or of the array a pointer points to) is the with object,
    // not a name of the index.
    TPascalType* Element = nullptr;
    if (E && Ctx.InMinorCodeType(MCT::mtWithHeader) && Ctx.PeekCallParamIndexStack() < 0) {
        TPascalType* Indexed = E->PasType() ? E->PasType()->BaseType() : OwnElementType(E);
        if (E->IsArray())
            Element = Indexed;
        else if (E->IsPointerVar() && Indexed && Indexed->IsArray())
            Element = Indexed->BaseType();
    }
    const int32_t WithAt = Element ? FWithStack->Exists(Ctx.NumPendingWith(), FMultiWithID) : -1;
    TAbsBaseElement* WithItem = WithAt >= 0 ? FWithStack->PeekItem(WithAt) : nullptr;
    // with L.Items[J] do: the with object is the item the array property gives, of the property's type.
    // The index is read before the with statement opens: the entry the header is making names none of its
    // names, and none of them takes the entry's place.
    TPascalType* PropertyItem = Named && Ctx.PeekCallParamIndexStack() < 0 ? Named->SteeringType() : nullptr;
    {
        const TWithEntryAside Aside(*FWithStack, PropertyItem != nullptr, Ctx.NumPendingWith(), FMultiWithID);
        const TReadInTarget Index(Ctx);
        ParseExpression(2, D.CalledSub, E, -1);
    }
    if (WithAt >= 0 && WithItem == E) FWithStack->PokeItem(WithAt, WithItem, Element, false);
    // Inside a cast (with TSub(L.Items[J]) do) the entry is the type cast to.
    if (PropertyItem && !Ctx.CurrTypecast()) {
        const int32_t At = FWithStack->Exists(Ctx.NumPendingWith(), FMultiWithID);
        if (At < 0)
            FWithStack->Push(E, PropertyItem, Ctx.NumPendingWith(), FMultiWithID, false, Location());
        else if (!FWithStack->PeekTypecasted(At))
            FWithStack->PokeItem(At, E, PropertyItem, false);
    }
    if (Tok() == Tok::toRightBrack) Next();
    DesignatorArgumentGoesOn(D);
}

TAbsBaseElement* TCodeParser::DesignatorRange(TDesignator& D) {
    ClearPending();
    TAbsBaseElement* Low = FinishDesignator(D);
    Next();
    if (Tok() == Tok::toSymbol && !IsFixedKw()) {
        TAbsBaseElement* High = ParseDesignator(D.Filter, D.SteerType, D.Obj, D.ArgIndex, D.CalledSub);
        FDesignatorRangeLow = Low;
        return High;
    }
    return D.Result;
}

std::optional<TAbsBaseElement*> TCodeParser::DesignatorParenthesis(TDesignator& D,
                                                                   const TPascalType* CastBefore) {
    TParserContext& Ctx = Context();
    if (PeekToken() == Tok::toRightPar) {
        Next();
        Next();
        return {};
    }
    if (CastBefore && Ctx.CurrSymbol().empty() && CallsThroughCast(CastBefore)) {
        // TKeyEvent(Items[I])(Sender, Key, Shift): the arguments go to a routine that the analysis does not
        // know, passed as the type's parameter list says where it has one.
        FLastNameUnresolved = !CastBefore->HasRoutineSignature();
        FLastNameUncertain = false;
        FLastNameSignature = CastBefore->HasRoutineSignature() ? CastBefore : nullptr;
        ParseCallTail(nullptr);
        return {};
    }
    TAbsBaseElement* E = !Ctx.CurrSymbol().empty() ? ResolveAndRecordName(D, false, 0, D.Filter) : D.Result;
    if (!E || !E->IsExactlyType()) return D.Result;
    auto* Ty = static_cast<TPascalType*>(E);
    if (Ctx.InAttribute()) {
        // An attribute with arguments calls the attribute class's constructor.
        if (TPascalConstructor* Ctor = Ty->GetConstructor(Ctx.NumCallParams())) {
            RefRegistrator().AddReadRef(Location(), Ctor, TKindSet{}, Ctx.LastFound(), Ctor->Name());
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
    TParserContext& Ctx = Context();
    // T(X): the name alone is the operand, which the cast takes as a whole.
    Ctx.StartTypecast(Ty, PeekToken(0) == Tok::toSymbol && PeekToken(1) == Tok::toRightPar);
    // A cast variable passed for a var or out parameter is that argument (Delphi takes a cast of a
    // variable as a var argument), and so may be one passed to a routine that the analysis cannot see.
    const bool ArgOfUnknown = D.ArgIndex >= 0 && InArgumentOfUnknownCall();
    const TAbsSubprog* Callee = Ctx.PeekCallStack();
    const bool VarArg = D.ArgIndex >= 0 && Callee && D.ArgIndex < Callee->NumParameters() &&
                        Callee->GetParam(D.ArgIndex) && Callee->GetParam(D.ArgIndex)->AnyVarOrOut();
    // P(X)^ := V and the like write what X leads to: X is read.
    const bool LeadsThrough = OnlyLeadsTo(Ty->TypeKind(), TokenAfterClosingPar());
    const bool ReadThrough = Ctx.InMinorCodeType(MCT::mtLeftSideOfAssignment) && LeadsThrough;
    if (ReadThrough) Ctx.EnterCastReadThrough();
    // Given for a var parameter, PRec(P)^ and TObj(P).Field are what P leads to: P is read. (PPointer(@P)^
    // leads back to P itself.)
    const bool Passed = ArgOfUnknown || (VarArg && (!LeadsThrough || PeekToken() == Tok::toAt));
    ParseExpression(1, D.CalledSub, Ty, Passed ? D.ArgIndex : -1);
    if (ReadThrough) Ctx.LeaveCastReadThrough();
    Ctx.StopTypecast();
    if (Tok() == Tok::toRightPar) D.ClosedCast = Ty;
    if (D.ArgIndex >= 0 && Callee && Callee->IsOverloaded()) NoteDereferencedCastArgument(Ty, D.ArgIndex);
    if (Tok() == Tok::toRightPar || Tok() == Tok::toComma) Next();
    if (D.ClosedCast) NoteTrailingOperand(Ty);
    DesignatorArgumentGoesOn(D);
    D.AfterDot = false;
}

void TCodeParser::DesignatorDereference(TDesignator& D) {
    TParserContext& Ctx = Context();
    if (!Ctx.CurrSymbol().empty()) {
        TAbsBaseElement* E = ResolveAndRecordName(D, false, 0, kCaretFilter);
        if (E && E->IsTyped() && E->PasType() && E->PasType()->BaseType()) {
            Ctx.PushSteer(E->PasType()->BaseType(), TPurpose::puNone);
            DerefWithEntry(E->PasType()->BaseType());
        }
    } else if (Ctx.CurrSteerType() && Ctx.CurrSteerType()->BaseType()) {
        Ctx.ChangeCurrSteerType(Ctx.CurrSteerType()->BaseType());
        DerefWithEntry(Ctx.CurrSteerType());
    }
    ReadUnknownArgHead(D);
    Next();
}

std::optional<TAbsBaseElement*> TCodeParser::DesignatorTypeArguments(TDesignator& D) {
    TParserContext& Ctx = Context();
    int NumGeneric = 0;
    if (!Ctx.PossibleGenericsUse(NumGeneric, false) || NumGeneric <= 0) return FinishDesignator(D);
    TAbsBaseElement* E = nullptr;
    if (!Ctx.CurrSymbol().empty()) {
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
    if (Tok() == Tok::toLeftChevron) Next();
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
    TParserContext& Ctx = Context();
    Ctx.PokeCallParamIndexStack(ArgIndex);
    Ctx.PushMinorCodeType(MCT::mtInExpression);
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
        if (Tok0 == Tok::toEndOfFile) SyntaxError(kSyntaxErrorExpressionToken);
        if (Tok0 == Tok::toSymbol) {
            const TCodeKind Kw = Ctx.PrevToken() == Tok::toDot ? CK::sNone : Ctx.CurrKeyword();
            bool Ends = false;
            bool Handled = true;
            switch (Kw) {
            case CK::sAnd:
            case CK::sAs:
            case CK::sDiv:
            case CK::sFile:
            case CK::sIn:
            case CK::sInherited:
            case CK::sIs:
            case CK::sMod:
            case CK::sNot:
            case CK::sOr:
            case CK::sShl:
            case CK::sShr:
            case CK::sXor:
                Next();
                if (Kw == CK::sInherited) FAfterInherited = NameFollowsInherited();
                break;
            case CK::sDo:
                FMultiWithID = 0;
                [[fallthrough]];
            case CK::sDownTo:
            case CK::sOf:
            case CK::sThen:
            case CK::sTo:
                Ends = true;
                break;
            case CK::sElse:
            case CK::sEnd:
            case CK::sExcept:
            case CK::sFinalization:
            case CK::sFinally:
            case CK::sUntil:
                if (Kind == 0) {
                    Ends = true;
                } else {
                    if (Compiler() <= TCompilerVersion::D1) SyntaxError(kSyntaxErrorEarlyExpressionEnd);
                    if (Kw == CK::sEnd)
                        Ends = true;
                    else
                        Handled = false; // read as a name
                }
                break;
            case CK::sFunction:
            case CK::sProcedure:
                if (Compiler() < TCompilerVersion::D2009Win)
                    SyntaxError(Kw == CK::sFunction ? kSyntaxErrorAnonymousFunctionExpression
                                                    : kSyntaxErrorAnonymousProcedureExpression);
                ParseAnonymousMethod(Kw == CK::sFunction);
                break;
            case CK::sNil:
                if (OverloadCalls().AnyItems())
                    AddLiteralCallParam(Tok::toSymbol, Ctx.PeekCallParamIndexStack());
                Next();
                break;
            case CK::sTry:
                ParseTryStatement();
                break;
            default:
                Handled = false;
                break;
            }
            if (Ends) break;
            if (Handled) continue;
            // Other keywords and names: a designator.
            if (FReported && Ctx.TypeOfStatement() == TStatement::tsAssignment && Ctx.LastAssigned() &&
                Ctx.LastAssigned()->IsExactlyField()) {
                if (TokKey() >= 0 && TokKey() == WellKnownNameKey(TWellKnownName::wnFalse))
                    CheckFalseZeroInit();
                if (SameTextAscii(TokText(), "Unassigned")) CheckVariantZeroInit();
            }
            const bool AfterAt = Ctx.InMinorCodeType(MCT::mtAfterAt);
            TAbsBaseElement* E =
                ParseDesignator(TIdKindFilter{}, nullptr, nullptr, Ctx.PeekCallParamIndexStack(), CalledSub);
            Ctx.PopMinorCodeType(MCT::mtAfterAt);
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
        case Tok::toAnsiString:
        case Tok::toUnicodeString:
            NoteCodeLiteral();
            // A literal inside a set or array constructor is not the argument: the "]" of the constructor is.
            if (OverloadCalls().AnyItems() && Brackets == 0)
                AddLiteralCallParam(Tok0, Ctx.PeekCallParamIndexStack());
            ExtendTrailingOperand(Ctx.PrevToken() == Tok::toPlus);
            Next();
            continue;
        case Tok::toInteger:
            ExtendTrailingOperand(Ctx.PrevToken() == Tok::toPlus || Ctx.PrevToken() == Tok::toMinus ||
                                  Ctx.PrevToken() == Tok::toMultiply);
            [[fallthrough]];
        case Tok::toFloat:
            NoteCodeLiteral();
            // A literal inside a set or array constructor is not the argument: the "]" of the constructor is.
            if (OverloadCalls().AnyItems() && Brackets == 0)
                AddLiteralCallParam(Tok0, Ctx.PeekCallParamIndexStack());
            Next();
            continue;
        case Tok::toEquals:
            CheckBoolCompare();
            Next();
            continue;
        case Tok::toDoubleDot:
        case Tok::toDot:
        case Tok::toDiv:
        case Tok::toMultiply:
        case Tok::toPlus:
        case Tok::toMinus:
        case Tok::toLeftChevron:
        case Tok::toRightChevron:
        case Tok::toColon:
        case Tok::toBackslash:
            Next();
            continue;
        case Tok::toLeftPar:
            if (WasAfterName) {
                ParseCallTail(nullptr);
                AfterName = true;
                continue;
            }
            ++Parens;
            Next();
            continue;
        case Tok::toRightPar:
            if (Parens == 0 && Brackets == 0 && Kind != 2) {
                Ctx.PopMinorCodeType(MCT::mtInFreeAndNil);
                goto Done;
            }
            if (Parens > 0) --Parens;
            Next();
            AfterName = true;
            continue;
        case Tok::toLeftBrack:
            if (WasAfterName) {
                ParseExpression(2, CalledSub, Obj, -1);
                if (Tok() == Tok::toRightBrack) Next();
                AfterName = true;
                continue;
            }
            ++Brackets;
            FConstructorBrackets.push_back(Ctx.CallStackCount());
            Next();
            continue;
        case Tok::toRightBrack:
            if (OverloadCalls().AnyItems() && Brackets == 1)
                AddLiteralCallParam(Tok::toRightBrack, Ctx.PeekCallParamIndexStack());
            if (Parens == 0 && Brackets == 0 && Kind != 1) goto Done;
            if (Brackets > 0) {
                --Brackets;
                if (FConstructorBrackets.size() > ConstructorsBefore) FConstructorBrackets.pop_back();
            }
            Next();
            AfterName = true;
            continue;
        case Tok::toAssignment:
        case Tok::toSemicolon:
            TypeInlineVariable();
            goto Done;
        case Tok::toCaret:
            if (Ctx.CurrSteerType() && Ctx.CurrSteerType()->BaseType())
                Ctx.ChangeCurrSteerType(Ctx.CurrSteerType()->BaseType());
            Next();
            AfterName = true;
            continue;
        case Tok::toComma:
            if (Kind == 0 && Ctx.InMinorCodeType(MCT::mtWithHeader)) {
                if (FMultiWithID < 255) ++FMultiWithID;
                FWithHeaderObjects = FMultiWithID;
                if (FMultiWithID == 2 && FReported && FStructures)
                    FStructures->MultiWithVariables.AddLocation(Location());
            }
            if (Kind == 1 && Parens == 0 && Brackets == 0) goto Done;
            Next();
            continue;
        case Tok::toAt:
            Ctx.PushMinorCodeType(MCT::mtAfterAt);
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorExpressionToken);
        }
    }
Done:
    FConstructorBrackets.resize(ConstructorsBefore);
    Ctx.PopMinorCodeType(MCT::mtInExpression);
}

void TCodeParser::TypeInlineVariable() {
    TPascalVariable* V = FPendingInlineVar;
    TAbsBaseElement* E = FLastExprElement;
    if (!V || !E) return;
    TParserContext& Ctx = Context();
    if (E->IsExactlyConstructor()) {
        auto* Owner = E->Owner();
        if (!FPendingInlineVarTyped && !V->PasType() && Owner && Owner->IsExactlyType())
            V->SetPasType(static_cast<TPascalType*>(Owner));
        // A constructor inside the arguments of a call (var X := F(TFoo.Create)) creates an argument.
        TKindSet Created;
        if (FLastExprElementDepth <= Ctx.CallStackCount()) Created.Include(TKindType::kfCreated);
        if (V->NumRefs() == 1) {
            TRef R = V->LastRef();
            R.Kind |= Created;
            R.Tag2 = E;
            V->SetLastRef(R);
        } else if (V->NumRefs() == 0) {
            V->AddRef(Location(), TKindSet{TKindType::kfSet} | Created, &Ctx);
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
    if (Tok0 == Tok::toAnsiString || Tok0 == Tok::toUnicodeString) {
        if (CodePointCount(TokText()) > 1 && RunQueries().ReportingCoversLocation(Loc))
            FStructures->CodeLitStrings.AddLocation(std::string(TokText()), Loc);
    } else if (Tok0 == Tok::toInteger) {
        if (TokText() != "0" && RunQueries().ReportingCoversLocation(Loc))
            FStructures->CodeLitNumbers.AddLocation(std::string(TokText()), Loc);
    }
}

void TCodeParser::CheckBoolCompare() {
    if (!FReported || !FStructures) return;
    if (Tok() == Tok::toEquals && Context().NextIsTrueFalse())
        FStructures->BoolCompare.AddLocation(Location());
}

TPascalType* TCodeParser::TrailingOperandType() const {
    TAbsTypedElement* Value = TrailingOperand();
    if (!Value) return nullptr;
    if (Value->IsExactlyType()) return static_cast<TPascalType*>(Value);
    return Value->PasType();
}

// ---------------------------------------------------------------- anonymous methods

void TCodeParser::ParseAnonymousMethod(bool IsFunction) {
    const TCodeNestingGuard Guard(FCodeNesting);
    TParserContext& Ctx = Context();
    Ctx.PushMinorCodeType(MCT::mtInAnonymous);
    Ctx.EnterAnonymousCode();
    Ctx.StartSkipRecording();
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
    const int32_t ArgIndex = Ctx.PeekCallParamIndexStack();
    const bool Argument = Call && ArgIndex >= 0 && Call->CalledSub() == Ctx.PeekCallStack() &&
                          static_cast<int32_t>(Call->Params().size()) <= ArgIndex;
    const TLoc Start = Location();
    TAnonymousMethodHeading Heading;
    Heading.IsFunction = IsFunction;
    auto End = [&] {
        FPendingExit = OuterExit;
        FPendingRaise = OuterRaise;
        Ctx.StopSkipRecording();
        Ctx.PopMinorCodeType(MCT::mtInAnonymous);
        Ctx.LeaveAnonymousCode();
        if (Argument && OverloadCalls().Count() > CallIndex && OverloadCalls().At(CallIndex) == Call)
            NoteAnonymousMethodArgument(*Call, ArgIndex, Start, std::move(Heading));
    };
    Next();
    for (;;) {
        const TToken Tok0 = Tok();
        if (Tok0 == Tok::toEndOfFile) SyntaxError(kSyntaxErrorAnonymousHeadingAtEnd);
        if (IsFixedKw()) {
            switch (Ctx.CurrKeyword()) {
            case CK::sBegin: {
                const TMajorCodeType Major = Ctx.MajorCodeType();
                ParseBeginBlock();
                Ctx.SetMajorCodeType(Major);
                continue;
            }
            default:
                if (ParseLocalDeclarationSection(TLocalBlock::lbAnonymousMethod)) continue;
                break;
            }
            if (Ctx.CurrKeyword() == CK::sLocal || Ctx.CurrKeyword() == CK::sLibrary) {
                // directive words that are reserved words as well
            } else {
                End();
                return;
            }
        }
        if (Tok0 == Tok::toSymbol) {
            const TCodeKind Dir = DirectiveKindOf(TokText());
            if (Dir == CK::sNone && Ctx.CurrKeyword() != CK::sLibrary) {
                End();
                return;
            }
            if (Dir == CK::sLocal && Ctx.CurrScope() == TElementFlags::efInterfaced_Scope)
                SyntaxError(kSyntaxErrorInterfacedLocalRoutine);
            Next();
            if (Dir == CK::sDeprecated &&
                (Tok() == Tok::toAnsiString || Tok() == Tok::toUnicodeString || IsName()))
                Next();
            continue;
        }
        switch (Tok0) {
        case Tok::toColon:
            if (!IsFunction) SyntaxError(kSyntaxErrorAnonymousProcedureResult);
            ParseResultType(nullptr);
            continue;
        case Tok::toLeftPar: {
            const TRoutineSignatureCollector Collect(*this, Argument ? &Heading.ParamKinds : nullptr,
                                                     Argument ? &Heading.ParamTypes : nullptr);
            ParseParameterBlock(nullptr, false);
            continue;
        }
        case Tok::toLeftBrack:
            ParseAttribute();
            continue;
        case Tok::toRightBrack:
        case Tok::toRightChevron:
            Next();
            continue;
        case Tok::toEquals:
        case Tok::toSemicolon:
        case Tok::toComma:
        case Tok::toRightPar:
            End();
            return;
        default:
            SyntaxError(kSyntaxErrorAnonymousHeadingToken);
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
    if (Tok() == Tok::toComma || Tok() == Tok::toRightPar) P.SetAnonymousMethod(std::move(Heading));
}

// ---------------------------------------------------------------- checks

void TCodeParser::CheckObjectCreation(TAbsBaseElement* Constructor, TLoc Loc) {
    TParserContext& Ctx = Context();
    if (!FStructures) return;
    TAbsBaseElement* Last = Ctx.LastFound();
    TAbsSubprog* Current = Ctx.CurrSubProg();
    if (!Ctx.InMinorCodeType(MCT::mtRaise) && !Ctx.InMinorCodeType(MCT::mtWithHeader) &&
        !Ctx.InMinorCodeType(MCT::mtInInherited) && !Ctx.InMinorCodeType(MCT::mtRightSideOfAssignment) &&
        Ctx.MajorCodeType() == TMajorCodeType::ctCode && Last) {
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
                Bad = Ctx.TypeOfStatement() != TStatement::tsAssignment;
            }
            if (Bad) FStructures->BadObjCreate.AddLocation(Loc);
        }
    }
    if (Last && Last->IsExactlyType() && static_cast<TPascalType*>(Last)->AbstractClass() &&
        Ctx.Prev2Token() != Tok::toRightChevron &&
        !(Current && Current->ClassMethod() && Ctx.LastFoundWasSelf())) {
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
    TParserContext& Ctx = Context();
    if (Ctx.InMinorCodeType(MCT::mtInInherited)) return;
    const int32_t Key = E->NameKey();
    const bool IsFree = Key == WellKnownNameKey(TWellKnownName::wnFree);
    const bool IsRelease = Key == WellKnownNameKey(TWellKnownName::wnRelease);
    if (!((E->IsExactlyStrucProcedure() && (IsFree || IsRelease)) || (IsRelease && !E->IsExactlyField())))
        return;
    if (IsRelease && ReleaseKeepsObject(E)) return;
    TAbsBaseElement* Last = Ctx.LastFound();
    if (Last && IsObjectTypedVariable(Last)) {
        static_cast<TAbsPascalVariable*>(Last)->RegisterFreed();
        return;
    }
    if (TAbsBaseElement* WithObj = FWithStack->GetFirstClassObj()) {
        TKindSet Kind{TKindType::kfAlsoMemberAccess, TKindType::kfFreed, TKindType::kfRead};
        if (Ctx.InIfMain()) Kind.Include(TKindType::kfInIfMain);
        if (Ctx.InIfElse()) Kind.Include(TKindType::kfInIfElse);
        WithObj->AddRef(Loc, Kind, &Ctx);
    }
}

bool TCodeParser::FieldZeroInitCondition(const TAbsBaseElement* E) const {
    const TParserContext& Ctx = Context();
    const TAbsSubprog* S = Ctx.CurrSubProg();
    return S && S->IsExactlyConstructor() && Compiler() != TCompilerVersion::BP7 && !Ctx.InLoop() && E &&
           E->IsAnyVariableKind() && E->IsMember();
}

// The two loops of the default-value marks over the assigned element's earlier references in the
// current subprogram's code.
void TCodeParser::MarkZeroInit(TElementFlags Probable, TElementFlags Certain) {
    TParserContext& Ctx = Context();
    TAbsBaseElement* E = Ctx.LastAssigned();
    const TAbsSubprog* S = Ctx.CurrSubProg();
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
            Ctx.SetLastAssigned(nullptr);
            return;
        }
    V->SetZeroInit(Certain);
    Ctx.SetLastAssigned(nullptr);
}

void TCodeParser::CheckFalseZeroInit() {
    TParserContext& Ctx = Context();
    TAbsBaseElement* E = Ctx.LastAssigned();
    if (!E || !RunQueries().ReportingCoversLocation(Location())) return;
    if (Ctx.LastFound() != E || !FieldZeroInitCondition(E)) return;
    MarkZeroInit(TElementFlags::efProbably_ZeroInitField, TElementFlags::efZeroInitField);
}

void TCodeParser::CheckVariantZeroInit() {
    TParserContext& Ctx = Context();
    TAbsBaseElement* E = Ctx.LastAssigned();
    if (!E || !RunQueries().ReportingCoversLocation(Location())) return;
    const TToken Next0 = PeekToken();
    if (Next0 == Tok::toRightPar || Next0 == Tok::toRightBrack || Next0 == Tok::toComma) return;
    if (!E->IsExactlyField() || E->TypeKind() != TPascalKindOfType::ktVariant || !FieldZeroInitCondition(E))
        return;
    MarkZeroInit(TElementFlags::efProbably_ZeroInitField, TElementFlags::efZeroInitField);
}

void TCodeParser::CheckLiteralZeroInit() {
    TParserContext& Ctx = Context();
    TAbsBaseElement* E = Ctx.LastAssigned();
    if (!E || Ctx.TypeOfStatement() != TStatement::tsAssignment) return;
    if (!RunQueries().ReportingCoversLocation(Location())) return;
    const TToken Next0 = PeekToken();
    if (Next0 == Tok::toRightPar || Next0 == Tok::toRightBrack || Next0 == Tok::toComma || Ctx.InLoop())
        return;
    const TToken Tok0 = Tok();
    const bool EmptyString = (Tok0 == Tok::toAnsiString || Tok0 == Tok::toUnicodeString) && TokText().empty();
    const TPascalKindOfType Kind = E->TypeKind();
    if (EmptyString && Compiler() >= TCompilerVersion::D2 && E->IsExactlyVariable() && E->IsLocal() &&
        (Kind == TPascalKindOfType::ktAnsiString || Kind == TPascalKindOfType::ktUnicodeString ||
         Kind == TPascalKindOfType::ktWideString)) {
        MarkZeroInit(TElementFlags::efProbably_ZeroInitString, TElementFlags::efZeroInitString);
        return;
    }
    const bool ZeroValue = EmptyString || (Tok0 == Tok::toFloat && TokText() == "0.0") ||
                           (Tok0 == Tok::toInteger && TokText() == "0");
    if (ZeroValue && E->IsExactlyField() && Kind != TPascalKindOfType::ktVariant && FieldZeroInitCondition(E))
        MarkZeroInit(TElementFlags::efProbably_ZeroInitField, TElementFlags::efZeroInitField);
}

} // namespace rux

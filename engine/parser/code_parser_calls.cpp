// PCodPars: the call tail, call tracking and overload resolution. The argument list after a routine's
// name is read here (ParseCallTail). A call of an overloaded subprogram names only the
// overload set; while the arguments are read, what can be told about each (a literal of some type, or an
// identifier with its element) is recorded on the call's record, the matching overload is chosen when
// the call ends, and what depended on the choice is fixed: the call graph, the reference to the called
// subprogram, the spelling check of its name, and the parameter kind of the arguments' references.
#include <algorithm>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/references/reference_kind.h"
#include "engine/model/services/predefined_queries.h"
#include "engine/model/structures/code_structures.h"
#include "engine/parser/ambiguous_unit_refs.h"
#include "engine/parser/class_queries.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/overload_call.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/type_kind_rules.h"
#include "engine/parser/with_stack.h"
#include "engine/predefined/intrinsic_routines.h"

namespace rux {

namespace {

using Tok = TToken;
using PKT = TPascalKindOfType;
using OPDT = TOverloadParamDataType;
using CK = TCodeKind;
using MCT = TMinorCodeType;

bool IsVarLikeParam(const TPascalParameter* P) {
    switch (P->ParamType()) {
    case TElementFlags::efVar_Param:
    case TElementFlags::efUntypedVar_Param:
    case TElementFlags::efOut_Param:
    case TElementFlags::efUntypedOut_Param:
        return true;
    default:
        return false;
    }
}

bool IsVarLikeKind(TElementFlags Kind) {
    return Kind == TElementFlags::efVar_Param || Kind == TElementFlags::efUntypedVar_Param ||
           Kind == TElementFlags::efOut_Param || Kind == TElementFlags::efUntypedOut_Param;
}

// The kind of a parameter's type as a routine heading must match it: a class or an interface declared
// ahead as the one declared; a subrange, a simple type and a type not found tell nothing.
PKT HeadingParamKind(const TPascalType* Typ) {
    const PKT K = CompletedKind(Typ ? Typ->PasTypeKind() : PKT::ktUnknown);
    return K == PKT::ktSimple || K == PKT::ktSubRange ? PKT::ktUnknown : K;
}

// An anonymous method is taken by a parameter of a type not known, or of a reference to a routine whose
// heading does not plainly differ from its own: by the number of parameters, a var or out parameter
// against one passed by value, a parameter of another kind, a function against a procedure. A plain
// procedural type or a method pointer takes none.
bool AnonymousMethodFits(const TPascalParameter* P, const TAnonymousMethodHeading& H) {
    const TPascalType* Typ = P->PasType();
    const PKT PK = Typ ? Typ->PasTypeKind() : P->TypeKind();
    if (PK == PKT::ktUnknown) return true;
    if (PK != PKT::ktProcedure) return false;
    if (!Typ || !Typ->HasRoutineSignature()) return true;
    if (!Typ->RoutineIsReference()) return false;
    if (H.IsFunction != Typ->RoutineIsFunction()) return false;
    const auto& Kinds = Typ->RoutineParamKinds();
    const auto& Types = Typ->RoutineParamTypes();
    if (Kinds.size() != H.ParamKinds.size()) return false;
    for (std::size_t I = 0; I < Kinds.size(); ++I) {
        if (IsVarLikeKind(Kinds[I]) != IsVarLikeKind(H.ParamKinds[I])) return false;
        const PKT Want = I < Types.size() ? HeadingParamKind(Types[I]) : PKT::ktUnknown;
        const PKT Given = I < H.ParamTypes.size() ? HeadingParamKind(H.ParamTypes[I]) : PKT::ktUnknown;
        if (Want != PKT::ktUnknown && Given != PKT::ktUnknown && Want != Given) return false;
    }
    return true;
}

bool IsCharOrStringKind(PKT K) {
    switch (K) {
    case PKT::ktAnsiChar:
    case PKT::ktWideChar:
    case PKT::ktPAnsiChar:
    case PKT::ktPWideChar:
    case PKT::ktAnsiString:
    case PKT::ktShortString:
    case PKT::ktUnicodeString:
    case PKT::ktWideString:
        return true;
    default:
        return false;
    }
}

// The type an argument element stands for: a function's result type, else its own type.
const TPascalType* ArgumentType(const TAbsElement* O) {
    if (!O || !O->IsAbsBaseElementType()) return nullptr;
    if (O->IsAnyFunction()) return static_cast<const TPascalFunction*>(O)->ResultType();
    return static_cast<const TAbsBaseElement*>(O)->PasType();
}

// A routine handed to a procedural or method-pointer parameter is passed as a value, whatever a function
// among them returns.
// (A constructor named last stands for the object it makes.)
bool IsRoutineValue(const TAbsElement* O) {
    return O && O->IsSubprog() && !O->IsExactlyConstructor() && !O->IsExactlyDestructor();
}

bool RoutineForProcedural(const TAbsElement* O, PKT ParamKind) {
    return IsRoutineValue(O) && ParamKind == PKT::ktProcedure;
}

// A parameter of a plain procedural type or a method pointer with as many parameters as the routine
// named as the argument: it takes the routine as it stands, where a reference to a routine takes it
// by conversion.
bool TakesRoutineAsItStands(const TPascalParameter* P, const TAbsElement* O) {
    const TPascalType* Typ = P->PasType();
    if (!IsRoutineValue(O) || !Typ || Typ->PasTypeKind() != PKT::ktProcedure || !Typ->HasRoutineSignature() ||
        Typ->RoutineIsReference())
        return false;
    const auto* Sub = static_cast<const TAbsSubprog*>(O);
    return Sub->NumParameters() == static_cast<int32_t>(Typ->RoutineParamKinds().size()) &&
           Sub->IsAnyFunction() == Typ->RoutineIsFunction();
}

// Two procedural types are one where an alias names the other (TCallback = Events.TCallback).
bool SameRoutineType(const TPascalType* A, const TPascalType* B) {
    return A && B && A->BottomType() && A->BottomType() == B->BottomType();
}

// A value of a procedural function type (a variable of it, a cast to it) given where no routine is taken
// is called there: it passes its result. O itself otherwise, and where the result's type is not known.
const TAbsBaseElement* ValueCalledFor(const TAbsBaseElement* O, PKT ParamKind) {
    if (!O || ParamKind == PKT::ktProcedure || ParamKind == PKT::ktUnknown || O->IsSubprog()) return O;
    const TAbsElement* Typ = O->IsExactlyType() ? O : ArgumentType(O);
    if (!Typ || !Typ->IsExactlyType() || Typ->TypeKind() != PKT::ktProcedure) return O;
    const TPascalType* R = static_cast<const TPascalType*>(Typ)->RoutineResultType();
    return R && R->PasTypeKind() != PKT::ktUnknown ? R : O;
}

PKT ArgumentKind(const TAbsElement* O) {
    if (!O) return PKT::ktUnknown;
    // A procedure has no value but itself.
    if (IsRoutineValue(O) && !O->IsAnyFunction()) return PKT::ktProcedure;
    if (O->IsAnyFunction()) {
        // A result of a fixed kind without a type of its own (a predefined routine's string) has that kind.
        const auto* F = static_cast<const TPascalFunction*>(O);
        return F->ResultType() ? F->ResultType()->PasTypeKind() : F->ResultVar()->PasTypeKind();
    }
    return O->TypeKind();
}

// What argument A passes when O stands for it: a class named as a value (Register(TMyTree)) is a
// reference to the class, but a cast to a class (Add(TMyTree(X))) is an object of it.
PKT ArgumentKind(const TOverloadCallParam& A, const TAbsElement* O) {
    if (O && A.ClassNamed() && O == A.ValueObj()) return PKT::ktClassRef;
    return ArgumentKind(O);
}

// An untyped Pointer parameter takes an object or a class reference as well as any pointer.
bool UntypedPointerTakes(const TPascalParameter* P, PKT ArgKind) {
    return (ArgKind == PKT::ktClass || ArgKind == PKT::ktClassRef) && P->PasType() &&
           P->PasType() == PredefinedQueries().PredefinedTypeOfKind(PKT::ktPointer);
}

// The resolution cannot tell what the argument is: a name that is not found, an expression it does not
// record, a value whose type is not known.
bool ArgumentUnknown(const TOverloadCallParam& A) {
    if (A.ParamDataType() == OPDT::tpUnknown) return true;
    return A.ParamDataType() == OPDT::tpIdentifier && ArgumentKind(A.ValueObj()) == PKT::ktUnknown;
}

// Steps from the class of an object argument up to the class of parameter P; kNotAnAncestor or
// kUnknownAncestry when P takes no class or the argument is none.
int ClassArgumentDistance(const TPascalParameter* P, const TAbsElement* O) {
    if (!P || !O || IsRoutineValue(O) || P->TypeKind() != PKT::ktClass || ArgumentKind(O) != PKT::ktClass)
        return kUnknownAncestry;
    const TPascalType* PT = P->PasType();
    const TPascalType* AT = ArgumentType(O);
    if (!PT || !AT || !PT->IsExactlyType() || !AT->IsExactlyType()) return kUnknownAncestry;
    return AncestorDistance(AT, PT);
}

// P is of a type parameter of the routine S or, where Own is false, of its class (Item: T): any argument
// fits it.
bool ParamOfTypeParameter(const TAbsSubprog* S, const TPascalParameter* P, bool Own = false) {
    const TPascalType* T = P ? P->PasType() : nullptr;
    if (!T) return false;
    auto TypeParamOf = [T](const TAbsBaseElement* E) {
        const TTypeList* Params = E ? E->GenericParams() : nullptr;
        return Params && std::find(Params->begin(), Params->end(), T) != Params->end();
    };
    return TypeParamOf(S) || (!Own && TypeParamOf(S->Owner()));
}

// A parameter whose type is not known: a type of a unit not found, not a type parameter of the routine
// or of its class (which any argument fits and an overload of a stated type wins over).
bool ParamTypeUnknown(const TAbsSubprog* S, const TPascalParameter* P) {
    if (!P) return false;
    const TPascalType* T = P->PasType();
    if ((T ? T->PasTypeKind() : P->TypeKind()) != PKT::ktUnknown) return false;
    return !T || !ParamOfTypeParameter(S, P);
}

// The argument reference RefIndex of E as one given to a parameter of ParamKind (P, which may be nil).
void SetArgumentRefKind(TElementFlags ParamKind, TPascalParameter* P, TAbsBaseElement* E, int32_t RefIndex) {
    if (!E || RefIndex < 0 || RefIndex >= E->NumRefs()) return;
    TRefList& Refs = E->Refs();
    TRef R = Refs[RefIndex];
    R.Kind.Exclude(TKindType::kfUnkParam);
    R.Kind.Include(KindOfParamFlag(static_cast<int>(ParamKind)));
    R.Kind = NormalizeParamKinds(R.Kind);
    R.Tag3 = P;
    Refs.SetLocation(RefIndex, R);
}

TPascalParameter* ParamAt(const TAbsSubprog* S, int32_t I) {
    return I < S->NumParameters() ? S->GetParam(I) : nullptr;
}

// Whether what argument A is can be given to parameter P of candidate S; notes on P an exact type match
// (Flag3) and an integer of the same size (Flag2), which rank the candidates left.
bool ArgumentPossibleFor(const TAbsSubprog* S, TPascalParameter* P, const TOverloadCallParam& A) {
    P->SetFlag2(false);
    P->SetFlag3(false);
    if (A.ParamDataType() == OPDT::tpUnknown) return true;
    // A constant or a string given to a parameter of a type parameter (Find<Integer>(V, 5)).
    if (!IsVarLikeParam(P) && A.ParamDataType() != OPDT::tpBrackets && ParamOfTypeParameter(S, P, true))
        return true;
    if (IsVarLikeParam(P) && A.ParamDataType() != OPDT::tpIdentifier) return false;
    const PKT PK = P->TypeKind();
    switch (A.ParamDataType()) {
    case OPDT::tpIdentifier: {
        // A function called in the argument gives a procedural parameter its result.
        const bool GivesResult = A.Called() && PK == PKT::ktProcedure;
        const TAbsBaseElement* O = GivesResult ? A.CalledValueObj() : ValueCalledFor(A.ValueObj(), PK);
        if (!GivesResult && TakesRoutineAsItStands(P, O)) P->SetFlag3(true);
        if (!O || (GivesResult ? !O->IsAnyFunction() : RoutineForProcedural(O, PK) || !O->IsTyped()))
            return true;
        const PKT OK = ArgumentKind(A, O);
        if ((!KindsAssignable(PK, OK) && !KindsAssignable(OK, PK) && P->PasType() && PK != PKT::ktUnknown &&
             OK != PKT::ktUnknown && !UntypedPointerTakes(P, OK)) ||
            // An object of a class whose whole line of ancestors is known, none of them the parameter's
            // class.
            ClassArgumentDistance(P, O) == kNotAnAncestor) {
            return false;
        } else if (P->PasType() &&
                   (P->PasType() == ArgumentType(O) ||
                    (PK == PKT::ktProcedure && SameRoutineType(P->PasType(), ArgumentType(O))))) {
            P->SetFlag3(true);
        } else if ((HasInt64Type(P) && HasInt64Type(O)) || (HasInt32Type(P) && HasInt32Type(O)) ||
                   (HasInt16Type(P) && HasInt16Type(O)) || (HasInt8Type(P) && HasInt8Type(O))) {
            P->SetFlag2(true);
        }
        return true;
    }
    case OPDT::tpInteger:
        return ValueFitsIntegerKind(P, A.IntValue());
    case OPDT::tpFloat:
        return HasFloatType(P);
    case OPDT::tpAnsiString:
    case OPDT::tpUnicodeString:
        return IsCharOrStringKind(PK);
    case OPDT::tpBrackets:
        // A set or array constructor goes to an open array (array of T, array of const), a set or a
        // dynamic array, and may go to a parameter whose type is not known.
        return PK == PKT::ktArrayDyn || PK == PKT::ktSet ||
               (P->ParamType() != TElementFlags::efUntypedConst_Param && ParamTypeUnknown(S, P));
    case OPDT::tpAnonymousMethod:
        return AnonymousMethodFits(P, A.AnonymousHeading());
    default:
        return true;
    }
}

// First filter: the candidates each of whose parameters can take what its argument is.
void KeepPossibleOverloads(const std::vector<TAbsSubprog*>& Candidates, const TOverloadCallParams& Args,
                           std::vector<TAbsSubprog*>& Left) {
    const int32_t NumRecorded = static_cast<int32_t>(Args.size());
    Left.clear();
    for (TAbsSubprog* S : Candidates) {
        // Every candidate can take this many arguments (or none can): the name found first joined them
        // only where it can.
        bool Keep = true;
        for (int32_t I = 0; I < NumRecorded && I < S->NumParameters() && Keep; ++I)
            Keep = ArgumentPossibleFor(S, S->GetParam(I), *Args[static_cast<std::size_t>(I)]);
        if (Keep) Left.push_back(S);
    }
}

// Second filter: integers that the parameter's kind cannot hold, identifiers of another type that its
// kind cannot take.
void DropUnfitArguments(const TOverloadCallParams& Args, std::vector<TAbsSubprog*>& Left,
                        std::vector<TAbsSubprog*>& Next) {
    const int32_t NumRecorded = static_cast<int32_t>(Args.size());
    for (int32_t I = 0; I < NumRecorded && Left.size() > 1; ++I) {
        const TOverloadCallParam& A = *Args[static_cast<std::size_t>(I)];
        Next.clear();
        for (TAbsSubprog* S : Left) {
            TPascalParameter* P = ParamAt(S, I);
            bool Keep = true;
            if (P && P->PasType()) {
                if (A.ParamDataType() == OPDT::tpInteger) {
                    Keep = !ExceedsKindBounds(P->PasType()->PasTypeKind(), A.IntValue());
                } else if (A.ParamDataType() == OPDT::tpIdentifier && A.ValueObj()) {
                    const PKT PK = P->PasType()->PasTypeKind();
                    const bool GivesResult = A.Called() && PK == PKT::ktProcedure;
                    const TAbsBaseElement* O =
                        GivesResult ? A.CalledValueObj() : ValueCalledFor(A.ValueObj(), PK);
                    // A parameter of a type not known may take anything, and an argument of a kind not
                    // known may go to any parameter.
                    const PKT OK = ArgumentKind(A, O);
                    Keep = ParamTypeUnknown(S, P) || ParamOfTypeParameter(S, P, true) ||
                           OK == PKT::ktUnknown || P->PasType() == ArgumentType(O) ||
                           (!GivesResult && RoutineForProcedural(O, PK)) || KindsAssignable(PK, OK) ||
                           UntypedPointerTakes(P, OK);
                }
            }
            if (Keep) Next.push_back(S);
        }
        Left.swap(Next);
    }
}

// Argument by argument, where some candidate's parameter has Flag, those without it are dropped.
void PreferFlag(std::vector<TAbsSubprog*>& Among, int32_t NumRecorded, bool (TAbsElement::*Flag)() const) {
    for (int32_t I = 0; I < NumRecorded && !Among.empty(); ++I) {
        const bool Any = std::any_of(Among.begin(), Among.end(), [&](TAbsSubprog* S) {
            const TPascalParameter* P = ParamAt(S, I);
            return P && (P->*Flag)();
        });
        if (!Any) continue;
        std::erase_if(Among, [&](TAbsSubprog* S) {
            const TPascalParameter* P = ParamAt(S, I);
            return !P || !(P->*Flag)();
        });
    }
}

// An argument that cannot be seen, and whose type no parameter left is of, may fit one overload alone:
// the matches of the other arguments do not choose then (Seek(Offset, TSeekOrigin(Origin)) with
// TSeekOrigin of a unit not found).
bool UnseenArgumentChooses(const TOverloadCallParams& Args, const std::vector<TAbsSubprog*>& Left) {
    const int32_t NumRecorded = static_cast<int32_t>(Args.size());
    bool Chooses = false;
    for (int32_t I = 0; I < NumRecorded && !Chooses; ++I)
        Chooses = ArgumentUnknown(*Args[static_cast<std::size_t>(I)]) &&
                  std::none_of(Left.begin(), Left.end(), [&](TAbsSubprog* S) {
                      const TPascalParameter* P = ParamAt(S, I);
                      return P && P->Flag3();
                  });
    return Chooses;
}

// An object goes to the parameter of its nearest ancestor class.
void PreferNearestAncestor(const TOverloadCallParams& Args, std::vector<TAbsSubprog*>& Left) {
    const int32_t NumRecorded = static_cast<int32_t>(Args.size());
    for (int32_t I = 0; I < NumRecorded && Left.size() > 1; ++I) {
        const TOverloadCallParam& A = *Args[static_cast<std::size_t>(I)];
        if (A.ParamDataType() != OPDT::tpIdentifier || !A.ValueObj()) continue;
        const TAbsBaseElement* O = A.ValueObj();
        int Nearest = -1;
        for (TAbsSubprog* S : Left) {
            const int D = ClassArgumentDistance(ParamAt(S, I), O);
            if (D >= 0 && (Nearest < 0 || D < Nearest)) Nearest = D;
        }
        if (Nearest < 0) continue;
        std::erase_if(Left,
                      [&](TAbsSubprog* S) { return ClassArgumentDistance(ParamAt(S, I), O) != Nearest; });
    }
}

// An argument the resolution cannot see, a parameter of a type it does not know, or an anonymous method
// that fits more than one of them leaves more than one overload possible: each of them may be the one
// called.
bool OverloadChoiceOpen(const TOverloadCallParams& Args, int32_t NumArgs,
                        const std::vector<TAbsSubprog*>& Left) {
    const int32_t NumRecorded = static_cast<int32_t>(Args.size());
    auto AnyParamTypeUnknown = [&](const TAbsSubprog* S) {
        for (int32_t I = 0; I < NumRecorded && I < S->NumParameters(); ++I)
            if (ParamTypeUnknown(S, S->GetParam(I))) return true;
        return false;
    };
    return Left.size() > 1 && (NumRecorded < NumArgs ||
                               std::any_of(Args.begin(), Args.end(),
                                           [](const auto& A) {
                                               return ArgumentUnknown(*A) ||
                                                      A->ParamDataType() == OPDT::tpAnonymousMethod;
                                           }) ||
                               std::any_of(Left.begin(), Left.end(), AnyParamTypeUnknown));
}

} // namespace

void MarkResultUsed(TAbsBaseElement* E) {
    if (E && E->IsAnyFunction()) static_cast<TPascalFunction*>(E)->SetCalledAsFunc(true);
}

void TCodeParser::AddLiteralCallParam(TToken Token, int32_t ArgIndex) {
    TOverloadCall* Call = OverloadCalls().Top();
    if (!Call) return;
    // The names inside a constructor ([N, 2]) were recorded for the argument, but what the call passes
    // is the set or array that the constructor makes.
    if (Token == Tok::toRightBrack && ArgIndex >= 0 &&
        ArgIndex < static_cast<int32_t>(Call->Params().size())) {
        if (Call->CalledSub() == Context().PeekCallStack())
            Call->Params()[static_cast<std::size_t>(ArgIndex)]->SetParamDataType(OPDT::tpBrackets);
        return;
    }
    if (ArgIndex != static_cast<int32_t>(Call->Params().size())) return;
    TOverloadCallParam* P = Call->AddParam();
    OPDT Type = OPDT::tpUnknown;
    switch (Token) {
    case Tok::toAnsiString:
        Type = OPDT::tpAnsiString;
        break;
    case Tok::toUnicodeString:
        Type = OPDT::tpUnicodeString;
        break;
    case Tok::toInteger:
        Type = OPDT::tpInteger;
        break;
    case Tok::toFloat:
        Type = OPDT::tpFloat;
        break;
    case Tok::toRightBrack:
        Type = OPDT::tpBrackets;
        break;
    default:
        break;
    }
    P->SetParamDataType(Type);
    if (!TokText().empty()) P->SetValue(TokText());
    P->SetLocation(Location());
}

void TCodeParser::AddNamedCallParam(TAbsBaseElement* E, int32_t ArgIndex, TAbsBaseElement* Active,
                                    std::string_view Name) {
    TOverloadCall* Call = OverloadCalls().Top();
    if (!Call || ArgIndex < 0) return;
    TParserContext& Ctx = Context();
    auto& Params = Call->Params();
    TOverloadCallParam* P = nullptr;
    if (ArgIndex == static_cast<int32_t>(Params.size())) {
        P = Call->AddParam();
        P->SetParamDataType(OPDT::tpIdentifier);
        P->SetLocation(Location());
    } else {
        while (static_cast<int32_t>(Params.size()) <= ArgIndex)
            Call->AddParam()->SetLocation(Location());
        P = Params[static_cast<std::size_t>(ArgIndex)].get();
    }
    P->SetAfterAt(Ctx.Prev2Token() == Tok::toAt);
    const bool StartsWithAddress = P->Objs().empty() && P->AfterAt();
    // An operand of a sum, difference or product: the argument is as wide as its widest integer operand.
    TAbsBaseElement* Before = P->ValueObj();
    const TToken Op = Ctx.Prev2Token();
    if (Before && E &&
        (P->WidestOperand() || Op == Tok::toPlus || Op == Tok::toMinus || Op == Tok::toMultiply)) {
        const bool Narrower = HasInt32Type(E) || HasInt16Type(E) || HasInt8Type(E);
        P->SetWidestOperand(HasInt64Type(Before) && Narrower ? Before : nullptr);
    }
    // An overloaded routine gets no reference where it is named: the one its call gets when its overload
    // is chosen (Writeln(Pad(S))) is a call, not an argument reference whose kind this call fixes.
    auto RefIndexOf = [](const TAbsBaseElement* X) {
        return X->IsSubprog() && X->IsOverloaded() ? -1 : X->NumRefs();
    };
    if (E && P->Objs().empty()) {
        P->SetRefIndex(RefIndexOf(E));
        P->SetRefObj(E);
    }
    P->SetCalled(E && E->IsAnyFunction() && Tok() == Tok::toLeftPar);
    // A class named alone: not cast to (TTree(X)), not the class of an "as" (Obj as TTree) and not the
    // object Self of a method.
    P->SetClassNamed(E && E->IsExactlyType() && E->TypeKind() == PKT::ktClass && Tok() != Tok::toLeftPar &&
                     !Ctx.InMinorCodeType(TMinorCodeType::mtAs) && !SameTextAscii(Name, "Self"));
    P->Objs().push_back(E);
    P->ObjNames().emplace_back(Name);
    P->ActiveObjs().push_back(Active);
    // A typecast of the argument stands for the argument: Integer(X) counts as an Integer.
    auto& Objs = P->Objs();
    if (Ctx.NumTypecasts() > 0 && Objs.size() >= 2 && Objs[Objs.size() - 2] == Ctx.CurrTypecast()) {
        // A variable cast alone is what the parameter passes (Release(RawByteString(S)) hands S on to a
        // var parameter), not the type; so is a variable whose address is cast to a pointer type and
        // dereferenced (Release(PText(@S)^)). Not so a cast of an expression or a cast of the variable
        // that is dereferenced or indexed (Finalize(PItems(P + 1)^)).
        const TToken After = PeekToken();
        const bool CastAlone = Ctx.Prev2Token() == Tok::toLeftPar && After != Tok::toCaret &&
                               After != Tok::toDot && After != Tok::toLeftBrack;
        const bool AddressSeenThrough = Ctx.Prev2Token() == Tok::toAt && After == Tok::toCaret &&
                                        (PeekToken(1) == Tok::toRightPar || PeekToken(1) == Tok::toComma) &&
                                        Objs[Objs.size() - 2] &&
                                        Objs[Objs.size() - 2]->TypeKind() == PKT::ktPointer;
        if (E && P->RefObj() == Objs[Objs.size() - 2] && Tok() == Tok::toRightPar &&
            (CastAlone || AddressSeenThrough)) {
            P->SetRefObj(E);
            P->SetRefIndex(RefIndexOf(E));
        }
        Objs[Objs.size() - 1] = Objs[Objs.size() - 2];
        Objs.erase(Objs.end() - 2);
        P->ObjNames().erase(P->ObjNames().end() - 2);
        P->ActiveObjs().erase(P->ActiveObjs().end() - 2);
    }
    P->SetPointedType(PointedTypeAtEnd(E, Objs));
    // @X is an untyped pointer, except the address of a routine, which a procedural parameter takes as
    // the routine itself.
    if (StartsWithAddress)
        P->SetAddressType(E && !E->IsSubprog() ? PredefinedQueries().PredefinedTypeOfKind(PKT::ktPointer)
                                               : nullptr);
    else if (P->Objs().size() > 1 && E && E->IsSubprog())
        P->SetAddressType(nullptr);
}

// The type pointed to when the argument ends in a dereference of a typed pointer right after E: E itself
// the pointer (PS^), or a cast of E, alone in the argument, to a pointer type (PText(@S)^).
TAbsBaseElement* TCodeParser::PointedTypeAtEnd(const TAbsBaseElement* E,
                                               const std::vector<TAbsBaseElement*>& Objs) {
    if (!E || Objs.empty()) return nullptr;
    auto EndsArgument = [](TToken X) { return X == Tok::toRightPar || X == Tok::toComma; };
    const TAbsElement* PtrType = nullptr;
    if (Objs.back() == E && Tok() == Tok::toCaret && EndsArgument(PeekToken()))
        PtrType = ArgumentType(E);
    else if (Objs.size() == 1 && Objs.back()->IsExactlyType() && Tok() == Tok::toRightPar &&
             PeekToken() == Tok::toCaret && EndsArgument(PeekToken(1)))
        PtrType = Objs.back();
    if (!PtrType || PtrType->TypeKind() != PKT::ktPointer) return nullptr;
    return static_cast<const TPascalType*>(PtrType)->BaseType();
}

// A cast to a typed pointer, alone in argument ArgIndex and dereferenced to end it (PInteger(P)^), passes
// the type pointed to, as PS^ does.
void TCodeParser::NoteDereferencedCastArgument(const TPascalType* Cast, int32_t ArgIndex) {
    TOverloadCall* Call = OverloadCalls().Top();
    if (!Call || ArgIndex < 0 || Call->CalledSub() != Context().PeekCallStack()) return;
    auto& Params = Call->Params();
    if (ArgIndex >= static_cast<int32_t>(Params.size())) return;
    TOverloadCallParam& A = *Params[static_cast<std::size_t>(ArgIndex)];
    if (A.Objs().size() != 1 || A.Objs().back() != Cast || Cast->TypeKind() != PKT::ktPointer) return;
    if (Tok() == Tok::toRightPar && PeekToken() == Tok::toCaret &&
        (PeekToken(1) == Tok::toRightPar || PeekToken(1) == Tok::toComma))
        A.SetPointedType(Cast->BaseType());
}

TAbsSubprog* TCodeParser::ResolveOverloadedCall(int32_t NumArgs) {
    FOverloadChoiceUnknown.clear();
    TOverloadCall* Top = OverloadCalls().Top();
    if (!Top) return nullptr;
    // The record is freed when the resolution ends, whatever its outcome.
    struct TDropTop {
        TOverloadCallsStack& Calls;
        ~TDropTop() { Calls.Delete(Calls.Count() - 1); }
    } Drop{OverloadCalls()};
    TOverloadCall& Call = *Top;
    TAbsSubprog* Callee = Call.CalledSub();
    if (!Callee) return nullptr;
    const bool AnyCount = GatherOverloadCandidates(Call, NumArgs);
    TAbsSubprog* Result = FOverloadCandidates.size() == 1 ? FOverloadCandidates.front()
                                                          : RankOverloadCandidates(Call, NumArgs, AnyCount);
    CommitOverloadChoice(Result, Call);
    return Result;
}

bool TCodeParser::GatherOverloadCandidates(TOverloadCall& Call, int32_t NumArgs) {
    TAbsSubprog* Callee = Call.CalledSub();
    std::vector<TAbsSubprog*>& Candidates = FOverloadCandidates;
    Candidates.clear();
    const int32_t NumCallArgs = std::max(NumArgs, static_cast<int32_t>(Call.Params().size()));
    // A name qualified by its unit (Unit.FillZero(V)) calls one of that unit's overloads only.
    auto Collect = [&](int32_t Count) {
        CollectOverloadsForCall(Callee, Count, Callee->NumGenericArgs(), Candidates);
        if (FCalleeQualified)
            std::erase_if(Candidates,
                          [&](const TAbsSubprog* S) { return S->ModuleIndex() != Callee->ModuleIndex(); });
    };
    Collect(NumCallArgs);
    // When no overload takes this many arguments (a table routine whose optional parameter is not marked
    // so: AtomicIncrement(N)), the arguments still choose among all of them.
    const bool AnyCount = Candidates.empty() && !CallParamCountFits(Callee, NumCallArgs);
    if (AnyCount) Collect(kAnyCallParamCount);
    // The overload the name found first takes part only where it can take this many arguments, or where
    // none can (SplitString(nil) cannot reach SplitString(S, Separators)). The arguments that the call
    // writes count too: those recorded may hold more, of a call inside an argument that records none of
    // its own (LogW(Format(S, [X]))).
    if ((AnyCount || CallParamCountFits(Callee, NumCallArgs) || CallParamCountFits(Callee, NumArgs)) &&
        std::find(Candidates.begin(), Candidates.end(), Callee) == Candidates.end())
        Candidates.push_back(Callee);
    return AnyCount;
}

TAbsSubprog* TCodeParser::RankOverloadCandidates(TOverloadCall& Call, int32_t NumArgs, bool AnyCount) {
    TAbsSubprog* Callee = Call.CalledSub();
    const TOverloadCallParams& Args = Call.Params();
    const int32_t NumRecorded = static_cast<int32_t>(Args.size());
    std::vector<TAbsSubprog*>& Left = FOverloadsLeft;
    KeepPossibleOverloads(FOverloadCandidates, Args, Left);
    if (Left.size() > 1) DropUnfitArguments(Args, Left, FOverloadsNext);
    // Exact type matches, then integers of the same size, win where some candidate has them.
    const bool UnseenArgChooses = UnseenArgumentChooses(Args, Left);
    if (Left.size() > 1 && !UnseenArgChooses) PreferFlag(Left, NumRecorded, &TAbsElement::Flag3);
    PreferNearestAncestor(Args, Left);
    if (Left.size() > 1 && !UnseenArgChooses) {
        PreferFlag(Left, NumRecorded, &TAbsElement::Flag2);
    } else if (Left.size() > 1) {
        // Every overload left stays possible, but the one taken is the one that the arguments seen
        // match best: Render(List, Owns, Kind) with Kind of a unit not found is not taken for
        // Render(Code, List, Owns), whose Integer parameter the list cannot go to.
        std::vector<TAbsSubprog*>& Best = FOverloadsNext;
        Best = Left;
        PreferFlag(Best, NumRecorded, &TAbsElement::Flag3);
        PreferFlag(Best, NumRecorded, &TAbsElement::Flag2);
        if (!Best.empty()) {
            const auto Taken = std::find(Left.begin(), Left.end(), Best.front());
            std::rotate(Left.begin(), Taken, Taken + 1);
        }
    }
    // Where the arguments tell nothing among overloads of other counts, the name's own choice stays.
    if (AnyCount && Left.size() > 1 && std::find(Left.begin(), Left.end(), Callee) != Left.end())
        return Callee;
    TAbsSubprog* Result = Left.empty() ? nullptr : Left.front();
    // When the choice stays open, the first is taken, unless it is the routine making the call and another
    // is left (an overload that hands its argument on to a sibling, not a recursion).
    if (OverloadChoiceOpen(Args, NumArgs, Left)) {
        FOverloadChoiceUnknown = Left;
        if (Result == Call.CalledBySub()) Result = Left[1];
    }
    return Result;
}

void TCodeParser::CommitOverloadChoice(TAbsSubprog* Chosen, TOverloadCall& Call) {
    TAbsSubprog* Callee = Call.CalledSub();
    if (Chosen) {
        RecordResolvedCall(Chosen, Call);
        for (TAbsSubprog* S : FOverloadChoiceUnknown)
            if (S != Chosen) NoteOverloadCalled(S, Call, true);
        HandResolvedCallToOuterArgument(Callee, Chosen);
    } else
        // No overload takes these arguments as far as they are known, but the receiver's type has one
        // of them called on it all the same.
        RefRegistrator().LinkResolvedOverload(Call.Receiver(), Call.ReceiverRef(), Callee);
}

// F(G(X)) with G overloaded: the argument of F is what the overload of G chosen returns, not what the
// name G found first returns.
void TCodeParser::HandResolvedCallToOuterArgument(const TAbsSubprog* Named, TAbsSubprog* Chosen) {
    const TOverloadCallsStack& Calls = OverloadCalls();
    if (Calls.Count() < 2) return;
    auto& Args = Calls.At(Calls.Count() - 2)->Params();
    if (Args.empty()) return;
    TOverloadCallParam& A = *Args.back();
    if (!A.Called() || A.Objs().empty() || A.Objs().back() != Named) return;
    A.SetCalledOverload(Chosen);
    // The result is handed to the outer call, whichever of the overloads left this call reaches.
    NoteCallResultUsed(Chosen);
}

void TCodeParser::NoteCallResultUsed(TAbsSubprog* Called) {
    if (Called) MarkResultUsed(Called);
    for (TAbsSubprog* S : FOverloadChoiceUnknown)
        MarkResultUsed(S);
}

void TCodeParser::RecordResolvedCall(TAbsSubprog* F, TOverloadCall& Call) {
    TParserContext& Ctx = Context();
    TAbsSubprog* Callee = Call.CalledSub();
    Ctx.OverloadCallResolved(Callee, F);
    if (TAbsSubprog* Caller = Call.CalledBySub()) {
        // A method reached through a generic instance is its template's copy: the template is called.
        TAbsSubprog* Called = F->BaseGenericType() && F->BaseGenericType()->IsSubprog()
                                  ? static_cast<TAbsSubprog*>(F->BaseGenericType())
                                  : F;
        Called->AddCalledByIfNew(Caller);
        Caller->AddCallIfNew(Called);
    }
    NoteOverloadCalled(F, Call, !FOverloadChoiceUnknown.empty());
    const TLoc Loc = Location();
    // The call as written against the declaration of the overload it calls.
    const std::string& Written = FCalleeWritten.empty() ? Callee->Name() : FCalleeWritten;
    if (FReported && FStructures && F->NameKey() == Callee->NameKey() && F->Name() != Written)
        FStructures->BadCaseElements.AddLocation(Written, Loc, F);
    auto& Args = Call.Params();
    // Write, Writeln and Read take any number of arguments: Write's are read as its one parameter is,
    // Read's are set (also the one its untyped entry takes), with no parameter of their own.
    const TElementFlags* TextIo = TextIoArgumentKind(F);
    for (int32_t I = 0; I < static_cast<int32_t>(Args.size()); ++I) {
        TOverloadCallParam& A = *Args[static_cast<std::size_t>(I)];
        if (A.Objs().empty() || !A.RefObj() || A.ObjNames().empty() || A.RefIndex() < 0) continue;
        TPascalParameter* P = I < F->NumParameters() ? F->GetParam(I) : nullptr;
        if (TextIo && (!P || P->ParamType() != *TextIo))
            SetArgumentRefKind(*TextIo, nullptr, A.RefObj(), A.RefIndex());
        else if (P) {
            AdjustArgumentRefKind(F, P, A.RefObj(), A.RefIndex());
            // A local array given whole for a pointer parameter is passed by its address, as with @.
            if (A.WholeLocalArray() && P->ParamType() == TElementFlags::efValue_Param &&
                IsPointerKind(P->TypeKind()) && A.RefIndex() < A.RefObj()->NumRefs()) {
                TRefList& Refs = A.RefObj()->Refs();
                TRef R = Refs[A.RefIndex()];
                R.Kind.Include(TKindType::kfAfterAt);
                R.Kind.Include(TKindType::kfSafeRead);
                Refs.SetLocation(A.RefIndex(), R);
            }
        }
    }
}

void TCodeParser::NoteOverloadCalled(TAbsSubprog* F, const TOverloadCall& Call, bool Possible) {
    TParserContext& Ctx = Context();
    const TLoc Loc = Location();
    TKindSet Kind{TKindType::kfRead};
    if (Possible) Kind.Include(TKindType::kfPossibleCall);
    // The arguments chose the overload: it is written with them.
    if (!Call.Params().empty()) Kind.Include(TKindType::kfWithArguments);
    F->AddRef(Loc, Kind, &Ctx);
    RefRegistrator().MarkUnitUsed(F->ModuleIndex());
    RefRegistrator().LinkResolvedOverload(Call.Receiver(), Call.ReceiverRef(), F);
    const bool Conditional = Ctx.InConditionalCode();
    if ((Ctx.LastAssigned() &&
         (Ctx.InMinorCodeType(TMinorCodeType::mtRightSideOfAssignment) || Conditional)) ||
        (!Ctx.LastAssigned() && Conditional))
        MarkResultUsed(F);
}

bool TCodeParser::CallResultUseUnknown(const TAbsSubprog* Called) {
    const bool Mixed = std::any_of(FOverloadChoiceUnknown.begin(), FOverloadChoiceUnknown.end(),
                                   [](const TAbsSubprog* S) { return !S->IsAnyFunction(); });
    // A function that this call may not call is not known to have its result dropped here; with only
    // functions to choose from, the call drops a result whichever it calls.
    for (TAbsSubprog* S : FOverloadChoiceUnknown)
        if (Mixed || S != Called) MarkResultUsed(S);
    return Mixed;
}

void TCodeParser::AdjustArgumentRefKind(TAbsSubprog*, TPascalParameter* P, TAbsBaseElement* E,
                                        int32_t RefIndex) {
    if (P) SetArgumentRefKind(P->ParamType(), P, E, RefIndex);
}

// ---------------------------------------------------------------- the call tail

TAbsSubprog* TCodeParser::ParseCallTail(TAbsSubprog* Sub) {
    const TCodeNestingGuard Guard(FCodeNesting);
    TParserContext& Ctx = Context();
    // The callee's name as the call writes it (the name the designator resolved last).
    const std::string Written = Sub ? FLastNameWritten : std::string();
    const bool Qualified = Sub && FLastNameQualified;
    // F(X) calls F where it stands: the reference its name made says so.
    if (Sub && Tok() == Tok::toLeftPar && Sub->NumRefs() > 0) {
        TRef Named = Sub->LastRef();
        if (Named.Loc.GetLine() == Location().GetLine() && Named.IsRead() &&
            !Named.Has(TKindType::kfWithArguments)) {
            Named.Kind.Include(TKindType::kfWithArguments);
            Sub->SetLastRef(Named);
        }
    }
    NoteCall(Sub);
    Ctx.StopTypecast();
    Ctx.PushCallStack(Sub);
    Ctx.PushCallParamIndexStack(-1);
    // A call without a routine right after a name that resolved to nothing calls a routine that the
    // analysis cannot see.
    const bool UnknownCallee = (!Sub && FLastNameUnresolved) || FLastNameUncertain;
    const TPascalType* Signature = !Sub && !UnknownCallee ? FLastNameSignature : nullptr;
    FLastNameUnresolved = false;
    FLastNameUncertain = false;
    FLastNameSignature = nullptr;
    if (UnknownCallee) FUnknownCalls.push_back(Ctx.CallStackCount());
    if (Signature) FSignatureCalls.emplace_back(Ctx.CallStackCount(), Signature);
    // A method reached through an instance of a generic type: its arguments may be judged by the type
    // arguments.
    const TPascalType* Instance =
        Sub && FDotReceiverType && FDotReceiverType->HasGenericArgs() ? FDotReceiverType : nullptr;
    FDotReceiverType = nullptr;
    if (Instance) FInstanceCalls.emplace_back(Ctx.CallStackCount(), Instance);
    bool PushedInc = false, PushedDec = false, PushedSafe = false;
    if (Sub && IsIntrinsicInc(Sub)) {
        Ctx.PushMinorCodeType(MCT::mtInc);
        PushedInc = true;
    } else if (Sub && IsIntrinsicDec(Sub)) {
        Ctx.PushMinorCodeType(MCT::mtDec);
        PushedDec = true;
    } else if (Sub && CountsAsSafeReference(Sub)) {
        Ctx.PushMinorCodeType(MCT::mtInSafeRef);
        PushedSafe = true;
    }
    if (TAbsSubprog* Caller = Ctx.CurrSubProg();
        Caller && Sub && !Sub->IsOverloaded() && Sub != Ctx.LastAssigned()) {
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
        if (Tok0 == Tok::toEndOfFile) SyntaxError(kSyntaxErrorCallTailToken);
        if (Tok0 == Tok::toSymbol) {
            const TCodeKind Kw = Ctx.CurrKeyword();
            if (Kw == CK::sDo) FMultiWithID = 0;
            if (Kw != CK::sNone) {
                switch (Kw) {
                case CK::sAnd:
                case CK::sOr:
                case CK::sXor:
                case CK::sAs:
                case CK::sDiv:
                case CK::sDo:
                case CK::sDownTo:
                case CK::sElse:
                case CK::sEnd:
                case CK::sExcept:
                case CK::sFinalization:
                case CK::sFinally:
                case CK::sIn:
                case CK::sIs:
                case CK::sMod:
                case CK::sNot:
                case CK::sOf:
                case CK::sShl:
                case CK::sShr:
                case CK::sThen:
                case CK::sTo:
                case CK::sUntil:
                case CK::sOn:
                    EndedBySeparator = true;
                    break;
                default:
                    SyntaxError(kSyntaxErrorCallTailKeyword);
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
            SyntaxError(kSyntaxErrorCallTailName);
        }
        if (Tok0 == Tok::toCaret) {
            Dereferenced = true;
            NoteDereferencedResult(Sub);
            Next();
            continue;
        }
        if (Tok0 == Tok::toLeftPar) {
            const TReadInTarget Arguments(Ctx);
            NumArgs = ParseCallArguments(Sub);
            if (Tok() == Tok::toRightPar) Next();
            Parenthesised = true;
            continue;
        }
        if (Tok0 == Tok::toColon) {
            Steer = false;
            EndedBySeparator = true;
            break;
        }
        // Inside an expression its own loop goes on at the "=" and judges the comparison there.
        if (Tok0 == Tok::toEquals && !Ctx.InMinorCodeType(MCT::mtInExpression)) CheckBoolCompare();
        if (Tok0 == Tok::toDot || Tok0 == Tok::toLeftBrack) break;
        switch (Tok0) {
        case Tok::toInteger:
        case Tok::toEquals:
        case Tok::toRightPar:
        case Tok::toRightBrack:
        case Tok::toSemicolon:
        case Tok::toComma:
        case Tok::toAssignment:
        case Tok::toDoubleDot:
        case Tok::toDiv:
        case Tok::toMultiply:
        case Tok::toPlus:
        case Tok::toMinus:
        case Tok::toLeftChevron:
        case Tok::toRightChevron:
            EndedBySeparator = true;
            break;
        default:
            SyntaxError(kSyntaxErrorCallTailToken);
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
        if (Sub->IsAnyFunction() && (Tok() == Tok::toDot || Tok() == Tok::toLeftBrack || Dereferenced))
            static_cast<TPascalFunction*>(Sub)->SetCalledAsFunc(true);
    }
    if (PushedInc) Ctx.PopMinorCodeType(MCT::mtInc);
    if (PushedDec) Ctx.PopMinorCodeType(MCT::mtDec);
    if (PushedSafe) Ctx.PopMinorCodeType(MCT::mtInSafeRef);
    if (UnknownCallee) FUnknownCalls.pop_back();
    if (Signature) FSignatureCalls.pop_back();
    if (Instance) FInstanceCalls.pop_back();
    Ctx.PopCallParamIndexStack();
    Ctx.PopCallStack();
    // A call with arguments gives its result (a constructor its class); the name read before it no more.
    if (Parenthesised || Dereferenced) NoteTrailingOperand(Dereferenced ? nullptr : OperandValueOf(Sub));
    if (Steer) {
        if (!EndedBySeparator) {
            if (Sub && Sub->IsAnyFunction())
                Ctx.PushSteer(static_cast<TPascalFunction*>(Sub)->ResultType(), TPurpose::puFuncCalled);
        } else if (Ctx.AnySteerType() && Ctx.PeekSteerPurpose() == TPurpose::puFuncCalled) {
            Ctx.PopSteer();
        }
    }
    return Sub;
}

int32_t TCodeParser::ParseCallArguments(TAbsSubprog* Sub) {
    // The arguments are written in the caller's scope: no steering type of the call (the callee's own
    // type in X.Method(A)) or of an argument before (P in F(P.X, Q.Y)) qualifies the names that head
    // an argument, only the with objects around the call do. The call's steering types are back once
    // the arguments end.
    TParserContext& Ctx = Context();
    // The arguments of a call in a with header are read before the with statement opens: the entry the
    // header is making (with TWriter.Create(Name) do) supplies none of their names.
    const TWithEntryAside Aside(*FWithStack, Ctx.InMinorCodeType(MCT::mtWithHeader), Ctx.NumPendingWith(),
                                FMultiWithID);
    const int32_t SteerCount = Ctx.SteerStack().Count();
    int32_t Index = 0;
    for (;;) {
        Ctx.TruncateSteerStack(SteerCount);
        Ctx.StartArgumentSteer();
        ParseExpression(1, Sub, nullptr, Index);
        ++Index;
        if (Tok() != Tok::toComma) {
            Ctx.TruncateSteerStack(SteerCount);
            return Index;
        }
    }
}

} // namespace rux

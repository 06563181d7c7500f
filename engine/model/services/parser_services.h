// What the code model asks of the parser while it records references and clones generic members.
// The parser's context and object handler implement these two interfaces; the model sees nothing
// else of the parser, so the dependency points from the parser to the model only.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/model/elements/element_class.h"
#include "engine/model/elements/element_flags.h"
#include "engine/model/references/reference_kind.h"
#include "engine/model/source_location.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsBaseElement;
class TAbsSubprog;
class TPascalParameter;
class TPascalType;

// The parser's state that recording any reference reads, taken at once (see
// IParserContext::RefRecordingState).
struct TRefRecordingState {
    TToken CurrToken = TToken::toNone;
    // The kinds that the parser's position adds to every reference recorded there: kfInLoop,
    // kfInAnonymousCode, kfInConditionalCode, kfInIfCondition, kfInIfMain or else kfInIfElse,
    // kfInRepeatCondition, kfInWhileCondition, kfPropDeclaration, kfAfterAt, kfForInit1 or else
    // kfForInit2, kfInExcept. No other kind depends on them, so they are added in one step.
    TKindSet PositionKinds;
    bool AnySteerType = false;
    // A read here is safe: after @, in a safe reference, in a with header or in a typed constant.
    bool SafeContext = false;
    bool AfterAt = false;                // mtAfterAt
    bool InLeftSideOfAssignment = false; // mtLeftSideOfAssignment
    bool NextIsTrueFalse = false;        // the next token is True or False
    bool InTypedConstValue = false;      // the value of a typed constant
    // The object named before the point of a member name that the parser has passed already, when the
    // token after the name forgot it as the last element found (FLeft.Height + 1), or nil.
    const TAbsBaseElement* PassedObjectBeforePoint = nullptr;

    friend bool operator==(const TRefRecordingState&, const TRefRecordingState&) = default;
};

// The parser's state as the element operations read it (AddRef, Clone). Every query is side-effect
// free and is asked on the analysis thread only.
class IParserContext {
public:
    virtual ~IParserContext() = default;

    virtual TToken CurrToken() const = 0;
    virtual TToken PrevToken() const = 0;
    // sIn inside the header of a for-in loop.
    virtual TCodeKind CurrKeyword() const = 0;
    // The formal parameter that the argument being parsed is passed to, or nil.
    virtual TPascalParameter* CurrParam() const = 0;
    // The scope flag of the declarations being parsed (efSystem_Scope .. efLocal_Scope, or efNone).
    virtual TElementFlags CurrScope() const = 0;
    virtual TAbsBaseElement* LastAssigned() const = 0;
    virtual TAbsBaseElement* LastFound() const = 0;
    virtual TMajorCodeType MajorCodeType() const = 0;
    // Depth of the stack of subprograms being parsed, and its innermost entry's subprogram (nil when
    // the stack is empty).
    virtual int32_t SubProgsStackCount() const = 0;
    virtual TAbsSubprog* CurrSubProg() const = 0;
    // The innermost typecast type of the expression being parsed, or nil.
    virtual TPascalType* BottomTypecast() const = 0;

    virtual bool InLoop() const = 0;
    virtual bool InAnonymousCode() const = 0;
    virtual bool InConditionalCode() const = 0;
    virtual bool InIfCondition() const = 0;
    virtual bool InIfMain() const = 0;
    virtual bool InIfElse() const = 0;
    virtual bool InRepeatCondition() const = 0;
    virtual bool InWhileCondition() const = 0;
    virtual bool InPropertyDeclaration() const = 0;
    virtual bool InMinorCodeType(TMinorCodeType T) const = 0;
    virtual bool InMinorDeclType(TMinorDeclType T) const = 0;

    virtual bool LastSymbolIsAssignSource() const = 0;
    virtual bool NextIsTrueFalse() const = 0;
    virtual bool AnySteerType() const = 0;

    // The next (second next) token, without consuming it and without filling the statement buffer.
    virtual TToken PeekNextTokenNoFill() const = 0;
    virtual TToken PeekNextTokenNoFill2() const = 0;

    // The answers of the queries above that every recorded reference needs, in one call: a reference
    // is recorded for almost every identifier, and a score of calls through the interface per
    // reference shows. The parser's context answers from its fields directly.
    virtual TRefRecordingState RefRecordingState() const {
        using enum TMinorCodeType;
        using enum TKindType;
        TRefRecordingState s;
        s.CurrToken = CurrToken();
        TKindSet& k = s.PositionKinds;
        const auto add = [&k](bool On, TKindType Kind) {
            if (On) k.Include(Kind);
        };
        add(InLoop(), kfInLoop);
        add(InAnonymousCode(), kfInAnonymousCode);
        add(InConditionalCode(), kfInConditionalCode);
        add(InIfCondition(), kfInIfCondition);
        add(InIfMain(), kfInIfMain);
        add(!InIfMain() && InIfElse(), kfInIfElse);
        add(InRepeatCondition(), kfInRepeatCondition);
        add(InWhileCondition(), kfInWhileCondition);
        add(InPropertyDeclaration(), kfPropDeclaration);
        add(InMinorCodeType(mtAfterAt), kfAfterAt);
        add(InMinorCodeType(mtForInit1), kfForInit1);
        add(!InMinorCodeType(mtForInit1) && InMinorCodeType(mtForInit2), kfForInit2);
        add(InMinorCodeType(mtInExcept), kfInExcept);
        s.AnySteerType = AnySteerType();
        s.AfterAt = InMinorCodeType(mtAfterAt);
        s.InTypedConstValue = InMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
        s.SafeContext =
            InMinorCodeType(mtInSafeRef) || s.AfterAt || InMinorCodeType(mtWithHeader) || s.InTypedConstValue;
        s.InLeftSideOfAssignment = InMinorCodeType(mtLeftSideOfAssignment);
        s.NextIsTrueFalse = NextIsTrueFalse();
        return s;
    }
};

// The parser's object handler as the model uses it: a new element of the given class from the
// element pools, named, located and scoped, and entered in the identifier list of its kind.
class IElementFactory {
public:
    virtual ~IElementFactory() = default;
    virtual TAbsBaseElement* AddAnObject(TElementClass ElementClass, std::string_view Name, TLoc Loc,
                                         TElementFlags ClassScope, bool OwnerIsInterface) = 0;
};

} // namespace rux

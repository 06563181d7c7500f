/*
 * Reads the text of a Delphi form file and builds a tree of TDfmObject entries, tying their
 * classes, component names and identifier values to symbols known from the code. Parse resets the
 * per-run state and starts ReadObjects; from there ReadObject, ReadProperties and ReadProperty
 * recurse for nested objects, and ReadCollectionItem joins them for collections. FForm, FCurrLevel
 * and FDepth are shared by that recursion: the object opened at level 1 becomes the form against
 * which later names are resolved. Errors leave as exceptions through SyntaxError, and Parse links
 * inherited forms whether or not reading succeeded.
 */
#include "engine/parser/dfm_parser.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/dfm_object.h"
#include "engine/model/elements/id_list.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/operator_tokens.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/symbol_finder.h"
#include "engine/predefined/element_pools.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/pointer_payload.h"
#include "foundation/string_table.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

// Ordinals start at 1 because OrdinalOfWord returns 0 for a word that is not in the table; callers
// take 0 as "no match" and leave the form's setting unchanged.
struct TWordOrdinal {
    std::string_view Word;
    uint8_t Ordinal;
};

// ReadIdentifierValue casts these ordinals straight to the matching enum, so the numbers here and
// the enum values have to stay in step.
constexpr TWordOrdinal kBorderStyles[] = {{"bsnone", 1},   {"bssingle", 2},     {"bssizeable", 3},
                                          {"bsdialog", 4}, {"bstoolwindow", 5}, {"bssizetoolwin", 6}};
constexpr TWordOrdinal kFormStyles[] = {
    {"fsnormal", 1}, {"fsmdichild", 2}, {"fsmdiform", 3}, {"fsstayontop", 4}};
constexpr TWordOrdinal kPositions[] = {
    {"podesigned", 1},     {"podefault", 2},       {"podefaultposonly", 3}, {"podefaultsizeonly", 4},
    {"poscreencenter", 5}, {"podesktopcenter", 6}, {"pomainformcenter", 7}, {"poownerformcenter", 8}};
constexpr std::pair<std::string_view, TDelphiBorderIcon> kBorderIcons[] = {
    {"bisystemmenu", TDelphiBorderIcon::biSystemMenu},
    {"biminimize", TDelphiBorderIcon::biMinimize},
    {"bimaximize", TDelphiBorderIcon::biMaximize},
    {"bihelp", TDelphiBorderIcon::biHelp}};

uint8_t OrdinalOfWord(std::span<const TWordOrdinal> Table, std::string_view Word) {
    for (const TWordOrdinal& W : Table)
        if (SameTextAscii(W.Word, Word)) return W.Ordinal;
    return 0;
}

bool Is(std::string_view A, std::string_view B) {
    return SameTextAscii(A, B);
}

// The identifiers of a bracketed set text, compared ignoring case.
TDelphiBorderIcons BorderIconsOf(std::string_view Text) {
    // For "[biSystemMenu, biHelp]" the first pass skips "[" and takes biSystemMenu, the second
    // skips ", " and takes biHelp, and the third skips "]" and ends with an empty word, which
    // matches no icon. Unknown words are ignored in the same way.
    TDelphiBorderIcons Icons;
    std::size_t P = 0;
    while (P < Text.size()) {
        while (P < Text.size() && !IsAsciiNameChar(Text[P]))
            ++P;
        const std::size_t Start = P;
        while (P < Text.size() && IsAsciiNameChar(Text[P]))
            ++P;
        const std::string_view Word = Text.substr(Start, P - Start);
        for (const auto& [Name, Icon] : kBorderIcons)
            if (Is(Word, Name)) Icons.Include(Icon);
    }
    return Icons;
}

// A form integer: decimal, or hexadecimal with $; 0 when it does not fit 32 bits.
int32_t IntegerValue(std::string_view Text) {
    bool Negative = false;
    // The sign comes before the $, so "-$10" is read as base 16, value 16, then negated to -16.
    if (!Text.empty() && (Text[0] == '-' || Text[0] == '+')) {
        Negative = Text[0] == '-';
        Text.remove_prefix(1);
    }
    int Base = 10;
    if (!Text.empty() && Text[0] == '$') {
        Base = 16;
        Text.remove_prefix(1);
    }
    // Parsed in 64 bits so that the range test can come after the negation: "-2147483648" passes
    // through 2147483648, which a 32-bit value could not hold.
    int64_t V = 0;
    const auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), V, Base);
    // The end pointer must reach the end of the text, so "12ab" gives 0 and not 12.
    if (Ec != std::errc() || End != Text.data() + Text.size() || Text.empty()) return 0;
    if (Negative) V = -V;
    // "$FFFFFFFF" is 4294967295 here, not -1, and therefore also yields 0.
    if (V < INT32_MIN || V > INT32_MAX) return 0;
    return static_cast<int32_t>(V);
}

} // namespace

TDfmParser::TDfmParser(TCompilerVersion Compiler, TSymbolFinder& SymbolFinder, IAutoStringList UsesIntf,
                       IAutoStringList UsesImpl, IUsesStatusArray StatusUsesIntf,
                       IUsesStatusArray StatusUsesImpl)
    : TAbstractParser(Compiler), FSymbolFinder(SymbolFinder), FUsesIntf(std::move(UsesIntf)),
      FUsesImpl(std::move(UsesImpl)), FStatusUsesIntf(std::move(StatusUsesIntf)),
      FStatusUsesImpl(std::move(StatusUsesImpl)) {
    // Both switches are set before any source is bound; Parse itself resets only the state of a
    // single run.
    Context().SetParsingDfm(true);
    Tokenizer().SetFormText(true);
}

void TDfmParser::Parse(std::string_view Source, TModuleIndex ModIndex, std::string_view DfmName) {
    FSource = Source;
    FDfmName.assign(DfmName.data(), DfmName.size());
    SetModIndex(ModIndex);
    BindSource(Source);
    FForm = nullptr;
    FCurrLevel = 0;
    FDepth = 0;
    FOldCurrLine = 0;
    {
        const TAnalysisGlobals* G = AnalysisGlobals();
        // Remembers how many objects the global list held before this run. With 12 entries
        // present, the objects of this form file start at index 12, which is where
        // LinkInheritedForms begins.
        FFirstObjectIndex = G && G->AllIds().DfmObjectsList ? G->AllIds().DfmObjectsList->NumItems() : 0;
    }
    FSymbolFinder.SetInDFM(true);
    // Two levels are needed: the inner handler turns ENestingTooDeep into a syntax error, and
    // because that is thrown inside the outer try, it still passes through the cleanup below.
    try {
        try {
            ReadObjects();
        } catch (const ENestingTooDeep&) {
            // The context's own stacks (brackets inside a value) overflowed: hostile, not a crash.
            SyntaxError(kDfmErrorNestingTooDeep);
        }
    } catch (...) {
        // The objects read so far stay and are linked; the error goes on to the source module.
        FSymbolFinder.SetInDFM(false);
        // An exception from the progress callback is swallowed here, so that it neither skips the
        // linking nor replaces the error being handled. The later "throw;" passes on the original
        // exception.
        try {
            ReportProgress();
        } catch (...) {
        }
        LinkInheritedForms();
        throw;
    }
    FSymbolFinder.SetInDFM(false);
    ReportProgress();
    LinkInheritedForms();
}

void TDfmParser::ReadObjects() {
    // Loads the first token; the loop below examines the current token and advances only
    // afterwards.
    AdvanceToken();
    while (Context().CurrToken() != TToken::toEndOfFile) {
        if (Context().CurrToken() == TToken::toSymbol) {
            ReportProgress();
            bool Inherited = false;
            if (IsObjectWord(Context().CurrTokenString(), Inherited)) {
                // The level is raised before ReadObject, which relies on it to recognise the form
                // at level 1. The object's own "end" lowers it again.
                ++FCurrLevel;
                ReadObject(FForm, Inherited);
            } else if (Is(Context().CurrTokenString(), "end")) {
                break;
            }
        }
        AdvanceToken();
    }
}

// Which words open an object depends on the compiler: "inline" counts only after D4 and
// "inherited" only after D1. Inherited is always written, and becomes true only for an accepted
// "inherited".
bool TDfmParser::IsObjectWord(std::string_view Word, bool& Inherited) const {
    Inherited = false;
    if (Is(Word, "object")) return true;
    if (Is(Word, "inline")) return Compiler() > TCompilerVersion::D4;
    if (Is(Word, "inherited") && Compiler() > TCompilerVersion::D1) {
        Inherited = true;
        return true;
    }
    return false;
}

void TDfmParser::ReportProgress() {
    const TExpandedLine Line = Context().CurrLine();
    if (Line == FOldCurrLine) return;
    if (const TAnalysisGlobals* G = AnalysisGlobals(); G && G->UpdateCounterProc())
        G->UpdateCounterProc()(Line + 1, Line - FOldCurrLine);
    FOldCurrLine = Line;
}

// Limits the recursion of objects and collection items together, since both use the same counter.
// When the constructor throws, C++ does not run the guard's destructor, so the increment has to be
// taken back by hand first.
TDfmParser::TDepthGuard::TDepthGuard(TDfmParser& AParser) : P(AParser) {
    if (++P.FDepth > kMaxDepth) {
        --P.FDepth;
        P.SyntaxError(kDfmErrorNestingTooDeep);
    }
}

// Expects the object word as the current token. SyntaxError throws, so the code after each check
// can rely on the token being of the right kind.
void TDfmParser::ReadObject(TDfmObject* Parent, bool Inherited) {
    const TDepthGuard Guard(*this);
    if (Parent) Parent->SetIsParent(true);
    AdvanceToken();
    if (Context().CurrToken() == TToken::toEndOfFile) SyntaxError(kDfmErrorObjectAtEnd);
    if (Context().CurrToken() != TToken::toSymbol) SyntaxError(kDfmErrorObjectNameExpected);

    // The object is registered before its type and properties are read, so one that is cut short
    // by an error is already in the list, possibly without a type.
    TDfmObject* Obj = TakePooledDfmObject(Context().CurrTokenString(), Location());
    if (TAnalysisGlobals* G = AnalysisGlobals(); G && G->AllIds().DfmObjectsList)
        G->AllIds().DfmObjectsList->AddId(Obj);
    FSymbolFinder.AddSymbol(Obj);
    Obj->SetIsFormInherited(Inherited);
    Obj->SetParent(Parent);
    Obj->SetLevel(FCurrLevel);
    // FForm must be set before SetObjectType runs, because that method looks up component names in
    // the form's class.
    if (FCurrLevel == 1)
        FForm = Obj;
    else
        Obj->SetOwnerForm(FForm);

    AdvanceToken();
    const TToken T = Context().CurrToken();
    // ReadProperties is not called on this path, so the level that ReadProperty would lower at
    // "end" is lowered here.
    if (T == TToken::toSymbol && Context().CurrKeyword() == TCodeKind::sEnd) {
        // An object without type and properties: its end closes its level like any other.
        --FCurrLevel;
        return;
    }
    if (T == TToken::toColon) {
        AdvanceToken();
        if (Context().CurrToken() != TToken::toSymbol) SyntaxError(kDfmErrorClassNameExpected);
        SetObjectType(Obj, Context().CurrTokenString(), Context().CurrStringKey());
        ReadProperties(Obj, true);
    } else if (T == TToken::toSymbol) {
        // "object TButton": the word read as name was the class.
        SetObjectType(Obj, Obj->Name(), Obj->NameKey());
        Obj->SetName("-noname-");
        ReadProperties(Obj, false);
    } else if (T == TToken::toLeftBrack) {
        std::string Ignored;
        ReadBracketedText(Ignored);
    } else {
        SyntaxError(kDfmErrorAfterObjectName);
    }
}

// Runs until ReadProperty meets the "end" of this object or item. Nested objects consume their own
// "end" inside the recursion.
void TDfmParser::ReadProperties(TDfmObject* Obj, bool ReadFirstName) {
    bool ReadName = ReadFirstName;
    while (ReadProperty(Obj, ReadName)) {
    }
}

// Looks the class up by name and, if no type is found, creates a placeholder of kind ktUnknown, so
// the object gets a type either way. A negative NameKey means the caller has no key, and one is
// then sought from the name.
void TDfmParser::SetObjectType(TDfmObject* Obj, std::string_view TypeName, int32_t NameKey) {
    TAbsElement* Found = nullptr;
    if (NameKey < 0) NameKey = KeyOfName(TypeName);
    if (NameKey >= 0) {
        bool IsSelf = false;
        // The code parser's context has ended its module (on "end."); the table decides, not the
        // position of that context's last tokens.
        Found = FSymbolFinder.FindSymbol(NameKey, IsSelf, nullptr, -1, true, false);
    }
    if (Found && Found->IsExactlyType()) {
        Obj->SetDfmType(static_cast<TPascalType*>(Found));
    } else {
        TPascalType* T = TakePooledType(TypeName, TLoc(), TElementFlags::efModuleGlobal_Scope,
                                        TPascalKindOfType::ktUnknown);
        if (TAnalysisGlobals* G = AnalysisGlobals(); G && G->AllIds().TypesList)
            G->AllIds().TypesList->AddId(T);
        FSymbolFinder.AddSymbol(T);
        Obj->SetDfmType(T);
    }
    // A component usually has a field of the same name in the form's class, such as Button1 in
    // TForm1. That field is marked as referenced from the form. For the form itself, DfmType was
    // set just above.
    if (FForm && FForm->DfmType()) {
        const TAbsBaseElement* Member = FForm->DfmType()->GetTypeMember(
            Obj->NameKey(), nullptr, FSymbolFinder.UsesList(), true, -1, false);
        if (Member && Member->IsExactlyField()) const_cast<TAbsBaseElement*>(Member)->SetFormRef(true);
    }
}

// Handles one entry of an object: a property, a nested object or the closing "end". Only "end"
// returns false; skipped or unknown input returns true so that the caller goes on, and errors
// throw.
bool TDfmParser::ReadProperty(TDfmObject* Obj, bool& ReadName) {
    std::string Name;
    if (ReadName)
        ReadDottedValue(Name);
    else
        ReadName = true;
    const TToken T = Context().CurrToken();
    // A form cut short inside an object: the object never ends.
    if (T == TToken::toEndOfFile) SyntaxError(kDfmErrorObjectAtEnd);
    if (T != TToken::toSymbol) {
        // A bracket where a name would stand belongs to no property; its text is read to get past
        // it and then dropped.
        if (T == TToken::toLeftBrack) {
            std::string Ignored;
            ReadBracketedText(Ignored);
        }
        return true;
    }
    // Tested before the "=" check, as "end" has no value. The level goes down here for objects and
    // collection items alike.
    if (Is(Name, "end")) {
        --FCurrLevel;
        return false;
    }
    bool Inherited = false;
    if (IsObjectWord(Name, Inherited)) {
        ++FCurrLevel;
        ReadObject(Obj, Inherited);
        return true;
    }
    // A name that is not followed by "=" is passed over without recording anything.
    AdvanceToken();
    if (Context().CurrToken() != TToken::toEquals) return true;

    std::string Value;
    for (;;) {
        ReadDottedValue(Value);
        switch (Context().CurrToken()) {
        case TToken::toSymbol:
            ReadIdentifierValue(Obj, Name, Value);
            return true;
        case TToken::toAnsiString:
        case TToken::toUnicodeString:
            ReadStringValue(Obj, Name, Value);
            return true;
        case TToken::toInteger:
            ReadIntegerValue(Obj, Name, Value);
            return true;
        // Recorded as the property name, a semicolon and the text, the same form the other value
        // kinds use.
        case TToken::toLeftPar: {
            std::string Text;
            ReadParenthesizedText(Text);
            Obj->AddPropValue(Name + ";" + Text);
            return true;
        }
        case TToken::toLeftBrack: {
            std::string Text;
            ReadBracketedText(Text);
            // The icon set is decoded for forms only, while the raw text is recorded for every
            // object.
            if (Is(Name, "bordericons") && Obj->IsForm()) Obj->SetBorderIcons(BorderIconsOf(Text));
            Obj->AddPropValue(Name + ";" + Text);
            return true;
        }
        case TToken::toDot:
            continue; // a value after a point: read on
        case TToken::toDiv:
        case TToken::toMultiply:
        case TToken::toPlus:
        case TToken::toMinus:
        case TToken::toRightChevron:
            // SyntaxError throws, so control does not fall through into the collection case.
            SyntaxError(kDfmErrorBadValue);
        case TToken::toLeftChevron:
            if (Compiler() == TCompilerVersion::BP7) SyntaxError(kDfmErrorBadValue);
            // Each call reads one item up to its "end", so the next call starts at either another
            // "item" or the closing chevron, which returns false and ends the loop.
            while (ReadCollectionItem(Obj->Parent())) {
            }
            return true;
        default:
            return true;
        }
    }
}

// Resolves an identifier value, trying the form's own members first and then the symbol table.
// Only a symbol table hit marks a unit as used; a form member returns before that.
TAbsElement* TDfmParser::LookUpValue(const std::string& Value) {
    const std::size_t Dot = Value.find('.');
    TPascalType* FormType = FForm ? FForm->DfmType() : nullptr;
    // A dotted value skips the member lookup, because its first part names something other than a
    // plain member value.
    if (FormType && Dot == std::string::npos) {
        const int32_t Key = KeyOfName(Value);
        if (Key >= 0) {
            TAbsBaseElement* Member =
                FormType->GetTypeMember(Key, nullptr, FSymbolFinder.UsesList(), true, -1, false);
            if (Member) return Member;
        }
    }
    // Only the part before the point is looked up: "DataModule1.Table1" has its point at index 11
    // and gives "DataModule1". Without a point, Dot is npos and substr keeps the whole text.
    const int32_t Key = KeyOfName(std::string_view(Value).substr(0, Dot));
    if (Key < 0) return nullptr;
    bool IsSelf = false;
    TAbsElement* Found = FSymbolFinder.FindSymbol(Key, IsSelf, nullptr, -1, true, false);
    if (Found) MarkUnitUsed(Found->ModuleIndex());
    return Found;
}

// Marks the unit that owns a found symbol as used. The interface list has priority; the
// implementation list is searched only if the module is not in the first.
void TDfmParser::MarkUnitUsed(TModuleIndex Module) {
    // The list's object slots carry module indexes stored as pointer values. The position returned
    // also indexes the status array, so list and array must keep the same order.
    auto PositionIn = [Module](const IAutoStringList& Uses) -> int32_t {
        if (!Uses) return -1;
        for (int32_t I = 0; I < Uses->Count(); ++I)
            if (static_cast<TModuleIndex>(PtrToInt(Uses->GetObject(I))) == Module) return I;
        return -1;
    };
    if (Module < 0) return;
    if (const int32_t I = PositionIn(FUsesIntf); I >= 0) {
        if (FStatusUsesIntf) FStatusUsesIntf->Set(I, usUsedFromInterface);
    } else if (const int32_t J = PositionIn(FUsesImpl); J >= 0) {
        if (FStatusUsesImpl) FStatusUsesImpl->Set(J, usUsedFromImplementation);
    }
}

void TDfmParser::ReadIdentifierValue(TDfmObject* Obj, std::string_view Name, const std::string& Value) {
    // Recorded before any interpretation, so properties that none of the branches below know are
    // kept as well.
    Obj->AddPropValue(std::string(Name) + ";" + Value);
    // This covers event handlers: "OnClick = Button1Click" finds the method in the form's class
    // and marks it as referenced from the form.
    if (TAbsElement* Found = LookUpValue(Value); Found && Found->IsAbsBaseElementType())
        Found->SetFormRef(true);
    // For the boolean properties, a value that is neither a true word nor a false word leaves the
    // setting as it was.
    if (Is(Name, "showhint")) {
        if (IsTrueWord(Value) || IsFalseWord(Value)) Obj->SetShowHint(IsTrueWord(Value));
    } else if (Is(Name, "parentshowhint")) {
        if (IsTrueWord(Value) || IsFalseWord(Value)) Obj->SetParentShowHint(IsTrueWord(Value));
    } else if (Is(Name, "tabstop")) {
        if (IsTrueWord(Value) || IsFalseWord(Value)) Obj->SetTabStop(IsTrueWord(Value));
    } else if (Is(Name, "showaccelchar")) {
        if (IsTrueWord(Value) || IsFalseWord(Value)) Obj->SetShowAccelChar(IsTrueWord(Value));
    } else if (Is(Name, "focuscontrol")) {
        if (!Value.empty()) Obj->SetHasFocusControl(true);
    } else if (Is(Name, "onclick")) {
        if (!Value.empty()) Obj->SetHasOnClickEvent(true);
    } else if (Is(Name, "name")) {
        Obj->SetName(Value);
    } else if (Is(Name, "action")) {
        Obj->SetActionKey(InternName(Value));
    } else if (Obj->IsForm()) {
        // A known word is turned into its ordinal and cast: "poScreenCenter" gives 5. An unknown
        // word gives 0 and changes nothing.
        if (Is(Name, "borderstyle")) {
            if (const uint8_t O = OrdinalOfWord(kBorderStyles, Value))
                Obj->SetBorderStyle(static_cast<TDelphiFormBorderStyle>(O));
        } else if (Is(Name, "formstyle")) {
            if (const uint8_t O = OrdinalOfWord(kFormStyles, Value))
                Obj->SetFormStyle(static_cast<TDelphiFormStyle>(O));
        } else if (Is(Name, "position")) {
            if (const uint8_t O = OrdinalOfWord(kPositions, Value))
                Obj->SetPosition(static_cast<TDelphiFormPosition>(O));
        }
    }
}

void TDfmParser::ReadStringValue(TDfmObject* Obj, std::string_view Name, const std::string& Value) {
    // The token text is the decoded literal (UTF-8, #nnnn already its character): kept as it is.
    if (Is(Name, "caption"))
        Obj->SetCaptionKeyCS(InternText(Value));
    else if (Is(Name, "font.name"))
        Obj->SetFontNameKeyCS(InternText(Value));
    else if (Is(Name, "hint") && !Value.empty())
        Obj->SetHasHint(true);
    // The added quotes keep a string apart from an identifier: Caption = 'OK' is stored as
    // Caption;'OK'.
    Obj->AddPropValue(std::string(Name) + ";'" + Value + "'");
    // 'a' + 'b' and literals continued on the next lines: only the first piece is recorded.
    for (;;) {
        // Peeking leaves the first token after the value unread, so the next ReadProperty can
        // fetch it as a name. For 'a' + 'b' followed by Left, the loop consumes the plus and 'b',
        // sees a symbol and returns. Without a statement buffer, Next stays toNone.
        TToken Next = TToken::toNone;
        if (StatementBuf()) StatementBuf()->PeekNext(Next);
        if (Next != TToken::toAnsiString && Next != TToken::toUnicodeString && !IsOperatorSymbol(Next))
            return;
        AdvanceToken();
    }
}

void TDfmParser::ReadIntegerValue(TDfmObject* Obj, std::string_view Name, const std::string& Value) {
    // A value that IntegerValue cannot represent arrives as 0 in the setters below, while the text
    // itself is recorded unchanged at the end. ShortCut keeps the low 16 bits: 16451 stays 16451,
    // but 70000 becomes 4464.
    const int32_t V = IntegerValue(Value);
    if (Is(Name, "left"))
        Obj->SetLeft(V);
    else if (Is(Name, "top"))
        Obj->SetTop(V);
    else if (Is(Name, "width"))
        Obj->SetWidth(V);
    else if (Is(Name, "height"))
        Obj->SetHeight(V);
    else if (Is(Name, "taborder"))
        Obj->SetTabOrder(V);
    else if (Is(Name, "helpcontext"))
        Obj->SetHelpContext(V);
    else if (Is(Name, "shortcut"))
        Obj->SetShortCut(static_cast<uint16_t>(V));
    else if (Is(Name, "modalresult"))
        Obj->SetModalResult(V);
    else if (Is(Name, "name"))
        Obj->SetName(Value);
    Obj->AddPropValue(std::string(Name) + ";" + Value);
}

bool TDfmParser::ReadCollectionItem(TDfmObject* Parent) {
    const TDepthGuard Guard(*this);
    AdvanceToken();
    const TToken T = Context().CurrToken();
    // Checked first because the closing chevron is the normal end, also for an empty collection.
    if (T == TToken::toRightChevron) return false;
    if (T == TToken::toEndOfFile) SyntaxError(kDfmErrorCollectionAtEnd);
    if (T != TToken::toSymbol) SyntaxError(kDfmErrorCollectionToken);
    if (!Is(Context().CurrTokenString(), "item")) SyntaxError(kDfmErrorCollectionIdentifier);
    // Paired with the decrement in ReadProperty when the item's "end" is read.
    ++FCurrLevel;
    // Items are not controls: they stay out of the object list and the symbol table.
    TDfmObject* Item = TakePooledDfmObject("", Location());
    Item->SetParent(Parent);
    Item->SetOwnerForm(FForm);
    Item->SetLevel(FCurrLevel);
    ReadProperties(Item, true);
    return true;
}

// Connects each inherited form of this run to the form object of its ancestor class. After an
// error it may meet incomplete objects, hence the null check on the type.
void TDfmParser::LinkInheritedForms() {
    const TAnalysisGlobals* G = AnalysisGlobals();
    if (!G || !G->AllIds().DfmObjectsList) return;
    const TIdList& Objects = *G->AllIds().DfmObjectsList;
    // The lower bound is clamped to the list's size, so a list shorter than at the start of the
    // run gives an empty loop.
    for (int32_t I = std::min(FFirstObjectIndex, Objects.NumItems()); I < Objects.NumItems(); ++I) {
        auto* Form = static_cast<TDfmObject*>(Objects.GetListValue(I));
        if (!Form || Form->ModuleIndex() != ModIndex() || !Form->IsForm() || !Form->IsFormInherited())
            continue;
        const TPascalType* Type = Form->DfmType();
        const TAbsTypedElement* Ancestor = Type ? Type->Owner() : nullptr;
        if (!Ancestor) continue;
        // This search starts at 0, not at FFirstObjectIndex, because the ancestor's form may have
        // been read in an earlier run. Types are compared by pointer, and the first match wins.
        for (int32_t J = 0; J < Objects.NumItems(); ++J) {
            auto* Other = static_cast<TDfmObject*>(Objects.GetListValue(J));
            if (Other && Other != Form && Other->DfmType() == Ancestor) {
                Form->SetAncestorForm(Other);
                break;
            }
        }
    }
}

std::string TDfmParser::ErrorContextLines(TExpandedLine Line) const {
    // The lines of the form file itself that lead up to the error, numbered as in the file.
    std::string Text = "...\r\n";
    const TExpandedLine First = std::max<TExpandedLine>(0, Line - 10);
    TExpandedLine L = 0;
    std::size_t P = 0;
    while (P <= FSource.size() && L <= Line) {
        std::size_t E = FSource.find('\n', P);
        // A last line without a line break ends at the end of the text; the check further down
        // then leaves the loop.
        if (E == std::string_view::npos) E = FSource.size();
        if (L >= First) {
            std::string_view LineText = FSource.substr(P, E - P);
            // The carriage return is removed because each line gets its own "\r\n" below.
            if (!LineText.empty() && LineText.back() == '\r') LineText.remove_suffix(1);
            std::string Number = std::to_string(L + 1);
            // Short numbers are padded to six columns so the text lines up. The size test matters,
            // since resize would cut digits off a number longer than six.
            if (Number.size() <= 5) Number.resize(6, ' ');
            Text += Number;
            Text.append(LineText);
            Text += "\r\n";
        }
        if (E == FSource.size()) break;
        P = E + 1;
        ++L;
    }
    Text += "...";
    return Text;
}

// Always throws. The message joins the error number, the current token, the file name, the row
// counted from 1 and the surrounding lines, so it must be called while the offending token is
// still current.
void TDfmParser::SyntaxError(int ErrorNumber) {
    const TExpandedLine Line = Location().GetLine();
    throw EOwnHandledError("DFM Syntax error #" + std::to_string(ErrorNumber) + " (" +
                           std::string(Context().CurrTokenString()) + ") at " + FDfmName + " row " +
                           std::to_string(Line + 1) + ErrorContextLines(Line));
}

} // namespace rux

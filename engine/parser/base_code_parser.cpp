/*
 * Reads one module in separate passes that share the uses lists and the parser context.
 * ParseForUses takes the heading and one uses clause and stores each unit name with a placeholder
 * index; the resolve methods later replace the placeholders with real module indexes.
 * ParseImplementation then loads the symbols of those units, jumps to the implementation keyword
 * and lets ParseTokens pass each fixed keyword to HandleKeyword. While subprograms are read, a
 * stack of records in the context tracks the current one, and the scope follows that stack.
 * SetUpServices supplies the finder and registrator that these passes use.
 */
#include "engine/parser/base_code_parser.h"

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/subprogram.h"
#include "engine/parser/current_subprog.h"
#include "engine/parser/keywords.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/object_handler.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/symbol_finder.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

// Packs the index itself into the object slot of a string list. The result is a number in pointer
// form and must never be dereferenced or freed.
void* ModuleObject(TModuleIndex M) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(M));
}

bool IsDotNetTarget(TCompilerVersion C) {
    using enum TCompilerVersion;
    return C == D8NET || C == D2005NET || C == D2006NET || C == D2007NET;
}

// "Vcl.Forms.Utils" gives "Vcl.Forms": only the part after the last dot is cut. A name without a
// dot comes back whole.
std::string NamespaceOf(std::string_view S) {
    const std::size_t dot = S.rfind('.');
    return std::string(dot == std::string_view::npos ? S : S.substr(0, dot));
}

} // namespace

// Names holds the six string lists in the order interface and implementation names, their lines,
// their namespaces; Status holds the interface states first. Each handle points at its own member
// of the shared block, so the block lives until the last handle is gone.
TUsesLists TUsesLists::CreateEmpty() {
    // The eight lists in one allocation that each of them shares: every module makes a set, and most
    // modules of a run (units that it names and never reads) leave all eight empty.
    struct TLists {
        TAutoStringList Names[6];
        TUsesStatusArray Status[2];
    };
    const auto lists = std::make_shared<TLists>();
    TUsesLists l;
    l.UsesIntf = IAutoStringList(lists, &lists->Names[0]);
    l.UsesImpl = IAutoStringList(lists, &lists->Names[1]);
    l.UsesIntfLines = IAutoStringList(lists, &lists->Names[2]);
    l.UsesImplLines = IAutoStringList(lists, &lists->Names[3]);
    l.UsesIntfNamespaces = IAutoStringList(lists, &lists->Names[4]);
    l.UsesImplNamespaces = IAutoStringList(lists, &lists->Names[5]);
    l.StatusUsesIntf = IUsesStatusArray(lists, &lists->Status[0]);
    l.StatusUsesImpl = IUsesStatusArray(lists, &lists->Status[1]);
    return l;
}

// FLists copies the handles, not the lists, so names added during the parse are visible to the
// holder of the set that was passed in.
TBaseCodeParser::TBaseCodeParser(TCompilerVersion Compiler, std::string_view AModuleName,
                                 const TUsesLists& Lists)
    : TAbstractParser(Compiler), FLists(Lists), FOverloaded(TAutoList::Create()),
      FUnknownPointerTypes(NewAutoStringList(TDuplicates::dupAccept, false)) {
    SetModuleName(AModuleName);
}

TBaseCodeParser::~TBaseCodeParser() {
    // The context's pointer to the finder must not outlive it.
    Context().SetSymbolFinder(nullptr);
}

// The order matters: the finder is built on the registrator, and the object handler on both. The
// module index is handed over here as well, so it must be set on the parser before this call.
void TBaseCodeParser::SetUpServices(TCodeStructures* Structures, bool Reported) {
    TParserContext& Ctx = Context();
    Ctx.SetReported(Reported);
    FRefRegistrator = std::make_unique<TRefRegistrator>(Ctx, &FOverloadCalls, ModIndex(), Reported,
                                                        Structures, FLists.UsesImpl, FLists.UsesIntf,
                                                        FLists.StatusUsesImpl, FLists.StatusUsesIntf);
    FOwnFinder = std::make_unique<TSymbolFinder>(Ctx, FRefRegistrator.get(), Structures);
    FOwnFinder->SetModIndex(ModIndex());
    FSymbolFinder = FOwnFinder.get();
    Ctx.SetSymbolFinder(FSymbolFinder);
    FObjectHandler = std::make_unique<TObjectHandler>(Ctx, FRefRegistrator.get(), FSymbolFinder);
}

// Tells the host the line reached and the lines gained since the last report. Moving from 10 to 14
// calls it with 15 and 4, as the stored line counts from zero. Further tokens on the same line
// cost nothing.
void TBaseCodeParser::ReportProgress() {
    const int32_t line = Context().CurrLine();
    if (line == FOldCurrLine) return;
    const TAnalysisGlobals* g = AnalysisGlobals();
    if (g && g->UpdateCounterProc()) g->UpdateCounterProc()(line + 1, line - FOldCurrLine);
    FOldCurrLine = line;
}

// Runs from the current token, so the caller must have read the first one. It stops at the end of
// the text or, on request, with the implementation keyword still current.
void TBaseCodeParser::ParseTokens(bool StopAtImplementation) {
    TParserContext& Ctx = Context();
    GuardNesting([&] {
        while (Ctx.CurrToken() != TToken::toEndOfFile) {
            // Set afresh for each token, so moving on is the default. A handler that already
            // stands on a token still to be handled clears it, and the loop then looks at that
            // token without reading another.
            Ctx.SetReadNextToken(true);
            if (Ctx.CurrToken() == TToken::toSymbol && IsFixedKeyword(Ctx.CurrKeyword())) {
                if (Ctx.CurrKeyword() == TCodeKind::sClass) FIsClassMember = true;
                if (StopAtImplementation && Ctx.CurrKeyword() == TCodeKind::sImplementation) return;
                ReportProgress();
                const int32_t line = Ctx.CurrLine();
                const TToken token = Ctx.CurrToken();
                const TCodeKind keyword = Ctx.CurrKeyword();
                // Remembers the reading position so that progress can be judged after the handler.
                // The buffer pointer is compared as well, because a handler may release or replace
                // the buffer, and that counts as a change.
                const TStatementBuf* buf = StatementBuf();
                const int index = buf ? buf->CurrIndex() : -1;
                const int remaining = buf ? buf->NumRemaining() : -1;
                HandleKeyword();
                // A handler that neither read a token nor asked for one would make the loop spin.
                if (!Ctx.ReadNextToken() && buf == StatementBuf() && buf && buf->CurrIndex() == index &&
                    buf->NumRemaining() == remaining && Ctx.CurrLine() == line && Ctx.CurrToken() == token &&
                    Ctx.CurrKeyword() == keyword)
                    Ctx.SetReadNextToken(true);
            }
            if (Ctx.ReadNextToken()) AdvanceToken();
        }
        ReportProgress();
    });
}

// Reads a single uses clause, the interface one or the implementation one, and returns as soon as
// it ends. Programs and packages have no implementation section, so asking for that clause raises
// a syntax error at once.
void TBaseCodeParser::ParseForUses(std::string_view Source, bool Intf, bool IsDPR, bool IsDPK) {
    TParserContext& Ctx = Context();
    if (!Intf && (IsDPR || IsDPK)) SyntaxError(kSyntaxErrorImplementationUses);
    Ctx.Initiate();
    Ctx.SetSkipExpressions(true);
    Ctx.SetCurrSection(Intf ? TProjectSection::psInterface : TProjectSection::psImplementation);
    BindSource(Source);
    AdvanceToken();
    using enum TCodeKind;
    if (IsDPK) {
        // The word is compared as text rather than by keyword kind, so it is recognised even where
        // the tokenizer reports a plain identifier.
        if (!SameTextAscii(Ctx.CurrTokenString(), "package")) SyntaxError(kSyntaxErrorPackageExpected);
        FIsPackage = true;
    } else if (!IsDPR) {
        const TCodeKind k = Ctx.CurrKeyword();
        if (k != sLibrary && k != sProgram && k != sUnit) SyntaxError(kSyntaxErrorModuleLoading);
    }
    const TCodeKind k = Ctx.CurrKeyword();
    if (k == sLibrary || k == sPackage || k == sProgram || k == sUnit ||
        SameTextAscii(Ctx.CurrTokenString(), "package")) {
        FIsProgram = k == sProgram;
        FIsLibrary = k == sLibrary;
        FIsPackage = FIsPackage || k == sPackage;
        const bool isUnit = k == sUnit;
        std::string name;
        ReadDottedValue(name);
        // Dotted module names need Delphi 7 or later. For a unit, the part before the last dot
        // becomes the default namespace that the host services keep for it.
        if (name.find('.') != std::string::npos) {
            RequireCompilerFrom(TCompilerVersion::D7);
            if (isUnit) ParserHostServices().SetCurrentUnitDefaultNamespace(NamespaceOf(name));
        }
    }
    if (!Intf) RequireImplementation();
    // System is used by each module without being named, so it is entered ahead of the written
    // units. All four interface lists get an entry, since they are read by a common index, and the
    // name count includes it.
    if (Intf) {
        FLists.UsesIntf->AddObject("System", ModuleObject(-1));
        FLists.UsesIntfLines->AddObject("-1", ModuleObject(-1));
        FLists.UsesIntfNamespaces->Add("System");
        FLists.StatusUsesIntf->Add(usNotUsed);
        ++FNumUsesNames;
    }
    GuardNesting([&] {
        while (Ctx.CurrToken() != TToken::toEndOfFile) {
            const TCodeKind kw = Ctx.CurrKeyword();
            if (Ctx.CurrToken() == TToken::toSymbol) {
                // An asm or begin means that code has started, so no uses clause can follow and
                // the search ends with the lists as they are.
                if (kw == sAsm) {
                    if (IsDotNetTarget(Compiler())) SyntaxError(kSyntaxErrorAsmInDotNetInterface);
                    return;
                }
                if (kw == sBegin) return;
                if (kw == sImplementation) {
                    // In the interface pass this keyword ends the search. In the other pass it is
                    // the token that RequireImplementation made current, and scope and section are
                    // switched before the uses clause is read.
                    if (Intf) return;
                    Ctx.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
                    Ctx.SetCurrSection(TProjectSection::psImplementation);
                } else if (kw == sUses) {
                    // The call does all the work of the loop: it returns true after a comma and
                    // false after the closing semicolon.
                    while (ParseUsesItem(false)) {
                    }
                    // The word contains is only a directive, so it is looked up by text and only
                    // within a package; elsewhere it may be an ordinary identifier.
                    return;
                } else if (FIsPackage && DirectiveKindOf(Ctx.CurrTokenString()) == sContains) {
                    while (ParseUsesItem(true)) {
                    }
                    return;
                }
            }
            AdvanceToken();
        }
    });
}

// Entered with the uses keyword, contains or a comma as the current token, and left on the comma
// or semicolon after the item. Any other ending raises a syntax error.
bool TBaseCodeParser::ParseUsesItem(bool IsContains) {
    TParserContext& Ctx = Context();
    std::string name;
    ReadDottedValue(name);
    if (name.find('.') != std::string::npos &&
        static_cast<int>(Compiler()) < static_cast<int>(TCompilerVersion::D7))
        SyntaxError(kSyntaxErrorDottedUnitName);
    if (const TAnalysisGlobals* g = AnalysisGlobals()) {
        const IAutoStringList& olds = g->OldUnitAliases();
        const IAutoStringList& news = g->NewUnitAliases();
        if (olds && news) {
            // The two alias lists are matched by index. Replacing the name before the next test
            // means that an old name which stands for this very module is also caught as a module
            // using itself.
            const int32_t i = olds->IndexOf(name);
            if (i >= 0 && i < news->Count()) name = news->Get(i);
        }
    }
    if (SameTextAscii(name, ModuleName())) SyntaxError(kSyntaxErrorUsesItself);
    // Taken before the next token is read, which may already lie on a later line.
    const std::string lineText = std::to_string(Ctx.CurrLine());
    const TProjectSection section = Ctx.CurrSection();
    if (section == TProjectSection::psMainModule || section == TProjectSection::psInterface) {
        // -1 marks the index as not yet known until ResolveIndexes fills it in. A new entry must
        // go into all four lists of its section, or their indexes drift apart.
        FLists.UsesIntf->AddObject(name, ModuleObject(-1));
        FLists.UsesIntfLines->AddObject(lineText, ModuleObject(-1));
        FLists.UsesIntfNamespaces->Add(name);
        // A unit listed under contains is part of the package, so it counts as used from the
        // start; others begin as unused.
        FLists.StatusUsesIntf->Add(IsContains ? usUsedFromInterface : usNotUsed);
        ++FNumUsesNames;
    } else if (section == TProjectSection::psImplementation) {
        FLists.UsesImpl->AddObject(name, ModuleObject(-1));
        FLists.UsesImplLines->AddObject(lineText, ModuleObject(-1));
        FLists.UsesImplNamespaces->Add(name);
        FLists.StatusUsesImpl->Add(IsContains ? usUsedFromInterface : usNotUsed);
    } else {
        throw EOwnHandledError("Unexpected error");
    }
    AdvanceToken();
    const TToken t = Ctx.CurrToken();
    if (t == TToken::toSymbol) {
        // Directives are not reported as keywords by the tokenizer, so the text is tried as well.
        // This separates a stray identifier from a wrong keyword, which have different error
        // numbers.
        TCodeKind kw = Ctx.CurrKeyword();
        if (kw == TCodeKind::sNone) kw = DirectiveKindOf(Ctx.CurrTokenString());
        if (kw == TCodeKind::sNone) SyntaxError(kSyntaxErrorIdentifierAfterUnit);
        if (kw != TCodeKind::sIn) SyntaxError(kSyntaxErrorKeywordAfterUnit);
        if (section != TProjectSection::psMainModule && section != TProjectSection::psInterface)
            SyntaxError(kSyntaxErrorInOutsideInterface);
        AdvanceToken();
        // A path of letters beyond ASCII ('Ünit.pas', 'Модуль.pas') is a string of the wide kind.
        if (Ctx.CurrToken() == TToken::toAnsiString || Ctx.CurrToken() == TToken::toUnicodeString) {
            // The section test above has ruled out the implementation, so the item was added to
            // UsesIntf and its last entry is the unit that this path belongs to.
            const int32_t last = FLists.UsesIntf->Count() - 1;
            ParserHostServices().AddUsesInUnit(last >= 0 ? FLists.UsesIntf->Get(last) : name,
                                               Ctx.CurrTokenString());
        }
        AdvanceToken();
        if (Ctx.CurrToken() == TToken::toSemicolon) return false;
        if (Ctx.CurrToken() == TToken::toComma) return true;
        SyntaxError(kSyntaxErrorAfterInFile);
    }
    if (t == TToken::toSemicolon) return false;
    if (t != TToken::toComma) SyntaxError(kSyntaxErrorUsesSeparator);
    return true;
}

// GotoImplementation moves only the buffer; the reload makes the keyword the context's current
// token without stepping past it. Without an implementation keyword the parse of the module ends
// by exception.
void TBaseCodeParser::RequireImplementation() {
    TStatementBuf* buf = StatementBuf();
    if (buf && buf->GotoImplementation()) {
        ReloadCurrentToken();
        return;
    }
    throw EOwnHandledError("Implementation expected in " + ModuleName());
}

namespace {
// A unit that the host does not know keeps its placeholder. The lines list gets the same index, so
// an entry can be matched to its module from either list.
void ResolveIndexes(const IAutoStringList& Uses, const IAutoStringList& Lines) {
    const TParserHostServices& host = ParserHostServices();
    for (int32_t i = 0; i < Uses->Count(); ++i) {
        const TModuleIndex m = host.ModuleIndexOfName(Uses->Get(i));
        if (m == kNoModule) continue;
        Uses->PutObject(i, ModuleObject(m));
        if (Lines && i < Lines->Count()) Lines->PutObject(i, ModuleObject(m));
    }
}
} // namespace

void TBaseCodeParser::ResolveUsesIntfIndexes() {
    ResolveIndexes(FLists.UsesIntf, FLists.UsesIntfLines);
    // The registrator works on these same lists, so what it remembered about marked units is
    // dropped once their indexes change. It is null if SetUpServices has not run.
    if (FRefRegistrator) FRefRegistrator->ForgetMarkedUnits();
}

void TBaseCodeParser::ResolveUsesImplIndexes() {
    ResolveIndexes(FLists.UsesImpl, FLists.UsesImplLines);
    if (FRefRegistrator) FRefRegistrator->ForgetMarkedUnits();
}

// The indexes must be resolved before the finder loads the symbols of the used units, because the
// list carries them. The last call closes a subprogram record that is still open at the end of the
// text and returns to module scope.
void TBaseCodeParser::ParseImplementation(std::string_view Source) {
    TParserContext& Ctx = Context();
    Ctx.Initiate();
    Ctx.SetCurrSection(TProjectSection::psImplementation);
    ResolveUsesImplIndexes();
    if (FSymbolFinder) FSymbolFinder->AddSymbolsFromUsesList(*FLists.UsesImpl);
    BindSource(Source);
    AdvanceToken();
    RequireImplementation();
    FImplementationLine = Location().GetLine();
    ParseTokens(false);
    PopSubProg(true);
}

void TBaseCodeParser::RegisterParameters(TAbsSubprog* Sub) {
    if (const TParamList* params = Sub->Params())
        for (TPascalParameter* p : *params)
            Context().RegisterSymbol(p);
}

// The family test must come first, as the cast is valid only for functions. Borland Pascal 7 has
// no Result variable, so nothing is registered for it.
void TBaseCodeParser::RegisterResult(TAbsSubprog* Sub) {
    if (!element_class::IsFunctionFamily(Sub->ElementClass()) || Compiler() == TCompilerVersion::BP7) return;
    Context().RegisterSymbol(static_cast<TPascalFunction*>(Sub)->ResultVar());
}

// The owner is read before the push, while the enclosing subprogram is still the current one. For
// a possible overload the parameters wait until ChangeSubProg knows which declaration the heading
// belongs to.
void TBaseCodeParser::PushSubProg(TAbsSubprog* Sub, bool PossiblyOverloaded) {
    if (!Sub) return;
    TParserContext& Ctx = Context();
    if (TAbsSubprog* outer = Ctx.CurrSubProg(); outer && !Sub->SubProgOwner()) Sub->SetSubProgOwner(outer);
    Ctx.PushSubProgRecord(Sub);
    Ctx.SetCurrScope(TElementFlags::efLocal_Scope);
    if (!Ctx.NextIsExternalSymbol()) RegisterResult(Sub);
    if (!PossiblyOverloaded) RegisterParameters(Sub);
}

void TBaseCodeParser::ChangeSubProg(TAbsSubprog* Sub) {
    TCurrentSubProg* rec = Context().TopSubProgRecord();
    if (!rec || !Sub) return;
    rec->SetSub(Sub);
    RegisterParameters(Sub);
    RegisterResult(Sub);
    // The heading is read: its local declarations (absolute clauses naming a parameter or the result)
    // must find them, as they find those of a heading without overloads.
    if (FSymbolFinder) FSymbolFinder->PushPendingLocalSymbols();
}

// Locals go before their record. An external subprogram has no body here, so no end is noted for
// it. When an inner subprogram of two is popped, one record remains and the early return keeps the
// local scope; only the last pop, or a call on an empty stack, restores module scope.
void TBaseCodeParser::PopSubProg(bool PopLocals) {
    TParserContext& Ctx = Context();
    if (TCurrentSubProg* rec = Ctx.TopSubProgRecord()) {
        TAbsSubprog* sub = rec->Sub();
        if (sub && !sub->IsExternal()) {
            const TLoc loc = Location();
            sub->SetCodeEndsLoc(loc);
            ParserHostServices().NoteSubprogramCodeEnds(ModIndex(), sub, loc.GetLine());
        }
        if (PopLocals) Ctx.PopLocals();
        Ctx.PopSubProgRecord();
        if (Ctx.SubProgsStackCount() > 0) return;
    }
    Ctx.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
}

} // namespace rux

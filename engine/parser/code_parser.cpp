// PCodPars: construction, the interface entry, the section dispatch, module headings, module blocks and
// the exports clause; the small token helpers that every part of the parser uses.
#include "engine/parser/code_parser.h"

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/module_element.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/structures/code_structures.h"
#include "engine/parser/keywords.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/object_handler.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/symbol_finder.h"
#include "engine/parser/with_stack.h"
#include "engine/predefined/element_pools.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using CK = TCodeKind;
using Tok = TToken;

} // namespace

// Drives the parse of one module at the level of headings, sections and blocks. ParseInterface
// prepares the context, the services and the source, reads the first token and hands over to
// ParseTokens; HandleKeyword then sends each section keyword to the method that parses it. These
// methods share the current token, and the context's read-next flag tells whether that token is
// used up or must still be looked at. Scope, section and the program, library and package flags
// set by the headings decide how later keywords are taken. Ids must find initialized identifier
// lists, otherwise it throws.
TIdentifierLists& TCodeParser::Ids() {
    TAnalysisGlobals* g = AnalysisGlobals();
    if (!g || !g->AllIds().Initialized()) throw EInternalError("No identifier lists to parse into");
    return g->AllIds();
}

TCodeParser::TCodeParser(TCompilerVersion Compiler, std::string_view AModuleName, const TUsesLists& Lists,
                         IDynPointerArray InterfacedIds, TCodeStructures* Structures)
    : TBaseCodeParser(Compiler, AModuleName, Lists), FStructures(Structures),
      FWithStack(std::make_unique<TWithStack>()), FInterfacedIds(std::move(InterfacedIds)) {
    // Passes the member, because the parameter was moved from in the initializer list and no
    // longer holds the array. The services are not created here but on the first ParseInterface.
    Context().SetInterfacedIds(FInterfacedIds);
}

// Defined in this file because destroying the unique_ptr to TWithStack needs the complete type,
// which with_stack.h gives here.
TCodeParser::~TCodeParser() = default;

void TCodeParser::SetReported(bool V) {
    FReported = V;
    Context().SetReported(V);
    // Before the first ParseInterface there is no registrator to tell; the stored FReported is
    // then handed to SetUpServices when the services are created.
    if (FServicesSetUp) RefRegistrator().SetReported(V);
}

TCodeParser::TNestingGuard::TNestingGuard(TCodeParser& P) : FParser(P) {
    if (++FParser.FNesting > kMaxNesting) {
        // A destructor does not run for an object whose constructor throws, so the increment has
        // to be undone here. Without this, each refused level would leave FNesting one too high.
        // Depth kMaxNesting itself is still accepted.
        --FParser.FNesting;
        throw ENestingTooDeep();
    }
}

void TCodeParser::SyntaxError(int ErrorNumber) {
    TBaseCodeParser::SyntaxError(ErrorNumber);
}

// --- small token helpers

TCodeKind TCodeParser::Directive() const {
    // Directive words are ordinary names to the scanner, so they are told apart by their text;
    // sNone means that the current token cannot be a directive at all.
    if (!IsName()) return CK::sNone;
    return DirectiveKindOf(TokText());
}

void TCodeParser::RequireLanguage(TLanguageFeature F, int ErrorNumber) {
    if (!Accepts(F)) SyntaxError(ErrorNumber);
}

// The next token is read ahead across a statement boundary when the buffer holds no more; tokens
// further ahead only within the buffered statement (toNone beyond it).
TToken TCodeParser::PeekToken(int NumAhead) const {
    if (NumAhead == 0 && StatementBuf()) {
        TToken t = TToken::toNone;
        StatementBuf()->PeekNext(t);
        return t;
    }
    return Context().PeekNextTokenNoFill(nullptr, NumAhead);
}

std::string TCodeParser::PeekText(int NumAhead) const {
    // Takes the same route as PeekToken for the same NumAhead, so that the kind from one and the
    // text from the other describe the same token. HandleKeyword relies on this when it looks for
    // "implementation" and "operator".
    if (NumAhead == 0 && StatementBuf()) {
        TToken t = TToken::toNone;
        return std::string(StatementBuf()->PeekNext(t));
    }
    std::string s;
    Context().PeekNextTokenNoFill(&s, NumAhead);
    return s;
}

// Builds the key under which a generic name is held apart from other names of the same spelling:
// TList with N = 1 becomes "tlist<1>", with N = 2 "tlist<2>". Callers that store and callers that
// look up must both come through here, since the spelling has to match exactly.
int32_t TCodeParser::GenericNameKey(std::string_view Name, int32_t N, bool Intern) {
    std::string s;
    s.reserve(Name.size() + 6);
    // Only the letters A to Z are lowered; other bytes, such as those of UTF-8 letters, pass
    // unchanged.
    for (char c : Name)
        s += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    s += '<';
    s += std::to_string(N);
    s += '>';
    return Intern ? InternName(s) : KeyOfName(s);
}

void TCodeParser::ClearPending() {
    Context().PendingIds()->Clear();
}

// Inserting at Count() appends, so PendingAt returns the elements in the order in which they were
// declared.
void TCodeParser::AddPending(std::string_view Name, TAbsElement* E) {
    // Duplicate names in one declaration (var A, A: Integer) are the compiler's error, not ours: the
    // list keeps both so that every element receives its type.
    Context().PendingIds()->InsertObject(Context().PendingIds()->Count(), Name, E);
}

int32_t TCodeParser::NumPending() const {
    return Context().PendingIds()->Count();
}

TAbsElement* TCodeParser::PendingAt(int32_t I) const {
    return static_cast<TAbsElement*>(Context().PendingIds()->GetObject(I));
}

void TCodeParser::PublishPendingLocals() {
    if (FSymbolFinder) FSymbolFinder->PushPendingLocalSymbols();
}

void TCodeParser::ClearPendingJumps() {
    FPendingExit = UndefinedLoc;
    FPendingRaise = UndefinedLoc;
}

// --- interface entry and section dispatch

void TCodeParser::ParseInterface(std::string_view Source, TModuleIndex ModIndex, bool IsDPR, bool IsDPK) {
    TParserContext& Ctx = Context();
    Ctx.Initiate();
    Ctx.SetCurrSection(TProjectSection::psInterface);
    // Done before the finder is given FLists.UsesIntf below, so that the list it reads has its
    // indexes resolved.
    ResolveUsesIntfIndexes();
    SetModIndex(ModIndex);
    // The services live as long as the parser. The first call creates them, after SetModIndex has
    // stored the module; a later call only points the existing ones at the new module.
    if (!FServicesSetUp) {
        SetUpServices(FStructures, FReported);
        FServicesSetUp = true;
    } else {
        RefRegistrator().SetModIndex(ModIndex);
        Finder().SetModIndex(ModIndex);
    }
    Finder().AddSymbolsFromUsesList(*FLists.UsesIntf);
    BindSource(Source);
    AdvanceToken();

    // package is recognized by its text, in any case, and not by a keyword kind as program,
    // library and unit are.
    const bool isPackageWord = Tok() == Tok::toSymbol && SameTextAscii(TokText(), "package");
    if (IsDPR && !IsKw(CK::sProgram) && !IsKw(CK::sLibrary)) {
        // A project file without heading is still a program, named after its module.
        FIsProgram = true;
        // Does by hand what HandleKeyword does for a program keyword, using the module's name
        // because no name can be read. A project file that starts with uses or begin comes here,
        // and its first token stays current for ParseTokens.
        Ctx.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
        Ctx.SetCurrSection(TProjectSection::psMainModule);
        MakeModuleElement(ModuleName(), TElementFlags::efProgram_Module);
    } else if (isPackageWord && (IsDPK || !IsDPR)) {
        FIsPackage = true;
        Ctx.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
        Ctx.SetCurrSection(TProjectSection::psMainModule);
        MakeModuleElement(ModuleName(), TElementFlags::efPackage_Module);
    } else if (!IsDPR && !IsDPK && !IsKw(CK::sLibrary) && !IsKw(CK::sProgram) && !IsKw(CK::sUnit)) {
        // Reached when neither project flag is set and the file opens with something other than
        // unit, program, library or package.
        SyntaxError(kSyntaxErrorModuleHeadingExpected);
    }
    ParseTokens(true);
    if (FIsProgram || FIsPackage || FIsLibrary) PopSubProg(true);
}

TAbsElement* TCodeParser::MakeModuleElement(std::string_view Name, TElementFlags Kind) {
    FModuleElement = ObjectHandler().AddModule(Name, Location(), Kind);
    return FModuleElement;
}

// Works on the keyword that is current and ignores those not listed. A section parser stops on the
// first token that is not its own, so its case clears the read-next flag; otherwise that token,
// often the next section's keyword, would be skipped. The unit and program headings stop on their
// semicolon, which is used up, so their cases leave the flag alone.
void TCodeParser::HandleKeyword() {
    TParserContext& Ctx = Context();
    switch (Ctx.CurrKeyword()) {
    case CK::sBegin:
        if (FIsProgram || FIsLibrary || FIsPackage) {
            // The section decides what the block is: after a program heading it is psMainModule
            // and begin opens the main block, while in any other section the block counts as
            // initialization.
            ParseModuleBlock(Ctx.CurrSection() == TProjectSection::psMainModule ? TElementFlags::efMain_Block
                                                                                : TElementFlags::efInit_Block,
                             true);
        } else {
            // The begin of a unit's closing begin-end block is its initialization.
            Ctx.SetCurrSection(TProjectSection::psInitialization);
            ParseModuleBlock(TElementFlags::efInit_Block, true);
        }
        break;
    case CK::sConst:
    case CK::sResourceString:
        ParseConstSection(nullptr);
        Ctx.SetReadNextToken(false);
        break;
    case CK::sType:
        ParseTypeSection(nullptr);
        Ctx.SetReadNextToken(false);
        break;
    case CK::sVar:
        // Outside a subprogram the scope stays as the interface or implementation keyword, or the
        // project heading, set it.
        if (Ctx.CurrSubProg()) Ctx.SetCurrScope(TElementFlags::efLocal_Scope);
        ParseVarSection();
        Ctx.SetReadNextToken(false);
        break;
    case CK::sThreadVar:
        if (Ctx.CurrSubProg()) SyntaxError(kSyntaxErrorThreadVarInSubprogram);
        // The context marks the section when the keyword becomes current.
        ParseVarSection();
        // Takes back the mark that the context made for the keyword, so that declarations after
        // this section are not taken for thread variables.
        Ctx.PopMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
        Ctx.SetReadNextToken(false);
        break;
    case CK::sExports:
        ParseExportsClause();
        Ctx.SetReadNextToken(false);
        break;
    case CK::sLibrary:
        FIsLibrary = true;
        Ctx.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
        Ctx.SetCurrSection(TProjectSection::psMainModule);
        ParseLibraryHeading();
        break;
    case CK::sProgram:
        FIsProgram = true;
        Ctx.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
        Ctx.SetCurrSection(TProjectSection::psMainModule);
        ParseProgramHeading();
        break;
    case CK::sUnit:
        ParseUnitHeading();
        break;
    case CK::sConstructor:
        ParseSubprogram(TPascalIdKind::ikConstructor, false);
        Ctx.SetReadNextToken(false);
        break;
    case CK::sDestructor:
        ParseSubprogram(TPascalIdKind::ikDestructor, false);
        Ctx.SetReadNextToken(false);
        break;
    case CK::sFunction:
    case CK::sProcedure: {
        const bool isFunction = Ctx.CurrKeyword() == CK::sFunction;
        // In the interface section a routine has only a heading, its body coming later; in the
        // other sections the body may follow, so the whole subprogram is parsed.
        if (Ctx.CurrSection() == TProjectSection::psInterface)
            ParseInterfaceHeading(isFunction ? TPascalIdKind::ikFunc : TPascalIdKind::ikProc);
        else
            ParseSubprogram(isFunction ? TPascalIdKind::ikFunc : TPascalIdKind::ikProc, false);
        Ctx.SetReadNextToken(false);
        break;
    }
    case CK::sFinalization:
        // The initialization block ends where the finalization begins.
        if (Ctx.CurrSubProg() && Ctx.CurrSubProg()->IsModuleBlock()) PopSubProg(true);
        Ctx.SetCurrSection(TProjectSection::psFinalization);
        ParseModuleBlock(TElementFlags::efFinal_Block, false);
        break;
    case CK::sInitialization:
        Ctx.SetCurrSection(TProjectSection::psInitialization);
        ParseModuleBlock(TElementFlags::efInit_Block, false);
        break;
    case CK::sInterface:
        Ctx.SetCurrScope(TElementFlags::efInterfaced_Scope);
        // The next word is only peeked at, so the implementation keyword still reaches its own
        // case afterwards.
        if (PeekToken() == Tok::toSymbol && SameTextAscii(PeekText(), "implementation"))
            ParserHostServices().NoteEmptyInterface(ModIndex());
        break;
    case CK::sImplementation:
        Ctx.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
        Ctx.SetCurrSection(TProjectSection::psImplementation);
        break;
    case CK::sLabel:
        ParseLabelSection();
        Ctx.SetReadNextToken(false);
        break;
    case CK::sClass:
        // Only "class operator" is handled as a pair. Before another word, such as procedure,
        // class is passed over and that word is handled by its own case.
        if (PeekToken() == Tok::toSymbol && SameTextAscii(PeekText(), "operator")) {
            RequireLanguage(TLanguageFeature::lfClassOperatorOutsideType, kSyntaxErrorNotForCompiler);
            Next();
            ParseSubprogram(TPascalIdKind::ikOperator, false);
            Ctx.SetReadNextToken(false);
        }
        break;
    default:
        break;
    }
}

// --- module headings

void TCodeParser::ParseUnitHeading() {
    std::string name;
    ReadDottedValue(name);
    if (name.find('.') != std::string::npos)
        RequireLanguage(TLanguageFeature::lfDottedModuleName, kSyntaxErrorDottedUnitHeading);
    // Created before Next, while the current token still belongs to the name, because
    // MakeModuleElement takes its position from Location(). The hint directives that may follow
    // are then attached to this element.
    TAbsElement* module = MakeModuleElement(name, TElementFlags::efUnit_Module);
    Next();
    ParseHintDirectives(module);
    if (Tok() != Tok::toSemicolon) SyntaxError(kSyntaxErrorUnitHeadingSemicolon);
}

void TCodeParser::ParseProgramHeading() {
    std::string name;
    ReadDottedValue(name);
    if (name.find('.') != std::string::npos)
        RequireLanguage(TLanguageFeature::lfDottedModuleName, kSyntaxErrorDottedProgramName);
    MakeModuleElement(name, TElementFlags::efProgram_Module);
    Next();
    if (Tok() == Tok::toLeftPar) {
        // The file parameters of old programs: program P(Input, Output);
        do {
            // The names are skipped without being recorded, and the first closing parenthesis ends
            // the list; nested ones are not counted.
            Next();
            if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorProgramParamsAtEnd);
        } while (Tok() != Tok::toRightPar);
        Next();
    }
    if (Tok() == Tok::toSemicolon) return;
    if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorProgramHeadingAtEnd);
    SyntaxError(kSyntaxErrorProgramHeadingToken);
}

void TCodeParser::ParseLibraryHeading() {
    std::string name;
    ReadDottedValue(name);
    if (name.find('.') != std::string::npos)
        RequireLanguage(TLanguageFeature::lfDottedModuleName, kSyntaxErrorDottedLibraryName);
    MakeModuleElement(name, TElementFlags::efLibrary_Module);
    ExpectSemicolon();
}

// --- module blocks

void TCodeParser::ParseModuleBlock(TElementFlags BlockKind, bool PopAtEnd) {
    TParserContext& Ctx = Context();
    // Taken before anything is read, so the block, its code start and an empty-block report all
    // carry the position of the opening keyword.
    const TLoc loc = Location();
    TModuleBlock* block = TakePooledModuleBlock(loc, BlockKind);
    Ids().ModuleBlocksList->AddId(block);
    block->SetCodeBeginsLoc(loc);
    ParserHostServices().NoteSubprogramCodeBegins(ModIndex(), block, loc.GetLine());
    // The block becomes the current subprogram before its first token is read, so that the
    // statements are parsed as its code.
    PushSubProg(block, false);
    // The code begins here: the first statement's keyword, read next, opens its context in code (the
    // header of a for loop).
    const TMajorCodeType before = Ctx.MajorCodeType();
    Ctx.SetMajorCodeType(TMajorCodeType::ctCode);
    Next();
    // Empty means that end comes directly after the opening keyword. No statement is parsed then,
    // so the code type is put back here. In a library the same text goes through the statement
    // loop and is not recorded as empty.
    if (IsKw(CK::sEnd) && !FIsLibrary) {
        Ctx.SetMajorCodeType(before);
        if (FReported && FStructures) FStructures->EmptyBlocks.AddLocation(loc);
    } else {
        while (ParseStatement()) {
        }
    }
    // Blocks opened by begin are closed here; those opened by initialization or finalization stay
    // on the stack, and a following finalization closes the former.
    if (PopAtEnd) PopSubProg(true);
    // The token that ended the statements (end, finalization) is the loop's next.
    Ctx.SetReadNextToken(!IsKw(CK::sFinalization) && !IsKw(CK::sInitialization));
}

// --- exports

void TCodeParser::ParseExportsClause() {
    TParserContext& Ctx = Context();
    if (Ctx.CurrScope() == TElementFlags::efLocal_Scope) SyntaxError(kSyntaxErrorExportsInLocalScope);
    for (;;) {
        // Each pass reads one entry. This step moves past the exports keyword the first time and
        // past the separating comma on later passes.
        Next();
        if (Tok() == Tok::toEndOfFile || IsFixedKw()) SyntaxError(kSyntaxErrorExportsAtEnd);
        TAbsBaseElement* routine = nullptr;
        if (Tok() != Tok::toLeftPar) {
            if (Tok() != Tok::toSymbol) SyntaxError(kSyntaxErrorExportsToken);
            routine = ParseDesignator(TIdKindFilter{TPascalIdKind::ikFunc, TPascalIdKind::ikProc}, nullptr,
                                      nullptr, -1, nullptr);
            if (routine) AddDirective(routine, TDirective::pdExports);
        }
        // Both flags are per entry and enforce the order of directives. "Foo index 3 name 'Bar'
        // resident" passes; name after resident and index after name are refused.
        bool resident = false;
        bool named = false;
        for (;;) {
            // This break leaves the loop over directives, whereas the breaks inside the switch
            // below only end a case and let the next directive be read.
            if (Tok() == Tok::toComma || Tok() == Tok::toSemicolon) break;
            if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorExportsAtEnd);
            if (Tok() == Tok::toLeftPar) {
                RequireLanguage(TLanguageFeature::lfExportsParameters, kSyntaxErrorNeedsLaterCompiler);
                std::string ignored;
                // The parameter list is read from its "(", which is the current token.
                int depth = 0;
                // Counts nested parentheses and stops with the matching ")" still current, so one
                // more Next is needed afterwards. For "(A: Integer)" depth goes to 1 at the start
                // and back to 0 at the end.
                do {
                    if (Tok() == Tok::toLeftPar) ++depth;
                    if (Tok() == Tok::toRightPar) --depth;
                    if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorParensAtEnd);
                    if (depth > 0) Next();
                } while (depth > 0);
                Next();
                continue;
            }
            if (Tok() != Tok::toSymbol) SyntaxError(kSyntaxErrorExportsToken);
            // Reserved words arrive as toSymbol too, so they must be turned away separately before
            // the text is tried as a directive.
            if (IsFixedKw()) SyntaxError(kSyntaxErrorExportsToken);
            switch (Directive()) {
            case CK::sDelayed:
                AddDirective(routine, TDirective::pdDelayed);
                Next();
                break;
            case CK::sIndex:
                // index after name in one entry: the exported name is given last.
                if (named) SyntaxError(kSyntaxErrorExportsIndexAfterName);
                // ParseValue moves on past the value by itself, so there is no Next here, unlike
                // the cases for delayed and resident, which take no value.
                ParseValue(nullptr, nullptr, true, false, true, TValueEnd::veExports);
                AddDirective(routine, TDirective::pdIndex);
                break;
            case CK::sName:
                if (resident) SyntaxError(kSyntaxErrorExportsNameAfterResident);
                ParseValue(nullptr, nullptr, true, false, true, TValueEnd::veExports);
                AddDirective(routine, TDirective::pdName);
                named = true;
                break;
            case CK::sResident:
                AddDirective(routine, TDirective::pdResident);
                resident = true;
                Next();
                break;
            default:
                SyntaxError(kSyntaxErrorExportsDirective);
            }
        }
        if (Tok() == Tok::toSemicolon) {
            // Steps over the semicolon, leaving the first token after the clause current; this is
            // why HandleKeyword clears the read-next flag after the call.
            Next();
            return;
        }
    }
}

} // namespace rux

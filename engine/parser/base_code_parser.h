// PBasPars: what every pass over a Delphi module needs regardless of the constructs inside: the module
// heading and the uses (or contains) clauses of the interface and implementation parts read into lists,
// unit names turned into module indexes, the main token loop that hands each reserved word to the code
// parser (HandleKeyword), and the stack of subprograms being parsed with their local symbols. It also
// owns the parser's services: the symbol finder (with its symbol table), the reference registrator, the
// object handler and the list of overload calls.
//
// The source module drives it in separate passes: a cheap pass that reads only the interface uses
// clause, one for the implementation uses clause, the interface parse (through the code parser) and the
// implementation parse. Syntax errors (4, 10 .. 23) and the two finished texts "Implementation expected
// in <module>" and "Unexpected error" end the parse of the module by exception.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/parser/abstract_parser.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/overload_call.h"
#include "engine/parser/uses_status.h"
#include "foundation/auto_list.h"
#include "foundation/auto_string_list.h"

namespace rux {

class TAbsSubprog;
class TCodeStructures;
class TObjectHandler;
class TRefRegistrator;

// The uses lists of one module: created by the source module, filled by the parser, kept by the source
// module afterwards. The object of each uses and line entry is the unit's module index (-1 until
// resolved).
struct TUsesLists {
    IAutoStringList UsesIntf;
    IAutoStringList UsesImpl;
    IAutoStringList UsesIntfLines;
    IAutoStringList UsesImplLines;
    IAutoStringList UsesIntfNamespaces;
    IAutoStringList UsesImplNamespaces;
    IUsesStatusArray StatusUsesIntf;
    IUsesStatusArray StatusUsesImpl;

    static TUsesLists CreateEmpty();
};

class TBaseCodeParser : public TAbstractParser {
public:
    TBaseCodeParser(TCompilerVersion Compiler, std::string_view AModuleName, const TUsesLists& Lists);
    ~TBaseCodeParser() override;

    // Creates the symbol finder, reference registrator and object handler of the module (ModIndex must
    // be set first). Structures receives code structures and anomalies (may be nil in tests).
    void SetUpServices(TCodeStructures* Structures, bool Reported);
    TSymbolFinder& Finder() { return *FOwnFinder; }
    TRefRegistrator& RefRegistrator() { return *FRefRegistrator; }
    TObjectHandler& ObjectHandler() { return *FObjectHandler; }
    TOverloadCallsStack& OverloadCalls() { return FOverloadCalls; }

    // Handles the reserved word or directive that is the current token (the code parser).
    virtual void HandleKeyword() = 0;
    // The main loop: hands every fixed keyword to HandleKeyword; with StopAtImplementation it ends at the
    // reserved word implementation. Nesting beyond the parser's stacks ends in syntax error 556.
    virtual void ParseTokens(bool StopAtImplementation);

    // Reads the heading and one uses clause (Intf: the interface part, or the program, library or
    // package clause; otherwise the implementation part).
    void ParseForUses(std::string_view Source, bool Intf, bool IsDPR, bool IsDPK);
    void ParseImplementation(std::string_view Source);

    void PushSubProg(TAbsSubprog* Sub, bool PossiblyOverloaded);
    void ChangeSubProg(TAbsSubprog* Sub);
    void PopSubProg(bool PopLocals);

    int32_t NumUsesNames() const { return FNumUsesNames; }
    int32_t ImplementationLine() const { return FImplementationLine; }
    bool IsClassMember() const { return FIsClassMember; }
    void SetIsClassMember(bool V) { FIsClassMember = V; }
    bool IsLibrary() const { return FIsLibrary; }
    bool IsPackage() const { return FIsPackage; }
    bool IsProgram() const { return FIsProgram; }
    const TUsesLists& Uses() const { return FLists; }
    const IAutoList& Overloaded() const { return FOverloaded; }
    const IAutoStringList& UnknownPointerTypes() const { return FUnknownPointerTypes; }

protected:
    bool ParseUsesItem(bool IsContains);
    void RequireImplementation();
    void ResolveUsesIntfIndexes();
    void ResolveUsesImplIndexes();
    // Runs Body and turns a stack overflow of deeply nested code into syntax error 556; the code parser
    // wraps every pass that does not run through ParseTokens in it.
    template <class F> void GuardNesting(F&& Body) {
        try {
            Body();
        } catch (const ENestingTooDeep&) {
            SyntaxError(kSyntaxErrorNestingTooDeep);
        }
    }
    void ReportProgress();

    TUsesLists FLists;
    int32_t FNumUsesNames = 0;
    int32_t FImplementationLine = 0;
    bool FIsClassMember = false;
    bool FIsLibrary = false;
    bool FIsPackage = false;
    bool FIsProgram = false;
    IAutoList FOverloaded;
    IAutoStringList FUnknownPointerTypes;

private:
    void RegisterParameters(TAbsSubprog* Sub);
    void RegisterResult(TAbsSubprog* Sub);

    TOverloadCallsStack FOverloadCalls;
    std::unique_ptr<TRefRegistrator> FRefRegistrator;
    std::unique_ptr<TSymbolFinder> FOwnFinder;
    std::unique_ptr<TObjectHandler> FObjectHandler;
};

} // namespace rux

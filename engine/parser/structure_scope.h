// The code structure of one structured statement (if, for, while, repeat, try or case), current while
// the statement is read: the scope makes it at the statement's first token and pushes it on the
// structure stack, and when the statement has been read it ends the structure at the current token
// and takes it off the stack again.
#pragma once

#include <cstdint>
#include <exception>

#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/structure.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/parser_context.h"

namespace rux {

template <class T> class TStructureScope {
public:
    // A structure of kind T inside the current one, which it becomes; none when the parser records no
    // structures.
    explicit TStructureScope(TCodeParser& Parser) : TStructureScope(Parser, kNoDepth) {}
    // The same for a case statement, whose labels become the current structure in turn: closing takes
    // everything off the structure stack down to Depth, the stack's size before the selector was read,
    // whether or not the parser records structures.
    TStructureScope(TCodeParser& Parser, int32_t Depth)
        : FParser(Parser), FDepth(Depth), FExceptions(std::uncaught_exceptions()) {
        TParserContext& Ctx = Parser.Context();
        if (TCodeStructures* All = Parser.Structures()) {
            FStructure = All->template New<T>(Parser.Location(), Ctx.CurrStructure());
            Ctx.SetCurrStructure(FStructure);
        }
    }
    // A syntax error ends the parse of the module by exception: what it leaves open is read no further,
    // and stays as the error found it.
    ~TStructureScope() {
        if (std::uncaught_exceptions() > FExceptions) return;
        if (!FStopped) StopHere();
        TParserContext& Ctx = FParser.Context();
        if (FDepth != kNoDepth) {
            while (Ctx.StructureStackCount() > FDepth)
                Ctx.SetCurrStructure(nullptr);
        } else if (FStructure && Ctx.CurrStructure() == FStructure) {
            Ctx.SetCurrStructure(nullptr);
        }
    }
    TStructureScope(const TStructureScope&) = delete;
    TStructureScope& operator=(const TStructureScope&) = delete;

    T* Get() const { return FStructure; }
    // The structure ends at the current token, unless an end was set already; closing sets no other.
    // A repeat loop ends before its condition.
    void StopHere() {
        FStopped = true;
        if (FStructure && FStructure->StopLoc().IsUndefined()) FStructure->SetStopLoc(FParser.Location());
    }

private:
    static constexpr int32_t kNoDepth = -1;

    TCodeParser& FParser;
    T* FStructure = nullptr;
    int32_t FDepth;
    int FExceptions;
    bool FStopped = false;
};

} // namespace rux

/*
 * Adapts TCodeParser to the TModuleParser interface, so that module examination can drive it
 * without knowing its type. The factory returns a function that builds one binding for each setup
 * it is given, and the binding passes the parse steps on to the parser it owns. Form files take
 * another way: a TDfmParser made for the single call reads them with the help of that parser's
 * symbols and the uses lists.
 */
#include "engine/run/modules/code_parser_binding.h"

#include "engine/parser/code_parser.h"
#include "engine/parser/dfm_parser.h"

namespace rux {
namespace {

class TCodeParserBinding final : public TModuleParser {
public:
    // Setup.Uses is dereferenced here, so it must point to lists before the factory function is
    // called.
    explicit TCodeParserBinding(const TModuleParserSetup& Setup)
        : FUses(*Setup.Uses),
          FParser(Setup.Compiler, Setup.ModuleName, *Setup.Uses, Setup.InterfacedIds, Setup.Structures) {
        // Syntax errors of the uses passes carry the module's locations too.
        FParser.SetModIndex(Setup.ModuleIndex);
        FParser.SetReported(Setup.Reported);
    }

    void SetReported(bool Value) override { FParser.SetReported(Value); }
    void ParseForUses(std::string_view Source, bool Intf, bool IsDPR, bool IsDPK) override {
        FParser.ParseForUses(Source, Intf, IsDPR, IsDPK);
    }
    void ParseInterface(std::string_view Source, TModuleIndex ModIndex, bool IsDPR, bool IsDPK) override {
        FParser.ParseInterface(Source, ModIndex, IsDPR, IsDPK);
    }
    void ParseImplementation(std::string_view Source) override { FParser.ParseImplementation(Source); }
    std::int32_t ImplementationLine() const override { return FParser.ImplementationLine(); }
    // The examination asks this after ParseForUses and, on true, marks the implementation part as
    // done.
    bool IsMainModule() const override {
        return FParser.IsProgram() || FParser.IsLibrary() || FParser.IsPackage();
    }
    void ReleaseEarly() override { FParser.ReleaseEarly(); }
    // The form's values name the unit's fields and handlers and other units' symbols: the form-file
    // parser looks them up through this parser's symbols.
    void ParseFormFile(std::string_view FormText, TModuleIndex ModIndex, std::string_view DfmName) override {
        // The form may be parsed after ReleaseEarly, which therefore has to leave Compiler and
        // Finder usable.
        TDfmParser form(FParser.Compiler(), FParser.Finder(), FUses.UsesIntf, FUses.UsesImpl,
                        FUses.StatusUsesIntf, FUses.StatusUsesImpl);
        form.Parse(FormText, ModIndex, DfmName);
    }

private:
    TUsesLists FUses;
    TCodeParser FParser;
};

} // namespace

TModuleParserFactory CodeParserFactory() {
    return [](const TModuleParserSetup& Setup) -> std::unique_ptr<TModuleParser> {
        return std::make_unique<TCodeParserBinding>(Setup);
    };
}

} // namespace rux

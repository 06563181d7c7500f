// Broken modules end in a syntax error, never in a crash, a hang or another kind of failure: every
// fixture cut off after each few characters, and with words dropped or swapped.
#include <random>
#include <string>
#include <vector>

#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

struct TSource {
    const char* File;
    CodeParserWorld::Kind Kind;
};

const std::vector<TSource>& Sources() {
    using Kin = CodeParserWorld::Kind;
    static const std::vector<TSource> s = {
        {"unit_sections.pas", Kin::Unit},
        {"program_main.dpr", Kin::Program},
        {"library_exports.dpr", Kin::Program},
        {"simple_types.pas", Kin::Unit},
        {"forward_types.pas", Kin::Unit},
        {"generics.pas", Kin::Unit},
        {"constants_variables.pas", Kin::Unit},
        {"properties.pas", Kin::Unit},
        {"subprograms.pas", Kin::Unit},
        {"classes.pas", Kin::Unit},
        {"records.pas", Kin::Unit},
        {"interfaces.pas", Kin::Unit},
        {"attributes.pas", Kin::Unit},
        {"inline_declarations.pas", Kin::Unit},
        {"old_objects.pas", Kin::Unit},
        {"anonymous_methods.pas", Kin::Unit},
    };
    return s;
}

class DeclarationRobustness : public CodeParserWorld {
protected:
    // Parses Text; a syntax error or the module-loading error is a clean end, anything else fails.
    void ParseClean(const std::string& Text, CodeParserWorld::Kind K, const char* What) {
        try {
            Parse(Text, "Broken", K);
        } catch (const EOwnHandledError&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << What << ": " << e.what() << "\n" << Text;
        }
    }
};

TEST_F(DeclarationRobustness, CutOffModules) {
    for (const TSource& s : Sources()) {
        const std::string text = ReadFixture(s.File);
        ASSERT_FALSE(text.empty()) << s.File;
        for (std::size_t n = 0; n < text.size(); n += 3) {
            if (n % 300 == 0) Restart(TCompilerVersion::D12Win32);
            ParseClean(text.substr(0, n), s.Kind, s.File);
        }
    }
}

TEST_F(DeclarationRobustness, WordsDroppedOrSwapped) {
    std::mt19937 random(20261217);
    for (const TSource& s : Sources()) {
        const std::string text = ReadFixture(s.File);
        std::vector<std::string> words;
        std::string word;
        for (char ch : text) {
            word += ch;
            if (ch == ' ' || ch == '\n') {
                words.push_back(word);
                word.clear();
            }
        }
        words.push_back(word);
        for (int round = 0; round < 60; ++round) {
            if (round % 20 == 0) Restart(TCompilerVersion::D12Win32);
            std::vector<std::string> w = words;
            std::uniform_int_distribution<std::size_t> pick(0, w.size() - 1);
            if (round % 2 == 0) {
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(pick(random)));
            } else {
                std::swap(w[pick(random)], w[pick(random)]);
            }
            std::string mutated;
            for (const std::string& x : w)
                mutated += x;
            ParseClean(mutated, s.Kind, s.File);
        }
    }
}

// Every target reads every fixture without failing in another way than by a syntax error.
TEST_F(DeclarationRobustness, EveryFixtureForOldAndDotNetTargets) {
    for (TCompilerVersion c :
         {TCompilerVersion::BP7, TCompilerVersion::D1, TCompilerVersion::D7, TCompilerVersion::D8NET,
          TCompilerVersion::D2007NET, TCompilerVersion::D2009Win}) {
        Restart(c);
        for (const TSource& s : Sources())
            ParseClean(ReadFixture(s.File), s.Kind, s.File);
    }
}

} // namespace
} // namespace rux::test

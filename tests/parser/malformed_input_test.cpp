// Malformed modules end in a clean error or parse through; the base parsers never crash or hang on
// them, whatever order their words come in.
#include <random>

#include "parser_world.h"

namespace rux::test {
namespace {

class MalformedInput : public ParserWorld {};

// Runs 300 random texts through four parse passes each; a pass may end normally or with
// EOwnHandledError.
TEST_F(MalformedInput, WordSoupEndsCleanly) {
    // The list includes openers without a partner, such as the brace, and a line break, without
    // which a // comment would swallow the rest of the text.
    const std::vector<std::string_view> words = {
        "unit", "program",  "package",   "library", "interface", "implementation",
        "uses", "contains", "in",        "begin",   "end",       "asm",
        "A",    "B.C",      ".",         ",",       ";",         "'f.pas'",
        "(",    ")",        "[",         "]",       ":=",        "if",
        "then", "else",     "inherited", "with",    "do",        "for",
        "to",   "&x",       "{",         "//",      "#",         "$1F",
        "1.5",  "\n"};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Gives 0 to 39 words, so an empty text can occur too.
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            const std::string_view w = words[rng() % words.size()];
            text.append(w.data(), w.size());
            // The space keeps neighbours apart: A and B.C would otherwise merge into AB.C.
            text.push_back(' ');
        }
        SCOPED_TRACE(text);
        for (int pass = 0; pass < 4; ++pass) {
            // A new parser for each pass keeps the state left by an error out of the next one.
            TestParser& p = NewParser(2, "A");
            try {
                switch (pass) {
                case 0:
                    p.ParseForUses(text, true, false, false);
                    break;
                case 1:
                    p.ParseForUses(text, false, false, false);
                    break;
                case 2:
                    p.ParseForUses(text, true, true, false);
                    break;
                default:
                    p.ParseImplementation(text);
                    break;
                }
            } catch (const EOwnHandledError&) {
            }
            // Ends the life of this pass's parser, so p must not be used after this.
            Parsers.clear();
        }
    }
}

} // namespace
} // namespace rux::test

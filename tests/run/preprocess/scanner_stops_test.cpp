#include "engine/run/preprocess/scanner_stops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace rux {
namespace {

struct StopCase {
    std::string text;
    std::size_t pos;
    bool closers;
    std::size_t stop; // std::string::npos: none (the text's size)
};

TEST(ScannerStops, WhatStopsAndWhatDoesNot) {
    constexpr std::size_t none = std::string::npos;
    const StopCase cases[] = {
        {"abc 'x'", 0, false, 4},
        {"abc {x}", 0, false, 4},
        {"f(a, b) (* c *)", 0, false, 8},
        {"a / b // c", 0, false, 6},
        // A parenthesis or a slash at the end is nothing.
        {"f(", 0, false, none},
        {"a /", 0, false, none},
        // The keyword string can start only a word.
        {"x: string;", 0, false, 3},
        {"x: String;", 0, false, 3},
        {"AsString := Self", 0, false, none},
        {"st", 1, false, none},
        {"st", 0, false, 0},
        {"s", 0, false, none},
        // A full stop counts after "end", or where the bytes before it were not read from Pos on.
        {"x := a.b; end.", 0, false, 13},
        {"x := a.b; END.", 0, false, 13},
        {"a.b", 0, false, 1},
        {"abc.d", 0, false, none},
        {"abc.d", 1, false, 3},
        // Closers count only when asked for.
        {"a) ; = ] [ b", 0, false, none},
        {"a) ; = ] [ b", 0, true, 1},
        {"a ; b", 0, true, 2},
        {"a = b", 0, true, 2},
        {"a ] b", 0, true, 2},
        {"a [ b", 0, true, 2},
        // From Pos on; at or after the end there is nothing.
        {"'a' b 'c'", 1, false, 2},
        {"{}", 2, false, none},
        {"", 0, true, none},
    };
    for (const StopCase& c : cases) {
        const std::size_t expected = c.stop == none ? c.text.size() : c.stop;
        EXPECT_EQ(NextScannerStop(c.text, c.pos, c.closers), expected) << c.text << " from " << c.pos;
        EXPECT_EQ(NextScannerStopScalar(c.text, c.pos, c.closers), expected) << c.text << " from " << c.pos;
    }
}

TEST(ScannerStops, FoundWhereverTheyStandInALongLine) {
    // Every stop at every place around the sixteen-byte steps, behind plain code with an S inside a
    // word and (where closers do not count) a closer.
    struct Stop {
        std::string text;
        std::size_t offset; // of the stop in text
        bool closers;
    };
    const Stop stops[] = {{"'", 0, false},    {"{", 0, false},    {"(*", 0, false}, {"//", 0, false},
                          {" str", 1, false}, {"end.", 3, false}, {";", 0, true}};
    for (const Stop& stop : stops) {
        for (std::size_t at = 0; at < 40; ++at) {
            std::string text(at, 'a');
            for (std::size_t i = 3; i < at; i += 7)
                text[i] = i % 2 == 0 && !stop.closers ? ')' : 's';
            text += stop.text;
            const std::size_t after = text.size();
            text += std::string(20, 'b');
            EXPECT_EQ(NextScannerStop(text, 0, stop.closers), at + stop.offset) << stop.text << " at " << at;
            EXPECT_EQ(NextScannerStop(text, after, stop.closers), text.size()) << stop.text << " at " << at;
        }
    }
}

TEST(ScannerStops, TheWideSearchAgreesWithTheScalarOne) {
    // Texts from the bytes that matter, and some that only look alike, at every start.
    const std::string alphabet = "'{(*/sStT.eEnNdD);=][ aZ_9\t\x80\xd3\x53";
    std::uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const std::size_t size = round % 70;
        for (std::size_t i = 0; i < size; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        for (std::size_t pos = 0; pos <= text.size(); ++pos)
            for (const bool closers : {false, true})
                ASSERT_EQ(NextScannerStop(text, pos, closers), NextScannerStopScalar(text, pos, closers))
                    << '"' << text << "\" from " << pos;
    }
}

TEST(ScannerStops, RunsThatMakeALineCode) {
    EXPECT_FALSE(RunHoldsCode(""));
    EXPECT_FALSE(RunHoldsCode(" \t();=[].  "));
    for (const std::string run : {"a", " x ", "(+", "/", "s", "\x80", "1", ":"})
        EXPECT_TRUE(RunHoldsCode(run)) << run;
}

} // namespace
} // namespace rux

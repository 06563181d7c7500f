// The texts of the script engine's scripts, shared by the engine and the tests that check what reached
// the ring or the message view: a numbered message of "flood" is recognisable by its thread and number
// even after the cut.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/analyzer_options.h"

namespace rux {

inline constexpr int kFloodWorkers = 4;
inline constexpr int kFloodWorkerMessages = 5000;
inline constexpr int kFloodMainMessages = 10000;
inline constexpr int kFloodTotal = kFloodWorkers * kFloodWorkerMessages + kFloodMainMessages;

inline std::u16string FloodFiller(std::u16string Text, std::size_t Length) {
    for (std::size_t i = Text.size(); i < Length; ++i)
        Text += static_cast<char16_t>(u'a' + i % 26);
    return Text.substr(0, Length);
}

// "W<thread>:<number>:" and letters, 8 to 300 characters.
inline std::u16string FloodWorkerText(int Thread, int Seq) {
    const std::string head =
        std::string("W").append(std::to_string(Thread)).append(":").append(std::to_string(Seq)).append(":");
    return FloodFiller(std::u16string(head.begin(), head.end()), 8 + (Seq * 37 + Thread * 11) % 293);
}

// "M<number>:" and letters, cut to 0 to 300 characters: some are empty, some a bare "M".
inline std::u16string FloodMainText(int Seq) {
    const std::string head = std::string("M").append(std::to_string(Seq)).append(":");
    return FloodFiller(std::u16string(head.begin(), head.end()), (Seq * 53) % 301);
}

// "threads": progress texts of four threads while the calling thread waits.
inline constexpr int kThreadsWorkers = 4;
inline constexpr int kThreadsWorkerLines = 50;
inline std::string ThreadsWorkerText(int Thread, int Seq) {
    return "Processing expression W" + std::to_string(Thread) + ":" + std::to_string(Seq);
}

// A finding whose text alone fills more than the ring's 256 characters.
inline std::string LongFindingText() {
    return std::string(300, 't');
}

// The scripts played line by line; null for another name. "crash" and "hang" end their lines with a
// crash and a wait without end.
inline const std::vector<std::string>* ScriptLines(const std::string& Script) {
    static const std::vector<std::string> sample{
        "Parsing unit interface:  Stock",
        "Parsing unit implementation:  Stock",
        "Parsing main module:  Sample",
        "===Parsed 42 lines in 0.01 seconds",
        "@1;TStock.Count;/src/Stock.pas;WARN7;Variable is read but never set;12;3107",
        "@2;FName : string;/src/Stock.pas;CONV30;Private can be changed to strict private;20;2527",
        "@3;;/src/Stock.pas;OPTI1;Unit can be removed from uses;3;2300",
        "@4;Unused : Integer;/src/Sample.dpr;REDU1;Identifiers never used;0;2040",
        "#4",
    };
    static const std::vector<std::string> syntax{
        "Parsing unit interface:  Bad",
        "@0;;/src/Bad.pas;;Syntax error type #130 (end);5;0 for Delphi 12 (Win64)",
        "#",
    };
    static const std::vector<std::string> longLines{
        "Parsing unit interface:  " + std::string(300, 'u'),
        "===Parsed 1 lines in 0.01 seconds",
        "@1;E;/src/Long.pas;WARN1;" + LongFindingText() + ";77;1234",
        "#1",
    };
    static const std::vector<std::string> crash{"Parsing main module:  Crash"};
    static const std::vector<std::string> hang{"Parsing main module:  Hang"};
    static const std::vector<std::string> badKind{"===S", "@x;E;/src/U.pas;WARN1;T;1;2", "#1"};
    static const std::vector<std::string> badCount{"===S", "#many"};
    if (Script == "sample") return &sample;
    if (Script == "syntax") return &syntax;
    if (Script == "long") return &longLines;
    if (Script == "crash") return &crash;
    if (Script == "hang") return &hang;
    if (Script == "badkind") return &badKind;
    if (Script == "badcount") return &badCount;
    return nullptr;
}

inline std::string OptionsChecksum(const TRuxAnalyzerOptions& Options) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&Options);
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < sizeof Options; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
    return text;
}

} // namespace rux

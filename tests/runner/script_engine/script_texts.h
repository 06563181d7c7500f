// The texts of the script engine's "flood" script, shared by the engine and the tests that check what
// reached the ring: a numbered message is recognisable by its thread and number even after the cut.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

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

// TSharedParams and TSharedMessages (unit Torvane.Ruleguard.SharedData): the two shared-memory layouts
// between a host and the runner. They are wire formats shared by 32-bit and 64-bit processes: every
// offset below is fixed, and a change here breaks every host and runner already installed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/analyzer_options.h"

namespace rux {

// A text of at most 256 UTF-16 units and its terminator. A writer may leave the terminator out: read it
// through RuxTextView (analyzer_options.h), which never goes beyond the 256 units.
inline constexpr std::size_t kSharedTextChars = 256;
using TSharedText = std::array<char16_t, kSharedTextChars + 1>;
static_assert(sizeof(TSharedText) == 514);

// One analysis request, written by the host before it starts the runner.
struct TSharedParams {
    std::uint8_t Compiler; // a TCompilerVersion ordinal; check it with CompilerVersionFromByte
    std::uint8_t Pad1;
    TSharedText Configuration;
    std::uint8_t Reserved516; // written as 0, never read
    std::uint8_t Pad517;
    TSharedText OnlyReportedPath; // empty for a whole project
    TRuxAnalyzerOptions Options;
    TSharedText Path;
    TRuxBoolean QuickAnalysis;
    std::array<std::uint8_t, 5> Pad18787;
};

inline constexpr std::size_t kSharedParamsSize = 18792;
static_assert(sizeof(TSharedParams) == kSharedParamsSize);
static_assert(alignof(TSharedParams) == 8);
static_assert(offsetof(TSharedParams, Compiler) == 0);
static_assert(offsetof(TSharedParams, Configuration) == 2);
static_assert(offsetof(TSharedParams, Reserved516) == 516);
static_assert(offsetof(TSharedParams, OnlyReportedPath) == 518);
static_assert(offsetof(TSharedParams, Options) == 1032);
static_assert(offsetof(TSharedParams, Path) == 18272);
static_assert(offsetof(TSharedParams, QuickAnalysis) == 18786);
static_assert(offsetof(TSharedParams, Pad18787) == 18787);
static_assert(std::is_trivially_copyable_v<TSharedParams> && std::is_standard_layout_v<TSharedParams>);

// The ring: message number n of a run lives in slot n mod 10,000. The writer keeps at most 9,990
// messages unread before it queues further ones; one line written without that test (the cancel or
// failure line that ends the runner) brings the most that can ever wait to 9,991, so the slot that the
// reader is handling is never overwritten.
inline constexpr std::uint32_t kRingSlots = 10000;
inline constexpr std::size_t kRingMessageChars = 256;
inline constexpr std::uint32_t kRingRoom = 9990;
inline constexpr std::uint32_t kRingMostUnread = kRingRoom + 1;
static_assert(kRingMostUnread < kRingSlots);

using TMessageSlot = std::array<char16_t, kRingMessageChars + 1>;

// Written by both sides: the host writes CancelFlag and ReadCount, the runner the slots and WriteCount.
// Reach the counters and the flag only through message_ring.h, which orders them for the other process.
struct TSharedMessages {
    std::uint8_t CancelFlag;
    std::uint8_t Pad1;
    std::array<TMessageSlot, kRingSlots> MessageSlots;
    std::array<std::uint8_t, 2> Pad5140002;
    std::uint32_t WriteCount;
    std::uint32_t ReadCount;
};

inline constexpr std::size_t kSharedMessagesSize = 5140012;
static_assert(sizeof(TSharedMessages) == kSharedMessagesSize);
static_assert(alignof(TSharedMessages) == 4);
static_assert(offsetof(TSharedMessages, CancelFlag) == 0);
static_assert(offsetof(TSharedMessages, MessageSlots) == 2);
static_assert(offsetof(TSharedMessages, Pad5140002) == 5140002);
static_assert(offsetof(TSharedMessages, WriteCount) == 5140004);
static_assert(offsetof(TSharedMessages, ReadCount) == 5140008);
static_assert(std::is_trivially_copyable_v<TSharedMessages> && std::is_standard_layout_v<TSharedMessages>);

} // namespace rux

// Call stacks for exception reports: raw return addresses taken cheaply where an exception is thrown,
// turned into text (module, offsets, demangled routine) only when a report is written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rux {

struct TCallStack {
    static constexpr std::size_t kMaxFrames = 64;
    std::array<void*, kMaxFrames> Frames{};
    std::size_t Count = 0;
};

// The calling thread's stack, without this routine's own frame and the SkipFrames frames above it.
// Does not allocate once the unwinder is loaded (the first call in a process may).
TCallStack CaptureCallStack(std::size_t SkipFrames = 0) noexcept;

// One line per frame: "[virtual address] module +0xoffset-in-module routine + 0xoffset-in-routine";
// parts that cannot be found are left out ("??" for an unknown module). Never throws; an empty list
// when memory runs out.
std::vector<std::string> CallStackLines(const TCallStack& Stack) noexcept;

// Notes the calling thread's stack as the stack of an exception being made, so that a handler that
// catches it later can report where it was thrown, not where it was caught. Returns the note's number
// (never 0), which the exception keeps. Cheap, never allocates, never throws. The last few notes of each
// thread are kept.
std::uint64_t NoteThrowCallStack() noexcept;

// The stack of note Note, when it is still among the calling thread's kept notes.
bool NotedCallStack(std::uint64_t Note, TCallStack& Stack) noexcept;

} // namespace rux

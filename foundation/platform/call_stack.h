// Call stacks for exception reports: raw return addresses taken cheaply where an exception is thrown,
// turned into text (module, offsets, demangled routine) only when a report is written.
#pragma once

#include <array>
#include <cstddef>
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

// Remembers the calling thread's stack as the stack of the exception object at ExceptionObject, so that
// a handler that catches that object later can report where it was thrown, not where it was caught.
// Called by the engine's exception base class; cheap and never throws.
void NoteThrowCallStack(const void* ExceptionObject) noexcept;

// The stack noted for ExceptionObject on this thread, when the last note was for that object.
bool ThrowCallStackOf(const void* ExceptionObject, TCallStack& Stack) noexcept;

} // namespace rux

// Buffer arguments of Windows and run-time-library routines (unit PBufferArgs): routines that write
// their result through a pointer or array passed by value (GetWindowText fills a character buffer,
// MoveMemory its destination). Passed like that, the variable behind the argument looks read; the
// reference registrator and the usage analysis count it as set instead. Routines are known by the name
// of their unit without its scope ("Windows" for Winapi.Windows) and the name key of their own name.
#pragma once

#include <cstdint>

namespace rux {

class TAbsElement;

// Interns every listed routine name into the run's name table; once per run, before parsing, since the
// name table starts afresh with every run.
void InitBufferRoutineKeys();

// The argument at 0-based position ArgIndex of the called routine Sub is such a buffer. SetString's
// second argument always is.
bool IsBufferArgument(const TAbsElement* Sub, std::int32_t ArgIndex);

} // namespace rux

// The message ring of TSharedMessages: one writer (the runner) and one reader (the host), each in its
// own process, without locks. Each counter is changed by one side only; a text is stored completely
// before WriteCount is raised (release) and the reader loads WriteCount (acquire) before it reads the
// slot; the reader's release of ReadCount likewise tells the writer that a slot may be reused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/shared_layouts.h"

namespace rux {

// The slot of message number N.
constexpr std::uint32_t RingSlot(std::uint32_t N) {
    return N % kRingSlots;
}

// Messages written and not yet taken, in unsigned 32-bit arithmetic, so that counters that wrap past
// 2^32 still count right.
std::uint32_t RingUnread(const TSharedMessages& Messages);

// Writer: whether an ordinary message may go into the ring now (fewer than 9,990 unread).
bool RingHasRoom(const TSharedMessages& Messages);

// Text as it goes into a slot: at most 256 units, never splitting a surrogate pair. A longer finding
// line ("@" and seven fields) keeps its kind, check code, line and help number: its text field is cut
// first, then its element, and last the front of its file's path; any other line keeps its first units.
std::u16string CutLineForRing(std::u16string_view Text);

// Writer: stores Text, cut as CutLineForRing does, its terminator and zeros in the rest of the slot of
// WriteCount, then raises WriteCount. Makes no room test.
void WriteToRing(TSharedMessages& Messages, std::u16string_view Text);

enum class TRingTake : std::uint8_t {
    rtEmpty,   // nothing waits
    rtMessage, // one message taken
    rtCorrupt, // the counters claim more unread messages than a writer can leave: not a ring of ours
};

// Reader: takes the oldest waiting message into Text (at most 256 units, up to its terminator) and only
// then raises ReadCount. Never reads outside the block, whatever the counters and slots hold.
TRingTake TakeFromRing(TSharedMessages& Messages, std::u16string& Text);

// The cancel flag: set by the host, tested by the runner before it handles each engine message.
bool CancelRequested(const TSharedMessages& Messages);
void RequestCancel(TSharedMessages& Messages);

} // namespace rux

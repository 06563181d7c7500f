#include "plugin/message_ring.h"

#include <algorithm>
#include <atomic>

namespace rux {

namespace {

// The fields are plain integers in the layout; every cross-process access goes through atomic_ref.
// Lock-free 32-bit and 8-bit atomics are address-free, so they order accesses between processes too.
static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic_ref<std::uint8_t>::is_always_lock_free);

std::uint32_t Load(const std::uint32_t& Counter, std::memory_order Order) {
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(Counter)).load(Order);
}

void Store(std::uint32_t& Counter, std::uint32_t Value) {
    std::atomic_ref<std::uint32_t>(Counter).store(Value, std::memory_order_release);
}

} // namespace

std::uint32_t RingUnread(const TSharedMessages& Messages) {
    return Load(Messages.WriteCount, std::memory_order_acquire) -
           Load(Messages.ReadCount, std::memory_order_acquire);
}

bool RingHasRoom(const TSharedMessages& Messages) {
    return RingUnread(Messages) < kRingRoom;
}

void WriteToRing(TSharedMessages& Messages, std::u16string_view Text) {
    const std::uint32_t n = Load(Messages.WriteCount, std::memory_order_relaxed);
    TMessageSlot& slot = Messages.MessageSlots[RingSlot(n)];
    const std::size_t length = RuxTextCutLength(Text, kRingMessageChars);
    std::copy_n(Text.data(), length, slot.begin());
    std::fill(slot.begin() + static_cast<std::ptrdiff_t>(length), slot.end(), u'\0');
    Store(Messages.WriteCount, n + 1);
}

TRingTake TakeFromRing(TSharedMessages& Messages, std::u16string& Text) {
    const std::uint32_t read = Load(Messages.ReadCount, std::memory_order_relaxed);
    const std::uint32_t unread = Load(Messages.WriteCount, std::memory_order_acquire) - read;
    if (unread == 0) return TRingTake::rtEmpty;
    if (unread > kRingMostUnread) return TRingTake::rtCorrupt;
    Text.assign(RuxTextView(Messages.MessageSlots[RingSlot(read)]));
    Store(Messages.ReadCount, read + 1);
    return TRingTake::rtMessage;
}

bool CancelRequested(const TSharedMessages& Messages) {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(Messages.CancelFlag))
               .load(std::memory_order_relaxed) != 0;
}

void RequestCancel(TSharedMessages& Messages) {
    std::atomic_ref<std::uint8_t>(Messages.CancelFlag).store(1, std::memory_order_relaxed);
}

} // namespace rux

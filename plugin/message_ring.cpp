#include "plugin/message_ring.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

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

// A finding line cut to Capacity units in its text field, then its element, then the front of its file;
// nullopt for a line that is not a finding with its seven fields.
std::optional<std::u16string> CutFindingLine(std::u16string_view Line, std::size_t Capacity) {
    if (Line.empty() || Line.front() != u'@') return std::nullopt;
    // Kind, element, file and code are the first four fields; line and help number the last two; the
    // text is what lies between, ";" of its own included.
    std::array<std::size_t, 4> heads{};
    std::size_t at = 0;
    for (std::size_t& head : heads) {
        at = Line.find(u';', at);
        if (at == std::u16string_view::npos) return std::nullopt;
        head = at++;
    }
    const std::size_t help = Line.rfind(u';');
    const std::size_t lineField = help == 0 ? std::u16string_view::npos : Line.rfind(u';', help - 1);
    if (lineField == std::u16string_view::npos || lineField <= heads[3]) return std::nullopt;
    std::u16string_view kind = Line.substr(0, heads[0] + 1);
    std::u16string_view element = Line.substr(heads[0] + 1, heads[1] - heads[0] - 1);
    std::u16string_view file = Line.substr(heads[1] + 1, heads[2] - heads[1] - 1);
    const std::u16string_view code = Line.substr(heads[2], heads[3] - heads[2] + 1);
    std::u16string_view text = Line.substr(heads[3] + 1, lineField - heads[3] - 1);
    const std::u16string_view tail = Line.substr(lineField);
    const auto total = [&] {
        return kind.size() + element.size() + 1 + file.size() + code.size() + text.size() + tail.size();
    };
    const auto shorten = [&](std::u16string_view& Field) {
        if (total() <= Capacity) return;
        const std::size_t excess = total() - Capacity;
        Field = Field.substr(0, RuxTextCutLength(Field, Field.size() > excess ? Field.size() - excess : 0));
    };
    shorten(text);
    shorten(element);
    if (total() > Capacity) {
        std::size_t drop = std::min(file.size(), total() - Capacity);
        // Never start inside a surrogate pair.
        if (drop < file.size() && file[drop] >= 0xDC00 && file[drop] <= 0xDFFF) ++drop;
        file = file.substr(std::min(drop, file.size()));
    }
    if (total() > Capacity) return std::nullopt; // the kind, code and numbers alone do not fit
    std::u16string cut;
    cut.reserve(total());
    cut.append(kind).append(element).append(1, u';').append(file).append(code).append(text).append(tail);
    return cut;
}

} // namespace

std::u16string CutLineForRing(std::u16string_view Text) {
    if (Text.size() > kRingMessageChars)
        if (std::optional<std::u16string> cut = CutFindingLine(Text, kRingMessageChars)) return *cut;
    return std::u16string(Text.substr(0, RuxTextCutLength(Text, kRingMessageChars)));
}

std::uint32_t RingUnread(const TSharedMessages& Messages) {
    return Load(Messages.WriteCount, std::memory_order_acquire) -
           Load(Messages.ReadCount, std::memory_order_acquire);
}

bool RingHasRoom(const TSharedMessages& Messages) {
    return RingUnread(Messages) < kRingRoom;
}

void WriteToRing(TSharedMessages& Messages, std::u16string_view Text) {
    // Only a long finding line needs more than the plain cut below, and a copy of its own.
    std::optional<std::u16string> finding;
    if (Text.size() > kRingMessageChars && (finding = CutFindingLine(Text, kRingMessageChars)))
        Text = *finding;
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

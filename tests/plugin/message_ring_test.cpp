#include "plugin/message_ring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rux {
namespace {

std::unique_ptr<TSharedMessages> NewBlock() {
    return std::make_unique<TSharedMessages>();
}

std::u16string Letters(std::size_t Length) {
    std::u16string text;
    for (std::size_t i = 0; i < Length; ++i)
        text += static_cast<char16_t>(u'A' + i % 26);
    return text;
}

TEST(MessageRing, SlotOfMessageNumber) {
    const struct {
        std::uint32_t N, Slot;
    } cases[] = {{0, 0}, {1, 1}, {9999, 9999}, {10000, 0}, {10001, 1}, {4294967295u, 7295}};
    for (const auto& c : cases)
        EXPECT_EQ(RingSlot(c.N), c.Slot) << c.N;
}

TEST(MessageRing, RoomWhileFewerThan9990AreUnread) {
    const struct {
        std::uint32_t Write, Read;
        bool Room;
    } cases[] = {
        {0, 0, true},
        {9989, 0, true},
        {9990, 0, false},
        {9991, 0, false},
        {19989, 10000, true},
        {19990, 10000, false},
        // The counters wrap at 2^32; the difference still counts.
        {5, 4294967295u - 9983, true},
        {5, 4294967295u - 9984, false},
    };
    auto block = NewBlock();
    for (const auto& c : cases) {
        block->WriteCount = c.Write;
        block->ReadCount = c.Read;
        EXPECT_EQ(RingHasRoom(*block), c.Room) << c.Write << " " << c.Read;
    }
}

TEST(MessageRing, TextsAreCutTo256AndTheSlotHoldsNoStaleUnits) {
    const struct {
        std::u16string Text;
        std::u16string Kept;
    } cases[] = {
        {u"", u""},
        {u"#", u"#"},
        {Letters(256), Letters(256)},
        {Letters(257), Letters(256)},
        {Letters(300), Letters(256)},
        // A cut through a surrogate pair keeps neither half.
        {Letters(255) + u"\U0001F600", Letters(255)},
        {Letters(254) + u"\U0001F600" + u"x", Letters(254) + u"\U0001F600"},
    };
    auto block = NewBlock();
    for (const auto& c : cases) {
        // Fill the slot first, so that a shorter text would show stale units after its terminator.
        const std::uint32_t slot = RingSlot(block->WriteCount);
        block->MessageSlots[slot].fill(u'?');
        WriteToRing(*block, c.Text);
        const TMessageSlot& stored = block->MessageSlots[slot];
        EXPECT_EQ(std::u16string_view(stored.data(), c.Kept.size()), c.Kept);
        for (std::size_t i = c.Kept.size(); i < stored.size(); ++i)
            ASSERT_EQ(stored[i], 0) << "unit " << i << " after " << c.Kept.size();
        std::u16string taken;
        ASSERT_EQ(TakeFromRing(*block, taken), TRingTake::rtMessage);
        EXPECT_EQ(taken, c.Kept);
    }
    EXPECT_EQ(block->WriteCount, std::size(cases));
    EXPECT_EQ(block->ReadCount, std::size(cases));
}

TEST(MessageRing, ReaderTakesInOrderAcrossTheWrap) {
    auto block = NewBlock();
    block->WriteCount = block->ReadCount = 9998;
    for (int i = 0; i < 4; ++i)
        WriteToRing(*block, std::u16string(u"m").append(1, static_cast<char16_t>(u'0' + i)));
    EXPECT_EQ(RingUnread(*block), 4u);
    EXPECT_EQ(block->MessageSlots[0][1], u'2'); // message 10,000 went to slot 0
    std::u16string text;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(TakeFromRing(*block, text), TRingTake::rtMessage);
        EXPECT_EQ(text, std::u16string(u"m").append(1, static_cast<char16_t>(u'0' + i)));
    }
    EXPECT_EQ(TakeFromRing(*block, text), TRingTake::rtEmpty);
}

TEST(MessageRing, FreshBlockIsEmptyAndNotCancelled) {
    auto block = NewBlock();
    std::u16string text = u"untouched";
    EXPECT_EQ(TakeFromRing(*block, text), TRingTake::rtEmpty);
    EXPECT_EQ(text, u"untouched");
    EXPECT_FALSE(CancelRequested(*block));
    RequestCancel(*block);
    EXPECT_TRUE(CancelRequested(*block));
    block->CancelFlag = 0x80; // any value but 0 asks to cancel
    EXPECT_TRUE(CancelRequested(*block));
}

TEST(MessageRing, ReaderRefusesCountersNoWriterLeaves) {
    auto block = NewBlock();
    std::u16string text;
    // 9,991 unread is the most a writer leaves (9,990 and the final line); one more is not a ring.
    block->WriteCount = 9991;
    EXPECT_EQ(TakeFromRing(*block, text), TRingTake::rtMessage);
    block->WriteCount = 9992 + 1;
    EXPECT_EQ(TakeFromRing(*block, text), TRingTake::rtCorrupt);
    block->WriteCount = 0;
    block->ReadCount = 1;
    EXPECT_EQ(TakeFromRing(*block, text), TRingTake::rtCorrupt);
    EXPECT_EQ(block->ReadCount, 1u);
}

TEST(MessageRing, SlotWithoutTerminatorIsReadBounded) {
    auto block = NewBlock();
    block->MessageSlots[0].fill(u'x');
    block->WriteCount = 1;
    std::u16string text;
    ASSERT_EQ(TakeFromRing(*block, text), TRingTake::rtMessage);
    EXPECT_EQ(text, std::u16string(256, u'x'));
}

// A finding line that does not fit loses characters of its text, then of its element, then of the front
// of its path; its kind, code, line and help number stay. Other lines keep their first 256 units.
TEST(MessageRing, LongFindingLinesAreCutInTheirText) {
    const std::u16string tail = u";77;1234";
    const struct {
        std::u16string Line;
        std::u16string Cut;
    } cases[] = {
        {u"@1;E;/f.pas;WARN1;" + std::u16string(300, u't') + tail,
         u"@1;E;/f.pas;WARN1;" + std::u16string(256 - 26, u't') + tail},
        // A text with ";" of its own is cut as a whole.
        {u"@1;E;/f.pas;WARN1;a;b;" + std::u16string(300, u't') + tail,
         u"@1;E;/f.pas;WARN1;a;b;" + std::u16string(256 - 30, u't') + tail},
        {u"@2;" + std::u16string(300, u'e') + u";/f.pas;CONV1;T" + tail,
         u"@2;" + std::u16string(256 - 25, u'e') + u";/f.pas;CONV1;" + tail},
        {u"@3;E;" + std::u16string(300, u'p') + u";OPTI1;T" + tail,
         u"@3;;" + std::u16string(256 - 19, u'p') + u";OPTI1;" + tail},
        // Exactly 256 stays as it is; so does what is no finding with seven fields.
        {u"@1;E;/f.pas;WARN1;" + std::u16string(230, u't') + tail,
         u"@1;E;/f.pas;WARN1;" + std::u16string(230, u't') + tail},
        {u"@1;E;/f.pas;" + std::u16string(300, u't'), u"@1;E;/f.pas;" + std::u16string(244, u't')},
        {std::u16string(300, u'x'), std::u16string(256, u'x')},
    };
    for (const auto& c : cases) {
        const std::u16string cut = CutLineForRing(c.Line);
        EXPECT_EQ(cut, c.Cut) << c.Line.size();
        EXPECT_LE(cut.size(), 256u);
        auto block = NewBlock();
        WriteToRing(*block, c.Line);
        std::u16string text;
        ASSERT_EQ(TakeFromRing(*block, text), TRingTake::rtMessage);
        EXPECT_EQ(text, c.Cut);
    }
    // A cut never splits a surrogate pair.
    std::u16string text = u"@1;E;/f.pas;WARN1;";
    for (int i = 0; i < 150; ++i)
        text += u"\U0001F600";
    const std::u16string cut = CutLineForRing(text + tail);
    EXPECT_TRUE(cut.ends_with(tail));
    const char16_t last = cut[cut.size() - tail.size() - 1];
    EXPECT_TRUE(last >= 0xDC00 && last <= 0xDFFF) << "the text ends inside a pair";
}

// One writer thread with the room test and one reader thread: every message arrives once, in order, and
// whole, while the writer is held up by a reader that is slower than it.
TEST(MessageRingThreaded, WriterAndReaderOnTwoThreads) {
    auto block = NewBlock();
    constexpr std::uint32_t kCount = 50000;
    std::thread writer([&] {
        for (std::uint32_t i = 0; i < kCount; ++i) {
            while (!RingHasRoom(*block))
                std::this_thread::yield();
            const std::string text = std::to_string(i) + std::string(i % 300, '.');
            WriteToRing(*block, std::u16string(text.begin(), text.end()));
        }
    });
    std::uint32_t next = 0;
    std::uint32_t mostUnread = 0;
    std::u16string text;
    while (next < kCount) {
        mostUnread = std::max(mostUnread, RingUnread(*block));
        const TRingTake take = TakeFromRing(*block, text);
        ASSERT_NE(take, TRingTake::rtCorrupt);
        if (take == TRingTake::rtEmpty) {
            std::this_thread::yield();
            continue;
        }
        std::string expected = std::to_string(next) + std::string(next % 300, '.');
        expected.resize(std::min<std::size_t>(expected.size(), 256));
        ASSERT_EQ(text, std::u16string(expected.begin(), expected.end()));
        if (++next % 15000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    writer.join();
    EXPECT_LE(mostUnread, kRingRoom);
    EXPECT_EQ(TakeFromRing(*block, text), TRingTake::rtEmpty);
}

} // namespace
} // namespace rux

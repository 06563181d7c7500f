#include "engine/model/elements/member_name_keys.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace rux {

namespace {

// One bit per name key; keys beyond the bits share them. Runs of the process may mark at the same time,
// so the bits are atomic: a run reads what it marked itself, and another run's marks only make its
// answer "maybe" more often.
constexpr std::size_t kMemberKeyBits = std::size_t{1} << 20;
std::array<std::atomic<uint32_t>, kMemberKeyBits / 32> GMemberKeys{};

std::pair<std::atomic<uint32_t>&, uint32_t> MemberKeyBit(int32_t Key) {
    const std::size_t bit = static_cast<uint32_t>(Key) & (kMemberKeyBits - 1);
    return {GMemberKeys[bit / 32], uint32_t{1} << (bit % 32)};
}

} // namespace

void NoteMemberNameKey(int32_t NameKey) {
    const auto [word, mask] = MemberKeyBit(NameKey);
    if ((word.load(std::memory_order_relaxed) & mask) == 0) word.fetch_or(mask, std::memory_order_relaxed);
}

bool MayBeMemberNameKey(int32_t NameKey) {
    const auto [word, mask] = MemberKeyBit(NameKey);
    return (word.load(std::memory_order_relaxed) & mask) != 0;
}

} // namespace rux

#include "foundation/platform/zeroed_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <utility>

namespace rux {
namespace {

std::size_t PageBytes() {
    static const std::size_t bytes = [] {
        const long n = ::sysconf(_SC_PAGESIZE);
        return n > 0 ? static_cast<std::size_t>(n) : std::size_t{4096};
    }();
    return bytes;
}

} // namespace

TZeroedPointerPages::~TZeroedPointerPages() {
    Release();
}

TZeroedPointerPages::TZeroedPointerPages(TZeroedPointerPages&& Other) noexcept
    : FSlots(std::exchange(Other.FSlots, nullptr)), FSize(std::exchange(Other.FSize, 0)),
      FBytes(std::exchange(Other.FBytes, 0)) {}

TZeroedPointerPages& TZeroedPointerPages::operator=(TZeroedPointerPages&& Other) noexcept {
    if (this != &Other) {
        Release();
        FSlots = std::exchange(Other.FSlots, nullptr);
        FSize = std::exchange(Other.FSize, 0);
        FBytes = std::exchange(Other.FBytes, 0);
    }
    return *this;
}

void TZeroedPointerPages::Release() noexcept {
    if (FSlots != nullptr) ::munmap(FSlots, FBytes);
    FSlots = nullptr;
    FSize = 0;
    FBytes = 0;
}

void TZeroedPointerPages::GrowTo(std::size_t N) {
    if (N <= FSize) return;
    if (N > (static_cast<std::size_t>(-1) - PageBytes()) / sizeof(void*)) throw std::bad_alloc();
    const std::size_t page = PageBytes();
    const std::size_t bytes = (N * sizeof(void*) + page - 1) / page * page;
    if (bytes > FBytes) {
        void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        // The new mapping is zero; only the slots in use are copied, so untouched pages stay untouched.
        if (FSlots != nullptr) std::memcpy(mapped, FSlots, FSize * sizeof(void*));
        Release();
        FSlots = static_cast<void**>(mapped);
        FBytes = bytes;
    }
    FSize = N;
}

} // namespace rux

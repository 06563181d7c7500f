// A few spare objects of one kind, kept between their owners so that a new owner reuses the storage of
// a finished one instead of allocating and faulting in fresh pages. Thread-safe.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace rux {

template <class T, std::size_t MaxKept> class TSparePool {
public:
    // A kept object, or a value-initialised T when none is kept.
    T Take() {
        std::lock_guard Guard(FLock);
        if (FFree.empty()) return T{};
        T Value = std::move(FFree.back());
        FFree.pop_back();
        return Value;
    }
    // Safe to call from a destructor: an object that cannot be kept is simply freed.
    void Give(T&& Value) noexcept {
        try {
            std::lock_guard Guard(FLock);
            if (FFree.size() < MaxKept) FFree.push_back(std::move(Value));
        } catch (...) {
        }
    }

private:
    std::mutex FLock;
    std::vector<T> FFree;
};

} // namespace rux

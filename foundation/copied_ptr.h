// TCopiedPtr: a std::unique_ptr whose copies copy the object it owns, for the optional parts of objects
// that are copied whole (an element copied to a snapshot and back). Assigning a copy over an object that
// already owns one assigns the objects, so that a container keeps its storage.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace rux {

template <class T> class TCopiedPtr : public std::unique_ptr<T> {
    using TBase = std::unique_ptr<T>;

public:
    using TBase::TBase;
    TCopiedPtr() = default;
    TCopiedPtr(TBase&& P) noexcept : TBase(std::move(P)) {}
    TCopiedPtr(const TCopiedPtr& Other) : TBase(Other ? std::make_unique<T>(*Other) : nullptr) {}
    TCopiedPtr(TCopiedPtr&&) noexcept = default;
    ~TCopiedPtr() = default;

    TCopiedPtr& operator=(const TCopiedPtr& Other) {
        if (this == &Other) return *this;
        if (!Other)
            this->reset();
        else if (*this)
            **this = *Other;
        else
            TBase::operator=(std::make_unique<T>(*Other));
        return *this;
    }
    TCopiedPtr& operator=(TCopiedPtr&&) noexcept = default;
    TCopiedPtr& operator=(TBase&& P) noexcept {
        TBase::operator=(std::move(P));
        return *this;
    }
    TCopiedPtr& operator=(std::nullptr_t) noexcept {
        this->reset();
        return *this;
    }
};

} // namespace rux

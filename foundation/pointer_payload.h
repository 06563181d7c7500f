// Pointer-sized payloads: the untyped slots of the containers hold objects, elements or small
// integers, as their user decides. A container that owns its objects frees them through a deleter
// that knows their type, since a slot itself does not.
#pragma once

#include <cstdint>

namespace rux {

// Frees one object that a container owns; never called with nullptr.
using TObjectDeleter = void (*)(void*) noexcept;

template <typename T> void DeleteObjectOf(void* Obj) noexcept {
    delete static_cast<T*>(Obj);
}

// Small integers carried in pointer-sized slots (keys, counts, flags).
inline void* IntToPtr(std::intptr_t Value) noexcept {
    return reinterpret_cast<void*>(Value);
}
inline std::intptr_t PtrToInt(const void* P) noexcept {
    return reinterpret_cast<std::intptr_t>(P);
}

} // namespace rux

// TAutoFreeLocal (unit Torvane.AutoFreeLocal): a scope guard that frees the object it was made for
// when the last reference to it goes, on every exit path including exceptions.
#pragma once

#include "foundation/pointer_payload.h"

#include <memory>

namespace rux {

class TAutoFreeLocal {
public:
    TAutoFreeLocal(void* AnObjToFree, TObjectDeleter Deleter) : FObjToFree(AnObjToFree), FDeleter(Deleter) {}
    ~TAutoFreeLocal() {
        if (FObjToFree) FDeleter(FObjToFree);
    }
    TAutoFreeLocal(const TAutoFreeLocal&) = delete;
    TAutoFreeLocal& operator=(const TAutoFreeLocal&) = delete;

    void* Obj() const { return FObjToFree; }

private:
    void* FObjToFree;
    TObjectDeleter FDeleter;
};

using IAutoFreeLocal = std::shared_ptr<TAutoFreeLocal>;

// A guard for AnObjToFree (nullptr guards nothing).
template <typename T> IAutoFreeLocal NewAutoFreeLocal(T* AnObjToFree) {
    try {
        return std::make_shared<TAutoFreeLocal>(AnObjToFree, &DeleteObjectOf<T>);
    } catch (...) {
        delete AnObjToFree; // the guard could not be made: the object must not outlive the call
        throw;
    }
}
template <typename T> void NewAutoFreeLocal(T* AnObjToFree, IAutoFreeLocal& Guard) {
    Guard = NewAutoFreeLocal(AnObjToFree);
}

} // namespace rux

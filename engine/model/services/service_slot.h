// A process-wide slot for a service that a higher layer supplies to the code model (the run's location
// queries, the flow analysis, the element classes). The model calls through the slot so that its
// dependencies point upwards only at run time; tests install fakes for one scope.
#pragma once

#include <atomic>

namespace rux {

template <class T> class TServiceSlot {
public:
    explicit constexpr TServiceSlot(T& fallback) : FFallback(&fallback) {}

    // The installed service, or the fallback that answers as if the model were empty.
    T& Get() const {
        T* p = FCurrent.load(std::memory_order_acquire);
        return p ? *p : *FFallback;
    }
    // Installs a service (nullptr restores the fallback) and returns the one installed before.
    T* Install(T* service) { return FCurrent.exchange(service, std::memory_order_acq_rel); }

private:
    T* FFallback;
    std::atomic<T*> FCurrent{nullptr};
};

// Installs a service for the lifetime of the guard and restores the previous one afterwards, also when
// the scope is left by an exception.
template <class T> class TScopedService {
public:
    TScopedService(TServiceSlot<T>& slot, T& service) : FSlot(slot), FPrevious(slot.Install(&service)) {}
    ~TScopedService() { FSlot.Install(FPrevious); }
    TScopedService(const TScopedService&) = delete;
    TScopedService& operator=(const TScopedService&) = delete;

private:
    TServiceSlot<T>& FSlot;
    T* FPrevious;
};

} // namespace rux

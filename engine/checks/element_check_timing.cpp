/*
 * Holds the installed timer in one bare pointer, neither owned nor guarded by a lock.
 */
#include "engine/checks/element_check_timing.h"

namespace rux {

namespace {
TElementCheckTimer* GTimer = nullptr;
} // namespace

void SetElementCheckTimer(TElementCheckTimer* Timer) {
    GTimer = Timer;
}

TElementCheckTimer* ElementCheckTimer() {
    return GTimer;
}

} // namespace rux

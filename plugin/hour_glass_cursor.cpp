/*
 * Swaps one global cursor value on construction and restores the remembered one on destruction, so
 * nested objects should end in reverse order of their creation.
 */
#include "plugin/hour_glass_cursor.h"

namespace rux {
namespace {

TCursor GScreenCursor = TCursor::crDefault;

} // namespace

TCursor ScreenCursor() {
    return GScreenCursor;
}

void SetScreenCursor(TCursor Cursor) {
    GScreenCursor = Cursor;
}

// FCursor takes the old value before the body overwrites it; a nested object therefore remembers
// crHourGlass.
THourGlassCursor::THourGlassCursor() : FCursor(GScreenCursor) {
    GScreenCursor = TCursor::crHourGlass;
}

THourGlassCursor::~THourGlassCursor() {
    GScreenCursor = FCursor;
}

std::shared_ptr<THourGlassCursor> THourGlassCursor::ShowCursor() {
    return std::make_shared<THourGlassCursor>();
}

} // namespace rux

// The screen's cursor and THourGlassCursor (unit Torvane.HourGlassCursor), which shows the wait cursor
// for as long as a reference to it lives. The dialogs set the cursor on the main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace rux {

enum class TCursor : std::int16_t { crDefault = 0, crHourGlass = -11 };

TCursor ScreenCursor();
void SetScreenCursor(TCursor Cursor);

class THourGlassCursor {
public:
    // Remembers the cursor in force and shows the wait cursor.
    THourGlassCursor();
    // Puts the remembered cursor back.
    ~THourGlassCursor();
    THourGlassCursor(const THourGlassCursor&) = delete;
    THourGlassCursor& operator=(const THourGlassCursor&) = delete;

    // The wait cursor until the last copy of the result is released.
    static std::shared_ptr<THourGlassCursor> ShowCursor();

private:
    TCursor FCursor;
};

using IHourGlassCursor = std::shared_ptr<THourGlassCursor>;

// Sets the default cursor when it leaves its scope, also by an exception: the end of every dialog.
class TDefaultCursorAtEnd {
public:
    TDefaultCursorAtEnd() = default;
    ~TDefaultCursorAtEnd() { SetScreenCursor(TCursor::crDefault); }
    TDefaultCursorAtEnd(const TDefaultCursorAtEnd&) = delete;
    TDefaultCursorAtEnd& operator=(const TDefaultCursorAtEnd&) = delete;
};

} // namespace rux

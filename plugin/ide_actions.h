// TAction: one command of the class library's action model, as the plug-in creates its commands and the
// IDE shows them in menus and on toolbars. The IDE runs the update handler while it is idle and the
// execute handler when the user chooses the command; both run on the IDE's main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rux {

// A key combination in the class library's encoding: the key's virtual-key code in the low byte,
// scShift, scCtrl and scAlt above it; 0 is none.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

class TAction {
public:
    using THandler = std::function<void(TAction& Sender)>;

    std::string Name;
    std::string Caption;
    std::string Category;
    std::string Hint;
    TShortCut ShortCut = 0;
    int ImageIndex = -1;
    bool Enabled = true;
    THandler OnExecute;
    THandler OnUpdate;

    // The class library's Execute: updates the action first and runs the execute handler only when the
    // action is then enabled; true when the handler ran.
    bool Execute() {
        Update();
        if (!Enabled || !OnExecute) return false;
        OnExecute(*this);
        return true;
    }
    // Runs the update handler; false when there is none.
    bool Update() {
        if (!OnUpdate) return false;
        OnUpdate(*this);
        return true;
    }
};

} // namespace rux

/*
 * Holds two tables of fixed words and, parallel to them, the keys those words received from the
 * string tables. Interning walks a table in order and stores each returned key at the word's
 * index; the lookups then use the enum value as that same index. The key arrays are shared by the
 * whole process and have no lock, and each interning overwrites the previous keys.
 */
#include "engine/model/well_known_names.h"

#include <array>

namespace rux {

namespace {

// Entry order must match TWellKnownName one for one. A word too many does not compile, but a
// swapped pair does and would exchange two keys. The operators stand after "onclick" because their
// enumerators are sorted as wnOp names.
constexpr std::array<std::string_view, kTWellKnownNameCount> kNames{{
    "action",
    "afterconstruction",
    "align",
    "beforedestruction",
    "bordericons",
    "borderstyle",
    "bsdialog",
    "bsnone",
    "bssingle",
    "bssizeable",
    "bssizetoolwin",
    "bstoolwindow",
    "caption",
    "create",
    "datamoduleclose",
    "datamoduledestroy",
    "destroy",
    "dummy",
    "e",
    "exception",
    "execute",
    "exit",
    "false",
    "focuscontrol",
    "font.name",
    "formclose",
    "formdestroy",
    "formstyle",
    "free",
    "freeandnil",
    "fsmdichild",
    "fsmdiform",
    "fsnormal",
    "fsstayontop",
    "height",
    "helpcontext",
    "helper",
    "hint",
    "index",
    "item",
    "left",
    "modalresult",
    "name",
    "onclick",
    "=",
    ">",
    ">=",
    "<",
    "<=",
    "<>",
    "parentshowhint",
    "podefault",
    "podefaultposonly",
    "podefaultsizeonly",
    "podesigned",
    "podesktopcenter",
    "pointer",
    "pomainformcenter",
    "poownerformcenter",
    "poscreencenter",
    "position",
    "register",
    "release",
    "result",
    "self",
    "sender",
    "shortcut",
    "showaccelchar",
    "showhint",
    "t",
    "taborder",
    "tabstop",
    "tbevel",
    "tbutton",
    "tbuttoncontrol",
    "tcomponent",
    "tcontrol",
    "tcustomcheckbox",
    "tcustomlabel",
    "tcustomstatictext",
    "tdatamodule",
    "tform",
    "tlabel",
    "tlist",
    "tmenuitem",
    "top",
    "true",
    "tradiobutton",
    "tspeedbutton",
    "tstatictext",
    "tstringlist",
    "tthread",
    "twebmodule",
    "width",
    "x",
}};

// Follows the order of TPreparedText. Case counts here, so "False" and "True" are separate from
// the lower-case words above.
constexpr std::array<std::string_view, kTPreparedTextCount> kTexts{{
    "False",
    "True",
    "=",
    ">",
    ">=",
    "<",
    "<=",
    "<>",
    "??",
}};

std::array<std::int32_t, kTWellKnownNameCount> gNameKeys{};
std::array<std::int32_t, kTPreparedTextCount> gTextKeys{};

} // namespace

std::span<const std::string_view> WellKnownNameTexts() {
    return kNames;
}
std::span<const std::string_view> PreparedTexts() {
    return kTexts;
}

void InternWellKnownNames(const std::function<std::int32_t(std::string_view)>& addName) {
    // Calls addName once per word, in table order. If it throws, the words before that point have
    // new keys and the rest keep their old ones.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        gNameKeys[i] = addName(kNames[i]);
}

void InternPreparedTexts(const std::function<std::int32_t(std::string_view)>& addText) {
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        gTextKeys[i] = addText(kTexts[i]);
}

std::int32_t WellKnownNameKey(TWellKnownName name) {
    // There is no range check, so the argument has to be a declared enumerator.
    return gNameKeys[static_cast<std::size_t>(name)];
}
std::int32_t PreparedTextKey(TPreparedText text) {
    return gTextKeys[static_cast<std::size_t>(text)];
}

} // namespace rux

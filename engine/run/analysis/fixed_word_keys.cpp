/*
 * Keeps a table of fixed lower-case words and, beside it, the key that each word has in the
 * current run. Both arrays are indexed by the numeric value of TSpecialWord, so interning fills
 * the keys by position and a query is a plain array read with no hashing. The keys are shared by
 * all threads and hold only for the string tables they were interned into, so interning must run
 * again after each reset.
 */
#include "engine/run/analysis/fixed_word_keys.h"

#include <array>
#include <atomic>

#include "engine/model/well_known_names.h"
#include "foundation/num_evaluator.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

// The order must match TSpecialWord entry for entry: swCreate is 13, so "create" stands at index
// 13. The compiler rejects a word too many, but one too few leaves an empty text at the end, and a
// swapped pair goes unnoticed.
constexpr std::array<std::string_view, kTSpecialWordCount> kWords{{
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

// Written on the run's thread before the parse starts any other thread, read by all of them.
std::array<std::atomic<std::int32_t>, kTSpecialWordCount> Keys{};

} // namespace

std::span<const std::string_view> SpecialWordTexts() {
    return kWords;
}

void InternSpecialWords() {
    // The words go in before the model's lookup below, which can then find these entries.
    for (std::size_t i = 0; i < kWords.size(); ++i)
        Keys[i].store(InternNameNew(kWords[i]), std::memory_order_relaxed);
    // The model keeps keys of its own for some of these words; it finds them with a lookup.
    InternWellKnownNames([](std::string_view Name) { return InternName(Name); });
    InternPreparedTexts([](std::string_view Text) { return InternTextNew(Text); });
    RegisterEvaluatorFunctionKeys();
}

// A value beyond the table also gives 0, so 0 must not be taken for a word's key.
std::int32_t SpecialWordKey(TSpecialWord Word) {
    const auto i = static_cast<std::size_t>(Word);
    return i < Keys.size() ? Keys[i].load(std::memory_order_relaxed) : 0;
}

} // namespace rux

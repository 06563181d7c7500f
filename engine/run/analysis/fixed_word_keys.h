// SpecialWordKeys: the name keys of the well-known words that the parser and the checks compare element
// names with. The run manager interns them right after it resets the string tables at the start of
// each run, in a fixed order, before any other thread reads them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rux {

// The words of the name table, in the order in which they are interned.
enum class TSpecialWord : std::uint8_t {
    swAction,            // action
    swAfterconstruction, // afterconstruction
    swAlign,             // align
    swBeforedestruction, // beforedestruction
    swBordericons,       // bordericons
    swBorderstyle,       // borderstyle
    swBsdialog,          // bsdialog
    swBsnone,            // bsnone
    swBssingle,          // bssingle
    swBssizeable,        // bssizeable
    swBssizetoolwin,     // bssizetoolwin
    swBstoolwindow,      // bstoolwindow
    swCaption,           // caption
    swCreate,            // create
    swDatamoduleclose,   // datamoduleclose
    swDatamoduledestroy, // datamoduledestroy
    swDestroy,           // destroy
    swDummy,             // dummy
    swE,                 // e
    swException,         // exception
    swExecute,           // execute
    swExit,              // exit
    swFalse,             // false
    swFocuscontrol,      // focuscontrol
    swOpFontName,        // font.name
    swFormclose,         // formclose
    swFormdestroy,       // formdestroy
    swFormstyle,         // formstyle
    swFree,              // free
    swFreeandnil,        // freeandnil
    swFsmdichild,        // fsmdichild
    swFsmdiform,         // fsmdiform
    swFsnormal,          // fsnormal
    swFsstayontop,       // fsstayontop
    swHeight,            // height
    swHelpcontext,       // helpcontext
    swHelper,            // helper
    swHint,              // hint
    swIndex,             // index
    swItem,              // item
    swLeft,              // left
    swModalresult,       // modalresult
    swName,              // name
    swOnclick,           // onclick
    swOpEqual,           // =
    swOpGreater,         // >
    swOpGreaterEqual,    // >=
    swOpLess,            // <
    swOpLessEqual,       // <=
    swOpNotEqual,        // <>
    swParentshowhint,    // parentshowhint
    swPodefault,         // podefault
    swPodefaultposonly,  // podefaultposonly
    swPodefaultsizeonly, // podefaultsizeonly
    swPodesigned,        // podesigned
    swPodesktopcenter,   // podesktopcenter
    swPointer,           // pointer
    swPomainformcenter,  // pomainformcenter
    swPoownerformcenter, // poownerformcenter
    swPoscreencenter,    // poscreencenter
    swPosition,          // position
    swRegister,          // register
    swRelease,           // release
    swResult,            // result
    swSelf,              // self
    swSender,            // sender
    swShortcut,          // shortcut
    swShowaccelchar,     // showaccelchar
    swShowhint,          // showhint
    swT,                 // t
    swTaborder,          // taborder
    swTabstop,           // tabstop
    swTbevel,            // tbevel
    swTbutton,           // tbutton
    swTbuttoncontrol,    // tbuttoncontrol
    swTcomponent,        // tcomponent
    swTcontrol,          // tcontrol
    swTcustomcheckbox,   // tcustomcheckbox
    swTcustomlabel,      // tcustomlabel
    swTcustomstatictext, // tcustomstatictext
    swTdatamodule,       // tdatamodule
    swTform,             // tform
    swTlabel,            // tlabel
    swTlist,             // tlist
    swTmenuitem,         // tmenuitem
    swTop,               // top
    swTrue,              // true
    swTradiobutton,      // tradiobutton
    swTspeedbutton,      // tspeedbutton
    swTstatictext,       // tstatictext
    swTstringlist,       // tstringlist
    swTthread,           // tthread
    swTwebmodule,        // twebmodule
    swWidth,             // width
    swX,                 // x
};
inline constexpr int kTSpecialWordCount = 95;
static_assert(static_cast<int>(TSpecialWord::swX) == kTSpecialWordCount - 1);

std::span<const std::string_view> SpecialWordTexts();

// Appends every word to the name table without a lookup, in order, and the prepared texts (False,
// True, the comparison operators, "??") to the text table; keeps their keys, also for the code
// model's own word keys; then registers the evaluator's function names. Called on the run's thread
// right after both tables were reset.
void InternSpecialWords();

// The key of a word in the current run; 0 (the empty text) before the words are interned.
std::int32_t SpecialWordKey(TSpecialWord Word);

} // namespace rux

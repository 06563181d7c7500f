// The name and text keys of fixed words that the run manager interns right after it resets the string
// tables for an analysis; the element predicates, the parser, the post-parse passes and the checks
// compare keys with them instead of comparing texts.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace rux {

// Lower-case words of the case-insensitive name table, in the order of WellKnownNameTexts, which is the
// order in which the run enters them into the emptied table and so fixes their keys. The comparison
// operators are among them (wnOpEqual .. wnOpNotEqual).
enum class TWellKnownName : std::uint8_t {
    wnAction,
    wnAfterConstruction,
    wnAlign,
    wnBeforeDestruction,
    wnBorderIcons,
    wnBorderStyle,
    wnBsDialog,
    wnBsNone,
    wnBsSingle,
    wnBsSizeable,
    wnBsSizeToolWin,
    wnBsToolWindow,
    wnCaption,
    wnCreate,
    wnDataModuleClose,
    wnDataModuleDestroy,
    wnDestroy,
    wnDummy,
    wnE,
    wnException,
    wnExecute,
    wnExit,
    wnFalse,
    wnFocusControl,
    wnFontName,
    wnFormClose,
    wnFormDestroy,
    wnFormStyle,
    wnFree,
    wnFreeAndNil,
    wnFsMdiChild,
    wnFsMdiForm,
    wnFsNormal,
    wnFsStayOnTop,
    wnHeight,
    wnHelpContext,
    wnHelper,
    wnHint,
    wnIndex,
    wnItem,
    wnLeft,
    wnModalResult,
    wnName,
    wnOnClick,
    wnOpEqual,
    wnOpGreater,
    wnOpGreaterEqual,
    wnOpLess,
    wnOpLessEqual,
    wnOpNotEqual,
    wnParentShowHint,
    wnPoDefault,
    wnPoDefaultPosOnly,
    wnPoDefaultSizeOnly,
    wnPoDesigned,
    wnPoDesktopCenter,
    wnPointer,
    wnPoMainFormCenter,
    wnPoOwnerFormCenter,
    wnPoScreenCenter,
    wnPosition,
    wnRegister,
    wnRelease,
    wnResult,
    wnSelf,
    wnSender,
    wnShortCut,
    wnShowAccelChar,
    wnShowHint,
    wnT,
    wnTabOrder,
    wnTabStop,
    wnTBevel,
    wnTButton,
    wnTButtonControl,
    wnTComponent,
    wnTControl,
    wnTCustomCheckBox,
    wnTCustomLabel,
    wnTCustomStaticText,
    wnTDataModule,
    wnTForm,
    wnTLabel,
    wnTList,
    wnTMenuItem,
    wnTop,
    wnTrue,
    wnTRadioButton,
    wnTSpeedButton,
    wnTStaticText,
    wnTStringList,
    wnTThread,
    wnTWebModule,
    wnWidth,
    wnX,
};
inline constexpr int kTWellKnownNameCount = 95;
static_assert(static_cast<int>(TWellKnownName::wnX) == kTWellKnownNameCount - 1);

// Texts of the case-sensitive text table: the Boolean values, the comparison operators and the unknown
// value.
enum class TPreparedText : std::uint8_t {
    ptFalse,
    ptTrue,
    ptEqual,
    ptGreater,
    ptGreaterEqual,
    ptLess,
    ptLessEqual,
    ptNotEqual,
    ptUnknown,
};
inline constexpr int kTPreparedTextCount = 9;
static_assert(static_cast<int>(TPreparedText::ptUnknown) == kTPreparedTextCount - 1);

std::span<const std::string_view> WellKnownNameTexts();
std::span<const std::string_view> PreparedTexts();

// Interns every word through the given table operation and keeps the keys; called by the run manager on
// the analysis thread after each reset of the tables, before any other thread reads the keys.
void InternWellKnownNames(const std::function<std::int32_t(std::string_view)>& addName);
void InternPreparedTexts(const std::function<std::int32_t(std::string_view)>& addText);

// The key of a word for the current analysis; 0 (the empty text) before the words are interned.
std::int32_t WellKnownNameKey(TWellKnownName name);
std::int32_t PreparedTextKey(TPreparedText text);
inline std::int32_t NameKeyFreeAndNil() {
    return WellKnownNameKey(TWellKnownName::wnFreeAndNil);
}

} // namespace rux

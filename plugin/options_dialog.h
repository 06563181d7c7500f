// TRuxOptionsDialog (unit Torvane.Ruleguard.OptionsDialog): the plug-in's one window for all of its
// options, as a model without a screen. A tree on the left switches six pages (General, Reports and the
// four report categories); the dialog edits a working copy of the options, which reaches the options
// handler, and the options file, only when the user leaves with OK. Inside the dialog the user can reset
// the copy to the factory settings, load it from another options file, store it into one, and open the
// help at the page shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/dialog_controls.h"
#include "plugin/dialog_host.h"
#include "plugin/help_contexts.h"
#include "plugin/help_utils.h"
#include "plugin/ide_builds.h"
#include "plugin/options_handler.h"
#include "plugin/rux_options.h"
#include "plugin/section_lists.h"

namespace rux {

// The 203 entries of each shortcut list: "(none)", then for each of the prefixes "Alt+", "Ctrl+",
// "Ctrl+Alt+", "Shift+Alt+", "Shift+Ctrl+" the letters A to Z and F1 to F12, then F1 to F12 alone.
const std::vector<std::string>& ShortCutEntries();

// The page shown when the user last left the dialog with OK: General (0) when the plug-in is loaded.
int LastOptionsPage();
void SetLastOptionsPage(int Page);

class TRuxOptionsDialog : public TForm {
public:
    TRuxOptionsDialog(TDialogHost& Host, TRuxOptionsHandler& Handler, const TIdeBuild& Build);

    // Set while FormShow fills the controls: the handlers of changes do nothing then.
    bool FLoading = false;
    // The working copy that every control edits.
    TRuxOptions FOptions;

    void FormShow();
    void FormKeyDown(int Key);
    void TreeViewChange();
    void TreeViewClick() { TreeViewChange(); }
    void CmdHelpClick() { ShowActivePageHelp(); }
    void CmdSetDefaultsClick();
    void CmdLoadOptionsClick();
    void CmdStoreOptionsClick();
    void CmdSelExcludeDirsClick();
    void CmdNormalFontClick();
    void CmdBgColorNormalClick();
    void chkShowDgxReportPrefixClick();
    void txtSubprogramDisplayExit();
    // The category pages' handlers, by category.
    void ListClickCheck(std::uint8_t Category);
    void CmdSelectAllClick(std::uint8_t Category);
    void CmdClearAllClick(std::uint8_t Category);
    void CmdSelDefaultsClick(std::uint8_t Category);
    void CmdFontClick(std::uint8_t Category);
    void CmdBgColorClick(std::uint8_t Category);
    void chkEnabledClick(std::uint8_t Category);
    void LbConventionsClick();
    void LbConventionsDblClick();
    void CmdPrefixClick();

    void OptionsToControls();
    void ControlsToOptions();

    TTreeView TreeView;
    TPageControl PageControl;
    TButton CmdOK;
    TButton CmdCancel;
    TButton CmdSetDefaults;
    TButton CmdLoadOptions;
    TButton CmdStoreOptions;
    TButton CmdHelp;
    TFontDialog FontDialog;
    TColorDialog ColorDialog;
    TFileDialog OpenDialog;
    TFileDialog SaveDialog;

    // General
    TCheckBox chkInformNewVersions;
    TCheckBox chkShowToolbar;
    TCheckBox chkRemoveParserMessages;
    TRadioGroup RgRunningMode;
    TLabel lblThreadPriority;
    TComboBox cboThreadPriority;
    TLabel LblShortCutAnalyzeProject;
    TComboBox CbShortCutAnalyzeProject;
    TLabel LblShortCutAnalyzeModule;
    TComboBox CbShortCutAnalyzeModule;
    TLabel LblShortCutQuickAnalysis;
    TComboBox CbShortCutQuickAnalysis;
    TLabel LblShortCutStop;
    TComboBox CbShortCutStop;
    TLabel LbShortCutInfo;

    // Reports
    TGroupBox gbFilter;
    TLabel lblExcludedDirs;
    TEdit txtExcludedDirs;
    TButton CmdSelExcludeDirs;
    TLabel LblIFExpressions;
    TEdit txtIFExpressions;
    TCheckBox chkExcludeDelphiSource;
    TCheckBox chkSuppressedLines;
    TLabel lblSuppressedLineMarker;
    TEdit txtSuppressedLineMarker;
    TGroupBox gbDisplay;
    TCheckBox chkShowImplLineNumber;
    TCheckBox chkShowRuxPrefix;
    TCheckBox chkShowDgxReportPrefix;
    TLabel lblSubprogramDisplay;
    TEdit txtSubprogramDisplay;
    TButton CmdNormalFont;
    TButton CmdBgColorNormal;

    // Alerts, Reductions, Optimizations, Conventions
    TSectionPages Sections;

private:
    void FillShortCutLists();
    // Shows the font dialog on a display group; true, with the group changed, when the user accepts.
    bool PickFont(TRuxDisplayGroup& Group);
    void ShowActivePageHelp();
    // F1: the help of the check that is current in the focused section list, else of the active page.
    void ShowFocusedHelp();
    void ShowHelpAt(std::int32_t Context);
    void RelabelSectionLists();

    TDialogHost& FHost;
    TRuxOptionsHandler& FOptionsHandler;
    const TIdeBuild& FBuild;
};

// Shows the dialog on the handler's options. True when the user left with OK: the handler then holds
// the new options and the options file has been written (an error of that write passes out).
bool EditOptions(TDialogHost& Host, TRuxOptionsHandler& Handler, const TIdeBuild& Build);

} // namespace rux

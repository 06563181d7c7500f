/*
 * Runs the options form on a working copy, FOptions, which is filled from the handler when the
 * form is shown and handed back by EditOptions only after OK. Most values stay in their controls
 * until ControlsToOptions collects them, whereas fonts, colours and prefixes go into the copy as
 * soon as their dialogs are confirmed; Cancel drops both alike. While FormShow fills the controls,
 * FLoading keeps some handlers from acting on half-filled values. The tree, the page control and
 * the category order share one numbering: node i stands for page i.
 */
#include "plugin/options_dialog.h"

#include <algorithm>
#include <exception>
#include <initializer_list>

#include "foundation/folder_utils.h"
#include "foundation/text_case.h"
#include "plugin/build_features.h"
#include "plugin/edit_string_dialog.h"
#include "plugin/hour_glass_cursor.h"
#include "plugin/list_routines.h"
#include "plugin/options_file.h"
#include "plugin/select_check_dialog.h"

namespace rux {
namespace {

// Outlives the dialog objects: FormShow opens this page, and EditOptions updates it after OK, so a
// cancelled dialog leaves it alone.
int GLastOptionsPage = 0;

constexpr std::string_view kNoShortCut = "(none)";
constexpr std::string_view kOptionsFilter = "Ruleguard Options (*.ini)|*.ini";

// Gives 203 entries: "(none)", then 26 letters and 12 function keys for each of five prefixes,
// then the 12 bare function keys. "(none)" has to stay at position 0, on which ShortCutItem and
// ShortCutText rely. The others may change places, since the options store the text and not the
// position.
std::vector<std::string> MakeShortCutEntries() {
    std::vector<std::string> entries{std::string(kNoShortCut)};
    auto functionKeys = [&](const std::string& Prefix) {
        for (int n = 1; n <= 12; ++n)
            entries.push_back(Prefix + "F" + std::to_string(n));
    };
    for (std::string prefix : {"Alt+", "Ctrl+", "Ctrl+Alt+", "Shift+Alt+", "Shift+Ctrl+"}) {
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            entries.push_back(prefix + letter);
        functionKeys(prefix);
    }
    functionKeys("");
    return entries;
}

// The entry of a stored shortcut, found ignoring case as the list's own search does; "(none)" for an
// empty text and for one that is no entry.
int ShortCutItem(const std::string& Text) {
    const std::vector<std::string>& entries = ShortCutEntries();
    if (!Text.empty())
        for (std::size_t i = 1; i < entries.size(); ++i)
            if (SameTextFolded(entries[i], Text)) return static_cast<int>(i);
    // A stored shortcut that is no entry thus shows as "(none)", and ControlsToOptions then
    // replaces it with an empty text.
    return 0;
}

// Position 0 and "nothing selected" (-1) both give an empty text, so the words "(none)" do not get
// into the options.
std::string ShortCutText(const TComboBox& List) {
    return List.ItemIndex <= 0 ? std::string() : List.Text();
}

std::string ShortCutLabel(std::string_view Command) {
    return "Shortcut for \"" + std::string(Command) + "\"";
}

// A control of a page, at its place on the page.
template <typename TControlType> TControlType& OnPage(TControlType& Control, int Page) {
    // The same control is returned, so that the call can stand inside Add.
    Control.Page = Page;
    return Control;
}

// Item is a position in the conventions list, counted from 0; -1, no current item, lies outside
// the range. The button and the double click both use this test and so agree on which items have a
// prefix. A change in the order of that list has to move this range too.
bool IsPrefixItem(int Item) {
    return Item >= 23 && Item <= 26;
}

} // namespace

// The combo boxes and ShortCutItem use this one list, so a position found in it is right in each
// box.
const std::vector<std::string>& ShortCutEntries() {
    static const std::vector<std::string> entries = MakeShortCutEntries();
    return entries;
}

int LastOptionsPage() {
    return GLastOptionsPage;
}

// Makes no range test. FormShow gives the number as it is to the page control and the tree, so it
// must be that of an existing page.
void SetLastOptionsPage(int Page) {
    GLastOptionsPage = Page;
}

// Sets up names, captions, places and handlers only. No option is read here: the values, the
// tree's nodes and the shortcut lists come with FormShow.
TRuxOptionsDialog::TRuxOptionsDialog(TDialogHost& Host, TRuxOptionsHandler& Handler, const TIdeBuild& Build)
    : TForm("RuxOptionsDialog", "Ruleguard Options"), TreeView("TreeView", {0, 0, 200, 390}),
      CmdOK("CmdOK", "OK", {20, 420, 70, 25}), CmdCancel("CmdCancel", "Cancel", {105, 420, 70, 25}),
      CmdSetDefaults("CmdSetDefaults", "Set Defaults", {190, 420, 85, 25}),
      CmdLoadOptions("CmdLoadOptions", "Load Options...", {294, 420, 100, 25}),
      CmdStoreOptions("CmdStoreOptions", "Store Options...", {400, 420, 100, 25}),
      CmdHelp("CmdHelp", "&Help", {522, 420, 70, 25}),
      chkInformNewVersions("chkInformNewVersions", "Inform about new versions", {16, -3, 209, 41}),
      chkShowToolbar("chkShowToolbar", "Show toolbar (takes effect next time IDE is started)",
                     {311, -3, 265, 41}),
      chkRemoveParserMessages("chkRemoveParserMessages", "Remove parser messages after parsing done",
                              {16, 30, 289, 40}),
      RgRunningMode("RgRunningMode", "Running Mode:", {16, 72, 330, 137}),
      lblThreadPriority("lblThreadPriority", "Thread Priority:", {383, 72, 0, 0}),
      cboThreadPriority("cboThreadPriority", {383, 91, 144, 21}),
      LblShortCutAnalyzeProject("LblShortCutAnalyzeProject", ShortCutLabel("Analyze project"),
                                {16, 222, 0, 0}),
      CbShortCutAnalyzeProject("CbShortCutAnalyzeProject", {169, 222, 177, 21}),
      LblShortCutAnalyzeModule("LblShortCutAnalyzeModule", ShortCutLabel("Analyze module"), {16, 256, 0, 0}),
      CbShortCutAnalyzeModule("CbShortCutAnalyzeModule", {169, 256, 177, 21}),
      LblShortCutQuickAnalysis("LblShortCutQuickAnalysis", ShortCutLabel("Quick analysis"), {16, 290, 0, 0}),
      CbShortCutQuickAnalysis("CbShortCutQuickAnalysis", {169, 290, 177, 21}),
      LblShortCutStop("LblShortCutStop", ShortCutLabel("Stop"), {16, 324, 0, 0}),
      CbShortCutStop("CbShortCutStop", {169, 324, 177, 21}),
      LbShortCutInfo(
          "LbShortCutInfo",
          "Please make sure that you select shortcuts that don't conflict with other commands in the "
          "IDE, including those used by third-party products!",
          {16, 358, 401, 26}),
      // The Reports page's controls stand in its two group boxes; their places are on the page.
      gbFilter("gbFilter", "Filter", {16, 35, 609, 168}),
      lblExcludedDirs("lblExcludedDirs",
                      "Exclude identifiers from these folders  (<+> means subfolders are also excluded):",
                      {40, 48, 0, 0}),
      txtExcludedDirs("txtExcludedDirs", {40, 67, 545, 21}),
      CmdSelExcludeDirs("CmdSelExcludeDirs", "..", {591, 66, 21, 20}),
      LblIFExpressions("LblIFExpressions", "Expressions for $IF-directives, that evaluate to TRUE",
                       {40, 99, 0, 0}),
      txtIFExpressions("txtIFExpressions", {40, 118, 545, 21}),
      chkExcludeDelphiSource("chkExcludeDelphiSource", "Exclude Delphi source code identifiers (recommended)",
                             {40, 137, 385, 40}),
      chkSuppressedLines("chkSuppressedLines", "Activate line suppression", {40, 165, 150, 40}),
      lblSuppressedLineMarker("lblSuppressedLineMarker", "Marker for suppressed lines:", {280, 177, 0, 0}),
      txtSuppressedLineMarker("txtSuppressedLineMarker", {429, 174, 66, 21}),
      gbDisplay("gbDisplay", "Display", {16, 224, 609, 144}),
      chkShowImplLineNumber("chkShowImplLineNumber", "Show implementation line numbers", {40, 241, 385, 40}),
      chkShowRuxPrefix("chkShowRuxPrefix", "Show plugin prefix", {40, 269, 225, 40}),
      chkShowDgxReportPrefix("chkShowDgxReportPrefix", "Show Deepgauge report prefix", {280, 269, 200, 40}),
      lblSubprogramDisplay("lblSubprogramDisplay", "Use this text for \"subprogram\":", {40, 318, 0, 0}),
      txtSubprogramDisplay("txtSubprogramDisplay", {198, 315, 123, 21}),
      CmdNormalFont("CmdNormalFont", "Normal font", {376, 315, 81, 25}),
      CmdBgColorNormal("CmdBgColorNormal", "Back Color", {471, 315, 65, 25}), FHost(Host),
      FOptionsHandler(Handler), FBuild(Build) {
    KeyPreview = true;
    // The position is the page number used everywhere else: OnPage puts controls on pages 0 and 1,
    // FormShow takes the help contexts by it, and a tree node opens the page of its own number.
    // The four category pages, 2 to 5, must therefore stand in the order of
    // kCategoriesInPageOrder.
    PageControl.Pages = {{"tsGeneral", "General"},
                         {"tsReports", ""},
                         {"tsAlerts", "Alerts"},
                         {"tsReductions", "Reductions"},
                         {"tsOptimizations", "Optimizations"},
                         {"tsConventions", "Conventions"}};
    SetPages(PageControl);
    CmdOK.Default = true;
    // EditOptions stores the options for mrOk alone; a form that ends with another result counts
    // as cancelled.
    CmdOK.ModalResult = TModalResult::mrOk;
    CmdCancel.Cancel = true;
    CmdCancel.ModalResult = TModalResult::mrCancel;
    CmdSetDefaults.ShowHint = true;
    ColorDialog.FullOpen = true;
    OpenDialog.DefaultExt = "ini";
    SaveDialog.DefaultExt = "ini";
    SaveDialog.OverwritePrompt = true;
    SaveDialog.HideReadOnly = true;
    SaveDialog.EnableSizing = true;
    // An item's position is the number of its TRuxRunningMode, as the index is cast both ways:
    // position 2 is rmExternal64IfNonQuick. Captions in another order would select and store other
    // modes.
    RgRunningMode.Items = {"Always run in DLL hosted by RAD Studio",
                           "Run quick analysis in DLL, else in 32-bits external process",
                           "Run quick analysis in DLL, else in 64-bits external process",
                           "Always run in 32-bits external process",
                           "Always run in 64-bits external process"};
    // The same rule holds here: the positions 0 to 4 are the numbers of TRuxThreadPriority.
    cboThreadPriority.Items = {"Lowest", "Lower", "Normal", "Higher", "Highest"};
    LbShortCutInfo.WordWrap = true;

    Add(TreeView);
    for (TControl* c : std::initializer_list<TControl*>{
             &chkInformNewVersions, &chkShowToolbar, &chkRemoveParserMessages, &RgRunningMode,
             &lblThreadPriority, &cboThreadPriority, &LblShortCutAnalyzeProject, &CbShortCutAnalyzeProject,
             &LblShortCutAnalyzeModule, &CbShortCutAnalyzeModule, &LblShortCutQuickAnalysis,
             &CbShortCutQuickAnalysis, &LblShortCutStop, &CbShortCutStop, &LbShortCutInfo})
        Add(OnPage(*c, 0));
    for (TControl* c : std::initializer_list<TControl*>{
             &gbFilter, &lblExcludedDirs, &txtExcludedDirs, &CmdSelExcludeDirs, &LblIFExpressions,
             &txtIFExpressions, &chkExcludeDelphiSource, &chkSuppressedLines, &lblSuppressedLineMarker,
             &txtSuppressedLineMarker, &gbDisplay, &chkShowImplLineNumber, &chkShowRuxPrefix,
             &chkShowDgxReportPrefix, &lblSubprogramDisplay, &txtSubprogramDisplay, &CmdNormalFont,
             &CmdBgColorNormal})
        Add(OnPage(*c, 1));
    for (std::uint8_t category : kCategoriesInPageOrder) {
        TCategoryPage& page = Sections.Page(category);
        for (TControl* c : std::initializer_list<TControl*>{&page.LblCount, &page.List, &page.ChkEnabled})
            Add(*c);
        // There is a single prefix button, and it is added on the pass for the conventions.
        if (category == kSectionCategoryConventions) Add(Sections.CmdPrefix);
        for (TControl* c :
             std::initializer_list<TControl*>{&page.CmdSelectAll, &page.CmdSelDefaults, &page.CmdClearAll,
                                              &page.CmdFont, &page.CmdBgColor})
            Add(*c);
        // The category is captured by value, because the loop variable is gone when the handlers
        // run. That lets one set of methods serve all four category pages.
        page.List.OnClickCheck = [this, category] { ListClickCheck(category); };
        page.CmdSelectAll.OnClick = [this, category] { CmdSelectAllClick(category); };
        page.CmdClearAll.OnClick = [this, category] { CmdClearAllClick(category); };
        page.CmdSelDefaults.OnClick = [this, category] { CmdSelDefaultsClick(category); };
        page.CmdFont.OnClick = [this, category] { CmdFontClick(category); };
        page.CmdBgColor.OnClick = [this, category] { CmdBgColorClick(category); };
        page.ChkEnabled.OnClick = [this, category] { chkEnabledClick(category); };
    }
    for (TControl* c : std::initializer_list<TControl*>{&CmdOK, &CmdCancel, &CmdSetDefaults, &CmdLoadOptions,
                                                        &CmdStoreOptions, &CmdHelp})
        Add(*c);

    // The handlers hold this dialog's address, so the object may not be moved or copied while they
    // can run; EditOptions keeps it as a local for the whole modal run.
    OnShow = [this] { FormShow(); };
    OnKeyDown = [this](int Key) { FormKeyDown(Key); };
    TreeView.OnChange = [this] { TreeViewChange(); };
    TreeView.OnClick = [this] { TreeViewClick(); };
    CmdHelp.OnClick = [this] { CmdHelpClick(); };
    CmdSetDefaults.OnClick = [this] { CmdSetDefaultsClick(); };
    CmdLoadOptions.OnClick = [this] { CmdLoadOptionsClick(); };
    CmdStoreOptions.OnClick = [this] { CmdStoreOptionsClick(); };
    CmdSelExcludeDirs.OnClick = [this] { CmdSelExcludeDirsClick(); };
    CmdNormalFont.OnClick = [this] { CmdNormalFontClick(); };
    CmdBgColorNormal.OnClick = [this] { CmdBgColorNormalClick(); };
    chkShowRuxPrefix.OnClick = [this] { chkShowDgxReportPrefixClick(); };
    chkShowDgxReportPrefix.OnClick = [this] { chkShowDgxReportPrefixClick(); };
    txtSubprogramDisplay.OnExit = [this] { txtSubprogramDisplayExit(); };
    TSectionList& conventions = Sections.List(kSectionCategoryConventions);
    conventions.OnClick = [this] { LbConventionsClick(); };
    conventions.OnDblClick = [this] { LbConventionsDblClick(); };
    Sections.CmdPrefix.OnClick = [this] { CmdPrefixClick(); };
}

// The steps depend on each other. The shortcut lists must be filled before OptionsToControls
// selects items in them, FOptions must be read before the tree's labels are made, since these show
// whether a category is enabled, and the nodes must exist before one is selected.
void TRuxOptionsDialog::FormShow() {
    // While this is set, TreeViewChange, chkShowDgxReportPrefixClick and txtSubprogramDisplayExit
    // return at once. The other handlers do not test it.
    FLoading = true;
    CmdSetDefaults.Hint = "Revert all options to the default factory settings";
    for (std::uint8_t category : kCategoriesInPageOrder)
        Sections.Page(category).CmdSelDefaults.Hint =
            "Select default reported " + std::string(CategoryName(category));
    FillShortCutLists();
    for (int page = 0; page < kOptionsPageCount; ++page)
        PageControl.Pages[page].HelpContext = kOptionsPageHelpContexts[page];
    // The page is set directly, because selecting the tree's node further down does not turn the
    // page while FLoading is set.
    PageControl.ActivePageIndex = GLastOptionsPage;
    // From here on the dialog changes this copy; the handler gets it back through SetOptions in
    // EditOptions.
    FOptions = FOptionsHandler.GetOptions();
    Caption = "Ruleguard Options (" + FOptionsHandler.GetFileName() + ")";
    for (TFileDialog* d : {&OpenDialog, &SaveDialog}) {
        d->InitialDir = UserDocumentsFolder();
        d->Filter = kOptionsFilter;
    }
    // Assigns a new list instead of adding to the old one, so that showing the form again does not
    // double the nodes. General and Reports are nodes 0 and 1, and the categories follow from 2
    // on.
    TreeView.Nodes = {{"General", 0}, {"Reports", 0}};
    for (std::uint8_t category : kCategoriesInPageOrder)
        TreeView.Nodes.push_back({CategoryTreeLabel(category, CategoryEnabled(FOptions, category)), 1});
    OptionsToControls();
    TreeView.Select(GLastOptionsPage);
    FLoading = false;
}

void TRuxOptionsDialog::FillShortCutLists() {
    for (TComboBox* list :
         {&CbShortCutAnalyzeProject, &CbShortCutAnalyzeModule, &CbShortCutQuickAnalysis, &CbShortCutStop})
        list->Items = ShortCutEntries();
}

// Shows the whole working copy, on opening and after it has been replaced by the defaults or a
// loaded file. It mirrors ControlsToOptions: an option with a control needs a line in both, or the
// user's change is not collected or the stored value not shown.
void TRuxOptionsDialog::OptionsToControls() {
    chkInformNewVersions.SetChecked(FOptions.InformNewVersions);
    chkRemoveParserMessages.SetChecked(FOptions.RemoveParserMessages);
    chkShowToolbar.SetChecked(FOptions.ShowToolbar);
    RgRunningMode.ItemIndex = static_cast<int>(FOptions.RunningMode);
    CbShortCutAnalyzeProject.ItemIndex = ShortCutItem(FOptions.ShortCutAnalyzeProject);
    CbShortCutAnalyzeModule.ItemIndex = ShortCutItem(FOptions.ShortCutAnalyzeModule);
    CbShortCutQuickAnalysis.ItemIndex = ShortCutItem(FOptions.ShortCutQuickAnalysis);
    CbShortCutStop.ItemIndex = ShortCutItem(FOptions.ShortCutStop);
    txtExcludedDirs.SetText(FOptions.ExcludedDirs);
    chkExcludeDelphiSource.SetChecked(FOptions.ExcludeDelphiSource);
    txtIFExpressions.SetText(FOptions.IFExpressions);
    chkShowImplLineNumber.SetChecked(FOptions.ShowImplLineNumber);
    chkShowDgxReportPrefix.SetChecked(FOptions.ShowDgxReportPrefix);
    chkShowRuxPrefix.SetChecked(FOptions.ShowRuxPrefix);
    txtSubprogramDisplay.SetText(FOptions.SubprogramDisplay);
    cboThreadPriority.ItemIndex = static_cast<int>(FOptions.ThreadPriority);
    txtSuppressedLineMarker.SetText(FOptions.SuppressedLineMarker);
    chkSuppressedLines.SetChecked(FOptions.SuppressedLines);
    // After the display boxes, so that the captions take their final values.
    Sections.OptionsToControls(FOptions);
    // A refilled list has no current item, so no prefix to edit.
    LbConventionsClick();
}

// Must run before FOptions is stored or handed on, because until then the copy lacks what the user
// typed and checked. The handlers for fonts, colours and prefixes have already written theirs into
// the copy.
void TRuxOptionsDialog::ControlsToOptions() {
    FOptions.InformNewVersions = chkInformNewVersions.Checked();
    FOptions.RemoveParserMessages = chkRemoveParserMessages.Checked();
    FOptions.ShowToolbar = chkShowToolbar.Checked();
    // Needs a selected item, since -1 is no mode; OptionsToControls provides one by selecting the
    // mode that the options hold.
    FOptions.RunningMode = static_cast<TRuxRunningMode>(RgRunningMode.ItemIndex);
    FOptions.ShortCutAnalyzeProject = ShortCutText(CbShortCutAnalyzeProject);
    FOptions.ShortCutAnalyzeModule = ShortCutText(CbShortCutAnalyzeModule);
    FOptions.ShortCutQuickAnalysis = ShortCutText(CbShortCutQuickAnalysis);
    FOptions.ShortCutStop = ShortCutText(CbShortCutStop);
    FOptions.ExcludedDirs = txtExcludedDirs.Text();
    FOptions.ExcludeDelphiSource = chkExcludeDelphiSource.Checked();
    FOptions.IFExpressions = txtIFExpressions.Text();
    FOptions.ShowImplLineNumber = chkShowImplLineNumber.Checked();
    FOptions.ShowDgxReportPrefix = chkShowDgxReportPrefix.Checked();
    FOptions.ShowRuxPrefix = chkShowRuxPrefix.Checked();
    FOptions.SubprogramDisplay = txtSubprogramDisplay.Text();
    FOptions.ThreadPriority = static_cast<TRuxThreadPriority>(cboThreadPriority.ItemIndex);
    FOptions.SuppressedLineMarker = txtSuppressedLineMarker.Text();
    FOptions.SuppressedLines = chkSuppressedLines.Checked();
    Sections.ControlsToOptions(FOptions);
}

void TRuxOptionsDialog::TreeViewChange() {
    // A negative selection means that no node is selected, and the current page then stays.
    if (FLoading || TreeView.Selected() < 0) return;
    // A node past the last page would show the last page instead of giving an index beyond it.
    PageControl.ActivePageIndex = std::min(TreeView.Selected(), kOptionsPageCount - 1);
}

void TRuxOptionsDialog::FormKeyDown(int Key) {
    if (Key == kVkF1) ShowFocusedHelp();
}

void TRuxOptionsDialog::ShowActivePageHelp() {
    // The help contexts are set in FormShow, so this has a meaningful page to open only once the
    // form has been shown.
    ShowHelpAt(PageControl.Pages.at(PageControl.ActivePageIndex).HelpContext);
}

// Looks for the most specific help first. If a section list has the focus and its current item has
// a help context of its own, that one opens; otherwise, as with the focus in a text box or with no
// current item, the help of the active page does.
void TRuxOptionsDialog::ShowFocusedHelp() {
    for (const std::uint8_t category : kCategoriesInPageOrder) {
        const TSectionList& list = Sections.List(category);
        // Compares addresses, so the list itself must have the focus and not a button beside it.
        // The bounds are tested before ItemSection is asked for the item.
        if (Focused() != &list || list.ItemIndex < 0 || list.ItemIndex >= list.Count()) continue;
        // REDU23, which no check reports, has no page of its own.
        if (const std::int32_t context = SectionHelpContext(list.ItemSection(list.ItemIndex)); context > 0) {
            ShowHelpAt(context);
            return;
        }
    }
    ShowActivePageHelp();
}

// An exception from the host turns into a warning box here, so that failing help does not end the
// dialog and lose the user's entries.
void TRuxOptionsDialog::ShowHelpAt(std::int32_t Context) {
    try {
        FHost.ShowHelpContext(Context);
    } catch (const std::exception&) {
        ShowWarningBox(FHost, kCannotOpenHelpText);
    }
}

// Replaces the entire working copy, fonts and colours included, and shows it. The handler keeps
// its own options until OK, so Cancel still undoes this.
void TRuxOptionsDialog::CmdSetDefaultsClick() {
    FOptions = FOptionsHandler.Defaults();
    OptionsToControls();
}

void TRuxOptionsDialog::CmdLoadOptionsClick() {
    // Keeps the name from an earlier load from being offered again.
    OpenDialog.FileName.clear();
    if (!FHost.ExecuteOpenDialog(OpenDialog)) return;
    // A file that cannot be read raises before the working copy changes: the controls keep their values.
    TRuxOptions loaded = FOptions;
    ReadOptions(OpenDialog.FileName, loaded, FOptionsHandler.Defaults());
    // The loaded file also replaces what the user has entered in the controls since the last
    // collection, because OptionsToControls overwrites them. As with the defaults, the handler
    // learns of it only after OK.
    FOptions = loaded;
    OptionsToControls();
}

// Writes what the form shows now to the chosen file, past the handler. A later Cancel drops the
// changes in the dialog but leaves the file as written.
void TRuxOptionsDialog::CmdStoreOptionsClick() {
    if (!FHost.ExecuteSaveDialog(SaveDialog)) return;
    // Held in a local until the method ends, so that it spans the collecting and the writing.
    const IHourGlassCursor cursor = THourGlassCursor::ShowCursor();
    ControlsToOptions();
    StoreOptions(SaveDialog.FileName, FOptions);
}

// The folder dialog edits a local copy of the text, so a cancelled one leaves the box as it was.
// FOptions follows with the next ControlsToOptions.
void TRuxOptionsDialog::CmdSelExcludeDirsClick() {
    std::string text = txtExcludedDirs.Text();
    if (ExecuteSelectCheckDialog(FHost, text, "Ordered list of exclude folders", " Select exclude folders",
                                 "Mark checkbox to include subfolders", 0, true,
                                 UsesShellFolderBrowser(FBuild)))
        txtExcludedDirs.SetText(text);
}

// Copies the group into the font dialog and, when that is confirmed, back again. On Cancel it
// returns false with the group unchanged. The text colour travels with the font, while BackColor
// is left to the colour buttons. One FontDialog serves the normal text and the four categories, so
// each field is set before it opens; otherwise it would show the group edited before.
bool TRuxOptionsDialog::PickFont(TRuxDisplayGroup& Group) {
    FontDialog.Name = Group.FontName;
    // The four flags are all Booleans, so two of them in the wrong order would still compile and
    // exchange, say, italic and strike-out.
    FontDialog.Style = FlagsToFontStyle(Group.Bold, Group.Italic, Group.StrikeOut, Group.Underline);
    FontDialog.Color = Group.ForeColor;
    FontDialog.Size = Group.Size;
    if (!FHost.ExecuteFontDialog(FontDialog)) return false;
    Group.FontName = FontDialog.Name;
    FontStyleToFlags(FontDialog.Style, Group.Bold, Group.Italic, Group.StrikeOut, Group.Underline);
    Group.ForeColor = FontDialog.Color;
    Group.Size = FontDialog.Size;
    return true;
}

// The result is not needed: unlike CmdFontClick, this has no list to redraw in the new font.
void TRuxOptionsDialog::CmdNormalFontClick() {
    PickFont(FOptions.Normal);
}

// The colour goes straight into the working copy, as ControlsToOptions reads no control for it.
void TRuxOptionsDialog::CmdBgColorNormalClick() {
    ColorDialog.Color = FOptions.Normal.BackColor;
    if (FHost.ExecuteColorDialog(ColorDialog)) FOptions.Normal.BackColor = ColorDialog.Color;
}

// Takes both settings from FOptions and not from the controls, so a handler must copy its
// control's value there before it calls this.
void TRuxOptionsDialog::RelabelSectionLists() {
    Sections.RelabelSectionLists(FOptions.ShowDgxReportPrefix, FOptions.SubprogramDisplay);
}

void TRuxOptionsDialog::chkShowDgxReportPrefixClick() {
    // During loading, OptionsToControls fills the lists itself once the display settings are in
    // place.
    if (FLoading) return;
    FOptions.ShowDgxReportPrefix = chkShowDgxReportPrefix.Checked();
    RelabelSectionLists();
}

void TRuxOptionsDialog::txtSubprogramDisplayExit() {
    // Leaving the box without a change also ends up here; the comparison then saves relabelling
    // the lists.
    if (FLoading || txtSubprogramDisplay.Text() == FOptions.SubprogramDisplay) return;
    FOptions.SubprogramDisplay = txtSubprogramDisplay.Text();
    RelabelSectionLists();
}

// Refreshes the count only. The checks themselves stay in the list until ControlsToOptions
// collects them.
void TRuxOptionsDialog::ListClickCheck(std::uint8_t Category) {
    Sections.Page(Category).UpdateSelectedCount();
}

void TRuxOptionsDialog::CmdSelectAllClick(std::uint8_t Category) {
    CheckAllItems(Sections.List(Category));
    Sections.Page(Category).UpdateSelectedCount();
}

void TRuxOptionsDialog::CmdClearAllClick(std::uint8_t Category) {
    UncheckAllItems(Sections.List(Category));
    Sections.Page(Category).UpdateSelectedCount();
}

// Resets the checks of this one category. Its font and colour and the other pages keep their
// values, unlike with CmdSetDefaultsClick.
void TRuxOptionsDialog::CmdSelDefaultsClick(std::uint8_t Category) {
    Sections.List(Category).SelectDefaults();
    Sections.Page(Category).UpdateSelectedCount();
}

void TRuxOptionsDialog::CmdFontClick(std::uint8_t Category) {
    // A reference into FOptions, so PickFont changes the working copy itself; the page is redrawn
    // only if the font dialog was confirmed.
    TRuxDisplayGroup& display = CategoryDisplay(FOptions, Category);
    if (PickFont(display)) Sections.Page(Category).ShowDisplay(display);
}

// An accepted colour goes to two places, the option that will be stored and the list on the
// screen; without the second the page would show the old colour. The shared ColorDialog is given
// the category's colour first, as it may still hold another one's.
void TRuxOptionsDialog::CmdBgColorClick(std::uint8_t Category) {
    TRuxDisplayGroup& display = CategoryDisplay(FOptions, Category);
    ColorDialog.Color = display.BackColor;
    if (!FHost.ExecuteColorDialog(ColorDialog)) return;
    display.BackColor = ColorDialog.Color;
    Sections.List(Category).Color = ColorDialog.Color;
}

void TRuxOptionsDialog::chkEnabledClick(std::uint8_t Category) {
    // The category's page number is also its node number, from 2 on. The test skips the
    // relabelling while the tree has no such node, as before FormShow has filled it.
    const std::size_t node = static_cast<std::size_t>(CategoryPage(Category));
    if (node < TreeView.Nodes.size())
        TreeView.Nodes[node].Text = CategoryTreeLabel(Category, Sections.Enabled(Category));
}

// Position 23 enables the button, 22 and -1 disable it. Besides the click handler,
// OptionsToControls calls this after it has refilled the lists.
void TRuxOptionsDialog::LbConventionsClick() {
    Sections.CmdPrefix.Enabled = IsPrefixItem(Sections.List(kSectionCategoryConventions).ItemIndex);
}

// Repeats the test, because a double click arrives here whatever the state of the button.
void TRuxOptionsDialog::LbConventionsDblClick() {
    if (IsPrefixItem(Sections.List(kSectionCategoryConventions).ItemIndex)) CmdPrefixClick();
}

void TRuxOptionsDialog::CmdPrefixClick() {
    const TSectionList& conventions = Sections.List(kSectionCategoryConventions);
    // Null for an item without a prefix, in which case the editor opens with an empty text. The
    // user edits a local copy, so Cancel leaves the option alone.
    const std::string* prefix = ConventionItemPrefix(FOptions, conventions.ItemIndex);
    std::string text = prefix != nullptr ? *prefix : std::string();
    if (!ExecuteEditStringDialog(FHost, text, "Prefix:", "Enter a prefix")) return;
    // The item that is current when the user comes back takes the text.
    if (std::string* current = ConventionItemPrefix(FOptions, conventions.ItemIndex)) *current = text;
}

// Returns true only when the user pressed OK and the save has returned. The order matters: the
// controls are collected first, since SetOptions takes FOptions, and SaveOptions comes after the
// handler has the new values. On any other result the handler's options are not touched.
bool EditOptions(TDialogHost& Host, TRuxOptionsHandler& Handler, const TIdeBuild& Build) {
    SetScreenCursor(TCursor::crHourGlass);
    // Declared before the dialog and so destroyed after it, on each return and on an exception.
    const TDefaultCursorAtEnd cursor;
    TRuxOptionsDialog dialog(Host, Handler, Build);
    if (RunModal(Host, dialog) != TModalResult::mrOk) return false;
    dialog.ControlsToOptions();
    Handler.SetOptions(dialog.FOptions);
    // Stands before the save, so that the page is remembered even if saving raises.
    GLastOptionsPage = dialog.PageControl.ActivePageIndex;
    Handler.SaveOptions();
    return true;
}

} // namespace rux

// The four category pages of the options dialog (Alerts, Reductions, Optimizations, Conventions) as
// models without a screen: each page's check list holds one catalogue section per item with its caption
// and check mark; the count labels, Select All, Clear All and Select Defaults work on the marks, and
// storing the lists rebuilds the section sets from the marks alone, so that no bit above a category's
// items survives. The command-line host's check commands work through the lists as the dialog does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plugin/dialog_controls.h"
#include "plugin/report_sections.h"
#include "plugin/rux_options.h"

namespace rux {

// The check list of one category: item i is section i + 1 of the category, its object the section.
class TSectionList : public TCheckListBox {
public:
    explicit TSectionList(std::uint8_t Category);

    std::uint8_t Category() const { return FCategory; }
    const TReportSection& ItemSection(int Item) const;

    // The captions (code prefix and wording of the options) and the marks from the options' sets; no
    // item is current afterwards.
    void Fill(const TRuxOptions& Options);
    // New captions; marks and the current item stay.
    void Relabel(bool ShowCode, std::string_view Wording);
    // Each mark from its section's factory bit.
    void SelectDefaults();

    // "(" + checked + " of " + items + " selected)".
    std::string SelectedCountText() const;
    // "Reported Alerts " + SelectedCountText(), and so on for the other categories.
    std::string CountLabel() const;

    // The category's sets rebuilt from the marks: bit i - start for every checked item i of an alert
    // kind's range, bit i for the other categories.
    void Store(TRuxOptions& Options) const;

private:
    std::uint8_t FCategory;
};

// The switch that turns a whole category on or off; Category 0 to 3.
bool& CategoryEnabled(TRuxOptions& Options, std::uint8_t Category);
bool CategoryEnabled(const TRuxOptions& Options, std::uint8_t Category);
// The label of a category's node in the dialog's tree: "Reductions", or "Reductions (disabled)".
std::string CategoryTreeLabel(std::uint8_t Category, bool Enabled);
// The category's font group and back colour in the options.
TRuxDisplayGroup& CategoryDisplay(TRuxOptions& Options, std::uint8_t Category);
const TRuxDisplayGroup& CategoryDisplay(const TRuxOptions& Options, std::uint8_t Category);

// The prefix that the Conventions item (0-based) edits: PrefixCONV24 to PrefixCONV27 for the items 23 to
// 26, null for every other item.
std::string* ConventionItemPrefix(TRuxOptions& Options, int Item);

// The categories in the order of the dialog's pages, and the page of each: Alerts 2, Reductions 3,
// Optimizations 4, Conventions 5.
inline constexpr std::array<std::uint8_t, 4> kCategoriesInPageOrder = {
    kSectionCategoryAlerts, kSectionCategoryReductions, kSectionCategoryOptimizations,
    kSectionCategoryConventions};
int CategoryPage(std::uint8_t Category);

// One category's page: its count label, list, switch and buttons.
struct TCategoryPage {
    explicit TCategoryPage(std::uint8_t Category);

    TLabel LblCount;        // LblAlerts, LblReductions, lblOptimizations, LblConventions
    TSectionList List;      // LbAlerts ...
    TCheckBox ChkEnabled;   // chkAlertsEnabled ...
    TButton CmdSelectAll;   // CmdSelectAllAlerts ...
    TButton CmdSelDefaults; // CmdSelDefaultsAlerts ...
    TButton CmdClearAll;    // CmdClearAllAlerts ...
    TButton CmdFont;        // CmdFontAlerts ...
    TButton CmdBgColor;     // CmdBgColorAlerts ...

    // The count label's text from the marks.
    void UpdateSelectedCount() { LblCount.Caption = List.CountLabel(); }
    // The list's font and background from the category's display group; the list keeps its size.
    void ShowDisplay(const TRuxDisplayGroup& Display);
};

// The four pages together: switches and lists in, and back into the options.
class TSectionPages {
public:
    TSectionPages();

    TCategoryPage& Page(std::uint8_t Category) { return *FPages.at(Category); }
    const TCategoryPage& Page(std::uint8_t Category) const { return *FPages.at(Category); }
    TSectionList& List(std::uint8_t Category) { return Page(Category).List; }
    const TSectionList& List(std::uint8_t Category) const { return Page(Category).List; }
    bool Enabled(std::uint8_t Category) const { return Page(Category).ChkEnabled.Checked(); }
    void SetEnabled(std::uint8_t Category, bool Enabled) { Page(Category).ChkEnabled.SetChecked(Enabled); }

    // The Conventions page's button "Prefix".
    TButton CmdPrefix;

    // The switches (a box whose state changes runs its OnClick), then per category in page order its
    // list, count label, font and background.
    void OptionsToControls(const TRuxOptions& Options);
    // The section sets from the marks, then the switches.
    void ControlsToOptions(TRuxOptions& Options) const;
    void RelabelSectionLists(bool ShowCode, std::string_view Wording);

private:
    std::array<std::unique_ptr<TCategoryPage>, 4> FPages; // by category
};

} // namespace rux

// The four section lists of the options dialog (Alerts, Conventions, Optimizations, Reductions) as a
// model without a screen: each item is one catalogue section with its caption and check mark; the
// count labels, Select All, Clear All and Select Defaults work on the marks, and storing the lists
// rebuilds the section sets from the marks alone, so that no bit above a category's items survives.
// The command-line host's check commands work through it as the dialog does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/report_sections.h"
#include "plugin/rux_options.h"

namespace rux {

class TSectionList {
public:
    explicit TSectionList(std::uint8_t Category);

    std::uint8_t Category() const { return FCategory; }
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::string& ItemText(int Item) const { return FItems.at(Item).Text; }
    const TReportSection& ItemSection(int Item) const { return *FItems.at(Item).Section; }
    bool Checked(int Item) const { return FItems.at(Item).Checked; }
    void SetChecked(int Item, bool Checked) { FItems.at(Item).Checked = Checked; }

    // The captions (code prefix and wording of the options) and the marks from the options' sets.
    void Fill(const TRuxOptions& Options);
    // New captions; marks stay.
    void Relabel(bool ShowCode, std::string_view Wording);

    void CheckAll();
    void UncheckAll();
    // Each mark from its section's factory bit.
    void SelectDefaults();
    int CountChecked() const;

    // "(" + checked + " of " + items + " selected)".
    std::string SelectedCountText() const;
    // "Reported Alerts " + SelectedCountText(), and so on for the other categories.
    std::string CountLabel() const;

    // The category's sets rebuilt from the marks: bit i - start for every checked item i of an alert
    // kind's range, bit i for the other categories.
    void Store(TRuxOptions& Options) const;

private:
    struct TItem {
        const TReportSection* Section;
        std::string Text;
        bool Checked = false;
    };
    std::uint8_t FCategory;
    std::vector<TItem> FItems;
};

// The switch that turns a whole category on or off; Category 0 to 3.
bool& CategoryEnabled(TRuxOptions& Options, std::uint8_t Category);
bool CategoryEnabled(const TRuxOptions& Options, std::uint8_t Category);
// The label of a category's node in the dialog's tree: "Reductions", or "Reductions (disabled)".
std::string CategoryTreeLabel(std::uint8_t Category, bool Enabled);

// The prefix that the Conventions item (0-based) edits: PrefixCONV24 to PrefixCONV27 for the items 23 to
// 26, null for every other item.
std::string* ConventionItemPrefix(TRuxOptions& Options, int Item);

// The four pages together: switches and lists in, and back into the options on OK.
class TSectionPages {
public:
    TSectionPages();

    TSectionList& List(std::uint8_t Category) { return FLists.at(Category); }
    const TSectionList& List(std::uint8_t Category) const { return FLists.at(Category); }
    bool Enabled(std::uint8_t Category) const { return FEnabled.at(Category); }
    void SetEnabled(std::uint8_t Category, bool Enabled) { FEnabled.at(Category) = Enabled; }

    void OptionsToControls(const TRuxOptions& Options);
    void ControlsToOptions(TRuxOptions& Options) const;
    void RelabelSectionLists(bool ShowCode, std::string_view Wording);

private:
    std::vector<TSectionList> FLists; // by category
    std::vector<bool> FEnabled;
};

} // namespace rux

/*
 * Moves the section selection between TRuxOptions and the dialog's four category pages.
 * OptionsToControls sets the switches, then fills each list, its count label and its look;
 * ControlsToOptions writes marks and switches back. Every list item carries a pointer to its
 * catalogue section, and through it captions, marks and set bits are found, so items must stay in
 * catalogue order. The category helpers map a category number to its fields in the options and
 * throw std::out_of_range for an unknown one.
 */
#include "plugin/section_lists.h"

#include <stdexcept>

#include "plugin/list_routines.h"

namespace rux {
namespace {

std::string Word(std::uint8_t Category) {
    return std::string(CategoryName(Category));
}

std::string CountLabelName(std::uint8_t Category) {
    return (Category == kSectionCategoryOptimizations ? "lbl" : "Lbl") + Word(Category);
}

} // namespace

// The base class is built before FCategory is set, so its name and bounds use the parameter.
TSectionList::TSectionList(std::uint8_t Category)
    : TCheckListBox("Lb" + Word(Category), {16, Category == kSectionCategoryReductions ? 33 : 32, 601, 313}),
      FCategory(Category) {
    ItemHeight = 17;
    for (const TReportSection& s : CategorySections(Category))
        Items.push_back(
            {std::string(s.Title), TCheckBoxState::cbUnchecked, reinterpret_cast<std::intptr_t>(&s)});
}

const TReportSection& TSectionList::ItemSection(int Item) const {
    return *reinterpret_cast<const TReportSection*>(Items.at(Item).Object);
}

void TSectionList::Fill(const TRuxOptions& Options) {
    ItemIndex = -1;
    Relabel(Options.ShowDgxReportPrefix, Options.SubprogramDisplay);
    for (int i = 0; i < Count(); ++i)
        SetChecked(i, IsSectionSelected(Options, ItemSection(i)));
}

void TSectionList::Relabel(bool ShowCode, std::string_view Wording) {
    for (int i = 0; i < Count(); ++i)
        Items[i].Text = SectionTitle(FCategory, ItemSection(i).Index, ShowCode, Wording);
}

// Takes the same path as Fill, but with the factory sets. Options and count label are not touched
// here; the label follows with UpdateSelectedCount.
void TSectionList::SelectDefaults() {
    for (int i = 0; i < Count(); ++i)
        SetChecked(i, IsSectionSelected(DefaultSectionSets(), ItemSection(i)));
}

std::string TSectionList::SelectedCountText() const {
    std::string text = "(";
    text += std::to_string(CountCheckedItems(*this));
    text += " of ";
    text += std::to_string(Count());
    text += " selected)";
    return text;
}

std::string TSectionList::CountLabel() const {
    return "Reported " + Word(FCategory) + " " + SelectedCountText();
}

void TSectionList::Store(TRuxOptions& Options) const {
    // Clearing needs a pass of its own. Alert items are spread over several sets and many items
    // share one, so clearing inside the second loop would wipe bits that earlier items had just
    // set. Sets of other categories stay as they are.
    for (int i = 0; i < Count(); ++i)
        SectionSetOf(Options, ItemSection(i)) = 0;
    for (int i = 0; i < Count(); ++i)
        if (Checked(i)) {
            std::int64_t& set = SectionSetOf(Options, ItemSection(i));
            // Section counts from 1 within its set and bits from 0: with only sections 1 and 3
            // checked, bits 0 and 2 are set and the set becomes 5.
            set = SetSetBit(static_cast<std::uint8_t>(ItemSection(i).Section - 1), set);
        }
}

// Returns a reference into Options, through which ControlsToOptions assigns the switch.
bool& CategoryEnabled(TRuxOptions& Options, std::uint8_t Category) {
    switch (Category) {
    case kSectionCategoryAlerts:
        return Options.AlertsEnabled;
    case kSectionCategoryConventions:
        return Options.ConventionsEnabled;
    case kSectionCategoryOptimizations:
        return Options.OptimizationsEnabled;
    case kSectionCategoryReductions:
        return Options.ReductionsEnabled;
    default:
        throw std::out_of_range("no section category " + std::to_string(Category));
    }
}

bool CategoryEnabled(const TRuxOptions& Options, std::uint8_t Category) {
    // The cast selects the overload above; without it this function would call itself forever.
    // Nothing is written, since the other one only picks a field.
    return CategoryEnabled(const_cast<TRuxOptions&>(Options), Category);
}

std::string CategoryTreeLabel(std::uint8_t Category, bool Enabled) {
    return Word(Category) + (Enabled ? "" : " (disabled)");
}

TRuxDisplayGroup& CategoryDisplay(TRuxOptions& Options, std::uint8_t Category) {
    switch (Category) {
    case kSectionCategoryAlerts:
        return Options.Alert;
    case kSectionCategoryConventions:
        return Options.Conv;
    case kSectionCategoryOptimizations:
        return Options.Opti;
    case kSectionCategoryReductions:
        return Options.Redu;
    default:
        throw std::out_of_range("no section category " + std::to_string(Category));
    }
}

const TRuxDisplayGroup& CategoryDisplay(const TRuxOptions& Options, std::uint8_t Category) {
    return CategoryDisplay(const_cast<TRuxOptions&>(Options), Category);
}

// Items count from 0 and the prefixes from 1, so item 23 edits PrefixCONV24. The pointer leads
// into Options and is valid only as long as that record; callers must expect null.
std::string* ConventionItemPrefix(TRuxOptions& Options, int Item) {
    switch (Item) {
    case 23:
        return &Options.PrefixCONV24;
    case 24:
        return &Options.PrefixCONV25;
    case 25:
        return &Options.PrefixCONV26;
    case 26:
        return &Options.PrefixCONV27;
    default:
        return nullptr;
    }
}

int CategoryPage(std::uint8_t Category) {
    // Page numbers start at 2 for the first category: Reductions, at index 1, gives 3.
    for (std::size_t i = 0; i < kCategoriesInPageOrder.size(); ++i)
        if (kCategoriesInPageOrder[i] == Category) return static_cast<int>(i) + 2;
    throw std::out_of_range("no section category " + std::to_string(Category));
}

// The count label starts without numbers, as "Reported Alerts:", until UpdateSelectedCount
// replaces the whole caption.
TCategoryPage::TCategoryPage(std::uint8_t Category)
    : LblCount(CountLabelName(Category), "Reported " + Word(Category) + ":", {16, 14, 0, 0}), List(Category),
      ChkEnabled("chk" + Word(Category) + "Enabled", "Enabled for reporting", {16, 363, 170, 17}),
      CmdSelectAll("CmdSelectAll" + Word(Category), "Select All", {192, 359, 65, 25}),
      CmdSelDefaults("CmdSelDefaults" + Word(Category), "Select Defaults", {277, 359, 92, 25}),
      CmdClearAll("CmdClearAll" + Word(Category), "Clear All", {389, 359, 65, 25}),
      CmdFont("CmdFont" + Word(Category), "Font",
              {Category == kSectionCategoryConventions ? 471 : 472, 359, 65, 25}),
      CmdBgColor("CmdBgColor" + Word(Category), "Back Color", {552, 359, 65, 25}) {
    const int page = CategoryPage(Category);
    // A control added to the page must join this list too, or it does not get the page's number.
    for (TControl* c : std::initializer_list<TControl*>{&LblCount, &List, &ChkEnabled, &CmdSelectAll,
                                                        &CmdSelDefaults, &CmdClearAll, &CmdFont, &CmdBgColor})
        c->Page = page;
    CmdSelDefaults.ShowHint = true;
}

void TCategoryPage::ShowDisplay(const TRuxDisplayGroup& Display) {
    List.Font.Name = Display.FontName;
    List.Font.Color = Display.ForeColor;
    List.Font.Style = FlagsToFontStyle(Display.Bold, Display.Italic, Display.StrikeOut, Display.Underline);
    List.Color = Display.BackColor;
}

TSectionPages::TSectionPages() : CmdPrefix("CmdPrefix", "Prefix", {138, 359, 44, 25}) {
    // The array is indexed by category number, not page order. The loop relies on Reductions being
    // the highest number, 3, so that all four slots are filled before Page dereferences them.
    for (std::uint8_t c = 0; c <= kSectionCategoryReductions; ++c)
        FPages[c] = std::make_unique<TCategoryPage>(c);
    CmdPrefix.Page = CategoryPage(kSectionCategoryConventions);
    CmdPrefix.Enabled = false;
}

void TSectionPages::OptionsToControls(const TRuxOptions& Options) {
    // All switches are set before any list is filled, so an OnClick that runs here still sees the
    // lists' earlier marks.
    for (std::uint8_t c : {kSectionCategoryAlerts, kSectionCategoryConventions, kSectionCategoryOptimizations,
                           kSectionCategoryReductions})
        Page(c).ChkEnabled.SetChecked(CategoryEnabled(Options, c));
    for (std::uint8_t c : kCategoriesInPageOrder) {
        TCategoryPage& page = Page(c);
        page.List.Fill(Options);
        // Must follow Fill, because the label counts the marks.
        page.UpdateSelectedCount();
        page.ShowDisplay(CategoryDisplay(Options, c));
    }
}

void TSectionPages::ControlsToOptions(TRuxOptions& Options) const {
    // Sets are stored whether or not the category is enabled, so switching a category off keeps
    // its selection for later.
    for (std::uint8_t c : kCategoriesInPageOrder)
        List(c).Store(Options);
    for (std::uint8_t c : kCategoriesInPageOrder)
        CategoryEnabled(Options, c) = Enabled(c);
}

// Takes code and wording as arguments, so captions can change before anything is stored in the
// options; marks and counts are unaffected.
void TSectionPages::RelabelSectionLists(bool ShowCode, std::string_view Wording) {
    for (std::uint8_t c : kCategoriesInPageOrder)
        List(c).Relabel(ShowCode, Wording);
}

} // namespace rux

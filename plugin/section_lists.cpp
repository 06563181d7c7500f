#include "plugin/section_lists.h"

#include <stdexcept>

namespace rux {

TSectionList::TSectionList(std::uint8_t Category) : FCategory(Category) {
    for (const TReportSection& s : CategorySections(Category))
        FItems.push_back({&s, std::string(s.Title), false});
}

void TSectionList::Fill(const TRuxOptions& Options) {
    Relabel(Options.ShowDgxReportPrefix, Options.SubprogramDisplay);
    for (TItem& item : FItems)
        item.Checked = IsSectionSelected(Options, *item.Section);
}

void TSectionList::Relabel(bool ShowCode, std::string_view Wording) {
    for (TItem& item : FItems)
        item.Text = SectionTitle(FCategory, item.Section->Index, ShowCode, Wording);
}

void TSectionList::CheckAll() {
    for (TItem& item : FItems)
        item.Checked = true;
}

void TSectionList::UncheckAll() {
    for (TItem& item : FItems)
        item.Checked = false;
}

void TSectionList::SelectDefaults() {
    for (TItem& item : FItems)
        item.Checked = IsSectionSelected(DefaultSectionSets(), *item.Section);
}

int TSectionList::CountChecked() const {
    int n = 0;
    for (const TItem& item : FItems)
        n += item.Checked ? 1 : 0;
    return n;
}

std::string TSectionList::SelectedCountText() const {
    std::string text = "(";
    text += std::to_string(CountChecked());
    text += " of ";
    text += std::to_string(Count());
    text += " selected)";
    return text;
}

std::string TSectionList::CountLabel() const {
    return "Reported " + std::string(CategoryName(FCategory)) + " " + SelectedCountText();
}

void TSectionList::Store(TRuxOptions& Options) const {
    for (const TItem& item : FItems)
        SectionSetOf(Options, *item.Section) = 0;
    for (const TItem& item : FItems)
        if (item.Checked) {
            std::int64_t& set = SectionSetOf(Options, *item.Section);
            set = SetSetBit(static_cast<std::uint8_t>(item.Section->Section - 1), set);
        }
}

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
    return CategoryEnabled(const_cast<TRuxOptions&>(Options), Category);
}

std::string CategoryTreeLabel(std::uint8_t Category, bool Enabled) {
    return std::string(CategoryName(Category)) + (Enabled ? "" : " (disabled)");
}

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

TSectionPages::TSectionPages() : FEnabled(4, true) {
    for (std::uint8_t c = 0; c <= kSectionCategoryReductions; ++c)
        FLists.emplace_back(c);
}

void TSectionPages::OptionsToControls(const TRuxOptions& Options) {
    for (std::uint8_t c = 0; c <= kSectionCategoryReductions; ++c) {
        FEnabled[c] = CategoryEnabled(Options, c);
        FLists[c].Fill(Options);
    }
}

void TSectionPages::ControlsToOptions(TRuxOptions& Options) const {
    for (std::uint8_t c = 0; c <= kSectionCategoryReductions; ++c) {
        FLists[c].Store(Options);
        CategoryEnabled(Options, c) = FEnabled[c];
    }
}

void TSectionPages::RelabelSectionLists(bool ShowCode, std::string_view Wording) {
    for (TSectionList& list : FLists)
        list.Relabel(ShowCode, Wording);
}

} // namespace rux

#include "host/terminal_layout.h"

#include <algorithm>

namespace rux {
namespace {

// Controls whose design tops lie this close stand on one line.
constexpr int kSameRowPixels = 12;
// A control that wants the whole width of its area.
constexpr int kWholeWidth = 1 << 20;

bool IsList(const TControl& Control) {
    return Control.Kind() == TControlKind::ckListBox || Control.Kind() == TControlKind::ckCheckListBox;
}

std::size_t CharacterEnd(std::string_view Text, std::size_t Start) {
    std::size_t end = Start + 1;
    while (end < Text.size() && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80)
        ++end;
    return end;
}

} // namespace

int TextWidth(std::string_view Text) {
    int n = 0;
    for (const char c : Text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string FitText(std::string_view Text, int Width) {
    std::size_t end = 0;
    for (int n = 0; n < Width && end < Text.size(); ++n)
        end = CharacterEnd(Text, end);
    return std::string(Text.substr(0, end));
}

std::string PlainCaption(std::string_view Caption) {
    std::string plain;
    for (std::size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;
        plain += Caption[i];
    }
    return plain;
}

std::vector<std::string> WrapText(std::string_view Text, int Width) {
    std::vector<std::string> lines;
    Width = std::max(Width, 1);
    while (TextWidth(Text) > Width) {
        const std::string head = FitText(Text, Width + 1);
        std::size_t cut = head.rfind(' ');
        if (cut == std::string::npos || cut == 0) cut = FitText(Text, Width).size();
        lines.emplace_back(Text.substr(0, cut));
        Text.remove_prefix(cut);
        while (!Text.empty() && Text.front() == ' ')
            Text.remove_prefix(1);
    }
    if (!Text.empty() || lines.empty()) lines.emplace_back(Text);
    return lines;
}

int ControlWidth(const TControl& Control, int DesignScale) {
    const int scale = std::max(DesignScale, 1);
    const int caption = TextWidth(PlainCaption(Control.Caption));
    switch (Control.Kind()) {
    case TControlKind::ckLabel:
        return caption;
    case TControlKind::ckButton:
    case TControlKind::ckCheckBox:
        return caption + 4;
    case TControlKind::ckEdit:
        return std::max(12, Control.Bounds.Width / scale + 2);
    case TControlKind::ckComboBox: {
        int longest = 0;
        for (const std::string& item : static_cast<const TComboBox&>(Control).Items)
            longest = std::max(longest, TextWidth(item));
        return std::max(longest + 4, Control.Bounds.Width / scale);
    }
    case TControlKind::ckRadioGroup: {
        int longest = caption;
        for (const std::string& item : static_cast<const TRadioGroup&>(Control).Items)
            longest = std::max(longest, TextWidth(item) + 4);
        return longest;
    }
    case TControlKind::ckTreeView: {
        int longest = 0;
        for (const TTreeNode& node : static_cast<const TTreeView&>(Control).Nodes)
            longest = std::max(longest, TextWidth(node.Text) + 2 * node.Level);
        return longest + 2;
    }
    case TControlKind::ckGroupBox:
    case TControlKind::ckListBox:
    case TControlKind::ckCheckListBox:
        return kWholeWidth;
    }
    return caption;
}

int ControlHeight(const TControl& Control, int Width) {
    switch (Control.Kind()) {
    case TControlKind::ckLabel:
        return static_cast<int>(WrapText(PlainCaption(Control.Caption), Width).size());
    case TControlKind::ckRadioGroup:
        return static_cast<int>(static_cast<const TRadioGroup&>(Control).Items.size()) + 1;
    case TControlKind::ckTreeView:
        return static_cast<int>(static_cast<const TTreeView&>(Control).Nodes.size());
    case TControlKind::ckListBox:
    case TControlKind::ckCheckListBox:
        return 0; // what is left
    default:
        return 1;
    }
}

TAreaLayout LayoutControls(const std::vector<TControl*>& Controls, int Width, int Height, int DesignWidth) {
    Width = std::max(Width, 1);
    const int scale = std::max(1, (DesignWidth + Width - 1) / Width);
    std::vector<TControl*> visible;
    for (TControl* c : Controls)
        if (c->Visible) visible.push_back(c);
    std::stable_sort(visible.begin(), visible.end(),
                     [](const TControl* A, const TControl* B) { return A->Bounds.Top < B->Bounds.Top; });

    // Groups of controls on one design line, each group left to right, wrapped into rows.
    std::vector<std::vector<TPlacement>> rows;
    for (std::size_t first = 0; first < visible.size();) {
        std::size_t last = first + 1;
        while (last < visible.size() &&
               visible[last]->Bounds.Top - visible[first]->Bounds.Top <= kSameRowPixels)
            ++last;
        std::vector<TControl*> group(visible.begin() + static_cast<std::ptrdiff_t>(first),
                                     visible.begin() + static_cast<std::ptrdiff_t>(last));
        std::stable_sort(group.begin(), group.end(), [](const TControl* A, const TControl* B) {
            return A->Bounds.Left < B->Bounds.Left;
        });
        int cursor = 0;
        bool open = false;
        int indent = -1;      // the column of the group's first control, where its wrapped rows start
        bool wrapped = false; // wrapped rows are packed, whatever the design's places
        for (TControl* c : group) {
            const int width = std::min(ControlWidth(*c, scale), Width);
            const int desired = wrapped ? 0 : std::max(c->Bounds.Left, 0) / scale;
            int col = open ? std::max(desired, cursor + 2) : std::min(desired, Width - width);
            if (open && col + width > Width) {
                open = false;
                wrapped = true;
                col = std::min(indent, Width - width);
            }
            if (indent < 0) indent = std::max(col, 0);
            if (!open) rows.emplace_back();
            rows.back().push_back({c, {0, std::max(col, 0), width, 1}});
            cursor = std::max(col, 0) + width;
            open = true;
        }
        first = last;
    }

    // Heights: each row as high as its highest control; the rows of lists share what is left.
    std::vector<int> heights;
    int fixed = 0;
    int flexible = 0;
    for (const auto& row : rows) {
        int height = 1;
        bool list = false;
        for (const TPlacement& p : row) {
            list = list || IsList(*p.Control);
            height = std::max(height, ControlHeight(*p.Control, p.Cell.Width));
        }
        heights.push_back(list ? -height : height);
        if (list)
            ++flexible;
        else
            fixed += height;
    }
    const int share = flexible > 0 ? std::max(3, (Height - fixed) / flexible) : 0;
    TAreaLayout layout;
    int top = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int height = heights[r] < 0 ? std::max(share, -heights[r]) : heights[r];
        for (TPlacement& p : rows[r]) {
            p.Cell.Row = top;
            p.Cell.Height = IsList(*p.Control) ? height : ControlHeight(*p.Control, p.Cell.Width);
            layout.Items.push_back(p);
        }
        top += height;
    }
    layout.Rows = top;
    return layout;
}

} // namespace rux

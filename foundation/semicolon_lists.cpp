#include "foundation/semicolon_lists.h"

#include "foundation/platform/text_encoding.h"
#include "foundation/pointer_payload.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

// Every ";"-separated field; a trailing ";" gives no empty last field, the empty text no field.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    if (text.empty()) return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semi = text.find(';', start);
        if (semi == std::string_view::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, semi - start));
        start = semi + 1;
        if (start == text.size()) break;
    }
    return fields;
}

void RecodeLines(TStringList& list) {
    std::vector<std::pair<std::string, void*>> lines;
    bool changed = false;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const std::string& line = list.Get(i);
        if (IsValidUtf8(line)) {
            lines.emplace_back(line, list.GetObject(i));
        } else {
            lines.emplace_back(Utf16ToUtf8(Utf8ToUtf16(line)), list.GetObject(i));
            changed = true;
        }
    }
    if (!changed) return;
    if (!list.Sorted()) {
        for (std::int32_t i = 0; i < list.Count(); ++i)
            list.Put(i, lines[static_cast<std::size_t>(i)].first);
        return;
    }
    // A sorted list cannot take a line in place: it gets its lines again.
    list.Clear();
    for (auto& [text, object] : lines)
        list.AddObject(text, object);
}

} // namespace

std::vector<std::string> SemicolonTextToVector(std::string_view text) {
    std::vector<std::string> out;
    std::string rest(text);
    std::string token;
    while (!rest.empty()) {
        CutToken(rest, ';', token);
        out.push_back(std::move(token));
    }
    return out;
}

std::string VectorToSemicolonText(const std::vector<std::string>& entries) {
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out.push_back(';');
        out += entries[i];
    }
    return out;
}

void SemicolonTextToStrings(std::string_view text, TStringList& strings, bool unique) {
    for (const std::string& entry : SemicolonTextToVector(text))
        if (!unique || strings.IndexOf(entry) < 0) strings.Add(entry);
}

void SemicolonTextToListTrimmed(std::string_view text, const IAutoStringList& list) {
    for (std::string_view field : Fields(text)) {
        const std::string_view entry = TrimView(field);
        if (list->IndexOf(entry) < 0) list->Add(entry);
    }
}

void SemicolonTextToStringsWithFlags(std::string_view text, TStringList& strings, bool unique) {
    for (std::string_view field : Fields(TrimView(text))) {
        const std::size_t marker = field.find(kSubfoldersMarker);
        if (marker == std::string_view::npos) {
            strings.Add(field);
            continue;
        }
        const std::string_view folder = field.substr(0, marker);
        if (!unique || strings.IndexOf(folder) < 0) strings.AddObject(folder, IntToPtr(1));
    }
}

std::string StringsToSemicolonTextWithFlags(const TStringList& strings) {
    std::string out;
    for (std::int32_t i = 0; i < strings.Count(); ++i) {
        out += strings.Get(i);
        if (PtrToInt(strings.GetObject(i)) == 1) out += kSubfoldersMarker;
        out.push_back(';');
    }
    if (!out.empty()) out.pop_back();
    return out;
}

std::string StringsToSemicolonText(const TStringList& strings) {
    std::string out;
    for (std::int32_t i = 0; i < strings.Count(); ++i) {
        if (i > 0) out.push_back(';');
        out += strings.Get(i);
    }
    return out;
}

std::string UniqueSemicolonText(std::string_view text) {
    const IAutoStringList list = NewAutoStringList();
    SemicolonTextToListTrimmed(text, list);
    return StringsToSemicolonText(*list);
}

void RecodeAnsiListAsUTF8(const IAutoStringList& list) {
    if (list->GetEncoding() == TTextEncoding::teAnsi) RecodeLines(*list);
}

void RecodeUcs2BEListAsUTF8(const IAutoStringList& list) {
    RecodeLines(*list);
}

void RecodeUcs2LEListAsUTF8(const IAutoStringList& list) {
    RecodeLines(*list);
}

} // namespace rux

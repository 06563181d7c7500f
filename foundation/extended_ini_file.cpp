#include "foundation/extended_ini_file.h"

#include <fstream>

#include "foundation/ascii_case.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"

namespace rux {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

bool ReadInt(std::string_view s, std::int32_t& value) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    std::int64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'F')
            d = AsciiUpper(c) - 'A' + 10;
        else
            return false;
        v = v * base + d;
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > 0xFFFFFFFFLL) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
}

} // namespace

TExtendedIniFile::TExtendedIniFile(std::string FileName) : FFileName(std::move(FileName)) {
    if (!FileExists(FFileName)) return;
    const std::string text = DecodeText(ReadFileBytes(FFileName)).Text;
    TSection* current = nullptr;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t eol = text.find_first_of("\r\n", start);
        if (eol == std::string::npos) eol = text.size();
        const std::string_view line = Trim(std::string_view(text).substr(start, eol - start));
        if (!line.empty() && line[0] != ';') {
            if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
                const std::string_view name = Trim(line.substr(1, line.size() - 2));
                current = const_cast<TSection*>(FindSection(name));
                if (current == nullptr) {
                    FSections.push_back({std::string(name), {}});
                    current = &FSections.back();
                }
            } else if (current != nullptr) {
                const std::size_t eq = line.find('=');
                if (eq == std::string_view::npos)
                    current->Lines.emplace_back(line);
                else
                    current->Lines.push_back(std::string(Trim(line.substr(0, eq))) + "=" +
                                             std::string(Trim(line.substr(eq + 1))));
            }
        }
        if (eol >= text.size()) break;
        start = eol + 1;
        if (text[eol] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

TExtendedIniFile::~TExtendedIniFile() {
    if (!FDirty) return;
    try {
        UpdateFile();
    } catch (...) {
    }
}

const TExtendedIniFile::TSection* TExtendedIniFile::FindSection(std::string_view Section) const {
    for (const TSection& s : FSections)
        if (SameTextAscii(s.Name, Section)) return &s;
    return nullptr;
}

std::string_view TExtendedIniFile::NameOf(const std::string& Line) {
    const std::size_t eq = Line.find('=');
    return eq == std::string::npos ? std::string_view() : std::string_view(Line).substr(0, eq);
}

bool TExtendedIniFile::SectionExists(std::string_view Section) const {
    return FindSection(Section) != nullptr;
}

bool TExtendedIniFile::ValueExists(std::string_view Section, std::string_view Ident) const {
    const TSection* s = FindSection(Section);
    if (s == nullptr) return false;
    for (const std::string& line : s->Lines)
        if (line.find('=') != std::string::npos && SameTextAscii(NameOf(line), Ident)) return true;
    return false;
}

std::string TExtendedIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                         std::string_view Default) const {
    if (const TSection* s = FindSection(Section))
        for (const std::string& line : s->Lines) {
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos && SameTextAscii(std::string_view(line).substr(0, eq), Ident))
                return line.substr(eq + 1);
        }
    return std::string(Default);
}

std::int32_t TExtendedIniFile::ReadInteger(std::string_view Section, std::string_view Ident,
                                           std::int32_t Default) const {
    std::int32_t value = Default;
    const std::string text = ReadString(Section, Ident, "");
    return ReadInt(text, value) ? value : Default;
}

bool TExtendedIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

std::vector<std::string> TExtendedIniFile::ReadSection(std::string_view Section) const {
    std::vector<std::string> names;
    if (const TSection* s = FindSection(Section))
        for (const std::string& line : s->Lines)
            if (line.find('=') != std::string::npos) names.emplace_back(NameOf(line));
    return names;
}

void TExtendedIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
    TSection* s = const_cast<TSection*>(FindSection(Section));
    if (s == nullptr) {
        FSections.push_back({std::string(Section), {}});
        s = &FSections.back();
    }
    const std::string entry = std::string(Ident) + "=" + std::string(Value);
    bool replaced = false;
    for (std::string& line : s->Lines)
        if (line.find('=') != std::string::npos && SameTextAscii(NameOf(line), Ident)) {
            line = entry;
            replaced = true;
            break;
        }
    if (!replaced) s->Lines.push_back(entry);
    FDirty = true;
}

void TExtendedIniFile::WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TExtendedIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TExtendedIniFile::UpdateFile() {
    std::string text;
    for (const TSection& s : FSections) {
        text += "[" + s.Name + "]\r\n";
        for (const std::string& line : s.Lines)
            text += line + "\r\n";
        text += "\r\n";
    }
    bool wide = false;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            wide = true;
            break;
        }
    const std::string bytes =
        wide ? EncodeText(text, TTextEncoding::teUtf8, true) : EncodeText(text, TTextEncoding::teAnsi, false);
    std::optional<std::string> host = ResolveHostPath(FFileName);
    if (!host) host = HostPathOf(FFileName);
    if (!host) throw EFileError("Cannot create file \"" + FFileName + "\"");
    std::ofstream out(*host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw EFileError("Cannot create file \"" + FFileName + "\"");
    FDirty = false;
}

} // namespace rux

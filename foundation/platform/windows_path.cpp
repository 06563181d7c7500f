/*
 * Takes apart, rebuilds and compares Windows-style paths purely as text, without touching the file
 * system. The kind of path, meaning drive, network share or neither, is read from its first
 * characters and decides which separator gets written. Splitting functions share one search for
 * the last delimiter, so folder part and file name always add up to the whole path. Those that
 * return a view point into the caller's text, which must outlive the result. Canonicalisation
 * first tests whether anything needs changing and only then splits the path into segments.
 */
#include "foundation/platform/windows_path.h"

#include <vector>

#include "foundation/platform/text_encoding.h"
#include "foundation/platform/unicode_case.h"

namespace rux {

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsUnc(std::string_view p) {
    return p.size() >= 2 && IsPathDelimiter(p[0]) && IsPathDelimiter(p[1]);
}

// Position just after the last separator or drive colon; 0 when there is none.
std::size_t AfterLastDelimiter(std::string_view p) {
    // The decrement sits in the condition because i is unsigned: the body sees size-1 down to 0,
    // and the loop ends without wrapping inside it.
    for (std::size_t i = p.size(); i-- > 0;)
        if (IsPathDelimiter(p[i]) || p[i] == ':') return i + 1;
    return 0;
}

// Whether canonicalisation gives the path back as it stands: not a network path, every separator the
// preferred one and none doubled, no "." or ".." segment. Most paths that the unit search builds are.
bool IsCanonicalAsIs(std::string_view p, char sep) {
    // A false answer costs only time, since PathCanonicalize then takes the full route; a wrong
    // true would let an unresolved path through.
    if (IsUnc(p)) return false;
    std::size_t start = 0;
    if (p.size() >= 2 && p[1] == ':') {
        if (!IsAsciiLetter(p[0])) return false;
        start = 2;
    }
    bool segmentStart = true;
    for (std::size_t i = start; i < p.size(); ++i) {
        const char c = p[i];
        if (IsPathDelimiter(c)) {
            if (c != sep || (i > start && IsPathDelimiter(p[i - 1]))) return false;
            segmentStart = true;
            continue;
        }
        // Only a whole segment of one or two dots counts, so ".git" and "..." pass. The test for
        // the end of the path comes first, which keeps p[n] in range.
        if (segmentStart && c == '.') {
            const std::size_t n = i + 1;
            if (n == p.size() || IsPathDelimiter(p[n])) return false;
            if (p[n] == '.' && (n + 1 == p.size() || IsPathDelimiter(p[n + 1]))) return false;
        }
        segmentStart = false;
    }
    return true;
}

} // namespace

bool HasDriveLetter(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && IsAsciiLetter(p[0]);
}

std::string_view ExtractFileDrive(std::string_view p) {
    if (HasDriveLetter(p)) return p.substr(0, 2);
    if (IsUnc(p)) {
        // \\server\share: up to the separator after the share name.
        std::size_t i = 2;
        int seps = 0;
        while (i < p.size()) {
            // The break comes before the increment, so the second separator stays out:
            // "\\srv\sh\x" stops at index 8 and gives "\\srv\sh". With fewer separators the whole
            // path is the drive part.
            if (IsPathDelimiter(p[i]) && ++seps == 2) break;
            ++i;
        }
        return p.substr(0, i);
    }
    return {};
}

bool HasDrivePart(std::string_view p) {
    return !ExtractFileDrive(p).empty();
}

char PreferredSeparator(std::string_view p) {
    return (HasDriveLetter(p) || IsUnc(p)) ? '\\' : '/';
}

std::string_view ExtractFilePath(std::string_view p) {
    return p.substr(0, AfterLastDelimiter(p));
}

std::string ExtractFileDir(std::string_view p) {
    std::size_t end = AfterLastDelimiter(p);
    // The separator goes unless it is the root's own ("C:\", "/") or follows another one.
    if (end > 1 && IsPathDelimiter(p[end - 1]) && !IsPathDelimiter(p[end - 2]) && p[end - 2] != ':') --end;
    return std::string(p.substr(0, end));
}

std::string_view ExtractFileName(std::string_view p) {
    return p.substr(AfterLastDelimiter(p));
}

std::string_view ExtractFileExt(std::string_view p) {
    const std::string_view name = ExtractFileName(p);
    // The last dot counts, even as the first character: "a.tar.gz" gives ".gz", and ".profile" is
    // all extension.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::string ChangeFileExt(std::string_view p, std::string_view ext) {
    const std::string_view old = ExtractFileExt(p);
    // The old extension is always the tail of p, so cutting its length is enough. ext goes on as
    // given, dot included: "Unit1.pas" with ".txt" gives "Unit1.txt", and an empty ext just
    // removes the old one.
    std::string out(p.substr(0, p.size() - old.size()));
    out += ext;
    return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view p) {
    std::string out(p);
    if (!out.empty() && !IsPathDelimiter(out.back())) out.push_back(PreferredSeparator(p));
    return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view p) {
    std::string out(p);
    // Removes one separator at most, the root's own included: "C:\" becomes "C:" and "/" becomes
    // "", where ExtractFileDir would keep them.
    if (!out.empty() && IsPathDelimiter(out.back())) out.pop_back();
    return out;
}

bool PathIsRelative(std::string_view p) {
    if (p.empty()) return true;
    if (IsPathDelimiter(p[0])) return false;
    return !(p.size() >= 2 && p[1] == ':');
}

std::optional<std::string> PathCanonicalize(std::string_view p) {
    if (Utf16Length(p) >= kMaxPath) return std::nullopt;
    const char sep = PreferredSeparator(p);
    if (IsCanonicalAsIs(p, sep)) return std::string(p);

    std::string root;
    std::string_view rest = p;
    bool rooted = false;
    if (IsUnc(p)) {
        const std::string_view drive = ExtractFileDrive(p);
        root.push_back(sep);
        root.push_back(sep);
        for (char c : drive.substr(2))
            root.push_back(IsPathDelimiter(c) ? sep : c);
        rest = p.substr(drive.size());
        // The root takes the separator after the share; the empty first segment that it leaves in
        // rest is skipped by the loop below.
        if (!rest.empty()) root.push_back(sep);
        rooted = true;
    } else if (p.size() >= 2 && p[1] == ':') {
        root.push_back(p[0]);
        root.push_back(':');
        rest = p.substr(2);
        if (!rest.empty() && IsPathDelimiter(rest.front())) {
            root.push_back(sep);
            rooted = true;
        }
    } else if (!p.empty() && IsPathDelimiter(p[0])) {
        root.push_back(sep);
        rooted = true;
    }

    std::vector<std::string_view> parts;
    std::size_t leadingUps = 0; // ".." that a relative path keeps in front
    bool trailing = false;
    std::size_t i = 0;
    // Running up to i == rest.size() gives a path that ends in a separator one last, empty
    // segment, from which trailing is set. Example: "C:/a/./b/../c/" has root "C:\", parts a and c
    // and trailing true, and comes out as "C:\a\c\".
    while (i <= rest.size()) {
        std::size_t j = i;
        while (j < rest.size() && !IsPathDelimiter(rest[j]))
            ++j;
        const std::string_view seg = rest.substr(i, j - i);
        const bool last = j >= rest.size();
        if (seg.empty() || seg == ".") {
            // merged separators and "." segments vanish; "x\." still ends in the folder x
        } else if (seg == "..") {
            // ".." first takes back a kept segment; only a path without any root counts the
            // surplus: "a/../../b" drops a, counts one ".." and gives "../b".
            if (!parts.empty())
                parts.pop_back();
            else if (!rooted && root.empty())
                ++leadingUps;
        } else {
            parts.push_back(seg);
        }
        if (last) {
            // With no part left, the separator at the end is the root's own and already in root,
            // so "C:\a\..\" gives "C:\" without a doubled one.
            trailing =
                seg.empty() && j > 0 && IsPathDelimiter(rest[j - 1]) && (!parts.empty() || leadingUps > 0);
            break;
        }
        i = j + 1;
    }

    std::string out = root;
    for (std::size_t k = 0; k < leadingUps; ++k) {
        if (k > 0) out.push_back(sep);
        out += "..";
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0 || leadingUps > 0) out.push_back(sep);
        out += parts[k];
    }
    if (trailing) out.push_back(sep);
    if (out.empty() && !p.empty()) out.assign(1, '.'); // a relative path that resolves to its own folder
    return out;
}

bool SamePathText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        // Different byte lengths can still be equal only through case mappings, which keep lengths.
        return false;
    }
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        // Separators are matched before letters, because case folding leaves "\" and "/"
        // different.
        if (IsPathDelimiter(static_cast<char>(ca)) && IsPathDelimiter(static_cast<char>(cb))) {
            ++i;
            ++j;
            continue;
        }
        if (ca < 0x80 && cb < 0x80) {
            if (UpperCaseOf(ca) != UpperCaseOf(cb)) return false;
            ++i;
            ++j;
            continue;
        }
        if (UpperCaseOf(NextCodePoint(a, i)) != UpperCaseOf(NextCodePoint(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

} // namespace rux

/*
 * Finds the files a corpus run works on and ties units to the projects that list them.
 * CollectFiles walks the roots, filters by name and then by content through HoldsMarker, and
 * returns a sorted list without duplicates, thinned to a sample on request. ProjectsOfUnits reads
 * project files as text, takes out the paths they name and keeps one project per path. Its keys
 * are built by UnitKey, so a lookup has to build its key the same way. No state is kept between
 * calls.
 */
#include "tools/corpus/corpus_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "foundation/platform/host_files.h"
#include "tools/corpus/dcc_references.h"

namespace rux {

namespace fs = std::filesystem;

namespace {

// A marker that begins inside this window but ends beyond it is not found, because matching sees
// only the bytes that were read.
constexpr std::size_t kMarkerWindow = std::size_t{64} * 1024;

// Only ASCII letters change, whatever the locale; the bytes of UTF-8 sequences pass through
// untouched.
char Lower(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

std::string LowerText(std::string_view Text) {
    std::string s(Text);
    for (char& c : s)
        c = Lower(c);
    return s;
}

bool IsBlank(char C) {
    return C == ' ' || C == '\t';
}

// Whether Pattern (lower case, a blank for any run of blanks) matches Text at Pos.
bool MatchesAt(std::string_view Text, std::size_t Pos, std::string_view Pattern) {
    std::size_t t = Pos;
    for (const char p : Pattern) {
        if (p == ' ') {
            while (t < Text.size() && IsBlank(Text[t]))
                ++t;
            continue;
        }
        if (t >= Text.size() || Lower(Text[t]) != p) return false;
        ++t;
    }
    return true;
}

// A file shorter than Limit gives a text of just the bytes read. One that cannot be opened gives
// an empty text, in which HoldsMarker finds nothing, so CollectFiles leaves that file out.
std::string ReadHead(const fs::path& Path, std::size_t Limit) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(Path.c_str(), "rb"), &std::fclose);
    if (!file) return {};
    std::string text(Limit, '\0');
    text.resize(std::fread(text.data(), 1, Limit, file.get()));
    return text;
}

bool TakenByName(const fs::path& Path, const TFileSelection& Selection) {
    const std::string extension = LowerText(Path.extension().string());
    if (std::find(Selection.Extensions.begin(), Selection.Extensions.end(), extension) ==
        Selection.Extensions.end())
        return false;
    const std::string text = Path.string();
    // An empty text occurs in every path, so without the check one empty entry would leave out
    // every file. Unlike the extension, these texts are compared with case.
    for (const std::string& excluded : Selection.Excluded)
        if (!excluded.empty() && text.find(excluded) != std::string::npos) return false;
    return true;
}

// An MSBuild path (backslashes, relative to the project's folder) as a key of ProjectsOfUnits.
std::string ReferencedKey(const fs::path& ProjectFolder, std::string Reference) {
    // Folder "/P/App" with "..\Lib\A.pas" gives "/P/App/../Lib/A.pas" and then the key
    // "/p/lib/a.pas".
    std::replace(Reference.begin(), Reference.end(), '\\', '/');
    return UnitKey((ProjectFolder / Reference).string());
}

// "20.1" -> 20001: the IDE that wrote the project file; 0 when it is not given.
long ProjectVersion(std::string_view Text) {
    constexpr std::string_view kTag = "<ProjectVersion>";
    std::size_t p = Text.find(kTag);
    if (p == std::string_view::npos) return 0;
    p += kTag.size();
    while (p < Text.size() && IsBlank(Text[p]))
        ++p;
    long major = 0, minor = 0;
    // The bounds keep long digit runs from overflowing: major ends below 1000000 and minor below
    // 1000, so minor never spills into major's part and the result fits 32 bits.
    for (; p < Text.size() && Text[p] >= '0' && Text[p] <= '9' && major < 100000; ++p)
        major = major * 10 + (Text[p] - '0');
    if (p < Text.size() && Text[p] == '.')
        for (++p; p < Text.size() && Text[p] >= '0' && Text[p] <= '9' && minor < 100; ++p)
            minor = minor * 10 + (Text[p] - '0');
    return major * 1000 + minor;
}

// The paths that a project file names: Include of every DCCReference and the MainSource.
std::vector<std::string> ReferencedFiles(std::string_view Text) {
    std::vector<std::string> files;
    for (const std::string_view include : DccReferenceIncludes(Text))
        files.emplace_back(include);
    constexpr std::string_view kMain = "<MainSource>", kMainEnd = "</MainSource>";
    // Each search resumes behind the tag just found, so the loop advances; a tag that is never
    // closed ends it.
    for (std::size_t p = Text.find(kMain); p != std::string_view::npos; p = Text.find(kMain, p)) {
        p += kMain.size();
        const std::size_t close = Text.find(kMainEnd, p);
        if (close == std::string_view::npos) break;
        files.emplace_back(Text.substr(p, close - p));
    }
    return files;
}

// Whether a path is absolute and lexically normal already: no empty, "." or ".." part and no separator
// at its end (the root alone aside).
bool IsNormalAbsolute(std::string_view Path) {
    if (Path.size() < 2 || Path.front() != '/' || Path.back() == '/') return false;
    // "/a/b" yields the parts "a" and "b"; "/a//b" yields an empty part at i = 3 and is refused.
    for (std::size_t i = 1; i <= Path.size();) {
        std::size_t j = Path.find('/', i);
        if (j == std::string_view::npos) j = Path.size();
        const std::string_view part = Path.substr(i, j - i);
        if (part.empty() || part == "." || part == "..") return false;
        i = j + 1;
    }
    return true;
}

// The absolute, lexically normal form of a path; one that is so already (as the files named one by
// one usually are) stands as it is, without the path objects that making it costs.
std::string NormalAbsolute(const fs::path& Path) {
    if (IsNormalAbsolute(Path.native())) return Path.native();
    std::error_code error;
    // The rest is done on the text alone: links are not resolved, so a file reached through two
    // link names keeps two paths.
    return fs::absolute(Path, error).lexically_normal().string();
}

} // namespace

// Each alternative is brought to the form MatchesAt expects: lower case, blank runs as one space,
// none at the ends. " Mode  Delphi|objfpc" is thus searched as "mode delphi" and then "objfpc".
bool HoldsMarker(std::string_view Text, std::string_view Marker) {
    std::size_t start = 0;
    while (start <= Marker.size()) {
        const std::size_t bar = Marker.find('|', start);
        const std::string_view alternative =
            Marker.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        std::string pattern;
        for (const char c : alternative)
            if (!(IsBlank(c) && !pattern.empty() && pattern.back() == ' '))
                pattern += IsBlank(c) ? ' ' : Lower(c);
        // The search below compares the first pattern character directly with the text, so it must
        // not be a blank.
        while (!pattern.empty() && pattern.front() == ' ')
            pattern.erase(pattern.begin());
        while (!pattern.empty() && pattern.back() == ' ')
            pattern.pop_back();
        // An empty alternative, as in "a||b", would match everywhere and is skipped.
        if (!pattern.empty()) {
            for (std::size_t pos = 0; pos < Text.size(); ++pos)
                if (Lower(Text[pos]) == pattern[0] && MatchesAt(Text, pos, pattern)) return true;
        }
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return false;
}

std::vector<std::string> CollectFiles(const std::vector<std::string>& Roots,
                                      const TFileSelection& Selection) {
    std::vector<std::string> files;
    for (const std::string& root : Roots) {
        std::error_code error;
        // A file named as a root is taken as it is: extension, exclusions and marker are not
        // asked.
        if (fs::is_regular_file(root, error)) {
            files.push_back(NormalAbsolute(root));
            continue;
        }
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
        // The checks on an entry write to the same error, but increment sets it anew before the
        // loop tests it. So only a failed start or step ends the walk of this root.
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            const fs::directory_entry& entry = *it;
            const std::string name = entry.path().filename().string();
            if (entry.is_directory(error)) {
                // This holds back only the descent into the current entry. A root whose own name
                // starts with a dot is still walked.
                if (!name.empty() && name[0] == '.') it.disable_recursion_pending();
                continue;
            }
            if (!entry.is_regular_file(error) || !TakenByName(entry.path(), Selection)) continue;
            if (!Selection.Marker.empty() &&
                !HoldsMarker(ReadHead(entry.path(), kMarkerWindow), Selection.Marker))
                continue;
            files.push_back(NormalAbsolute(entry.path()));
        }
    }
    // Overlapping roots can deliver a file twice. unique removes only neighbours, so the sort must
    // come first; ProjectsOfUnits also relies on this order for ties.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    if (Selection.Sample > 0 && files.size() > Selection.Sample) {
        std::vector<std::string> sample;
        sample.reserve(Selection.Sample);
        // With 10 files and a sample of 4 the indices are 0, 2, 5 and 7. They never repeat, since
        // there are more files than samples.
        for (std::size_t i = 0; i < Selection.Sample; ++i)
            sample.push_back(files[i * files.size() / Selection.Sample]);
        files = std::move(sample);
    }
    return files;
}

std::string ReadFileOrEmpty(const std::string& Path) {
    // Only EFileError becomes an empty text; other exceptions reach the caller.
    try {
        return ReadFileBytes(Path);
    } catch (const EFileError&) {
        return {};
    }
}

// Lower case lets a project's spelling differ from the file's, but paths that differ only in case
// share one key.
std::string UnitKey(const std::string& Path) {
    std::error_code error;
    return LowerText(fs::absolute(Path, error).lexically_normal().string());
}

std::map<std::string, std::string> ProjectsOfUnits(const std::vector<std::string>& Projects) {
    std::map<std::string, std::pair<long, std::string>> chosen;
    for (const std::string& project : Projects) {
        const std::string text = ReadFileOrEmpty(project);
        // An unreadable project has an empty text, hence version 0 and no main source.
        const long version = ProjectVersion(text);
        const fs::path folder = fs::path(project).parent_path();
        for (const std::string& target : ReferencedFiles(text)) {
            const std::string key = ReferencedKey(folder, target);
            // try_emplace leaves an existing entry alone. With versions 18008, 20001 and 20001 in
            // turn, the second project replaces the first and the third changes nothing.
            auto [entry, added] = chosen.try_emplace(key, version, project);
            // Projects come sorted by path: the first of the newest IDE stays.
            if (!added && version > entry->second.first) entry->second = {version, project};
        }
    }
    std::map<std::string, std::string> result;
    for (auto& [key, value] : chosen)
        result.emplace(key, std::move(value.second));
    return result;
}

} // namespace rux

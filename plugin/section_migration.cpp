/*
 * Looks up the row for the version that wrote an options file and turns on each section code that
 * the row lists. MigrateSectionSets picks the row by the leading characters of the version, and
 * SwitchOn expands the row's ranges and selects the codes one at a time.
 */
#include "plugin/section_migration.h"

#include "plugin/report_sections.h"

namespace rux {
namespace {

struct TMigration {
    std::string_view Version;  // "" for a file without a version
    std::string_view Sections; // ranges of codes: "STWA4-10" is STWA4 to STWA10
};

// The result of the code lookup is dereferenced unchecked, so each code that a range expands to
// must exist.
constexpr TMigration kMigrations[] = {
    {"", "STWA4-10 WARN53-63 REDU18-24 OPTI9 CONV22-23 CONV28-31"},
    {"9.0.", "STWA7-10 WARN60-63 REDU24 OPTI9 CONV22-23 CONV28-31"},
    {"9.1.", "STWA7-8 WARN61-63 REDU24 OPTI9 CONV23 CONV28-31"},
    {"9.9.", "WARN63 CONV23 CONV28-31"},
    {"9.10", "CONV23 CONV28-31"},
};

int Number(std::string_view Digits) {
    int n = 0;
    for (char c : Digits)
        n = n * 10 + (c - '0');
    return n;
}

void SwitchOn(std::string_view Sections, TRuxOptions& Options) {
    while (!Sections.empty()) {
        const std::size_t blank = Sections.find(' ');
        const std::string_view range = Sections.substr(0, blank);
        // Without the npos case the last range would loop for ever: npos + 1 is 0, which gives the
        // same text again.
        Sections = blank == std::string_view::npos ? std::string_view() : Sections.substr(blank + 1);
        const std::string_view prefix = range.substr(0, 4);
        const std::size_t dash = range.find('-');
        // "STWA4-10" has its dash at 5, so one digit is read from position 4: first is 4, last is
        // 10, seven codes. "OPTI9" has no dash and gives 9 alone.
        const int first =
            Number(range.substr(4, dash == std::string_view::npos ? std::string_view::npos : dash - 4));
        const int last = dash == std::string_view::npos ? first : Number(range.substr(dash + 1));
        for (int n = first; n <= last; ++n)
            SelectSection(Options, *ReportSectionByCode(std::string(prefix) + std::to_string(n)), true);
    }
}

} // namespace

bool MigrateSectionSets(std::string_view StoredVersion, TRuxOptions& Options) {
    std::string_view key;
    if (!StoredVersion.empty()) {
        if (StoredVersion.size() < 3) return false;
        key = StoredVersion.substr(0, 4);
    }
    for (const TMigration& m : kMigrations)
        if (m.Version == key && (m.Version.empty() == StoredVersion.empty())) {
            SwitchOn(m.Sections, Options);
            return true;
        }
    return false;
}

} // namespace rux

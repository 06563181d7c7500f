/*
 * Builds the catalogue of checks at compile time and answers look-ups in it. kRows holds just
 * code, title and default; MakeSection works out the category and the numbers from a row's
 * position, and kSections keeps the results that the look-ups read. A row's place therefore
 * carries meaning: adding, removing or moving one shifts those behind it, and the start constants
 * here and the counts in the header must follow. Static assertions stop the build when a code's
 * number and its place disagree. The default sets are built at run time, on the first call of
 * DefaultSectionSets.
 */
#include "plugin/report_sections.h"

#include <array>

#include "foundation/ascii_case.h"
#include "foundation/report_text.h"

namespace rux {
namespace {

// What is written by hand for a check; the other members of TReportSection come from the row's
// position. The views point at string literals, so they stay valid for the whole run.
struct TRow {
    // Four letters, then a number: Prefix and CodeNumber both cut the code at position 4, so a
    // prefix of another length would break them.
    std::string_view Code;
    std::string_view Title;
    // False leaves the section's bit clear in the factory sets, as for WARN4, whose bit 3 stays 0.
    bool Default;
};

// Catalogue order; the alerts' four kinds follow one another.
constexpr TRow kRows[kReportSectionCount] = {
    {"STWA1", "Property access in read/write methods", true},
    {"STWA2", "Ambiguous unit references", true},
    {"STWA3", "Subprogram calls itself unconditionally", true},
    {"STWA4", "Index error", true},
    {"STWA5", "Possible bad pointer usage", true},
    {"STWA6", "Possible bad typecast (for objects: consider using \"as\")", true},
    {"STWA7", "For-loop with possible bad condition", true},
    {"STWA8", "Bad parameter usage (same identifier passed for different parameters)", true},
    {"STWA9", "Generic interface has GUID", true},
    {"STWA10", "Interface lacks GUID", true},
    {"WARN1", "Interfaced identifiers that are used, but not outside of unit", true},
    {"WARN2", "Interfaced class identifiers that are public/published, but not used outside of unit", true},
    {"WARN3", "Variables that are referenced, but never set", true},
    {"WARN4", "Variables that are referenced, but possibly never set (ref/set by unknown subprograms)",
     false},
    {"WARN5", "Variables that are set, but never referenced", true},
    {"WARN6", "Variables that are set, but possibly never referenced (ref/set by unknown subprograms)",
     false},
    {"WARN7", "Local variables that are referenced before they are set", true},
    {"WARN8", "Local variables that may be referenced by unknown subprogram before they are set", false},
    {"WARN9", "Var parameters that are used, but never set", true},
    {"WARN10", "Var parameters that are used, but possibly never set (ref/set by unknown subprograms)",
     false},
    {"WARN11", "Value parameters that are set", true},
    {"WARN12", "Value parameters that are possibly set (ref/set by unknown subprogram)", false},
    {"WARN13", "Interfaces passed as parameters without \"const\" directive", true},
    {"WARN14", "Variables with absolute directive", true},
    {"WARN15", "Constructors/destructors without calls to inherited", true},
    {"WARN16", "Destructors without override directive", true},
    {"WARN17", "Classes with more than one destructor", true},
    {"WARN18", "Function result not set", true},
    {"WARN19", "Recursive subprograms", true},
    {"WARN20", "Dangerous Exit-statements", true},
    {"WARN21", "Dangerous Raise", true},
    {"WARN22", "Dangerous Label-locations inside for-loops", true},
    {"WARN23", "Dangerous Label-locations inside repeat/while-loops", true},
    {"WARN24", "Possible bad object creation", true},
    {"WARN25", "Bad thread-local variables", true},
    {"WARN26", "Instance created of class with abstract methods", true},
    {"WARN27", "Empty begin/end-blocks", true},
    {"WARN28", "Empty case labels", true},
    {"WARN29", "Short-circuited for-statements", true},
    {"WARN30", "Short-circuited if/case-statements", true},
    {"WARN31", "Short-circuited on-statements", true},
    {"WARN32", "Short-circuited repeat-statements", true},
    {"WARN33", "Short-circuited while-statements", true},
    {"WARN34", "Empty except-block", true},
    {"WARN35", "Empty finally-block", true},
    {"WARN36", "Forward directive in interface", true},
    {"WARN37", "Empty subprogram parameter list", false},
    {"WARN38", "Ambiguous references in with-blocks", true},
    {"WARN39", "Classes without overrides of abstract methods", true},
    {"WARN40", "Local for-loop variables read after loop", true},
    {"WARN41", "Local for-loop variables possibly read after loop", false},
    {"WARN42", "For-loop variables not used in loop", true},
    {"WARN43", "Non-public constructors/destructors", true},
    {"WARN44", "Functions called as procedures", false},
    {"WARN45", "Mismatch property read/write specifiers", true},
    {"WARN46", "Local variables that are set but not later used", true},
    {"WARN47", "Duplicate lines", true},
    {"WARN48", "Duplicate class types in except-block", true},
    {"WARN49", "Redeclared identifiers from System unit", true},
    {"WARN50", "Identifier with same name as keyword/directive", false},
    {"WARN51", "Out parameter is read before set, or never set", true},
    {"WARN52", "Possible bad assignment", true},
    {"WARN53", "Mixing interface variables and objects", true},
    {"WARN54", "Set before passed as out parameter", true},
    {"WARN55", "Redeclares ancestor member", true},
    {"WARN56", "Parameter to FreeAndNil is not an object", true},
    {"WARN57", "Enumerated constant missing in case structure", true},
    {"WARN58", "Mixed operator precedence levels", true},
    {"WARN59", "Explicit float comparison", true},
    {"WARN60", "Condition evaluates to constant value", true},
    {"WARN61", "Assigned to itself", true},
    {"WARN62", "Possible orphan event handler", true},
    {"WARN63", "Mismatch parameter value (32/64-bits)", true},
    {"MEMO1", "Local objects with unprotected calls to Free", true},
    {"MEMO2", "Non-local objects with unprotected calls to Free", true},
    {"MEMO3", "Objects created in try-structure", true},
    {"MEMO4", "Unbalanced Create/Free", true},
    {"MEMO5", "Local objects that are created more than once without being freed in-between", true},
    {"MEMO6", "Local objects that are referenced before being created", true},
    {"MEMO7", "Local objects that are referenced after being freed", true},
    {"COWA1", "Controls that overlap visually", true},
    {"COWA2", "Labels with Caption-property that does not end in \":\"", true},
    {"COWA3", "Conflicting accelerators", true},
    {"COWA4", "Labels (or static texts) that have accelerators but FocusControl is not set", true},
    {"COWA5", "Conflicting shortcuts", true},
    {"COWA6", "Buttons/menuitems with OnClick-event that is unassigned", true},
    {"COWA7", "Menu items that have HelpContext=0", true},
    {"COWA8", "Hint is not activated", true},
    {"CONV1", "Ordinary types that do not start with \"T\"", true},
    {"CONV2", "Exception types that do not start with \"E\"", true},
    {"CONV3", "Pointer types that do not start with \"P\"", true},
    {"CONV4", "Interface types that do not start with \"I\"", true},
    {"CONV5", "Class fields that are not declared in the private section", true},
    {"CONV6", "Class fields that are exposed by properties (read/write) but do not start with \"F\"", true},
    {"CONV7", "Properties to method pointers that do not start with \"On/Before/After\"", true},
    {"CONV8", "Functions that are exposed by properties (read) but do not start with \"Get\"", true},
    {"CONV9", "Procedures that are exposed by properties (write) but do not start with \"Set\"", true},
    {"CONV10", "Classes that have visible constructors with bad names", true},
    {"CONV11", "Classes that have visible destructors with bad names", true},
    {"CONV12", "Identifiers that have unsuitable names", true},
    {"CONV13", "Multiple with-variables", true},
    {"CONV14", "Property access methods that are not private/protected", true},
    {"CONV15", "Hard to read identifier names", true},
    {"CONV16", "Label usage", true},
    {"CONV17", "Bad class visibility order", true},
    {"CONV18", "Identifiers with numerals", true},
    {"CONV19", "Local identifiers that \"shadow\" outer scope identifiers", true},
    {"CONV20", "Local identifiers that \"shadow\" class members", true},
    {"CONV21", "Class/member name collision", true},
    {"CONV22", "Class fields that are not declared in the private/protected sections", true},
    {"CONV23", "Class fields that do not start with \"F\"", true},
    {"CONV24", "Value parameters that do not start with selected prefix", false},
    {"CONV25", "Const parameters that do not start with selected prefix", false},
    {"CONV26", "Out parameters that do not start with selected prefix", false},
    {"CONV27", "Var parameters that do not start with selected prefix", false},
    {"CONV28", "Old-style function result variable", true},
    {"CONV29", "With statements", true},
    {"CONV30", "Private can be changed to strict private", true},
    {"CONV31", "Protected can be changed to strict protected", true},
    {"OPTI1", "Missing \"const\" for unmodified string parameter", true},
    {"OPTI2", "Missing \"const\" for unmodified record parameter", true},
    {"OPTI3", "Missing \"const\" for unmodified array parameter", true},
    {"OPTI4", "Array properties that are referenced/set within methods", true},
    {"OPTI5", "Virtual methods (procedures/functions) that are not overridden", true},
    {"OPTI6", "Local subprograms with references to outer local variables", true},
    {"OPTI7", "Subprograms with local subprograms", true},
    {"OPTI8", "Parameter is \"var\", can be changed to \"out\"", true},
    {"OPTI9", "Inlined subprograms not inlined because not yet implemented", true},
    {"OPTI10", "Managed local variable can be declared inline", true},
    {"OPTI11", "Managed local variable is inlined in loop", true},
    {"REDU1", "Identifiers never used", true},
    {"REDU2", "Local identifiers only used at a lower scope", true},
    {"REDU3", "Local identifiers only used at a lower scope, but in more than one subprogram", true},
    {"REDU4", "Local identifiers that are set and referenced once", true},
    {"REDU5", "Local identifiers that possibly are set and referenced once", false},
    {"REDU6", "Local identifiers that are set more than once without referencing in-between", true},
    {"REDU7", "Local identifiers that possibly are set more than once without referencing in-between", false},
    {"REDU8", "Class fields that are zero-initialized in constructor", true},
    {"REDU9", "Class fields that possibly are zero-initialized in constructor", false},
    {"REDU10", "Local long strings that are initialized to empty string", true},
    {"REDU11", "Local long strings that possibly are initialized to empty strings", false},
    {"REDU12", "Functions called only as procedures (result ignored)", true},
    {"REDU13", "Functions/procedures (methods excluded) only called once", true},
    {"REDU14", "Methods only called once from other method of the same class", true},
    {"REDU15", "Unneeded boolean comparisons", true},
    {"REDU16", "Boolean assignment can be shortened", true},
    {"REDU17", "Fields only used in single method", true},
    {"REDU18", "Consider using interface type", true},
    {"REDU19", "Redundant parentheses", true},
    {"REDU20", "Common subexpression, consider elimination", true},
    {"REDU21", "Default parameter values that can be omitted", true},
    {"REDU22", "Inconsistent conditions", true},
    {"REDU23", "Typecasts that possibly can be omitted", true},
    {"REDU24", "Local identifiers never used", true},
};

// Where each category and alert kind starts in kRows.
constexpr int kConventionsStart = kAlertSectionCount;
// The 31 CONV rows take positions 88 to 118, so the OPTI rows start at 119.
constexpr int kOptimizationsStart = kConventionsStart + 31;
// The 11 OPTI rows end at 129; REDU starts at 130 and fills the remaining 24 places up to 153.
constexpr int kReductionsStart = kOptimizationsStart + 11;
// Indexed by alert kind: entry k is the first position of kind k and entry k + 1 its end, so kind
// 2 covers 10 to 72. Entry 0 is a filler, since the kinds count from 1, and the last entry closes
// kind 4 at 88.
constexpr int kAlertKindStart[] = {0, 0, 10, 73, 80, kAlertSectionCount};

// Derives a section from its position in kRows, which must lie in 0 to kReportSectionCount - 1.
// For position 49 (WARN40) the kind search stops at 2, as 49 is at least 10 but below 73; Index
// becomes 50 and Section 49 - 10 + 1 = 40. For position 131 (REDU2) the start is 130, so Index and
// Section are both 2.
constexpr TReportSection MakeSection(int Position) {
    const TRow& row = kRows[Position];
    TReportSection s{row.Code, row.Title, row.Default, 0, 0, 0, 0};
    if (Position < kConventionsStart) {
        s.Category = kSectionCategoryAlerts;
        s.Index = static_cast<std::uint8_t>(Position + 1);
        int kind = 1;
        // Ends at kind 4 at the latest, because the last entry, 88, is above every alert position.
        while (Position >= kAlertKindStart[kind + 1])
            ++kind;
        s.AlertKind = static_cast<std::uint8_t>(kind);
        s.Section = static_cast<std::uint8_t>(Position - kAlertKindStart[kind] + 1);
        return s;
    }
    // The first bound above Position decides: 120 is not below 119 but is below 130, so the start
    // is 119 and the section is OPTI2.
    const int start = Position < kOptimizationsStart ? kConventionsStart
                      : Position < kReductionsStart  ? kOptimizationsStart
                                                     : kReductionsStart;
    s.Category = static_cast<std::uint8_t>(start == kConventionsStart     ? kSectionCategoryConventions
                                           : start == kOptimizationsStart ? kSectionCategoryOptimizations
                                                                          : kSectionCategoryReductions);
    s.Index = static_cast<std::uint8_t>(Position - start + 1);
    // Outside the alerts a category has a single set, so the place in the category is also the
    // bit's number. In the alerts, Index runs on through four sets while Section starts again with
    // each kind.
    s.Section = s.Index;
    return s;
}

constexpr std::array<TReportSection, kReportSectionCount> MakeSections() {
    std::array<TReportSection, kReportSectionCount> sections{};
    for (int i = 0; i < kReportSectionCount; ++i)
        sections[i] = MakeSection(i);
    return sections;
}

// Evaluated by the compiler, so the table is ready before any dynamic initialization and other
// static initializers may read it. Pointers and spans into it stay valid until the program ends.
constexpr std::array<TReportSection, kReportSectionCount> kSections = MakeSections();

// The number in a code, as the bit rule reads it.
constexpr int CodeNumber(std::string_view Code) {
    int n = 0;
    // "WARN40" gives 4, then 4 * 10 + 0 = 40. With a row missing from kRows the last code would be
    // empty; substr(4) throws on that, which a constant expression does not allow, so the build
    // stops.
    for (char c : Code.substr(4))
        n = n * 10 + (c - '0');
    return n;
}

// Compares the numbers and not the letters. With WARN5 dropped, for instance, WARN6 would stand at
// the place of section 5, and the result would be false.
constexpr bool CodesMatchTheirPlaces() {
    for (const TReportSection& s : kSections)
        if (CodeNumber(s.Code) != s.Section) return false;
    return true;
}
static_assert(CodesMatchTheirPlaces());
// The check above does not see prefixes; this one fixes the border between two alert kinds,
// positions 72 and 73, by the codes themselves.
static_assert(kSections[73].Code == "MEMO1" && kSections[72].Code == "WARN63");

// One entry more than there are categories: the length of category c is entry c + 1 minus entry c,
// and the closing 154 gives the reductions 154 - 130 = 24.
constexpr int kCategoryStart[] = {0, kConventionsStart, kOptimizationsStart, kReductionsStart,
                                  kReportSectionCount};

// SelectSection picks the set by category and alert kind and sets bit Section - 1: COWA3 sets bit
// 2 of CWarnReportSections, which adds 4. The sets start at 0, so a section that is off needs no
// step.
TDefaultSectionSets MakeDefaultSets() {
    TDefaultSectionSets sets;
    for (const TReportSection& s : kSections)
        if (s.Default) SelectSection(sets, s, true);
    return sets;
}

} // namespace

std::span<const TReportSection> ReportSections() {
    return kSections;
}

std::span<const TReportSection> CategorySections(std::uint8_t Category) {
    // Must come before the table is indexed: for category 4 the end entry would lie past the end
    // of kCategoryStart.
    if (Category > kSectionCategoryReductions) return {};
    return std::span<const TReportSection>(kSections).subspan(
        kCategoryStart[Category], kCategoryStart[Category + 1] - kCategoryStart[Category]);
}

// Searches from the start; the codes are unique, so the first match is the only one. The text is
// compared and not the number, so "WARN040" finds nothing. The result points into kSections and is
// not the caller's to free.
const TReportSection* ReportSectionByCode(std::string_view Code) {
    for (const TReportSection& s : kSections)
        if (SameTextAscii(s.Code, Code)) return &s;
    return nullptr;
}

// Expects the four letters alone; "WARN4" is no prefix here. The list is not derived from kRows,
// so a new family of codes has to be added to it as well.
bool IsReportSectionPrefix(std::string_view Prefix) {
    for (std::string_view p : {"STWA", "WARN", "MEMO", "COWA", "CONV", "OPTI", "REDU"})
        if (SameTextAscii(p, Prefix)) return true;
    return false;
}

int SectionCount(std::uint8_t Category) {
    return static_cast<int>(CategorySections(Category).size());
}

// Section is the place in the category, not the number in the code: among the alerts, 50 with
// ShowCode gives the title of WARN40 after "WARN40: ".
std::string SectionTitle(std::uint8_t Category, int Section, bool ShowCode, std::string_view Wording) {
    const std::span<const TReportSection> sections = CategorySections(Category);
    // An unknown category has an empty span, so this test turns it away too, whatever Section is.
    if (Section < 1 || Section > static_cast<int>(sections.size())) return {};
    const TReportSection& s = sections[Section - 1];
    // The wording goes in before the code is added, so the code itself is not searched for the
    // word.
    std::string title = ReplaceSubprogramWord(s.Title, Wording);
    return ShowCode ? std::string(s.Code) + ": " + title : title;
}

std::string_view CategoryName(std::uint8_t Category) {
    static constexpr std::string_view kNames[] = {"Alerts", "Conventions", "Optimizations", "Reductions"};
    return Category <= kSectionCategoryReductions ? kNames[Category] : std::string_view();
}

const TDefaultSectionSets& DefaultSectionSets() {
    // Built once, at the first call; the language makes other threads that arrive meanwhile wait
    // for the finished value.
    static const TDefaultSectionSets sets = MakeDefaultSets();
    return sets;
}

bool IsSectionReportedByEngine(const TReportSection& S) {
    // Case matters in this comparison, which suits a section taken from the catalogue, where the
    // codes are in capitals.
    return S.Code != "REDU23";
}

} // namespace rux

/*
 * Maps report sections to help numbers and back through one table whose rows stand in catalogue
 * order. The forward lookup goes by position and then compares the code; the reverse lookup scans
 * the catalogue through the forward one, so the two agree. The number 0 stands for no help and is
 * kept out of the reverse lookup and of the list of numbers.
 */
#include "plugin/help_contexts.h"

#include <algorithm>
#include <string_view>

namespace rux {
namespace {

// Code is there to prove that a row belongs to the section at the same position.
struct THelpRow {
    std::string_view Code;
    std::int32_t Context;
};

// Catalogue order.
constexpr THelpRow kHelpRows[kReportSectionCount] = {
    {"STWA1", 1480},  {"STWA2", 1490},  {"STWA3", 1500},  {"STWA4", 2661},  {"STWA5", 2662},
    {"STWA6", 2663},  {"STWA7", 2682},  {"STWA8", 2683},  {"STWA9", 2684},  {"STWA10", 2700},
    {"WARN1", 1510},  {"WARN2", 1520},  {"WARN3", 1530},  {"WARN4", 1540},  {"WARN5", 1550},
    {"WARN6", 1560},  {"WARN7", 1570},  {"WARN8", 1580},  {"WARN9", 1590},  {"WARN10", 1600},
    {"WARN11", 1610}, {"WARN12", 1620}, {"WARN13", 1630}, {"WARN14", 1640}, {"WARN15", 1650},
    {"WARN16", 1660}, {"WARN17", 1670}, {"WARN18", 1680}, {"WARN19", 1690}, {"WARN20", 1700},
    {"WARN21", 1710}, {"WARN22", 1720}, {"WARN23", 1730}, {"WARN24", 1740}, {"WARN25", 1750},
    {"WARN26", 1760}, {"WARN27", 1770}, {"WARN28", 1780}, {"WARN29", 1790}, {"WARN30", 1800},
    {"WARN31", 1810}, {"WARN32", 1820}, {"WARN33", 1830}, {"WARN34", 1840}, {"WARN35", 1850},
    {"WARN36", 1860}, {"WARN37", 1870}, {"WARN38", 1880}, {"WARN39", 1880}, {"WARN40", 1900},
    {"WARN41", 1900}, {"WARN42", 1920}, {"WARN43", 1930}, {"WARN44", 1940}, {"WARN45", 1950},
    {"WARN46", 1960}, {"WARN47", 1970}, {"WARN48", 1980}, {"WARN49", 1990}, {"WARN50", 2000},
    {"WARN51", 2010}, {"WARN52", 2020}, {"WARN53", 2664}, {"WARN54", 2665}, {"WARN55", 2666},
    {"WARN56", 2667}, {"WARN57", 2668}, {"WARN58", 2669}, {"WARN59", 2670}, {"WARN60", 2671},
    {"WARN61", 2681}, {"WARN62", 2687}, {"WARN63", 2690}, {"MEMO1", 2640},  {"MEMO2", 2641},
    {"MEMO3", 2642},  {"MEMO4", 2643},  {"MEMO5", 2644},  {"MEMO6", 2645},  {"MEMO7", 2646},
    {"COWA1", 2647},  {"COWA2", 2648},  {"COWA3", 2649},  {"COWA4", 2650},  {"COWA5", 2651},
    {"COWA6", 2652},  {"COWA7", 2653},  {"COWA8", 2654},  {"CONV1", 2310},  {"CONV2", 2320},
    {"CONV3", 2330},  {"CONV4", 2340},  {"CONV5", 2350},  {"CONV6", 2360},  {"CONV7", 2370},
    {"CONV8", 2380},  {"CONV9", 2390},  {"CONV10", 2400}, {"CONV11", 2410}, {"CONV12", 2420},
    {"CONV13", 2430}, {"CONV14", 2440}, {"CONV15", 2450}, {"CONV16", 2460}, {"CONV17", 2470},
    {"CONV18", 2480}, {"CONV19", 2490}, {"CONV20", 2500}, {"CONV21", 2510}, {"CONV22", 2520},
    {"CONV23", 2521}, {"CONV24", 2522}, {"CONV25", 2523}, {"CONV26", 2524}, {"CONV27", 2525},
    {"CONV28", 2526}, {"CONV29", 2431}, {"CONV30", 2527}, {"CONV31", 2528}, {"OPTI1", 2220},
    {"OPTI2", 2230},  {"OPTI3", 2240},  {"OPTI4", 2250},  {"OPTI5", 2260},  {"OPTI6", 2270},
    {"OPTI7", 2280},  {"OPTI8", 2290},  {"OPTI9", 2679},  {"OPTI10", 2688}, {"OPTI11", 2689},
    {"REDU1", 2040},  {"REDU2", 2050},  {"REDU3", 2060},  {"REDU4", 2070},  {"REDU5", 2080},
    {"REDU6", 2090},  {"REDU7", 2100},  {"REDU8", 2110},  {"REDU9", 2120},  {"REDU10", 2130},
    {"REDU11", 2140}, {"REDU12", 2150}, {"REDU13", 2160}, {"REDU14", 2170}, {"REDU15", 2180},
    {"REDU16", 2190}, {"REDU17", 2200}, {"REDU18", 2671}, {"REDU19", 2672}, {"REDU20", 2673},
    {"REDU21", 2674}, {"REDU22", 2675}, {"REDU23", 0},    {"REDU24", 2685},
};

// Checks both ends of the table at compile time. A forgotten row would leave the last element with
// an empty Code and fail the second comparison. The rows between are compared one by one in
// SectionHelpContext.
constexpr bool RowsFollowTheCatalogue() {
    return kHelpRows[0].Code == "STWA1" && kHelpRows[kReportSectionCount - 1].Code == "REDU24";
}
static_assert(RowsFollowTheCatalogue());

} // namespace

std::int32_t SectionHelpContext(const TReportSection& S) {
    const std::span<const TReportSection> all = ReportSections();
    // The position comes from the address of S, so S must refer to the catalogue's own element and
    // not to a copy. The bounds test below has to precede the read of the row.
    const auto position = static_cast<std::size_t>(&S - all.data());
    return position < all.size() && kHelpRows[position].Code == S.Code ? kHelpRows[position].Context : 0;
}

std::vector<const TReportSection*> SectionsOfHelpContext(std::int32_t Context) {
    std::vector<const TReportSection*> sections;
    // Without this, 0 would match REDU23, whose row holds 0.
    if (Context == 0) return sections;
    // A shared number yields several sections: 1880 gives WARN38 and WARN39.
    for (const TReportSection& s : ReportSections())
        if (SectionHelpContext(s) == Context) sections.push_back(&s);
    return sections;
}

std::vector<std::int32_t> SectionHelpContexts() {
    std::vector<std::int32_t> contexts;
    for (const THelpRow& row : kHelpRows)
        if (row.Context != 0) contexts.push_back(row.Context);
    // std::unique drops only neighbouring duplicates, so the sort must come first: 2671 stands at
    // WARN60 and again, far below, at REDU18.
    std::sort(contexts.begin(), contexts.end());
    contexts.erase(std::unique(contexts.begin(), contexts.end()), contexts.end());
    return contexts;
}

} // namespace rux

#include "engine/predefined/predefined_table.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "engine/predefined/embedded_tables.h"
#include "foundation/exceptions.h"

namespace rux {
namespace {

using PEK = TPredefEntryKind;

// var, const, type, root, field, member, func, proc
struct TExpectedCounts {
    const char* Table;
    int Counts[kTPredefEntryKindCount];
};

// The entry counts by kind that the descriptions of the lists and tables give.
constexpr TExpectedCounts kExpected[] = {
    {"routines/desktop_d2007_d11", {0, 6, 0, 0, 0, 0, 39, 55}},
    {"routines/dotnet_d2007", {3, 6, 0, 0, 0, 0, 55, 50}},
    {"routines/mobile_dxe2_d11", {0, 6, 0, 0, 0, 0, 38, 55}},
    {"routines/win32_d12", {0, 6, 0, 0, 0, 0, 88, 61}},
    {"routines/others_d12", {0, 6, 0, 0, 0, 0, 58, 61}},
    {"system/d11_win32", {85, 241, 253, 2, 277, 218, 140, 91}},
    {"system/d11_win64", {85, 243, 257, 2, 276, 221, 141, 90}},
    {"system/d12_win32", {86, 238, 257, 2, 278, 218, 142, 91}},
    {"system/d12_win64", {86, 240, 259, 2, 276, 221, 143, 90}},
    {"system/d103_win32", {83, 237, 251, 2, 277, 217, 135, 91}},
    {"system/d103_win64", {83, 239, 255, 2, 276, 220, 134, 90}},
    {"system/d103_osx", {80, 237, 245, 2, 267, 219, 140, 91}},
    {"system/d103_iosdev", {74, 250, 244, 2, 255, 221, 133, 81}},
    {"system/d103_osx64", {80, 254, 244, 2, 264, 221, 133, 80}},
    {"system/d103_iosdev64", {74, 249, 244, 2, 255, 221, 133, 81}},
    {"system/d103_iossim", {79, 240, 242, 2, 266, 218, 140, 91}},
    {"system/d103_android", {77, 246, 241, 2, 260, 219, 135, 81}},
    {"system/d103_android64", {77, 247, 241, 2, 266, 219, 133, 81}},
    {"system/d103_linux64", {81, 248, 246, 2, 268, 220, 134, 80}},
    {"system/d104_win32", {83, 238, 251, 2, 277, 218, 135, 91}},
    {"system/d104_win64", {83, 240, 255, 2, 276, 221, 134, 90}},
    {"system/d104_iosdev64", {74, 250, 244, 2, 255, 222, 133, 81}},
    {"system/d104_iossim", {79, 241, 242, 2, 266, 219, 140, 91}},
    {"system/d104_android", {77, 248, 241, 2, 260, 220, 135, 81}},
    {"system/d104_android64", {77, 248, 241, 2, 266, 220, 133, 81}},
    {"system/d104_linux64", {81, 249, 246, 2, 268, 221, 134, 80}},
    {"system/d104_osx64", {80, 255, 244, 2, 264, 222, 133, 80}},
    {"system/d11_osx64", {80, 258, 246, 2, 264, 222, 138, 80}},
    {"system/dxe7_win32", {78, 222, 236, 2, 269, 212, 131, 81}},
    {"system/dxe7_win64", {79, 224, 240, 2, 268, 215, 130, 80}},
    {"system/dxe7_osx", {74, 224, 227, 2, 254, 212, 135, 81}},
    {"system/dxe7_iossim", {74, 227, 220, 2, 250, 211, 135, 81}},
    {"system/dxe7_iosdev", {69, 236, 223, 2, 243, 214, 129, 71}},
    {"system/dxe7_android", {73, 234, 223, 2, 253, 214, 130, 71}},
    {"system/dxe8_win32", {78, 232, 243, 2, 272, 217, 131, 81}},
    {"system/dxe8_win64", {79, 234, 247, 2, 271, 220, 130, 80}},
    {"system/dxe8_osx", {73, 234, 234, 2, 257, 217, 135, 81}},
    {"system/d10_win32", {79, 232, 244, 2, 273, 218, 131, 81}},
    {"system/d10_win64", {79, 234, 248, 2, 272, 221, 130, 80}},
    {"system/d10_osx", {73, 234, 235, 2, 258, 218, 135, 81}},
    {"system/d10_iosdev", {68, 247, 231, 2, 247, 220, 129, 71}},
    {"system/dxe8_iosdev", {68, 247, 230, 2, 246, 219, 129, 71}},
    {"system/dxe8_iosdev64", {68, 247, 230, 2, 246, 219, 129, 71}},
    {"system/dxe8_iossim", {73, 237, 227, 2, 253, 216, 135, 81}},
    {"system/dxe8_android", {72, 244, 230, 2, 256, 219, 130, 71}},
    {"system/d102_win32", {80, 236, 246, 2, 277, 217, 134, 87}},
    {"system/d102_win64", {80, 238, 250, 2, 276, 220, 133, 86}},
    {"system/d102_osx", {77, 236, 239, 2, 267, 219, 139, 88}},
    {"system/d102_iossim", {76, 239, 236, 2, 266, 218, 139, 88}},
    {"system/d102_iosdev", {71, 249, 238, 2, 255, 221, 132, 78}},
    {"system/d102_iosdev64", {71, 249, 238, 2, 255, 221, 132, 78}},
    {"system/d102_android", {74, 245, 236, 2, 260, 219, 132, 78}},
    {"system/d102_linux64", {77, 250, 238, 2, 267, 219, 133, 77}},
    {"system/d101_iossim", {75, 238, 236, 2, 262, 218, 136, 86}},
    {"system/d101_android", {73, 244, 237, 2, 260, 219, 130, 75}},
    {"system/d2007_win", {62, 136, 143, 2, 192, 42, 69, 50}},
    {"system/d2007_net", {56, 136, 144, 2, 191, 42, 62, 46}},
    {"system/d2009_win", {69, 147, 172, 2, 210, 82, 96, 60}},
    {"system/d2010_win", {73, 160, 193, 2, 238, 82, 105, 65}},
    {"system/dxe_win", {72, 164, 206, 2, 250, 91, 110, 67}},
    {"system/dxe2_win32", {77, 177, 223, 2, 265, 111, 125, 72}},
    {"system/dxe2_win64", {78, 179, 227, 2, 264, 113, 124, 71}},
    {"system/dxe2_osx", {73, 178, 214, 2, 250, 111, 129, 73}},
    {"system/dxe3_win32", {78, 188, 236, 2, 266, 203, 125, 72}},
    {"system/dxe3_win64", {79, 190, 241, 2, 265, 205, 124, 71}},
    {"system/dxe3_osx", {74, 189, 227, 2, 251, 203, 129, 73}},
    {"system/dxe4_win32", {78, 199, 234, 2, 266, 206, 131, 76}},
    {"system/dxe4_win64", {79, 201, 239, 2, 265, 208, 130, 75}},
    {"system/dxe4_osx", {74, 200, 225, 2, 251, 206, 135, 77}},
    {"system/dxe4_iosdev", {68, 211, 219, 2, 248, 207, 129, 67}},
    {"system/dxe4_iossim", {74, 204, 218, 2, 251, 207, 135, 77}},
    {"system/dxe5_win32", {78, 199, 234, 2, 267, 207, 131, 77}},
    {"system/dxe5_win64", {79, 201, 239, 2, 266, 212, 130, 76}},
    {"system/dxe5_osx", {74, 200, 225, 2, 252, 207, 135, 77}},
    {"system/dxe5_iosdev", {69, 212, 220, 2, 249, 211, 129, 67}},
    {"system/dxe5_iossim", {74, 204, 218, 2, 252, 208, 135, 77}},
    {"system/dxe5_android", {73, 210, 220, 2, 259, 211, 130, 68}},
    {"system/dxe6_win32", {78, 199, 234, 2, 267, 207, 131, 77}},
    {"system/dxe6_win64", {79, 201, 238, 2, 266, 210, 130, 76}},
    {"system/dxe6_osx", {74, 200, 225, 2, 252, 207, 135, 77}},
    {"system/dxe6_iosdev", {70, 213, 221, 2, 241, 211, 129, 67}},
    {"system/dxe6_iossim", {74, 204, 218, 2, 248, 208, 135, 77}},
    {"system/dxe6_android", {75, 211, 221, 2, 251, 211, 130, 68}},
    {"system/d10_iosdev64", {68, 247, 231, 2, 247, 220, 129, 71}},
    {"system/d10_iossim", {73, 237, 228, 2, 254, 217, 135, 81}},
    {"system/d10_android", {74, 244, 231, 2, 257, 220, 130, 71}},
    {"system/d101_win32", {79, 235, 246, 2, 273, 217, 131, 85}},
    {"system/d101_win64", {79, 237, 250, 2, 272, 220, 130, 84}},
    {"system/d101_osx", {76, 235, 239, 2, 263, 219, 136, 86}},
    {"system/d101_iosdev", {70, 248, 239, 2, 255, 221, 130, 76}},
    {"system/d101_iosdev64", {70, 248, 239, 2, 255, 221, 130, 76}},
    {"system/d11_osxarm64", {76, 250, 249, 2, 257, 223, 138, 81}},
    {"system/d11_iosdev64", {75, 253, 246, 2, 255, 222, 138, 81}},
    {"system/d11_iossim64", {80, 244, 244, 2, 266, 219, 145, 91}},
    {"system/d11_android", {79, 251, 243, 2, 260, 220, 140, 82}},
    {"system/d11_android64", {80, 251, 247, 2, 262, 220, 138, 82}},
    {"system/d11_linux64", {82, 252, 248, 2, 268, 221, 139, 81}},
    {"system/d12_iosdev64", {75, 250, 248, 2, 255, 222, 140, 81}},
    {"system/d12_osx64", {81, 255, 248, 2, 264, 222, 140, 80}},
    {"system/d12_osxarm64", {76, 247, 251, 2, 257, 223, 140, 81}},
    {"system/d12_android", {79, 248, 245, 2, 260, 220, 142, 82}},
    {"system/d12_android64", {80, 248, 249, 2, 262, 220, 140, 82}},
    {"system/d12_iossim64", {81, 241, 246, 2, 266, 219, 147, 91}},
    {"system/d12_linux64", {83, 249, 250, 2, 268, 221, 141, 81}},
};

int Total(const int (&c)[kTPredefEntryKindCount]) {
    int n = 0;
    for (int v : c)
        n += v;
    return n;
}

std::string_view EmbeddedText(std::string_view name) {
    for (const TEmbeddedTable& t : EmbeddedTables())
        if (t.Name == name) return t.Text;
    return {};
}

// The counts that the file's own "# N entries: a var, b const, ..." line states.
std::map<std::string, int> StatedCounts(std::string_view text) {
    std::map<std::string, int> counts;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) != 0 || line.find(" entries: ") == std::string::npos) continue;
        std::istringstream parts(line.substr(2));
        int total = 0;
        std::string word;
        parts >> total >> word;
        counts["all"] = total;
        int n = 0;
        while (parts >> n >> word) {
            if (!word.empty() && word.back() == ',') word.pop_back();
            counts[word] = n;
        }
    }
    return counts;
}

TEST(PredefinedTable, EveryEmbeddedTableParsesWithItsStatedAndExpectedCounts) {
    ASSERT_EQ(EmbeddedTables().size(), std::size(kExpected));
    static const char* const kWords[] = {"var", "const", "type", "root", "field", "member", "func", "proc"};
    for (const TExpectedCounts& x : kExpected) {
        SCOPED_TRACE(x.Table);
        const TPredefTable* t = FindPredefTable(x.Table);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(static_cast<int>(t->Entries.size()), Total(x.Counts));
        const auto stated = StatedCounts(EmbeddedText(x.Table));
        EXPECT_EQ(stated.at("all"), static_cast<int>(t->Entries.size()));
        for (int k = 0; k < kTPredefEntryKindCount; ++k) {
            EXPECT_EQ(t->Counts[k], x.Counts[k]) << kWords[k];
            const auto it = stated.find(kWords[k]);
            EXPECT_EQ(it == stated.end() ? 0 : it->second, x.Counts[k]) << kWords[k];
        }
        // Parsing once per process: the same table object every time.
        EXPECT_EQ(FindPredefTable(x.Table), t);
    }
    EXPECT_EQ(FindPredefTable("system/d12_osx"), nullptr);
}

// First and last entries and the recorded routines of the four System tables.
TEST(PredefinedTable, SystemTablesStartEndAndRecordTheirRoutines) {
    struct TCase {
        const char* Table;
        const char* Last;
        int AllocMem, Move, GetMemory; // 1-based entry numbers
    };
    const TCase cases[] = {
        {"system/d11_win32", "IsICUAvailable", 920, 981, 1261},
        {"system/d11_win64", "IsICUAvailable", 928, 989, 1269},
        {"system/d12_win32", "GetRTLVersion", 920, 981, 1264},
        {"system/d12_win64", "GetRTLVersion", 928, 989, 1269},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Table);
        const TPredefTable& t = *FindPredefTable(c.Table);
        EXPECT_EQ(t.Entries.front().Name, "ModuleIsLib");
        EXPECT_EQ(t.Entries.front().Kind, PEK::pkVar);
        EXPECT_EQ(t.Entries.back().Name, std::string_view(c.Last));
        std::vector<std::pair<int, int16_t>> slots;
        for (std::size_t i = 0; i < t.Entries.size(); ++i)
            if (t.Entries[i].Slot != kNoSlot) slots.emplace_back(static_cast<int>(i) + 1, t.Entries[i].Slot);
        const std::vector<std::pair<int, int16_t>> expected = {
            {c.AllocMem, static_cast<int16_t>(TIntrinsicRoutine::irAllocMem)},
            {c.Move, static_cast<int16_t>(TIntrinsicRoutine::irMove)},
            {c.GetMemory, static_cast<int16_t>(TIntrinsicRoutine::irGetMemory)},
        };
        EXPECT_EQ(slots, expected);
        // The roots come once each, TObject first.
        int roots = 0;
        for (const TPredefEntry& e : t.Entries)
            if (e.Kind == PEK::pkRoot) {
                EXPECT_EQ(e.Name, roots == 0 ? "TObject" : "IInterface");
                EXPECT_EQ(e.TypeKind,
                          roots == 0 ? TPascalKindOfType::ktClass : TPascalKindOfType::ktInterface);
                ++roots;
            }
        EXPECT_EQ(roots, 2);
    }
}

TEST(PredefinedTable, FilledSlotsPerRoutineList) {
    const std::pair<const char*, int> cases[] = {
        {"routines/desktop_d2007_d11", 62}, {"routines/dotnet_d2007", 51}, {"routines/mobile_dxe2_d11", 62},
        {"routines/win32_d12", 120},        {"routines/others_d12", 90},
    };
    for (const auto& [name, filled] : cases) {
        SCOPED_TRACE(name);
        const TPredefTable& t = *FindPredefTable(name);
        std::vector<bool> seen(kTIntrinsicRoutineCount);
        int n = 0;
        for (const TPredefEntry& e : t.Entries) {
            if (e.Slot == kNoSlot) continue;
            EXPECT_FALSE(seen[static_cast<std::size_t>(e.Slot)]) << "slot filled twice: " << e.Name;
            seen[static_cast<std::size_t>(e.Slot)] = true;
            ++n;
        }
        EXPECT_EQ(n, filled);
        // The System slots are never filled by a routine list.
        EXPECT_FALSE(seen[static_cast<std::size_t>(TIntrinsicRoutine::irAllocMem)]);
        EXPECT_FALSE(seen[static_cast<std::size_t>(TIntrinsicRoutine::irGetMemory)]);
        EXPECT_FALSE(seen[static_cast<std::size_t>(TIntrinsicRoutine::irMove)]);
    }
}

TEST(PredefinedTable, ColumnsOfOneLineOfEachKind) {
    const std::string text =
        "# a comment\n"
        "\n"
        "type TRec ktRecord pre 0 -\n"
        "type TRec ktRecord pre 1 -\n"
        "type TInner ktRecord pre 0 TRec\n"
        "const C ktUnknown intr TRec \"a \\\"b\\\" \\\\c\"\n"
        "const D ktInt32 intr - -\n"
        "var V TRec deprecated,platform pre\n"
        "field F - TRec private -\n"
        "member ikRecordFunc M TRec (const:TRec;uvar:-;Integer=;out:string) puborpub class "
        "overload TRec\r\n"
        "func Fn () - - intr Addr\n"
        "proc P (-;uconst:-=) overload intr AssignFile_2\n"
        "root TObject ktClass\n"
        "type PRec ktPointer pre 0 - TRec\n"
        "type PPtr ktPointer pre 0 - -\n";
    const TPredefTable t = ParsePredefTable(text, "test");
    ASSERT_EQ(t.Entries.size(), 13u);
    // A pointer type names its target as a type name; no other entry has one.
    EXPECT_EQ(t.TypeNames[t.Entries[11].Target].Text, "TRec");
    EXPECT_EQ(t.Entries[11].Type, 0);
    EXPECT_EQ(t.Entries[12].Target, 0);
    EXPECT_EQ(t.Entries[0].Target, 0);
    // Owners and outer types name the most recent type of that name.
    EXPECT_EQ(t.Entries[2].Outer, 1);
    EXPECT_EQ(t.Entries[1].GenericCount, 1);
    EXPECT_EQ(t.Entries[3].Owner, 1);
    EXPECT_TRUE(t.Entries[3].HasValue);
    EXPECT_EQ(t.Entries[3].Value, "a \"b\" \\c");
    EXPECT_FALSE(t.Entries[4].HasValue);
    EXPECT_EQ(t.Entries[4].Owner, -1);
    EXPECT_TRUE(t.Entries[4].Intrinsic);
    EXPECT_TRUE(t.Entries[5].Directives.Contains(TDirective::pdDeprecated));
    EXPECT_TRUE(t.Entries[5].Directives.Contains(TDirective::pdPlatform));
    EXPECT_EQ(t.Entries[5].Directives.Count(), 2u);
    EXPECT_EQ(t.Entries[6].Type, 0);
    EXPECT_EQ(t.Entries[6].Visibility, 29);
    const TPredefEntry& m = t.Entries[7];
    EXPECT_EQ(m.IdKind, TPascalIdKind::ikRecordFunc);
    EXPECT_TRUE(m.ClassMethod);
    EXPECT_EQ(m.Visibility, 36);
    EXPECT_EQ(t.TypeNames[m.Type].Text, "TRec");
    ASSERT_EQ(m.ParamCount, 4u);
    const TPredefParam* p = &t.Params[m.FirstParam];
    EXPECT_EQ(p[0].Kind, 47);
    EXPECT_EQ(t.TypeNames[p[0].Type].Text, "TRec");
    EXPECT_EQ(p[1].Kind, 50);
    EXPECT_EQ(p[1].Type, 0);
    EXPECT_EQ(p[2].Kind, 46);
    EXPECT_TRUE(p[2].HasDefault);
    EXPECT_EQ(p[3].Kind, 51);
    EXPECT_EQ(t.TypeNames[p[3].Type].Word, TPredefTypeWord::twString);
    EXPECT_EQ(t.Entries[8].Slot, static_cast<int16_t>(TIntrinsicRoutine::irAddr));
    EXPECT_EQ(t.Entries[8].ParamCount, 0u);
    EXPECT_EQ(t.Entries[9].Slot, static_cast<int16_t>(TIntrinsicRoutine::irAssignFile_2));
    EXPECT_EQ(t.Params[t.Entries[9].FirstParam + 1].Kind, 48);
    EXPECT_TRUE(t.Params[t.Entries[9].FirstParam + 1].HasDefault);
    // Each type name is listed once, with its lookup key.
    int recs = 0;
    for (const TPredefTypeName& n : t.TypeNames)
        if (n.Text == "TRec") {
            ++recs;
            EXPECT_EQ(n.Lower, "trec");
        }
    EXPECT_EQ(recs, 1);
}

// Columns are separated by blanks, tabs or runs of both, whether or not the text holds any tab (the
// first text holds none); a quoted value keeps its blanks and tabs.
TEST(PredefinedTable, BlanksAndTabsSeparateColumnsAlike) {
    const std::string blanks = "type TRec ktRecord pre 0 -\n"
                               "const C ktUnknown intr TRec \"a  b c\"\n"
                               "var V TRec deprecated pre\n"
                               "func Fn (const:TRec) Integer - intr Addr\n";
    const std::string tabs = "type\tTRec ktRecord\t \tpre 0\t-\n"
                             "  const C\tktUnknown intr  TRec\t\"a b\tc\"\n"
                             "\tvar V TRec\t\tdeprecated pre \n"
                             "func Fn\t(const:TRec)\tInteger - intr Addr\t\n";
    const TPredefTable a = ParsePredefTable(blanks, "blanks");
    const TPredefTable b = ParsePredefTable(tabs, "tabs");
    ASSERT_EQ(a.Entries.size(), 4u);
    ASSERT_EQ(b.Entries.size(), a.Entries.size());
    for (std::size_t i = 0; i < a.Entries.size(); ++i) {
        EXPECT_EQ(b.Entries[i].Kind, a.Entries[i].Kind) << i;
        EXPECT_EQ(b.Entries[i].Name, a.Entries[i].Name) << i;
        EXPECT_EQ(b.Entries[i].Owner, a.Entries[i].Owner) << i;
        EXPECT_EQ(b.TypeNames[b.Entries[i].Type].Text, a.TypeNames[a.Entries[i].Type].Text) << i;
        EXPECT_EQ(b.Entries[i].Slot, a.Entries[i].Slot) << i;
    }
    EXPECT_EQ(a.Entries[1].Value, "a  b c");
    EXPECT_EQ(b.Entries[1].Value, "a b\tc");
    EXPECT_EQ(a.Entries[2].Directives.Count(), 1u);
    EXPECT_EQ(b.Entries[2].Directives.Count(), 1u);
    EXPECT_EQ(a.Params[a.Entries[3].FirstParam].Kind, 47);
    EXPECT_EQ(b.Params[b.Entries[3].FirstParam].Kind, 47);
}

TEST(PredefinedTable, MalformedLinesAreRejectedWithTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"vars X Integer - pre", "unknown entry kind"},
        {"var X Integer - pre extra", "wrong number of columns"},
        {"var X Integer -", "wrong number of columns"},
        {"var X Integer - maybe", "flag must be"},
        {"const X ktNothing intr - -", "unknown kind of type"},
        {"const X ktUnknown intr - \"open", "unterminated value text"},
        {"const X ktUnknown intr - 12", "quoted or -"},
        {"const X ktUnknown intr - \"a\\x\"", "bad escape"},
        {"const X ktUnknown intr TMissing -", "owner is no type made earlier"},
        {"field F Integer - public -", "needs an owner"},
        {"type T ktRecord pre 0 -\nfield F Integer T hidden -", "unknown visibility"},
        {"type T ktRecord pre 999 -", "bad number"},
        {"var X Integer overloaded pre", "unknown directive"},
        {"var X Integer none pre", "unknown directive"},
        {"func F () - - intr Nowhere", "unknown intrinsic routine slot"},
        {"func F (byref:Integer) - - intr -", "unknown parameter mode"},
        {"func F (Integer;;Byte) - - intr -", "empty parameter"},
        {"func F (var:) - - intr -", "needs a type or -"},
        {"func F Integer - - intr -", "parameter list"},
        {"type T ktRecord pre 0 -\nmember ikGoFunc M T () public - - -", "unknown identifier kind"},
        {"type T ktRecord pre 0 -\nmember ikRecordFunc M T () public static - -", "class column"},
        {"type T ktRecord pre 0 -\nmember ikFunc M T () public - - -", "no member kind"},
        {"type T ktRecord pre 0 -\nmember ikDispInterfaceFunc M T () public - - -", "no member kind"},
        {"var X In(teger - pre", "bad character in type name"},
        {"type P ktPointer pre 0 -", "needs its target"},
        {"type C ktClassRef pre 0 -", "needs its target"},
        {"type R ktRecord pre 0 - Integer", "only a pointer or class reference type has a target"},
        {"type P ktPointer pre 0 - Integer extra", "wrong number of columns"},
    };
    for (const auto& [text, what] : cases) {
        SCOPED_TRACE(text);
        try {
            ParsePredefTable(text, "bad");
            ADD_FAILURE() << "accepted";
        } catch (const ERuxError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("Predefined table bad, line "), std::string::npos) << msg;
            EXPECT_NE(msg.find(what), std::string::npos) << msg;
        }
    }
    // The line number counts every line, comments and blank lines included.
    try {
        ParsePredefTable("# one\n\nvar X Integer - pre\nvar Y", "bad");
        ADD_FAILURE();
    } catch (const ERuxError& e) {
        EXPECT_NE(std::string(e.what()).find("line 4"), std::string::npos) << e.what();
    }
}

TEST(PredefinedTable, TypeWordsIgnoreAsciiCase) {
    EXPECT_EQ(PredefTypeWordOf("string"), TPredefTypeWord::twString);
    EXPECT_EQ(PredefTypeWordOf("String"), TPredefTypeWord::twString);
    EXPECT_EQ(PredefTypeWordOf("FILE"), TPredefTypeWord::twFile);
    EXPECT_EQ(PredefTypeWordOf("Array"), TPredefTypeWord::twArray);
    EXPECT_EQ(PredefTypeWordOf("set"), TPredefTypeWord::twSet);
    EXPECT_EQ(PredefTypeWordOf("Pointer"), TPredefTypeWord::twPointer);
    EXPECT_EQ(PredefTypeWordOf("object"), TPredefTypeWord::twObject);
    EXPECT_EQ(PredefTypeWordOf("strings"), TPredefTypeWord::twLookup);
    EXPECT_EQ(PredefTypeWordOf("PPointer"), TPredefTypeWord::twLookup);
    EXPECT_EQ(PredefTypeWordOf("Text"), TPredefTypeWord::twLookup);
    EXPECT_EQ(PredefTypeWordOf(""), TPredefTypeWord::twLookup);
}

TEST(PredefinedTable, IntrinsicRoutineNamesRoundTrip) {
    for (int i = 0; i < kTIntrinsicRoutineCount; ++i) {
        const auto r = static_cast<TIntrinsicRoutine>(i);
        TIntrinsicRoutine back{};
        ASSERT_TRUE(FindIntrinsicRoutine(IntrinsicRoutineName(r), back)) << i;
        EXPECT_EQ(back, r);
    }
    TIntrinsicRoutine r{};
    EXPECT_FALSE(FindIntrinsicRoutine("assignfile_1", r));
    EXPECT_FALSE(FindIntrinsicRoutine("", r));
}

} // namespace
} // namespace rux

namespace rux {
namespace {

struct TParamStats {
    int Entries = 0, Overloaded = 0, Slots = 0, WithDefault = 0, Params = 0, Untyped = 0, NoParams = 0;
    std::map<int, int> Kinds; // TElementFlags ordinal -> count
};

TParamStats StatsOf(const TPredefTable& t, std::initializer_list<TPredefEntryKind> kinds) {
    TParamStats s;
    for (const TPredefEntry& e : t.Entries) {
        bool in = false;
        for (TPredefEntryKind k : kinds)
            in = in || e.Kind == k;
        if (!in) continue;
        ++s.Entries;
        if (e.Directives.Contains(TDirective::pdOverload)) ++s.Overloaded;
        if (e.Slot != kNoSlot) ++s.Slots;
        if (e.ParamCount == 0) ++s.NoParams;
        bool dflt = false;
        for (uint32_t i = 0; i < e.ParamCount; ++i) {
            const TPredefParam& p = t.Params[e.FirstParam + i];
            ++s.Params;
            ++s.Kinds[p.Kind];
            if (p.Type == 0) ++s.Untyped;
            dflt = dflt || p.HasDefault;
        }
        if (dflt) ++s.WithDefault;
    }
    return s;
}

// The statistics that the descriptions of the lists give, as a check of the converted data.
TEST(PredefinedTableData, RoutineListStatistics) {
    const TPredefTable& desktop = *FindPredefTable("routines/desktop_d2007_d11");
    const TParamStats f = StatsOf(desktop, {PEK::pkFunc});
    EXPECT_EQ(f.Entries, 39);
    EXPECT_EQ(f.Overloaded, 8);
    EXPECT_EQ(f.Slots, 17);
    EXPECT_EQ(f.WithDefault, 5);
    EXPECT_EQ(f.Params, 39);
    EXPECT_EQ(f.Untyped, 15);
    EXPECT_EQ(f.NoParams, 5);
    EXPECT_EQ(f.Kinds, (std::map<int, int>{{46, 30}, {48, 1}, {49, 7}, {50, 1}}));
    const TParamStats p = StatsOf(desktop, {PEK::pkProc});
    EXPECT_EQ(p.Entries, 55);
    EXPECT_EQ(p.Overloaded, 20);
    EXPECT_EQ(p.Slots, 45);
    EXPECT_EQ(p.WithDefault, 12);
    EXPECT_EQ(p.Params, 100);
    // The step of Inc and Dec is an integer of any size: untyped.
    EXPECT_EQ(p.Untyped, 36);
    EXPECT_EQ(p.Kinds, (std::map<int, int>{{46, 43}, {47, 4}, {49, 29}, {50, 24}}));
    // Delphi 12 Win32: 88 functions and 61 procedures filling 120 slots.
    const TPredefTable& d12 = *FindPredefTable("routines/win32_d12");
    EXPECT_EQ(StatsOf(d12, {PEK::pkFunc, PEK::pkProc}).Slots, 120);
}

TEST(PredefinedTableData, SystemTableStatisticsOfDelphi11Win32) {
    const TPredefTable& t = *FindPredefTable("system/d11_win32");
    const TParamStats s = StatsOf(t, {PEK::pkFunc, PEK::pkProc, PEK::pkMember});
    EXPECT_EQ(s.Params, 628);
    EXPECT_EQ(s.Kinds,
              (std::map<int, int>{{46, 378}, {47, 195}, {48, 4}, {49, 39}, {50, 6}, {51, 1}, {52, 5}}));
    EXPECT_EQ(s.NoParams, 101);
    int defaults = 0, withValue = 0, owned = 0, classMethods = 0;
    std::map<TDirective, int> directives;
    for (const TPredefEntry& e : t.Entries) {
        for (uint32_t i = 0; i < e.ParamCount; ++i)
            if (t.Params[e.FirstParam + i].HasDefault) ++defaults;
        if (e.Kind == PEK::pkConst) {
            withValue += e.HasValue;
            owned += e.Owner >= 0;
            EXPECT_TRUE(e.Intrinsic) << e.Name;
        } else if (e.Kind != PEK::pkRoot && e.Kind != PEK::pkField && e.Kind != PEK::pkMember) {
            EXPECT_FALSE(e.Intrinsic) << e.Name;
        }
        if (e.Kind == PEK::pkMember && e.ClassMethod) ++classMethods;
        for (int d = 0; d < kTDirectiveCount; ++d)
            if (e.Directives.Contains(static_cast<TDirective>(d))) ++directives[static_cast<TDirective>(d)];
    }
    EXPECT_EQ(defaults, 26);
    EXPECT_EQ(withValue, 123);
    EXPECT_EQ(owned, 86);
    EXPECT_EQ(classMethods, 107);
    EXPECT_EQ(directives[TDirective::pdOverload], 163);
    EXPECT_EQ(directives[TDirective::pdPlatform], 23);
    EXPECT_EQ(directives[TDirective::pdStdcall], 21);
    EXPECT_EQ(directives[TDirective::pdDeprecated], 19);
    EXPECT_EQ(directives[TDirective::pdVirtual], 12);
    EXPECT_EQ(directives[TDirective::pdCdecl], 9);
    EXPECT_EQ(directives[TDirective::pdOverride], 3);
    EXPECT_EQ(directives[TDirective::pdAbsolute], 1);
    EXPECT_EQ(directives.size(), 8u);
}

} // namespace
} // namespace rux

// Every target whose dispatch names a System table carries it, with the entry counts by kind that the
// table's description gives for that target; a name that the engine cannot find, or a table short of an
// entry, fails here rather than in a run that quietly goes on without a unit System.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "engine/predefined/predefined_dispatch.h"
#include "engine/predefined/predefined_table.h"
#include "engine/predefined/predefined_table_runner.h"
#include "foundation/compiler_version.h"
#include "foundation/exceptions.h"

namespace rux {
namespace {

using CV = TCompilerVersion;

// One row of expected counts. Counts is indexed by the numeric value of the entry kind, in the
// order given beside it, so the position of a number decides what it is compared with. The eight
// numbers add up to the length of the table: for D102Android 74 + 245 + 236 + 2 + 260 + 219 + 132
// + 78 = 1246. A row with too few numbers still compiles, and its last kinds are then expected to
// be 0.
struct TTargetCounts {
    CV Target;
    int Counts[kTPredefEntryKindCount]; // var, const, type, root, field, member, func, proc
};

// By target, in the order of the enumeration.
constexpr TTargetCounts kCounts[] = {
    {CV::D2007Win, {62, 136, 143, 2, 192, 42, 69, 50}},
    {CV::D2007NET, {56, 136, 144, 2, 191, 42, 62, 46}},
    {CV::D2009Win, {69, 147, 172, 2, 210, 82, 96, 60}},
    {CV::D2010Win, {73, 160, 193, 2, 238, 82, 105, 65}},
    {CV::DXEWin, {72, 164, 206, 2, 250, 91, 110, 67}},
    {CV::DXE2Win32, {77, 177, 223, 2, 265, 111, 125, 72}},
    {CV::DXE2Win64, {78, 179, 227, 2, 264, 113, 124, 71}},
    {CV::DXE2OSX, {73, 178, 214, 2, 250, 111, 129, 73}},
    {CV::DXE3Win32, {78, 188, 236, 2, 266, 203, 125, 72}},
    {CV::DXE3Win64, {79, 190, 241, 2, 265, 205, 124, 71}},
    {CV::DXE3OSX, {74, 189, 227, 2, 251, 203, 129, 73}},
    {CV::DXE4Win32, {78, 199, 234, 2, 266, 206, 131, 76}},
    {CV::DXE4Win64, {79, 201, 239, 2, 265, 208, 130, 75}},
    {CV::DXE4OSX, {74, 200, 225, 2, 251, 206, 135, 77}},
    {CV::DXE4iOSDev, {68, 211, 219, 2, 248, 207, 129, 67}},
    {CV::DXE4iOSSim, {74, 204, 218, 2, 251, 207, 135, 77}},
    {CV::DXE5Win32, {78, 199, 234, 2, 267, 207, 131, 77}},
    {CV::DXE5Win64, {79, 201, 239, 2, 266, 212, 130, 76}},
    {CV::DXE5OSX, {74, 200, 225, 2, 252, 207, 135, 77}},
    {CV::DXE5iOSDev, {69, 212, 220, 2, 249, 211, 129, 67}},
    {CV::DXE5iOSSim, {74, 204, 218, 2, 252, 208, 135, 77}},
    {CV::DXE5Android, {73, 210, 220, 2, 259, 211, 130, 68}},
    {CV::DXE6Win32, {78, 199, 234, 2, 267, 207, 131, 77}},
    {CV::DXE6Win64, {79, 201, 238, 2, 266, 210, 130, 76}},
    {CV::DXE6OSX, {74, 200, 225, 2, 252, 207, 135, 77}},
    {CV::DXE6iOSDev, {70, 213, 221, 2, 241, 211, 129, 67}},
    {CV::DXE6iOSSim, {74, 204, 218, 2, 248, 208, 135, 77}},
    {CV::DXE6Android, {75, 211, 221, 2, 251, 211, 130, 68}},
    {CV::DXE7Win32, {78, 222, 236, 2, 269, 212, 131, 81}},
    {CV::DXE7Win64, {79, 224, 240, 2, 268, 215, 130, 80}},
    {CV::DXE7OSX, {74, 224, 227, 2, 254, 212, 135, 81}},
    {CV::DXE7iOSDev, {69, 236, 223, 2, 243, 214, 129, 71}},
    {CV::DXE7iOSSim, {74, 227, 220, 2, 250, 211, 135, 81}},
    {CV::DXE7Android, {73, 234, 223, 2, 253, 214, 130, 71}},
    {CV::DXE8Win32, {78, 232, 243, 2, 272, 217, 131, 81}},
    {CV::DXE8Win64, {79, 234, 247, 2, 271, 220, 130, 80}},
    {CV::DXE8OSX, {73, 234, 234, 2, 257, 217, 135, 81}},
    {CV::DXE8iOSDev, {68, 247, 230, 2, 246, 219, 129, 71}},
    {CV::DXE8iOSDev64, {68, 247, 230, 2, 246, 219, 129, 71}},
    {CV::DXE8iOSSim, {73, 237, 227, 2, 253, 216, 135, 81}},
    {CV::DXE8Android, {72, 244, 230, 2, 256, 219, 130, 71}},
    {CV::D10Win32, {79, 232, 244, 2, 273, 218, 131, 81}},
    {CV::D10Win64, {79, 234, 248, 2, 272, 221, 130, 80}},
    {CV::D10OSX, {73, 234, 235, 2, 258, 218, 135, 81}},
    {CV::D10iOSDev, {68, 247, 231, 2, 247, 220, 129, 71}},
    {CV::D10iOSDev64, {68, 247, 231, 2, 247, 220, 129, 71}},
    {CV::D10iOSSim, {73, 237, 228, 2, 254, 217, 135, 81}},
    {CV::D10Android, {74, 244, 231, 2, 257, 220, 130, 71}},
    {CV::D101Win32, {79, 235, 246, 2, 273, 217, 131, 85}},
    {CV::D101Win64, {79, 237, 250, 2, 272, 220, 130, 84}},
    {CV::D101OSX, {76, 235, 239, 2, 263, 219, 136, 86}},
    {CV::D101iOSDev, {70, 248, 239, 2, 255, 221, 130, 76}},
    {CV::D101iOSDev64, {70, 248, 239, 2, 255, 221, 130, 76}},
    {CV::D101iOSSim, {75, 238, 236, 2, 262, 218, 136, 86}},
    {CV::D101Android, {73, 244, 237, 2, 260, 219, 130, 75}},
    {CV::D102Win32, {80, 236, 246, 2, 277, 217, 134, 87}},
    {CV::D102Win64, {80, 238, 250, 2, 276, 220, 133, 86}},
    {CV::D102OSX, {77, 236, 239, 2, 267, 219, 139, 88}},
    {CV::D102iOSDev, {71, 249, 238, 2, 255, 221, 132, 78}},
    {CV::D102iOSDev64, {71, 249, 238, 2, 255, 221, 132, 78}},
    {CV::D102iOSSim, {76, 239, 236, 2, 266, 218, 139, 88}},
    {CV::D102Android, {74, 245, 236, 2, 260, 219, 132, 78}},
    {CV::D102Linux64, {77, 250, 238, 2, 267, 219, 133, 77}},
    {CV::D103Win32, {83, 237, 251, 2, 277, 217, 135, 91}},
    {CV::D103Win64, {83, 239, 255, 2, 276, 220, 134, 90}},
    {CV::D103OSX, {80, 237, 245, 2, 267, 219, 140, 91}},
    {CV::D103iOSDev, {74, 250, 244, 2, 255, 221, 133, 81}},
    {CV::D103iOSDev64, {74, 249, 244, 2, 255, 221, 133, 81}},
    {CV::D103iOSSim, {79, 240, 242, 2, 266, 218, 140, 91}},
    {CV::D103Android, {77, 246, 241, 2, 260, 219, 135, 81}},
    {CV::D103Android64, {77, 247, 241, 2, 266, 219, 133, 81}},
    {CV::D103Linux64, {81, 248, 246, 2, 268, 220, 134, 80}},
    {CV::D103OSX64, {80, 254, 244, 2, 264, 221, 133, 80}},
    {CV::D104Win32, {83, 238, 251, 2, 277, 218, 135, 91}},
    {CV::D104Win64, {83, 240, 255, 2, 276, 221, 134, 90}},
    {CV::D104iOSDev64, {74, 250, 244, 2, 255, 222, 133, 81}},
    {CV::D104iOSSim, {79, 241, 242, 2, 266, 219, 140, 91}},
    {CV::D104Android, {77, 248, 241, 2, 260, 220, 135, 81}},
    {CV::D104Android64, {77, 248, 241, 2, 266, 220, 133, 81}},
    {CV::D104Linux64, {81, 249, 246, 2, 268, 221, 134, 80}},
    {CV::D104OSX64, {80, 255, 244, 2, 264, 222, 133, 80}},
    {CV::D11Win32, {85, 241, 253, 2, 277, 218, 140, 91}},
    {CV::D11Win64, {85, 243, 257, 2, 276, 221, 141, 90}},
    {CV::D11iOSDev64, {75, 253, 246, 2, 255, 222, 138, 81}},
    {CV::D11iOSSim64, {80, 244, 244, 2, 266, 219, 145, 91}},
    {CV::D11Android, {79, 251, 243, 2, 260, 220, 140, 82}},
    {CV::D11Android64, {80, 251, 247, 2, 262, 220, 138, 82}},
    {CV::D11Linux64, {82, 252, 248, 2, 268, 221, 139, 81}},
    {CV::D11OSX64, {80, 258, 246, 2, 264, 222, 138, 80}},
    {CV::D11OSXARM64, {76, 250, 249, 2, 257, 223, 138, 81}},
    {CV::D12Win32, {86, 238, 257, 2, 278, 218, 142, 91}},
    {CV::D12Win64, {86, 240, 259, 2, 276, 221, 143, 90}},
    {CV::D12iOSDev64, {75, 250, 248, 2, 255, 222, 140, 81}},
    {CV::D12iOSSim64, {81, 241, 246, 2, 266, 219, 147, 91}},
    {CV::D12Android, {79, 248, 245, 2, 260, 220, 142, 82}},
    {CV::D12Android64, {80, 248, 249, 2, 262, 220, 140, 82}},
    {CV::D12Linux64, {83, 249, 250, 2, 268, 221, 141, 81}},
    {CV::D12OSX64, {81, 255, 248, 2, 264, 222, 140, 80}},
    {CV::D12OSXARM64, {76, 247, 251, 2, 257, 223, 140, 81}},
};

// Walks the enumeration and kCounts side by side with a single cursor, so the rows must follow the
// enumeration and name each target once. A row out of place holds the cursor where it is, and the
// targets after it then fail as not described, although their own rows may be right.
TEST(SystemTableCounts, EveryTargetThatNamesATableCarriesItWithTheCountsOfItsDescription) {
    // Used in failure messages only. The words stand in the order of the kinds and the array takes
    // its length from them, so a new kind needs its word here at the same position, or kWords[k]
    // would read past the end.
    static const char* const kWords[] = {"var", "const", "type", "root", "field", "member", "func", "proc"};
    // Index of the next row not yet matched; it moves on only when a target has both a name and
    // its row.
    std::size_t row = 0;
    // Holds views, not copies, so the text behind the names has to outlive the loop. Being a set,
    // it counts a name shared by two targets once, which the size check after the loop relies on.
    std::set<std::string_view> names;
    for (int v = 0; v < kTCompilerVersionCount; ++v) {
        const auto target = static_cast<CV>(v);
        // Adds the target to every failure of this pass; the message of the next check needs it,
        // since the table name it prints may be empty.
        SCOPED_TRACE(CompilerDisplayName(target));
        const std::string_view name = SystemUnitTableName(target);
        // The bound is tested first: once the last row is used up, row equals the size of kCounts,
        // and any later target must not read kCounts[row].
        const bool described = row < std::size(kCounts) && kCounts[row].Target == target;
        // Compares two booleans, so it fails both for a name without a row and for a row without a
        // name. A target with neither passes.
        EXPECT_EQ(!name.empty(), described) << name;
        // EXPECT_EQ does not leave the loop, so a mismatch has to be skipped here. The cursor then
        // stays put, and a row whose target has no name is also caught by the check of row below.
        if (name.empty() || !described) continue;
        const TTargetCounts& expected = kCounts[row++];
        names.insert(name);
        const TPredefTable* table = FindPredefTable(name);
        // ASSERT_NE ends the whole test, which keeps the null pointer from being read below; later
        // targets and the totals go unchecked in that run.
        ASSERT_NE(table, nullptr) << name << " is not embedded";
        for (int k = 0; k < kTPredefEntryKindCount; ++k)
            EXPECT_EQ(table->Counts[k], expected.Counts[k]) << name << ": " << kWords[k];
    }
    // Rows left unmatched show up here, such as a second row for the same target.
    EXPECT_EQ(row, std::size(kCounts));
    // One table per target, and no embedded System table that no target names.
    EXPECT_EQ(names.size(), std::size(kCounts));
    std::size_t embedded = 0;
    for (std::string_view n : EmbeddedPredefTableNames())
        embedded += n.starts_with("system/");
    // Every name in the set was found by FindPredefTable, so a larger number here means an
    // embedded table that no target uses.
    EXPECT_EQ(embedded, names.size());
}

// A build whose dispatch names a table that the engine does not carry stops with an internal error that
// names the table, before it makes anything of it.
TEST(SystemTableCounts, ATableThatIsNotEmbeddedIsAnInternalError) {
    try {
        RunPredefTableNamed("system/d102_none");
        // Reached only if the call returns normally. FAIL records the failure and returns from the
        // test; it does not pass through the handler below.
        FAIL() << "no error";
    } catch (const EInternalError& e) {
        // Looks for the name anywhere in the message, so the wording around it may change freely.
        EXPECT_NE(std::string(e.what()).find("system/d102_none"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace rux

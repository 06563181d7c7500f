// The host's options commands end to end, in a data folder of the test's own: the options file's place,
// showing and changing options and checks, what is refused, and what a run takes from the file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_run.h"

namespace rux {
namespace {

using testing::Quoted;
using testing::ReadAll;
using testing::TRun;
using testing::TTempFolder;

// The host with the data folder and the working folder of one test.
class HostOptions : public ::testing::Test {
protected:
    TRun Rux(const std::string& Args) {
        return testing::RunHost(RUX_HOST_PROGRAM, Work.Str(), Args, Data.Str());
    }
    std::string File() const { return Data.Str() + "/Torvane/Ruleguard/Rux12.ini"; }

    TTempFolder Data;
    TTempFolder Work;
};

TEST_F(HostOptions, ThePlaceOfTheFileAndAFirstLookChangesNothing) {
    EXPECT_EQ(Rux("options path").Out, File() + "\n");
    EXPECT_EQ(Rux("--ide 10.4 options path").Out, Data.Str() + "/Torvane/Ruleguard/Rux10.4.ini\n");
    EXPECT_EQ(Rux("--ide XE8 options path").Out, Data.Str() + "/Torvane/Ruleguard/RuxXE8.ini\n");
    EXPECT_EQ(Rux("--options ci.ini options path").Out, "ci.ini\n");

    const TRun show = Rux("options show");
    EXPECT_EQ(show.Exit, 0) << show.Err;
    EXPECT_TRUE(show.Out.starts_with("# " + File() +
                                     " (no file: the factory settings)\n[General]\n"
                                     "InformNewVersions = 1  (default)\n"))
        << show.Out;
    EXPECT_NE(show.Out.find("\nSubprogramDisplay = \"subprogram\"  (default)\n"), std::string::npos);
    EXPECT_NE(show.Out.find("\nWarningsReportSections = 9222799122577225047  (default)\n"),
              std::string::npos);
    EXPECT_NE(show.Out.find("\nAlertUnderline = 0  (default)\n"), std::string::npos);
    EXPECT_EQ(Rux("options get SuppressedLineMarker").Out, "DGXOFF\n");
    EXPECT_EQ(Rux("checks list").Exit, 0);
    EXPECT_EQ(Rux("--list-checks").Exit, 0);
    EXPECT_FALSE(std::filesystem::exists(Data.Path() / "Torvane")); // reading never writes or creates
}

TEST_F(HostOptions, SetGetAndDefaults) {
    TRun run = Rux("options set SubprogramDisplay ' routine '");
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out + run.Err, "");
    const std::string text = ReadAll(File());
    EXPECT_NE(text.find("\r\nRUXVersion=9.12.10\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nSubprogramDisplay= routine \r\n"), std::string::npos);
    EXPECT_EQ(Rux("options get subprogramdisplay").Out, " routine \n");
    EXPECT_EQ(Rux("options get RUXVersion").Out, "9.12.10\n");
    EXPECT_NE(Rux("options show").Out.find("\nSubprogramDisplay = \" routine \"  (file)\n"),
              std::string::npos);
    EXPECT_EQ(Rux("options set RunningMode rmDLL").Exit, 0);
    EXPECT_EQ(Rux("options get RunningMode").Out, "0\n");

    // Keys of its own and comments that the user put into the file stay through every change.
    std::ofstream(File(), std::ios::app) << "; mine\r\n[Mine]\r\nKey=1\r\n";
    EXPECT_EQ(Rux("options defaults").Exit, 0);
    EXPECT_EQ(Rux("options get SubprogramDisplay").Out, "subprogram\n");
    EXPECT_EQ(Rux("options get RunningMode").Out, "4\n");
    EXPECT_NE(ReadAll(File()).find("\r\n; mine\r\n"), std::string::npos);
    EXPECT_NE(ReadAll(File()).find("\r\n[Mine]\r\nKey=1\r\n"), std::string::npos);
}

// A bad value is refused with the reason, and nothing is written.
TEST_F(HostOptions, BadValuesAreRefused) {
    EXPECT_EQ(Rux("options set ShowToolbar 0").Exit, 0);
    const std::string before = ReadAll(File());
    const struct {
        std::string Args, Err;
    } cases[] = {
        {"options set RunningMode 9",
         "rux: cannot set RunningMode: \"9\" is not a running mode (0 to 4); nothing was written\n"},
        {"options set ConventionReportSections ''",
         "rux: cannot set ConventionReportSections: \"\" is not a 64-bit integer; nothing was written\n"},
        {"options set PrefixCONV24 " + Quoted("a\nSuppressedLines=1"),
         "rux: cannot set PrefixCONV24: a value must be a single line: it holds a line break; nothing was "
         "written\n"},
        {"options set ExcludedDirs " + std::string(4097, 'd'),
         "rux: cannot set ExcludedDirs: the engine takes at most 4096 characters of ExcludedDirs, and this "
         "value "
         "has 4097; nothing was written\n"},
        {"options set ShowToolbar 2",
         "rux: cannot set ShowToolbar: \"2\" is not a Boolean (1 or 0); nothing was written\n"},
        {"options set AlertBold -5",
         "rux: cannot set AlertBold: \"-5\" is not a Boolean (1 or 0); nothing was written\n"},
        {"options set NoSuchKey 1", "rux: unknown option NoSuchKey (rux options show lists them)\n"},
        {"options set RUXVersion 1.0", "rux: RUXVersion is written by rux itself\n"},
        {"checks enable CONV1 WARN99", "rux: unknown check WARN99; nothing was written\n"},
    };
    for (const auto& c : cases) {
        const TRun run = Rux(c.Args);
        EXPECT_EQ(run.Exit, 2) << c.Args;
        EXPECT_EQ(run.Err, c.Err) << c.Args;
        EXPECT_EQ(ReadAll(File()), before) << c.Args;
    }
}

TEST_F(HostOptions, ChecksCommands) {
    EXPECT_EQ(Rux("checks disable CONV WARN1,REDU2").Exit, 0);
    const std::string list = Rux("checks list").Out;
    EXPECT_NE(list.find("Alerts: Reported Alerts (78 of 88 selected)\n  [x] STWA1   Property access in"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("\n  [ ] WARN1   Interfaced identifiers"), std::string::npos);
    EXPECT_NE(list.find("\nConventions: Reported Conventions (0 of 31 selected)\n"), std::string::npos);
    EXPECT_NE(list.find("\nReductions: Reported Reductions (19 of 24 selected)\n"), std::string::npos);
    EXPECT_NE(
        list.find("\n  [x] REDU23  Typecasts that possibly can be omitted (not reported by the engine)\n"),
        std::string::npos);
    EXPECT_EQ(Rux("options get ConventionReportSections").Out, "0\n");

    // --checks and --list-checks show a run's selection without writing it.
    const TRun only = Rux("--checks none,WARN37 --list-checks");
    EXPECT_EQ(only.Exit, 0);
    std::size_t marks = 0;
    for (std::size_t at = only.Out.find("[x]"); at != std::string::npos; at = only.Out.find("[x]", at + 1))
        ++marks;
    EXPECT_EQ(marks, 1u);
    EXPECT_NE(only.Out.find("  [x] WARN37  Empty subprogram parameter list\n"), std::string::npos);
    EXPECT_EQ(Rux("options get ConventionReportSections").Out, "0\n");

    EXPECT_EQ(Rux("checks enable CONV24 all").Exit, 0);
    EXPECT_NE(Rux("checks list").Out.find("Reported Conventions (31 of 31 selected)"), std::string::npos);
    EXPECT_EQ(Rux("options set ConventionsEnabled 0").Exit, 0);
    EXPECT_NE(
        Rux("checks list").Out.find("\nConventions (disabled): Reported Conventions (31 of 31 selected)\n"),
        std::string::npos);
    EXPECT_EQ(Rux("checks defaults").Exit, 0);
    EXPECT_EQ(Rux("options get ConventionReportSections").Out, "2021654527\n");
    EXPECT_EQ(Rux("options get ConventionsEnabled").Out, "0\n"); // the switch is an option of its own
    const TRun bad = Rux("--checks WARN99 --list-checks");
    EXPECT_EQ(bad.Exit, 2);
    EXPECT_TRUE(bad.Err.starts_with("rux: unknown check WARN99\n")) << bad.Err;
}

// A file named with --options, as CI keeps one: it is made with RUXVersion, so that it is never taken
// for an old file and migrated; a run with a file that does not exist stops.
TEST_F(HostOptions, AFileForCi) {
    EXPECT_EQ(Rux("--options ci.ini checks disable all").Exit, 0);
    EXPECT_EQ(Rux("--options ci.ini checks enable STWA1").Exit, 0);
    const std::string text = ReadAll(Work.Path() / "ci.ini");
    EXPECT_NE(text.find("\r\nRUXVersion=9.12.10\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nStrongWarningsReportSections=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nWarningsReportSections=0\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(File()));

    Work.Write("P.dpr", "program P;\nbegin\n  Writeln;\nend.\n");
    EXPECT_EQ(Rux("--options ci.ini P.dpr").Exit, 0);
    const TRun missing = Rux("--options nowhere.ini P.dpr");
    EXPECT_EQ(missing.Exit, 2);
    EXPECT_EQ(missing.Err, "rux: the options file nowhere.ini does not exist\n");
    EXPECT_EQ(Rux("--options nowhere/ci.ini options set ShowToolbar 0").Exit, 2); // its folder must exist
}

// What a run takes from the file reaches the engine: an IF expression that counts as true brings in a
// unit. A value the run cannot use is reported once, and the file is left as it is.
TEST_F(HostOptions, ARunUsesTheFile) {
    Work.Write("P.dpr", "program P;\n{$IF MyFlag}\nuses Other;\n{$IFEND}\nbegin\n  Writeln;\nend.\n");
    Work.Write("Other.pas", "unit Other;\ninterface\nimplementation\nend.\n");
    const std::string parsed = "Parsing unit interface:  Other\n";
    EXPECT_EQ(Rux("--raw P.dpr").Out.find(parsed), std::string::npos);
    EXPECT_EQ(Rux("options set IFExpressions MyFlag").Exit, 0);
    EXPECT_NE(Rux("--raw P.dpr").Out.find(parsed), std::string::npos);

    std::string text = ReadAll(File());
    const std::string set = "WarningsReportSections=9222799122577225047";
    text.replace(text.find(set), set.size(), "WarningsReportSections=lots");
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
    const std::string before = ReadAll(File());
    const TRun run = Rux("P.dpr");
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Err,
              "rux: " + File() +
                  ": [Reports] WarningsReportSections: \"lots\" is not a 64-bit integer; the default is "
                  "used\n");
    EXPECT_EQ(ReadAll(File()), before);

    // A file that cannot be read at all leaves the factory settings for a run, and refuses a change.
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << "\xEF\xBB\xBF[General]\n\xFF\n";
    const TRun broken = Rux("P.dpr");
    EXPECT_EQ(broken.Exit, 0);
    EXPECT_TRUE(broken.Err.starts_with("rux: cannot read the options file " + File())) << broken.Err;
    EXPECT_TRUE(broken.Err.ends_with("; the factory settings are used\n")) << broken.Err;
    EXPECT_EQ(Rux("options set ShowToolbar 0").Exit, 2);
    EXPECT_EQ(ReadAll(File()), "\xEF\xBB\xBF[General]\n\xFF\n");
}

// The selection of the file and of --checks decides which findings of the sample the engine reports.
TEST_F(HostOptions, TheSelectionReachesTheEngine) {
    const std::string demo = Quoted(std::string(RUX_SAMPLES_DIR) + "/Demo/Demo.dproj");
    const auto has = [](const TRun& Run, const std::string& Code) {
        return Run.Out.find("] " + Code + ": ") != std::string::npos;
    };
    TRun run = Rux(demo);
    EXPECT_EQ(run.Exit, 1);
    ASSERT_TRUE(has(run, "REDU1") && has(run, "CONV30")) << run.Out;

    // Nothing selected: the plug-in refuses to start.
    run = Rux("--checks none " + demo);
    EXPECT_EQ(run.Exit, 2) << run.Out;
    EXPECT_EQ(run.Err, "rux: Message: There are no active report items. Please check your options.\n");
    EXPECT_EQ(run.Out, "");
    run = Rux("--checks none,CONV " + demo);
    EXPECT_TRUE(has(run, "CONV30") && !has(run, "REDU1") && !has(run, "WARN2")) << run.Out;

    EXPECT_EQ(Rux("checks disable REDU").Exit, 0);
    run = Rux(demo);
    EXPECT_TRUE(has(run, "CONV30") && !has(run, "REDU1")) << run.Out;
    run = Rux("--checks REDU1 " + demo); // for this run only
    EXPECT_TRUE(has(run, "REDU1") && !has(run, "REDU24")) << run.Out;
    EXPECT_EQ(Rux("options get ReductionReportSections").Out, "0\n");
    EXPECT_EQ(Rux("options set ConventionsEnabled 0").Exit, 0);
    EXPECT_FALSE(has(Rux(demo), "CONV30"));
}

TEST_F(HostOptions, ExcludedFoldersLongerThanTheEngineTakesAreCutAtAnEntry) {
    Work.Write("P.dpr", "program P;\nbegin\n  Writeln;\nend.\n");
    std::string dirs;
    for (int i = 0; i < 400; ++i)
        dirs.append(i ? ";" : "").append("/x/folder").append(std::to_string(1000 + i));
    Work.Write("long.ini", "[General]\r\nRUXVersion=9.12.10\r\n[Reports]\r\nExcludedDirs=" + dirs + "\r\n");
    const TRun run = Rux("--options long.ini P.dpr");
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Err, "rux: ExcludedDirs holds 5599 characters, more than the engine's 4096: 108 of its 400 "
                       "entries are left out\n");
}

// The options file in a place where something else is, or that may not be written: every command says
// what it is, a change is refused and leaves it as it was, and nothing waits on a named pipe.
TEST_F(HostOptions, AnOptionsPathThatIsNoWritableFileIsNamedForWhatItIs) {
    Work.Write("P.dpr", "program P;\nbegin\n  Writeln;\nend.\n");
    std::filesystem::create_directory(Work.Path() / "folder.ini");
    ASSERT_EQ(::mkfifo((Work.Str() + "/pipe.ini").c_str(), 0600), 0);
    const struct {
        std::string File, Is;
    } places[] = {{"folder.ini", "a folder"}, {"pipe.ini", "a named pipe"}};
    for (const auto& p : places) {
        const std::string is = "rux: the options file " + p.File + " is " + p.Is + ", not a file";
        TRun run = Rux("--options " + p.File + " P.dpr");
        EXPECT_EQ(run.Exit, 2) << p.File;
        EXPECT_EQ(run.Err, is + "\n");
        run = Rux("--options " + p.File + " options set ShowToolbar 0");
        EXPECT_EQ(run.Exit, 2) << p.File;
        EXPECT_EQ(run.Err, is + "\n");
        run = Rux("--options " + p.File + " options get ShowToolbar");
        EXPECT_EQ(run.Exit, 0) << p.File;
        EXPECT_EQ(run.Out, "1\n");
        EXPECT_EQ(run.Err, is + "; the factory settings are used\n");
    }
    EXPECT_TRUE(std::filesystem::is_directory(Work.Path() / "folder.ini"));
    EXPECT_TRUE(std::filesystem::is_fifo(Work.Path() / "pipe.ini"));

    // A read-only file is read, but never replaced.
    EXPECT_EQ(Rux("--options ro.ini options set ShowToolbar 0").Exit, 0);
    const std::string before = ReadAll(Work.Path() / "ro.ini");
    ::chmod((Work.Str() + "/ro.ini").c_str(), 0444);
    EXPECT_EQ(Rux("--options ro.ini options get ShowToolbar").Out, "0\n");
    const TRun run = Rux("--options ro.ini options set ShowToolbar 1");
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Err, "rux: cannot write the options file ro.ini: Cannot write file \"ro.ini\": it is "
                       "read-only; it was left as it is\n");
    EXPECT_EQ(ReadAll(Work.Path() / "ro.ini"), before);
    EXPECT_EQ(std::filesystem::status(Work.Path() / "ro.ini").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read);
}

// Changes made at once by commands run in parallel all stay: each command reads the file, changes it
// and writes it back under a lock, so that none writes over what another has just written.
TEST_F(HostOptions, ChangesMadeInParallelAllStay) {
    const std::vector<std::string> texts{"SuppressedLineMarker", "IFExpressions", "PrefixCONV24",
                                         "PrefixCONV25",         "PrefixCONV26",  "PrefixCONV27",
                                         "NormalFontName",       "AlertFontName"};
    const std::vector<std::string> codes{"WARN37", "CONV24", "OPTI1", "REDU1"};
    for (int round = 0; round < 3; ++round) {
        // One subshell: every command runs with the test's folders, none with the user's own.
        std::string script = "cd " + Quoted(Work.Str()) + " && export XDG_DATA_HOME=" + Quoted(Data.Str()) +
                             " HOME=" + Quoted(Data.Str()) + " && (";
        const std::string value = "v" + std::to_string(round);
        for (const std::string& key : texts)
            script += Quoted(RUX_HOST_PROGRAM) + " options set " + key + " " + value + " & ";
        for (const std::string& code : codes)
            script += Quoted(RUX_HOST_PROGRAM) + (round % 2 ? " checks enable " : " checks disable ") + code +
                      " & ";
        script += "wait)";
        ASSERT_EQ(std::system(script.c_str()), 0);
        for (const std::string& key : texts)
            EXPECT_EQ(Rux("options get " + key).Out, value + "\n") << "round " << round << ": " << key;
        const std::string list = Rux("checks list").Out;
        for (const std::string& code : codes) {
            const std::size_t at = list.find("] " + code + " ");
            ASSERT_NE(at, std::string::npos) << code;
            EXPECT_EQ(list[at - 1], round % 2 ? 'x' : ' ') << "round " << round << ": " << code;
        }
    }
}

} // namespace
} // namespace rux

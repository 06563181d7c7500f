// The command-line host run as a user runs it, on the bundled sample project: its output is compared
// with the golden files in tests/fixtures/host (RUX_UPDATE_GOLDEN=1 rewrites them). The parse time
// varies from run to run and is masked.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/platform/temp_folder.h"
#include "host/host_run.h"

namespace rux {
namespace {

using testing::ReadAll;
using testing::RunHost;
using testing::TRun;
using testing::TTempFolder;

// "in <seconds> seconds" and " (<rate> lines/sec)" become "in <time> seconds".
std::string MaskTime(const std::string& Text) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t in = Text.find(" in ", pos);
        if (in == std::string::npos) break;
        std::size_t p = in + 4;
        while (p < Text.size() && (std::isdigit(static_cast<unsigned char>(Text[p])) || Text[p] == '.'))
            ++p;
        if (Text.compare(p, 8, " seconds") != 0) {
            out.append(Text, pos, in + 4 - pos);
            pos = in + 4;
            continue;
        }
        p += 8;
        out.append(Text, pos, in - pos);
        out += " in <time> seconds";
        if (Text.compare(p, 2, " (") == 0) {
            const std::size_t close = Text.find(" lines/sec)", p);
            if (close != std::string::npos) p = close + 11;
        }
        pos = p;
    }
    out.append(Text, pos);
    return out;
}

// The folder of the analysed project becomes "<dir>" in the lines that name files by their full path.
std::string MaskFolder(std::string Text, const std::string& Folder) {
    const std::string prefix = Folder + "/";
    for (std::size_t p; (p = Text.find(prefix)) != std::string::npos;)
        Text.replace(p, prefix.size(), "<dir>/");
    return Text;
}

void ExpectGolden(const std::string& Name, const std::string& Actual) {
    const std::filesystem::path path = std::filesystem::path(RUX_FIXTURES_DIR) / "host" / Name;
    if (std::getenv("RUX_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << Actual;
    EXPECT_EQ(Actual, ReadAll(path)) << "golden file " << path;
}

const std::string kDemo = std::string(RUX_SAMPLES_DIR) + "/Demo";

// Through the plug-in and the runner, as a first start of the IDE runs it: the message view's entries,
// those with a file as FILE:LINE:COLUMN: and their text.
TEST(HostGolden, SampleProject) {
    const TRun run = RunHost(RUX_HOST_PROGRAM, kDemo, "Demo.dproj");
    EXPECT_EQ(run.Exit, 1) << run.Err; // the sample has findings
    EXPECT_EQ(run.Err, "");            // progress only on a terminal
    ExpectGolden("demo.golden", MaskFolder(MaskTime(run.Out), kDemo));
}

std::string LastLine(const std::string& Text) {
    const std::size_t end = Text.ends_with('\n') ? Text.size() - 1 : Text.size();
    const std::size_t start = Text.rfind('\n', end == 0 ? 0 : end - 1);
    return Text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1));
}

TEST(HostGolden, SampleProjectRaw) {
    const TRun run = RunHost(RUX_HOST_PROGRAM, kDemo, "--raw Demo.dproj");
    EXPECT_EQ(run.Exit, 1) << run.Err;
    ExpectGolden("demo_raw.golden", MaskFolder(MaskTime(run.Out), kDemo));
}

TEST(HostGolden, QuickAnalysisOfOneModule) {
    const TRun run = RunHost(RUX_HOST_PROGRAM, kDemo, "--raw --quick --module CustomerImport.pas Demo.dproj");
    EXPECT_EQ(run.Exit, 1) << run.Err;
    ExpectGolden("demo_module_raw.golden", MaskFolder(MaskTime(run.Out), kDemo));
}

// A project with a .dproj (unit search path, a define per configuration), units named with their files,
// a shared include file, conditional code and a form.
TEST(HostGolden, ProjectWithIncludeFilesConditionsAndAForm) {
    const std::string shop = std::string(RUX_FIXTURES_DIR) + "/run/shop";
    const TRun run = RunHost(RUX_HOST_PROGRAM, shop, "--raw Shop.dproj");
    EXPECT_EQ(run.Exit, 1) << run.Err; // it has findings
    ExpectGolden("shop_raw.golden", MaskFolder(MaskTime(run.Out), shop));
}

// Sources that cannot be analysed end the run with one clear message in the message view, never with
// a crash or a hang.
TEST(HostGolden, BrokenSourcesEndWithTheirMessage) {
    TTempFolder folder;
    folder.Write("Cycle.dpr", "program Cycle;\nuses A;\nbegin\nend.\n");
    folder.Write("A.pas", "unit A;\ninterface\nuses B;\nimplementation\nend.\n");
    folder.Write("B.pas", "unit B;\ninterface\nuses C;\nimplementation\nend.\n");
    folder.Write("C.pas", "unit C;\ninterface\nuses A;\nimplementation\nend.\n");
    folder.Write("Inc.pas", "unit Inc;\ninterface\n{$I a.inc}\nimplementation\nend.\n");
    folder.Write("a.inc", "{$I b.inc}\n");
    folder.Write("b.inc", "{$I a.inc}\n");
    folder.Write("Bad.pas", "\xEF\xBB\xBFunit Bad;\n\xFF\xFE\n");
    folder.Write("Open.pas", "unit Open;\ninterface\n{ never closed\nimplementation\nend.\n");
    const struct {
        std::string Args;
        std::string Err;
    } cases[] = {
        {"Cycle.dpr", "Circular reference between A and B"},
        {"Inc.pas", "Circular reference between b.inc and a.inc at line 1 in " + folder.Str() +
                        "/b.inc: a.inc -> b.inc -> a.inc"},
        {"Bad.pas", "An encoding error occurred in " + folder.Str() +
                        "/Bad.pas at line 2. Please check the file for any invalid characters."},
        {"Open.pas", "Syntax error at row 3 in " + folder.Str() + "/Open.pas"},
    };
    for (const auto& c : cases) {
        const TRun run = RunHost(RUX_HOST_PROGRAM, folder.Str(), c.Args);
        EXPECT_EQ(run.Exit, 2) << c.Args;
        EXPECT_EQ(run.Err, "") << c.Args;
        EXPECT_EQ(LastLine(run.Out), c.Err) << c.Args;
    }
    folder.Write("Empty.pas", "");
    EXPECT_EQ(RunHost(RUX_HOST_PROGRAM, folder.Str(), "Empty.pas").Exit, 0);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RUX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RUX_SANITIZED 1
#endif
#endif

// Special files in a crafted repository, as sources: a device that never ends (/dev/zero), named pipes
// that nobody writes, and a file too large to be a source. Each ends the run at once with the line of a
// file that cannot be read; the host runs under a memory limit (the sanitizers reserve more address
// space than any limit would leave) and a time bound, so that reading without end fails the test
// instead of the machine.
TEST(HostGolden, SpecialFilesAsSourcesEndWithTheLineOfAnUnreadableFile) {
    TTempFolder folder;
    std::filesystem::create_symlink("/dev/zero", folder.Path() / "zero.inc");
    ASSERT_EQ(::mkfifo((folder.Str() + "/pipe.inc").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder.Str() + "/PipeUnit.pas").c_str(), 0600), 0);
    folder.Write("big.inc", "");
    std::filesystem::resize_file(folder.Path() / "big.inc", (std::uintmax_t{64} << 20) + 1);
    folder.Write("Zero.pas", "unit Zero;\ninterface\n{$I zero.inc}\nimplementation\nend.\n");
    folder.Write("Pipe.pas", "unit Pipe;\ninterface\n{$I pipe.inc}\nimplementation\nend.\n");
    folder.Write("UsesPipe.dpr", "program UsesPipe;\nuses PipeUnit;\nbegin\nend.\n");
    folder.Write("Big.pas", "unit Big;\ninterface\n{$I big.inc}\nimplementation\nend.\n");
    const std::string cannot = "Cannot open file \"" + folder.Str();
    const struct {
        std::string Args;
        std::string Line;
    } cases[] = {
        {"Zero.pas", cannot + "/zero.inc\". It is a device, not a regular file"},
        {"Pipe.pas", cannot + "/pipe.inc\". It is a named pipe, not a regular file"},
        {"UsesPipe.dpr", cannot + "/PipeUnit.pas\". It is a named pipe, not a regular file"},
        {"Big.pas", cannot + "/big.inc\". It is larger than 64 MiB, the most that is read of one file"},
    };
#ifdef RUX_SANITIZED
    const std::string limit = "timeout -s KILL 60 ";
#else
    const std::string limit = "ulimit -v 4000000 && timeout -s KILL 60 ";
#endif
    for (const auto& c : cases)
        for (const std::string mode : {"", "--raw "}) {
            TTempFolder capture;
            const std::string command = "cd " + testing::Quoted(folder.Str()) + " && " + limit +
                                        testing::Quoted(RUX_HOST_PROGRAM) + " " + mode + c.Args + " >" +
                                        capture.Str() + "/out 2>" + capture.Str() + "/err </dev/null";
            const int status = std::system(command.c_str());
            const std::string out = testing::ReadAll(capture.Path() / "out");
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.Args << ": " << status;
            if (mode.empty()) {
                EXPECT_EQ(LastLine(out), c.Line) << c.Args;
            } else {
                EXPECT_TRUE(("\n" + out).ends_with("\n" + c.Line + "\n#\n")) << out;
            }
            EXPECT_EQ(testing::ReadAll(capture.Path() / "err"), "") << c.Args;
        }
    EXPECT_TRUE(std::filesystem::is_fifo(folder.Path() / "pipe.inc"));
}

// A project file in the form that the IDE writes: the unit search path in the base configuration's
// settings, Extra inside that group.
std::string ProjectFile(const std::string& SearchPath, const std::string& Extra = "",
                        const std::string& Prolog = "") {
    return Prolog +
           "<Project>\n<PropertyGroup>\n<MainSource>Ok.dpr</MainSource>\n"
           "<Config Condition=\"'$(Config)'==''\">Debug</Config>\n</PropertyGroup>\n"
           "<PropertyGroup Condition=\"'$(Config)'=='Base' or '$(Base)'!=''\">\n<Base>true</Base>\n"
           "</PropertyGroup>\n<PropertyGroup Condition=\"'$(Base)'!=''\">\n<DCC_UnitSearchPath>" +
           SearchPath + "</DCC_UnitSearchPath>" + Extra + "\n</PropertyGroup>\n</Project>\n";
}

// ASCII text as UTF-16 with its byte-order mark.
std::string Utf16(const std::string& Text, bool BigEndian) {
    std::string out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : Text) {
        out += BigEndian ? '\0' : c;
        out += BigEndian ? c : '\0';
    }
    return out;
}

// Project files that are odd or broken: what can be read is taken, the rest is skipped, and the run
// ends with one clear line when it cannot go on; never a crash, a hang or an expanding entity.
TEST(HostGolden, OddProjectFilesAreReadOrSkipped) {
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE p [\n<!ENTITY l0 \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n";
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    const std::string whole = ProjectFile("sub");
    const struct {
        std::string Name, Project;
        int Exit;
        bool UnitFound;
    } cases[] = {
        {"plain", whole, 0, true},
        {"empty and unresolved search folders", ProjectFile(";;$(Nowhere)\\lib;;$(X);sub;;"), 0, true},
        {"UTF-16 little-endian", Utf16(whole, false), 0, true},
        {"UTF-16 big-endian", Utf16(whole, true), 0, true},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + whole, 0, true},
        {"entities that expand a billion-fold", ProjectFile("sub", "<DCC_Define>&l9;</DCC_Define>", laughs),
         0, false},
        {"elements nested 100000 deep", ProjectFile("sub", deep), 0, false},
        {"cut off", whole.substr(0, whole.find("<DCC_UnitSearchPath>") + 24), 0, false},
        {"zero bytes", "", 2, false},
        {"no main source", "<Project>\n<PropertyGroup>\n</PropertyGroup>\n</Project>\n", 2, false},
        {"NUL bytes", std::string("<Project>\n\0\0<PropertyGroup>\n", 28), 2, false},
    };
    for (const auto& c : cases) {
        TTempFolder folder;
        folder.Write("Ok.dproj", c.Project);
        folder.Write("Ok.dpr", "program Ok;\nuses U;\nbegin\n  Writeln;\nend.\n");
        folder.Write("sub/U.pas", "unit U;\ninterface\nimplementation\nend.\n");
        const TRun run = RunHost(RUX_HOST_PROGRAM, folder.Str(), "--raw Ok.dproj");
        EXPECT_EQ(run.Exit, c.Exit) << c.Name << ": " << run.Err;
        if (c.Exit == 2) {
            EXPECT_EQ(run.Out, "Cannot find the main source of " + folder.Str() + "/Ok.dproj\n#\n") << c.Name;
            continue;
        }
        EXPECT_EQ(run.Out.find("Parsing unit interface:  U\n") != std::string::npos, c.UnitFound) << c.Name;
        EXPECT_NE(run.Out.find("Parsing main module:  Ok\n"), std::string::npos) << c.Name;
    }
}

// Sources that are broken in more ways: each ends with one line naming the fault and its place.
TEST(HostGolden, MoreBrokenSourcesEndWithOneLine) {
    TTempFolder folder;
    // Include files that faults lie in: each is named with its own line.
    folder.Write("e.inc", "a;\n{$ENDIF}\n");
    folder.Write("big.inc", "a;\nb := '" + std::string(70000, 'x') + "';\n");
    const struct {
        std::string Name, Text;
        int Exit;
        std::string Err;
    } cases[] = {
        {"Dir.pas", "unit Dir;\ninterface\n{$IFDEF X\nimplementation\nend.\n", 2,
         "Syntax error at row 3 in <dir>/Dir.pas"},
        {"Tok.pas",
         "unit Tok;\ninterface\ntype T = class\n  procedure A; B C D\nend;\nimplementation\nend.\n", 2,
         "Tok.pas:5:1: [Ruleguard] Tok.pas(5): Syntax error type #130 (end)"},
        {"IfOpen.pas", "unit IfOpen;\ninterface\n{$IF Defined(X)}\nconst A = 1;\nimplementation\nend.\n", 2,
         "$ENDIF directive missing in <dir>/IfOpen.pas"},
        {"IfEnd.pas", "unit IfEnd;\ninterface\n{$ENDIF}\nimplementation\nend.\n", 2,
         "Invalid compiler directive: '$ENDIF' at row 3 in <dir>/IfEnd.pas"},
        {"IncE.pas", "unit IncE;\ninterface\n{$I }\nimplementation\nend.\n", 2,
         "$I-directive broken at line 3 in <dir>/IncE.pas"},
        {"Cmt.pas", "unit Cmt;\ninterface\n(* never closed\nimplementation\nend.\n", 2,
         "Syntax error at row 3 in <dir>/Cmt.pas"},
        // Zero bytes between tokens are white space.
        {"Nul.pas", std::string("unit Nul;\ninterface\nconst A = 1;\0\0 B = 2;\nimplementation\nend.\n", 62),
         0, ""},
        {"NulAtEnd.pas",
         std::string("unit NulAtEnd;\ninterface\nconst A = 1;\0\0\nimplementation\nend.\n", 60), 0, ""},
        {"IncEnd.pas", "unit IncEnd;\ninterface\n{$I e.inc}\nimplementation\nend.\n", 2,
         "Invalid compiler directive: '$ENDIF' at row 2 in <dir>/e.inc"},
        {"IncBig.pas", "unit IncBig;\ninterface\nimplementation\n{$I big.inc}\nend.\n", 2,
         "Line too long in <dir>/big.inc on line 2"},
        {"Zero.pas", "", 0, ""},
        {"Str.pas", "unit Str;\ninterface\nconst S = 'open\nimplementation\nend.\n", 0, ""},
    };
    for (const auto& c : cases) {
        folder.Write(c.Name, c.Text);
        const TRun run = RunHost(RUX_HOST_PROGRAM, folder.Str(), c.Name);
        if (c.Exit == 0) {
            // The run ends normally, with or without findings.
            EXPECT_TRUE(run.Exit == 0 || run.Exit == 1) << c.Name << ": " << run.Exit << " " << run.Err;
            continue;
        }
        EXPECT_EQ(run.Exit, c.Exit) << c.Name << ": " << run.Err;
        // The run ends with the line that names the fault, without a summary; for the faults found
        // before the parse it is the exact text.
        EXPECT_EQ(run.Err, "") << c.Name;
        EXPECT_EQ(run.Out.find("Analysis completed"), std::string::npos) << c.Name << ": " << run.Out;
        std::string expected = c.Err;
        if (const std::size_t at = expected.find("<dir>"); at != std::string::npos)
            expected.replace(at, 5, folder.Str());
        if (!expected.empty()) {
            EXPECT_EQ(LastLine(run.Out), expected) << c.Name;
        }
    }
}

TEST(HostGolden, Failures) {
    TTempFolder folder;
    folder.Write("Lost.dproj",
                 "<Project>\n<PropertyGroup>\n<MainSource>Lost.dpr</MainSource>\n</PropertyGroup>\n"
                 "</Project>\n");
    folder.Write("Empty.dproj", "<Project/>\n");
    std::filesystem::create_directory(folder.Path() / "Folder.dpr");
    ASSERT_EQ(::mkfifo((folder.Str() + "/Pipe.dpr").c_str(), 0600), 0);
    // What the host finds wrong itself goes to standard error; what the engine finds ends the message view.
    const struct {
        std::string Args;
        std::string Err;
        std::string LastLine;
    } cases[] = {
        {"Missing.dproj", "rux: cannot read Missing.dproj: No such file or directory\n", ""},
        {"Folder.dpr", "rux: cannot read Folder.dpr: is a folder\n", ""},
        {"Pipe.dpr", "rux: cannot read Pipe.dpr: is a named pipe, not a regular file\n", ""},
        {"--module Pipe.dpr Lost.dproj", "rux: cannot read Pipe.dpr: is a named pipe, not a regular file\n",
         ""},
        // A usage error names what is wrong, and where the whole usage is, in two lines.
        {"--fast Lost.dproj", "rux: unknown option --fast\nrux: \"rux --help\" shows the whole usage\n", ""},
        {"options set ShowToolbar",
         "rux: usage: rux options set KEY VALUE\nrux: \"rux --help\" shows the whole usage\n", ""},
        {"Lost.dproj", "", "Cannot find " + folder.Str() + "/Lost.dpr"},
        {"Empty.dproj", "", "Cannot find the main source of " + folder.Str() + "/Empty.dproj"},
        {"--target D99Win Lost.dproj",
         "rux: unknown target D99Win (--targets lists them, or a platform of Delphi 12: Win32, Win64, ", ""},
        {"--target D11Win32 Lost.dproj", "rux: D11Win32 is not a platform of Delphi 12 (Win32, Win64, ", ""},
        {"--module Nowhere.pas Lost.dproj", "rux: cannot read Nowhere.pas: No such file or directory\n", ""},
        {"--quick Lost.dproj", "rux: --quick analyses a module: name it with --module\n", ""},
    };
    for (const auto& c : cases) {
        const TRun run = RunHost(RUX_HOST_PROGRAM, folder.Str(), c.Args);
        EXPECT_EQ(run.Exit, 2) << c.Args;
        EXPECT_EQ(LastLine(run.Out), c.LastLine) << c.Args;
        EXPECT_TRUE(run.Err.starts_with(c.Err)) << c.Args << ": " << run.Err;
        if (c.Err.ends_with("the whole usage\n")) {
            EXPECT_EQ(run.Err, c.Err);
        }
        if (c.Err.empty()) {
            EXPECT_EQ(run.Err, "") << c.Args;
        }
    }
}

// The plug-in is looked for only beside the host, and the engine only beside the plug-in: the libraries
// lie beside the original program, which is the working folder here, but not beside the copy.
TEST(HostGolden, PluginAndEngineAreLookedForOnlyBesideTheHost) {
    TTempFolder folder;
    const std::filesystem::path built = std::filesystem::path(RUX_HOST_PROGRAM).parent_path();
    const std::string copy = folder.Str() + "/rux";
    std::filesystem::copy_file(RUX_HOST_PROGRAM, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    TRun run = RunHost(copy, built.string(), kDemo + "/Demo.dproj");
    EXPECT_EQ(run.Exit, 2);
    EXPECT_TRUE(run.Err.starts_with("rux: cannot load the plug-in " + folder.Str() + "/Rux12.so: "))
        << run.Err;
    EXPECT_EQ(run.Out, "");

    // With the plug-in beside it the box of the missing engine comes while the plug-in starts; in
    // process the analysis then fails, through the runner the runner is missing too.
    std::filesystem::copy_file(built / "Rux12.so", folder.Path() / "Rux12.so");
    folder.Write("dll.ini", "[General]\r\nRunningMode=0\r\n");
    const std::string box =
        "rux: Message: Error, could not find " + folder.Str() + "/Torvane.Zolcore64.so (0)\n";
    run = RunHost(copy, built.string(), "--options " + folder.Str() + "/dll.ini " + kDemo + "/Demo.dproj");
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Err, box + "rux: The engine library " + folder.Str() +
                           "/Torvane.Zolcore64.so is not loaded: no analysis in process\n");
    run = RunHost(copy, built.string(), kDemo + "/Demo.dproj");
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Err, box + "rux: Information: Unable to run " + folder.Str() + "/RuxRunner64\n");
}

} // namespace
} // namespace rux

// How the host reads the engine's lines: the finding form, where each kind of line goes and the exit
// status it leads to.
#include "host/host_output.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rux {
namespace {

TEST(FindingText, FileLineCodeTextAndElement) {
    TMessageLine f =
        ReadMessageLine("@1;TStock.Count;/p/Unit1.pas;WARN7;Variable is read; never set;12;3107");
    EXPECT_EQ(FindingText(f, "Unit1.pas"), "Unit1.pas:12: WARN7 Variable is read; never set [TStock.Count]");
    f = ReadMessageLine("@2;;/p/U.pas;CONV9;Text;0;55");
    EXPECT_EQ(FindingText(f, f.File), "/p/U.pas:0: CONV9 Text");
}

struct TOutputCase {
    std::vector<std::string> Lines;
    bool Raw;
    std::string Out;
    std::string Err;
    int Exit;
};

TEST(HostOutput, RoutesLinesAndDecidesTheExitStatus) {
    const TOutputCase cases[] = {
        {{"Parsing main module:  Demo", "===Parsed 15 lines in 0.01 seconds", "#0"},
         false,
         "Parsed 15 lines in 0.01 seconds\nNo issues found\n",
         "Parsing main module:  Demo\n",
         0},
        {{"===S", "@1;E;/work/p/U.pas;WARN1;T;3;9", "@4;;/elsewhere/V.pas;REDU2;R;4;8", "#2"},
         false,
         "S\nU.pas:3: WARN1 T [E]\n/elsewhere/V.pas:4: REDU2 R\n2 issues found\n",
         "",
         1},
        {{"Cannot find /work/p/A.dpr", "#"}, false, "", "rux: Cannot find /work/p/A.dpr\n", 2},
        {{"Parsing main module:  Demo", "@0;;;;Cancelled by user;0;0"},
         false,
         "",
         "Parsing main module:  Demo\nrux: Cancelled by user\n",
         2},
        {{"@0;;/work/p/U.pas;;Syntax error", "#"}, false, "", "rux: U.pas: Syntax error\n", 2},
        {{"Busy"}, false, "", "rux: the engine is busy with another analysis\n", 2},
        {{"Parsing main module:  Demo"},
         false,
         "",
         "Parsing main module:  Demo\nrux: the analysis ended without its end line\n",
         2},
        {{"Parsing main module:  Demo", "===S", "@1;E;/work/p/U.pas;WARN1;T;3;9", "#1"},
         true,
         "Parsing main module:  Demo\n===S\n@1;E;/work/p/U.pas;WARN1;T;3;9\n#1\n",
         "",
         1},
    };
    for (const TOutputCase& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        THostOutput output(out, err, c.Raw, true, "/work/p");
        for (const std::string& line : c.Lines)
            output.Handle(line);
        output.Finish();
        EXPECT_EQ(out.str(), c.Out) << c.Lines.front();
        EXPECT_EQ(err.str(), c.Err) << c.Lines.front();
        EXPECT_EQ(output.ExitCode(), c.Exit) << c.Lines.front();
    }
}

TEST(HostOutput, ProgressOnlyWhenAskedAndAnUnmeasuredTime) {
    std::ostringstream out;
    std::ostringstream err;
    THostOutput output(out, err, false, false, "");
    output.Handle("Parsing main module:  Demo");
    output.Handle("===Parsed 15 lines in  seconds");
    output.Handle("#0");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), "Parsed 15 lines in 0.00 seconds\nNo issues found\n");
}

} // namespace
} // namespace rux

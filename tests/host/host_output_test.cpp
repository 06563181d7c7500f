// How the host reads the engine's lines when it calls the engine itself (--raw): every line unchanged,
// and the exit status they lead to.
#include "host/host_output.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rux {
namespace {

TEST(HostOutput, PrintsEveryLineAndDecidesTheExitStatus) {
    const struct {
        std::vector<std::string> Lines;
        int Exit;
    } cases[] = {
        {{"Parsing main module:  Demo", "===Parsed 15 lines in 0.01 seconds", "#0"}, 0},
        {{"===S", "@1;E;/work/p/U.pas;WARN1;T;3;9", "@4;;/elsewhere/V.pas;REDU2;R;4;8", "#2"}, 1},
        {{"Cannot find /work/p/A.dpr", "#"}, 2},
        {{"Parsing main module:  Demo", "@0;;;;Cancelled by user;0;0"}, 2},
        {{"@0;;/work/p/U.pas;;Syntax error type #130 (end);5;0 for Delphi 12 (Win64)", "#"}, 2},
        {{"Busy"}, 2},
        {{"Parsing main module:  Demo"}, 2},
        {{"===S", "#3"}, 1}, // the end line's count stands for findings of its own
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        THostOutput output(out);
        std::string expected;
        for (const std::string& line : c.Lines) {
            output.Handle(line);
            expected += line + "\n";
        }
        output.Finish();
        EXPECT_EQ(out.str(), expected) << c.Lines.front();
        EXPECT_EQ(output.ExitCode(), c.Exit) << c.Lines.front();
    }
}

} // namespace
} // namespace rux

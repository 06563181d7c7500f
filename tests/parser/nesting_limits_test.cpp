// The with stack reached from source text without deep recursion: with statements whose object lists
// together hold more entries than the stack end the module's parse with the nesting error, at the token
// where the limit was reached; lists that fit parse.
#include <gtest/gtest.h>

#include <string>

#include "engine/parser/nesting_limit.h"
#include "engine/parser/with_stack.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

class NestingLimits : public CodeParserWorld {
protected:
    // A routine whose body nests one with statement per entry of Items, each listing that many objects.
    static std::string WithsOf(std::initializer_list<int> Items) {
        std::string s = "unit U;\ninterface\nimplementation\ntype TRec = record F: Integer; end;\n"
                        "var R: TRec;\nprocedure P;\nbegin\n";
        for (int n : Items) {
            s += "  with ";
            for (int i = 0; i < n; ++i)
                s += i ? ", R" : "R";
            s += " do\n";
        }
        s += "    F := 1;\nend;\nend.\n";
        return s;
    }
};

TEST_F(NestingLimits, WithObjectsBeyondTheStackAreASyntaxError) {
    EXPECT_EQ(ErrorOf(WithsOf({TWithStack::kCapacity - 1})), 0) << LastMessage;
    EXPECT_EQ(ErrorOf(WithsOf({5000})), 0) << "the objects of one statement share its entries\n"
                                           << LastMessage;
    EXPECT_EQ(ErrorOf(WithsOf({100, 100})), 0) << LastMessage;
    EXPECT_EQ(ErrorOf(WithsOf({200, 200})), kSyntaxErrorNestingTooDeep);
    EXPECT_NE(LastMessage.find(";;Syntax error type #556 (,);9;0 for Delphi 12 (Win32)"), std::string::npos)
        << LastMessage;
    EXPECT_EQ(ErrorOf(WithsOf({100, 100, 100, 100, 100})), kSyntaxErrorNestingTooDeep);
}

} // namespace
} // namespace rux::test

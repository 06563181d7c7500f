// Code paths and usage per path of subprograms that the parser read from source text.
#include <gtest/gtest.h>

#include "engine/checks/code_paths_handler.h"
#include "engine/checks/usage_in_sub.h"
#include "tests/parser/code_parser_world.h"

namespace rux::test {

namespace {

class ParsedFlow : public CodeParserWorld {
protected:
    // Parses a unit whose procedure Test has Body (with locals X, Y and parameters A, B) and prepares the
    // structure record as the run does after parsing.
    const TAbsSubprog* ParseBody(std::string_view Body, std::string_view Decls = "") {
        std::string text = "unit U;\ninterface\nimplementation\n";
        text += Decls;
        text += "procedure Test(A, B: Boolean);\nvar\n  X, Y: Integer;\nbegin\n";
        text += Body;
        text += "\nend;\nend.\n";
        Parse(text, "U" + std::to_string(NextModule));
        Structures.LoadStructIndexa();
        return FindAs<TAbsSubprog>("Test");
    }

    // The masks of the paths, one character per line from the line of "begin" to the line of "end".
    std::vector<std::string> PathMasks(const TAbsSubprog* Sub) {
        std::vector<std::string> out;
        for (const auto& p : Handler.Process(Sub)) {
            std::string s;
            for (TLineStatus st : p->ValidLines)
                s += "?x.fme"[static_cast<int>(st)];
            if (p->HasExit) s += " E";
            if (p->HasHalt) s += " H";
            if (p->HasRaise) s += " R";
            out.push_back(s);
        }
        return out;
    }

    // The references of Name in Test per kept path: R / S and the line counted from "begin".
    std::vector<std::string> Usage(const TAbsSubprog* Sub, std::string_view Name) {
        const auto* obj = static_cast<const TAbsPascalVariable*>(Find(Name));
        EXPECT_TRUE(obj) << Name;
        std::vector<std::string> out;
        if (!obj) return out;
        TUsageInSubAnalyzer analyzer(nullptr, Handler);
        TListOfRefLists lists;
        analyzer.UsedInSub(lists, obj, Sub, false);
        const TExpandedLine base = Sub->CodeBeginsLoc().GetLine();
        for (const IRefList& l : lists.Lists()) {
            std::string s;
            for (const TRef& r : *l) {
                if (!s.empty()) s += ' ';
                if (r.IsRead()) s += 'R';
                if (r.IsSet()) s += 'S';
                s += std::to_string(r.Loc.GetLine() - base);
            }
            out.push_back(s);
        }
        return out;
    }

    TCodePathsHandler Handler{nullptr, &Structures};
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(ParsedFlow, PathsOfParsedBodies) {
    struct TCase {
        const char* Body;
        Lines Expected;
    };
    const TCase cases[] = {
        {"  X := 1;", {"..."}},
        {"  if A then\n    X := 1;\n  Y := X;", {".....", "..x.."}},
        {"  if A then\n    X := 1\n  else\n    X := 2;", {"....x.", "..x..."}},
        {"  if A then X := 1 else X := 2;", {".m.", ".e."}},
        {"  try\n    X := 1;\n  except\n    X := 2;\n  end;", {".......", "...xxx."}},
        {"  if A then\n    Exit;\n  X := 1;", {"...xx E", "..x.."}},
        {"  try\n    Exit;\n  finally\n    X := 1;\n  end;\n  Y := 2;", {"...fffxx E"}},
        {"  repeat\n    X := 1;\n  until A;", {"....."}},
    };
    for (const TCase& c : cases) {
        const TAbsSubprog* sub = ParseBody(c.Body);
        ASSERT_TRUE(sub) << c.Body;
        EXPECT_EQ(PathMasks(sub), c.Expected) << c.Body;
    }
}

TEST_F(ParsedFlow, UsageOfParsedVariables) {
    const TAbsSubprog* sub = ParseBody("  if A then\n    X := 1;\n  Y := X;\n  if B then\n    Y := 2;");
    ASSERT_TRUE(sub);
    EXPECT_EQ(Usage(sub, "X"), Lines({"S2 R3", "R3"}));
    EXPECT_EQ(Usage(sub, "Y"), Lines({"S3 S5", "S3"}));
}

TEST_F(ParsedFlow, NestedRoutineCalledTwice) {
    Parse("unit U;\ninterface\nimplementation\nprocedure Test;\nvar\n  X, Y: Integer;\n  procedure SetX;\n"
          "  begin\n    X := 1;\n  end;\nbegin\n  SetX;\n  Y := X;\n  SetX;\nend;\nend.\n",
          "U");
    Structures.LoadStructIndexa();
    const auto* sub = FindAs<TAbsSubprog>("Test");
    ASSERT_TRUE(sub);
    // Both calls contribute the assignment inside SetX, at the place of the call.
    EXPECT_EQ(Usage(sub, "X"), Lines({"S1 R2 S3"}));
}

TEST_F(ParsedFlow, RaiseEndsThePath) {
    const TAbsSubprog* sub = ParseBody("  if A then\n    raise EError.Create;\n  X := 1;",
                                       "type\n  EError = class\n    constructor Create;\n  end;\n"
                                       "constructor EError.Create;\nbegin\nend;\n");
    ASSERT_TRUE(sub);
    EXPECT_EQ(PathMasks(sub), Lines({"...xx R", "..x.."}));
}

} // namespace rux::test

/*
 * Parses units and prints what came of them, for reading by eye: a file named in RUX_SMOKE_FILE,
 * where a parse error is printed without failing the test, and a small generic unit.
 */
#include <fstream>
#include <sstream>

#include "tests/parser/code_parser_world.h"

namespace rux::test {
namespace {

using CodeParserSmoke = CodeParserWorld;

TEST_F(CodeParserSmoke, FileFromEnv) {
    const char* f = std::getenv("RUX_SMOKE_FILE");
    if (!f) GTEST_SKIP();
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    try {
        Parse(s.str(), "Big.Stuff");
    } catch (const std::exception& e) {
        std::cout << "ERROR: " << e.what() << "\n";
    }
    std::cout << Dump();
}

} // namespace
} // namespace rux::test
namespace rux::test {
namespace {
TEST_F(CodeParserSmoke, GenericMembers) {
    Parse(R"(unit G;
interface
type
  TList<T> = class
  public
    function Get<U>(Index: Integer): U;
  end;
  TIntList = TList<Integer>;
implementation
function TList<T>.Get<U>(Index: Integer): U;
begin
end;
end.
)");
    // The generic type is filed under its number of type parameters, so TList<T> is found as
    // TList<1>.
    auto* t = static_cast<TPascalType*>(Find("TList<1>"));
    ASSERT_TRUE(t);
    for (auto* m : t->Members().Items()) std::cout << "M " << m->Name() << " " << m->NameKey() << "\n";
    for (auto* m : t->ClassMembers().Items()) std::cout << "C " << m->Name() << "\n";
    std::cout << Dump();
}
}
}

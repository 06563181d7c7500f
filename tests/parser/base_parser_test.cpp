// The base parsers: token texts and name keys, composed values, uses clauses with their aliases and
// "in" files, module headings, the main loop and the implementation pass.
#include "parser_world.h"

namespace rux::test {
namespace {

class BaseParser : public ParserWorld {};

TEST_F(BaseParser, AmpersandIdentifiers) {
    TestParser& p = NewParser(2, "Main");
    // Each Next moves one token on. A doubled ampersand stays part of the identifier's text, a
    // lone one is a token of its own, and in &type the sign is dropped. The word is then an
    // ordinary name: no keyword is reported, though type alone would be one.
    p.Bind("&&x & &type");
    EXPECT_EQ(p.Context().CurrTokenString(), "&&x");
    p.Next();
    EXPECT_EQ(p.Context().CurrTokenString(), "&");
    p.Next();
    EXPECT_EQ(p.Context().CurrTokenString(), "type");
    EXPECT_EQ(p.Context().CurrKeyword(), TCodeKind::sNone);
    EXPECT_EQ(p.Context().CurrStringKey(), KeyOfName("type"));
}

TEST_F(BaseParser, NameKeysOnlyForIdentifiersAndNonFixedWords) {
    TestParser& p = NewParser(2, "Main");
    // Foo gets the key of its lower-case form. The word in is a keyword but can also serve as a
    // name, so it has a key; begin cannot, and 12 is no word, so both give -1.
    p.Bind("Foo in begin 12");
    EXPECT_EQ(p.Context().CurrStringKey(), KeyOfName("foo"));
    p.Next();
    EXPECT_EQ(p.Context().CurrStringKey(), KeyOfName("in"));
    p.Next();
    EXPECT_EQ(p.Context().CurrStringKey(), -1);
    p.Next();
    EXPECT_EQ(p.Context().CurrStringKey(), -1);
}

// Name keys read lately are kept beyond one parser; a new name table must not see the old keys.
TEST_F(BaseParser, NameKeysFollowANewNameTable) {
    TestParser& p = NewParser(2, "Main");
    p.Bind("Alpha Beta");
    EXPECT_EQ(p.Context().CurrStringKey(), KeyOfName("alpha"));
    p.Next();
    const int32_t oldBeta = p.Context().CurrStringKey();
    EXPECT_EQ(oldBeta, KeyOfName("beta"));
    ResetNameTable();
    // Other names first, so that the same texts get other keys than before.
    for (const char* name : {"x1", "x2", "x3", "beta"})
        InternName(name);
    TestParser& q = NewParser(3, "Other");
    q.Bind("ALPHA beta");
    EXPECT_EQ(q.Context().CurrStringKey(), KeyOfName("alpha"));
    q.Next();
    EXPECT_EQ(q.Context().CurrStringKey(), KeyOfName("beta"));
    // Without this check the test could pass for the wrong reason: were both keys equal, a stale
    // cached key would look right.
    EXPECT_NE(q.Context().CurrStringKey(), oldBeta);
}

// Names are folded eight bytes at a time: only ASCII capitals change, whatever the length and
// wherever a byte of 0x80 or more (whose low seven bits may spell a capital) stands.
TEST_F(BaseParser, NameKeysFoldOnlyAsciiCapitals) {
    // The high bytes are chosen to trip a fold that drops the top bit: 0xC3, 0xC1 and 0xDA become
    // the letters C, A and Z then. The pattern has 14 bytes, so its repeats shift against the
    // eight-byte steps: A stands at 0, 14 and 28, which are places 0, 6 and 4 within a step.
    const std::string pattern = "Ab_Z9\xC3\x84yQ\xC1m\xDAz0";
    // The lengths lie just below, on and just above 8, 16 and 64, so full steps are met both with
    // and without a rest at the end.
    for (std::size_t length : {1, 2, 3, 5, 6, 7, 8, 9, 15, 16, 17, 24, 63, 64, 65}) {
        std::string name;
        while (name.size() < length)
            name += pattern[name.size() % pattern.size()];
        std::string lower = name;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        SCOPED_TRACE(length);
        for (int pass = 0; pass < 2; ++pass) { // the second answer comes from the cache
            TestParser& p = NewParser(2 + pass, "Main");
            const std::string text = name + " x"; // the parser reads the text where it lies
            p.Bind(text);
            ASSERT_EQ(p.Context().CurrTokenString(), name);
            EXPECT_EQ(NameOfKey(p.Context().CurrStringKey()), lower);
        }
    }
}

TEST_F(BaseParser, SimpleIdentifiersAcceptWordsThatAreNotFixed) {
    TestParser& p = NewParser(2, "Main");
    p.Bind("x in on");
    EXPECT_NO_THROW(p.ExpectSimpleIdentifier());
    EXPECT_NO_THROW(p.ExpectSimpleIdentifier());
}

TEST_F(BaseParser, DottedValues) {
    struct Case {
        std::string_view Text, Expected;
    };
    // The first x is the current token after Bind and appears in no result: reading starts with
    // the token after it. A sign is kept, blanks around the points vanish, and the last case ends
    // at the end of the text instead of at a semicolon.
    for (const Case& c : std::vector<Case>{{"x - 5;", "-5"},
                                           {"x + Foo . Bar;", "+Foo.Bar"},
                                           {"x Vcl.Forms.TForm;", "Vcl.Forms.TForm"},
                                           {"x Font.Name", "Font.Name"}}) {
        TestParser& p = NewParser(2, "Main");
        p.Bind(c.Text);
        std::string s;
        p.ReadDottedValue(s);
        EXPECT_EQ(s, c.Expected);
    }
}

TEST_F(BaseParser, EnclosedTexts) {
    TestParser& p = NewParser(2, "Main");
    p.Bind("[a, [b, c]] (x(y)) z");
    std::string s;
    p.ReadBracketedText(s);
    EXPECT_EQ(s, "[a,[b,c]]");
    // The read above leaves the closing bracket current, so one step is needed to reach the
    // parenthesis. The second result holds nothing of the first although the string is reused.
    p.Next();
    p.ReadParenthesizedText(s);
    EXPECT_EQ(s, "(x(y))");
}

TEST_F(BaseParser, PassSemicolonConsumesOnlyASemicolon) {
    TestParser& p = NewParser(2, "Main");
    p.Bind("x ; y");
    // The first call takes the semicolon and asks for a fresh token. The second finds y, leaves it
    // current and clears the request, so that the caller handles y instead of skipping it.
    p.PassSemicolon();
    EXPECT_TRUE(p.Context().ReadNextToken());
    p.PassSemicolon();
    EXPECT_FALSE(p.Context().ReadNextToken());
    EXPECT_EQ(p.Context().CurrTokenString(), "y");
}

TEST_F(BaseParser, InterfaceUsesWithAliasesAndInFiles) {
    Globals->SetOldUnitAliases(NewAutoStringList());
    Globals->SetNewUnitAliases(NewAutoStringList());
    // The aliases work as a pair, old name to new name. The clause below spells the unit wintypes,
    // so the match must ignore case, and Windows is what gets recorded.
    Globals->OldUnitAliases()->Add("WinTypes");
    Globals->NewUnitAliases()->Add("Windows");
    AddModule(3, "Windows");
    AddModule(4, "Other");
    TestParser& p = NewParser(2, "Prog");
    p.ParseForUses("program Prog;\nuses\n  wintypes,\n  Other in '..\\src\\Other.pas';\nbegin\nend.", true,
                   true, false);
    const TUsesLists& u = p.Uses();
    ASSERT_EQ(u.UsesIntf->Count(), 3);
    EXPECT_EQ(u.UsesIntf->Get(0), "System");
    EXPECT_EQ(u.UsesIntf->Get(1), "Windows");
    EXPECT_EQ(u.UsesIntf->Get(2), "Other");
    // System is not in the text; it is put first and carries the line -1. Real entries have
    // zero-based lines: wintypes stands on the third line, hence 2.
    EXPECT_EQ(u.UsesIntfLines->Get(0), "-1");
    EXPECT_EQ(u.UsesIntfLines->Get(1), "2");
    EXPECT_EQ(u.UsesIntfNamespaces->Get(2), "Other");
    EXPECT_EQ(u.StatusUsesIntf->Count(), 3);
    EXPECT_EQ(p.NumUsesNames(), 3);
    EXPECT_TRUE(p.IsProgram());
    ASSERT_EQ(Host.UsesIn.size(), 1u);
    EXPECT_EQ(Host.UsesIn[0].first, "Other");
    EXPECT_EQ(Host.UsesIn[0].second, "..\\src\\Other.pas");
    p.ResolveUsesIntfIndexes();
    // The module index is stored directly in the entry's object pointer, so it is read back by a
    // cast and the pointer must not be followed.
    auto module = [&](int i) {
        return static_cast<TModuleIndex>(reinterpret_cast<std::intptr_t>(u.UsesIntf->GetObject(i)));
    };
    EXPECT_EQ(module(0), -1);
    EXPECT_EQ(module(1), 3);
    EXPECT_EQ(module(2), 4);
}

TEST_F(BaseParser, PackageContainsStartsUsed) {
    TestParser& p = NewParser(2, "Pkg");
    // The second argument selects the interface pass, and the last two mark a program and a
    // package.
    p.ParseForUses("package Pkg;\nrequires rtl;\ncontains\n  A in 'A.pas',\n  B;\nend.", true, false, true);
    EXPECT_TRUE(p.IsPackage());
    // The requires clause is not a uses clause; the contains entries start as used.
    ASSERT_EQ(p.Uses().UsesIntf->Count(), 3);
    EXPECT_EQ(p.Uses().StatusUsesIntf->Get(1), usUsedFromInterface);
    EXPECT_EQ(p.Uses().StatusUsesIntf->Get(2), usUsedFromInterface);
}

TEST_F(BaseParser, DottedUnitNameSetsTheDefaultNamespace) {
    TestParser& p = NewParser(2, "Vcl.Main");
    p.ParseForUses("unit Vcl.Main;\ninterface\nuses System.SysUtils;\nimplementation\nend.", true, false,
                   false);
    // The namespace is the part of the unit name before its point; the used unit below keeps its
    // full dotted name.
    EXPECT_EQ(Host.DefaultNamespace, "Vcl");
    EXPECT_EQ(p.Uses().UsesIntf->Get(1), "System.SysUtils");
}

TEST_F(BaseParser, ImplementationUsesAndPass) {
    AddModule(3, "Helpers");
    TestParser& p = NewParser(2, "Main");
    const std::string_view text =
        "unit Main;\ninterface\nimplementation\nuses Helpers;\nprocedure X;\nbegin\nend;\nend.";
    // This pass collects the names of the implementation clause, without an implied System, so the
    // count is 1. ParseImplementation then reads the same text again and enters module 3 in the
    // finder's list. The line it reports is zero-based: implementation stands on the third line,
    // giving 2.
    p.ParseForUses(text, false, false, false);
    ASSERT_EQ(p.Uses().UsesImpl->Count(), 1);
    p.ParseImplementation(text);
    EXPECT_EQ(p.ImplementationLine(), 2);
    EXPECT_EQ(std::vector<TModuleIndex>(p.Finder().UsesList().begin(), p.Finder().UsesList().end()),
              std::vector<TModuleIndex>{3});
    // implementation, uses, procedure, begin, end, end.
    EXPECT_EQ(p.KeywordsHandled, 6);
    EXPECT_EQ(p.Context().CurrScope(), TElementFlags::efModuleGlobal_Scope);
}

TEST_F(BaseParser, TheMainLoopStopsAtImplementationAndReportsProgress) {
    // The callback captures nothing, so it can reach the vector only because that is static. A
    // static outlives a repeated run of the test, hence the clear.
    static std::vector<std::pair<int32_t, int32_t>> progress;
    progress.clear();
    Globals->SetUpdateCounterProc(
        [](int32_t Current, int32_t Delta) { progress.emplace_back(Current, Delta); });
    TestParser& p = NewParser(2, "Main");
    p.Bind("unit Main;\ninterface\n\nconst X = 1;\nimplementation\nbegin end.");
    p.ParseTokens(true);
    EXPECT_EQ(p.Context().CurrKeyword(), TCodeKind::sImplementation);
    EXPECT_EQ(p.KeywordsHandled, 3);
    EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {4, 2}}));
}

// A keyword handler that asks for no token and reads none does not make the loop spin.
class StuckParser : public TestParser {
public:
    using TestParser::TestParser;
    void HandleKeyword() override {
        ++KeywordsHandled;
        Context().SetReadNextToken(false);
    }
};

TEST_F(BaseParser, AHandlerThatReadsNothingCannotHangTheLoop) {
    AddModule(2, "Main");
    StuckParser p("Main", 2, TUsesLists::CreateEmpty());
    p.SetUpServices(&Structures, true);
    p.Bind("begin begin end end");
    p.ParseTokens(false);
    // Four keywords, four calls: although the handler refuses the next token every time, the loop
    // moves on by itself and shows it no token twice.
    EXPECT_EQ(p.KeywordsHandled, 4);
}

} // namespace
} // namespace rux::test

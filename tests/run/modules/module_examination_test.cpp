#include <gtest/gtest.h>

#include "foundation/platform/text_encoding.h"
#include "run/source_module_world.h"
#include "tests/parser/binary_form_writer.h"

namespace rux {
namespace {

using testing::TSourceModuleWorld;

std::string UsesClause(const std::vector<std::string>& names) {
    if (names.empty()) return "";
    std::string s = "uses ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) s += ", ";
        s += names[i];
    }
    s += ";\n";
    return s;
}

std::string Unit(const std::string& name, const std::vector<std::string>& intf,
                 const std::vector<std::string>& impl = {}, const std::string& extra = "") {
    return "unit " + name + ";\ninterface\n" + UsesClause(intf) + "implementation\n" + UsesClause(impl) +
           extra + "end.\n";
}

std::string Program(const std::string& name, const std::vector<std::string>& uses) {
    return "program " + name + ";\n" + UsesClause(uses) + "begin\nend.\n";
}

// "U<i>", built by appending (GCC 12 misreads a chain of + on short literals as overlapping copies).
std::string U(int i) {
    std::string s = "U";
    s += std::to_string(i);
    return s;
}

class ModuleExamination : public ::testing::Test {
protected:
    TSourceModuleWorld W;
};

TEST_F(ModuleExamination, InterfacesOfUsedUnitsComeBeforeTheUsersInterface) {
    W.Write("P.dpr", Program("P", {"A", "B"}));
    W.Write("A.pas", Unit("A", {"C"}, {"D"}));
    W.Write("B.pas", Unit("B", {"C"}));
    W.Write("C.pas", Unit("C", {}));
    W.Write("D.pas", Unit("D", {"A"}));
    EXPECT_EQ(W.Examine("P.dpr"), "");
    EXPECT_EQ(W.JoinedLog(),
              // D's interface uses A, so D brings A's implementation up to date before its own.
              "intf C, impl C, intf A, intf D, impl A, impl D, intf B, impl B, intf P");
    // Index 0 the start module, 1 System (never loaded), then in order of first use.
    ASSERT_EQ(W.Modules().Count(), 6);
    EXPECT_EQ(W.Modules().GetCodeName(1), "System");
    EXPECT_FALSE(W.Modules().GetSrcModuleLoaded(1));
    EXPECT_EQ(W.Module("D")->Level(), 2);
    // Each uses entry carries the index of its module.
    const TSourceModule* a = W.Module("A");
    ASSERT_EQ(a->UsesIntf()->Count(), 2);
    EXPECT_EQ(PtrToInt(a->UsesIntf()->GetObject(0)), 1);
    EXPECT_EQ(PtrToInt(a->UsesIntf()->GetObject(1)), W.Modules().IndexOf("C"));
    EXPECT_EQ(PtrToInt(a->UsesIntfLines()->GetObject(1)), W.Modules().IndexOf("C"));
    EXPECT_EQ(PtrToInt(a->UsesImpl()->GetObject(0)), W.Modules().IndexOf("D"));
    // Finished modules without forms drop their parsers at once.
    EXPECT_FALSE(a->HasParser());
    EXPECT_EQ(W.Globals.OrderParsed()->Count(), 5);
    EXPECT_EQ(W.Globals.OrderParsed()->Get(0), "C");
}

TEST_F(ModuleExamination, CircularInterfaceReferencesOfAnyLengthAreReported) {
    struct TCase {
        std::vector<std::vector<std::string>> Units; // name, then its interface uses
        std::string Error;
    };
    const TCase cases[] = {
        {{{"A", "B"}, {"B", "A"}}, "Circular reference between A and B"},
        {{{"A", "B"}, {"B", "C"}, {"C", "A"}}, "Circular reference between A and B"},
        {{{"A", "B"}, {"B", "C"}, {"C", "D"}, {"D", "B"}}, "Circular reference between B and C"},
        {{{"A", "X", "B"}, {"X"}, {"B", "C"}, {"C", "B"}}, "Circular reference between B and C"},
    };
    for (const TCase& c : cases) {
        TSourceModuleWorld w;
        for (const auto& unit : c.Units)
            w.Write(unit[0] + ".pas", Unit(unit[0], std::vector<std::string>(unit.begin() + 1, unit.end())));
        EXPECT_EQ(w.Examine("A.pas"), c.Error) << c.Units.size();
    }
}

TEST_F(ModuleExamination, ALongRingOfInterfaceUsesEndsInAReportNotInAStackOverflow) {
    const int n = 300;
    for (int i = 0; i < n; ++i)
        W.Write(U(i) + ".pas", Unit(U(i), {U((i + 1) % n)}));
    EXPECT_EQ(W.Examine("U0.pas"), "Circular reference between U0 and U1");
}

TEST_F(ModuleExamination, ImplementationUsesMayGoBothWays) {
    W.Write("A.pas", Unit("A", {}, {"B"}));
    W.Write("B.pas", Unit("B", {}, {"A"}));
    EXPECT_EQ(W.Examine("A.pas"), "");
    EXPECT_EQ(W.JoinedLog(), "intf A, intf B, impl A, impl B");
}

TEST_F(ModuleExamination, AnInterfaceReachedAgainThroughAnImplementationIsNoCycle) {
    // U's interface uses V1 and V; V1 and V use, from their implementations, units whose interfaces use
    // U. Delphi compiles this (V1, V, U, S, T interfaces, then the implementations): no report.
    W.Write("U.pas", Unit("U", {"V1", "V"}));
    W.Write("V1.pas", Unit("V1", {}, {"S"}));
    W.Write("S.pas", Unit("S", {"U"}));
    W.Write("V.pas", Unit("V", {}, {"T"}));
    W.Write("T.pas", Unit("T", {"U"}));
    EXPECT_EQ(W.Examine("U.pas"), "");
    for (const char* name : {"U", "V1", "S", "V", "T"}) {
        EXPECT_TRUE(W.Module(name)->InterfaceDone()) << name;
        EXPECT_TRUE(W.Module(name)->ImplementationDone()) << name;
    }
}

TEST_F(ModuleExamination, LongChainsOfUnitsAreExamined) {
    // Levels beyond 255 are normal in large projects and must not wrap.
    const int n = 400;
    for (int i = 0; i < n; ++i)
        W.Write(U(i) + ".pas",
                Unit(U(i), i + 1 < n ? std::vector<std::string>{U(i + 1)} : std::vector<std::string>{}));
    EXPECT_EQ(W.Examine("U0.pas"), "");
    EXPECT_EQ(W.Module("U399")->Level(), 399);
    EXPECT_TRUE(W.Module("U0")->ImplementationDone());
    EXPECT_EQ(W.Log.front(), "intf U399");
}

TEST_F(ModuleExamination, AChainTooDeepForTheStackEndsInAReport) {
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        W.Write(U(i) + ".pas", Unit(U(i), {U(i + 1)}));
    EXPECT_EQ(W.Examine("U0.pas"), "Units nested too deeply (more than 4096 levels of uses) at U4096");
}

TEST_F(ModuleExamination, ScopeOfTheParse) {
    W.Write("M.pas", Unit("M", {"A"}, {"B"}));
    W.Write("A.pas", Unit("A", {"C"}));
    W.Write("B.pas", Unit("B", {"C"}));
    W.Write("C.pas", Unit("C", {}));

    W.Globals.SetFilesParsed(TFilesParsed::fpOnlyMainFile);
    EXPECT_EQ(W.Examine("M.pas"), "");
    EXPECT_EQ(W.JoinedLog(), "intf M, impl M");
    EXPECT_NE(W.Module("A"), nullptr);
    EXPECT_FALSE(W.Module("A")->CodeLoaded());

    TSourceModuleWorld w2;
    w2.Write("M.pas", Unit("M", {"A"}, {"B"}));
    w2.Write("A.pas", Unit("A", {"C"}));
    w2.Write("B.pas", Unit("B", {"C"}));
    w2.Write("C.pas", Unit("C", {}));
    w2.Globals.SetFilesParsed(TFilesParsed::fpOnlyMainFileAndRef);
    EXPECT_EQ(w2.Examine("M.pas"), "");
    EXPECT_EQ(w2.JoinedLog(), "intf A, impl A, intf M, intf B, impl B, impl M");
    EXPECT_FALSE(w2.Module("C")->CodeLoaded());
    EXPECT_EQ(w2.Modules().AllowedList()->Count(), 3); // System, A, B
}

TEST_F(ModuleExamination, UnitsInExcludedReportFoldersGetTheirInterfaceOnly) {
    W.Write("M.pas", Unit("M", {"L"}));
    W.Write("lib/L.pas", Unit("L", {}));
    W.Globals.SetSearchDirs(W.PathOf("lib"));
    W.Globals.ExcludedReportDirs()->Add(W.PathOf("lib"));
    EXPECT_EQ(W.Examine("M.pas"), "");
    EXPECT_EQ(W.JoinedLog(), "intf L, intf M, impl M");
    EXPECT_FALSE(W.Module("L")->Reported());
    EXPECT_TRUE(W.Module("M")->Reported());

    TSourceModuleWorld w2;
    w2.Write("M.pas", Unit("M", {"L"}));
    w2.Write("lib/L.pas", Unit("L", {}));
    w2.Globals.SetSearchDirs(w2.PathOf("lib"));
    w2.Globals.ExcludedReportDirs()->Add(w2.PathOf("lib"));
    w2.Globals.SetCompleteParsing(true);
    EXPECT_EQ(w2.Examine("M.pas"), "");
    EXPECT_EQ(w2.JoinedLog(), "intf L, impl L, intf M, impl M");
}

TEST_F(ModuleExamination, TheStartModuleIsReportedEvenInsideAnExcludedFolder) {
    W.Write("src/M.pas", Unit("M", {}));
    W.Globals.ExcludedReportDirs()->AddObject(W.Dir.Str(), IntToPtr(1));
    EXPECT_EQ(W.Examine("src/M.pas"), "");
    EXPECT_TRUE(W.Module("M")->Reported());
}

TEST_F(ModuleExamination, AUnitFoundUnderItsQualifiedNameTakesThatName) {
    W.Write("M.pas", Unit("M", {"Forms"}, {"Vcl.Forms"}));
    W.Write("Vcl.Forms.pas", Unit("Vcl.Forms", {}));
    W.Namespaces->OptionsNamespaces() = {"System", "Vcl"};
    EXPECT_EQ(W.Examine("M.pas"), "");
    const TSourceModule* m = W.Module("M");
    const TSourceModule* forms = W.Module("Forms");
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(forms->Name(), "Vcl.Forms");
    EXPECT_EQ(forms->Namespace(), "Vcl.Forms");
    EXPECT_EQ(m->UsesIntf()->Get(1), "Vcl.Forms");
    EXPECT_EQ(m->Uses().UsesIntfNamespaces->Get(1), "Vcl.Forms");
    // The second name for the same unit is no second module: it takes the first one's index.
    const TSourceModule* again = W.Module("Vcl.Forms");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Skipped());
    EXPECT_EQ(again->ModuleIndex(), forms->ModuleIndex());
    EXPECT_EQ(PtrToInt(m->UsesImpl()->GetObject(0)), forms->ModuleIndex());
    EXPECT_EQ(W.JoinedLog(), "intf Vcl.Forms, impl Vcl.Forms, intf M, impl M");
}

TEST_F(ModuleExamination, AUnitNamingItsOwnLastPartFindsTheScopedUnitNotItself) {
    // mormot.core.variants uses "variants": System.Variants, not a circular reference to itself.
    W.Write("P.dpr", Program("P", {"mormot.core.variants"}));
    W.Write("mormot.core.variants.pas", Unit("mormot.core.variants", {"variants", "mormot.core.base"}));
    W.Write("mormot.core.base.pas", Unit("mormot.core.base", {}));
    W.Write("System.Variants.pas", Unit("System.Variants", {}));
    W.Namespaces->OptionsNamespaces() = {"System", "Vcl"};
    // What the code parser sets on reading the unit's heading (this world's parser reads no heading).
    W.Namespaces->SetCurrentUnitDefaultNamespace("mormot.core");
    EXPECT_EQ(W.Examine("P.dpr"), "");
    const TSourceModule* variants = W.Module("variants");
    ASSERT_NE(variants, nullptr);
    EXPECT_EQ(variants->Name(), "System.variants"); // spelt as the uses clause spells it
    EXPECT_EQ(W.JoinedLog(), "intf System.variants, impl System.variants, intf mormot.core.base, "
                             "impl mormot.core.base, intf mormot.core.variants, impl mormot.core.variants, "
                             "intf P");
}

// "uses DB" in unit Lib.DB, with Lib a namespace of the project: the qualified form of the short name is
// the using unit itself, which a unit can never be. The short name stays a unit the run does not have,
// rather than a circular reference of the unit with itself; another unit of the namespace still gets
// the listed unit.
TEST_F(ModuleExamination, AShortNameNeverStandsForTheUnitThatUsesIt) {
    W.Write("M.pas", Unit("M", {"Lib.DB", "Lib.Tools"}));
    W.Write("Lib.DB.pas", Unit("Lib.DB", {"DB"}));
    W.Write("Lib.Tools.pas", Unit("Lib.Tools", {"Strings"}));
    W.Write("Lib.Strings.pas", Unit("Lib.Strings", {}));
    W.Namespaces->ProjectDefaultNamespaces() = {"Lib"};
    ASSERT_EQ(W.Examine("M.pas"), "");
    const TSourceModule* db = W.Module("DB");
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(db->Skipped());
    EXPECT_FALSE(db->CodeLoaded());
    EXPECT_NE(db->ModuleIndex(), W.Module("Lib.DB")->ModuleIndex());
    EXPECT_EQ(db->FilesNotFound()->Get(0), "DB");
    const TSourceModule* strings = W.Module("Strings");
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->Name(), "Lib.Strings");
    EXPECT_TRUE(strings->CodeLoaded()) << W.JoinedLog();
    EXPECT_TRUE(W.Module("M")->ImplementationDone());
}

TEST_F(ModuleExamination, OneFileReachedUnderTwoNamesIsLoadedOnce) {
    W.Write("P.dpr", "program P;\nuses A in 'src/Unit1.pas', B in 'src/../src/Unit1.pas';\nbegin\nend.\n");
    W.Write("src/Unit1.pas", Unit("Unit1", {}));
    EXPECT_EQ(W.Examine("P.dpr"), "");
    const TSourceModule* a = W.Module("A");
    const TSourceModule* b = W.Module("B");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->CodeLoaded());
    EXPECT_FALSE(b->CodeLoaded());
    EXPECT_EQ(b->ModuleIndex(), a->ModuleIndex());
    EXPECT_EQ(W.JoinedLog(), "intf A, impl A, intf P");
}

// A unit that a program names with its file keeps that file's folder among its search folders, after
// the search path: the include file of an include file in a subfolder is found there.
TEST_F(ModuleExamination, TheFolderOfAUnitNamedWithItsFileIsSearchedForItsIncludes) {
    W.Write("P.dpr", "program P;\nuses A in 'src/A.pas';\nbegin\nend.\n");
    W.Write("src/A.pas", "unit A;\ninterface\n{$I sub/outer.inc}\nimplementation\nend.\n");
    W.Write("src/sub/outer.inc", "{$I inner.inc}\n");
    W.Write("src/inner.inc", "const X = 1;\n");
    EXPECT_EQ(W.Examine("P.dpr"), "");
    const TSourceModule* a = W.Module("A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->CodeLoaded());
    EXPECT_EQ(a->FilesNotFound()->Count(), 0) << a->FilesNotFound()->Get(0);
    ASSERT_EQ(a->SourcePaths()->Count(), 3);
    EXPECT_EQ(a->SourcePaths()->Get(2), W.PathOf("src/inner.inc"));
}

// Units are looked for in the main folder first, then in the search folders in order, under any letter
// case of their file names; an excluded search folder (with or without its subfolders) and an excluded
// file are never taken, and an empty or repeated search-folder entry changes nothing.
TEST_F(ModuleExamination, UnitsAreFoundAlongTheSearchPath) {
    W.Write("M.pas", Unit("M", {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"}));
    W.Write("Alpha.pas", Unit("Alpha", {}));
    W.Write("lib1/ALPHA.PAS", Unit("Alpha", {}));
    W.Write("lib1/beta.pas", Unit("Beta", {}));
    W.Write("lib2/Beta.pas", Unit("Beta", {}));
    W.Write("vendor/Gamma.pas", Unit("Gamma", {}));
    W.Write("vendor/sub/Delta.pas", Unit("Delta", {}));
    W.Write("closed/sub/Epsilon.pas", Unit("Epsilon", {}));
    W.Write("lib2/Zeta.pas", Unit("Zeta", {}));
    W.Globals.SetSearchDirs(";" + W.PathOf("lib1") + ";;" + W.PathOf("LIB1") + ";" + W.PathOf("vendor") +
                            ";" + W.PathOf("vendor/sub") + ";" + W.PathOf("closed/sub") + ";" +
                            W.PathOf("lib2") + ";");
    W.Globals.ExcludedSearchDirs()->Add(W.PathOf("Vendor"));                    // this folder only
    W.Globals.ExcludedSearchDirs()->AddObject(W.PathOf("closed"), IntToPtr(1)); // with its subfolders
    W.Globals.SetExcludedFiles("System.pas;zeta.PAS");
    ASSERT_EQ(W.Examine("M.pas"), "");
    const struct {
        std::string Unit, Path; // empty: not found
    } expected[] = {
        {"Alpha", W.PathOf("Alpha.pas")},
        {"Beta", W.PathOf("lib1/beta.pas")},
        {"Gamma", ""},
        {"Delta", W.PathOf("vendor/sub/Delta.pas")},
        {"Epsilon", ""},
        {"Zeta", ""},
    };
    for (const auto& e : expected) {
        const TSourceModule* m = W.Module(e.Unit);
        ASSERT_NE(m, nullptr) << e.Unit;
        EXPECT_EQ(m->CodeLoaded(), !e.Path.empty()) << e.Unit;
        // The path keeps the name as the uses clause spells it, as on Windows.
        if (m->CodeLoaded()) {
            EXPECT_TRUE(SameTextAscii(m->SourcePaths()->Get(0), e.Path))
                << e.Unit << ": " << m->SourcePaths()->Get(0);
        }
    }
}

TEST_F(ModuleExamination, TheSystemUnitIsKnownInAnySpelling) {
    // Free Pascal's rtl/linux/system.pp: its own implicit "uses System" made it use itself.
    for (const std::string name : {"System", "system", "SYSTEM"}) {
        TSourceModuleWorld world;
        world.Write(name + ".pas", Unit(name, {}));
        EXPECT_EQ(world.Examine(name + ".pas"), "") << name;
        const TSourceModule* m = world.Module(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_TRUE(m->IsSystem()) << name;
        EXPECT_EQ(world.JoinedLog(), "") << name; // the predefined layer stands for it
    }
}

TEST_F(ModuleExamination, MissingUnitsStayListedWithoutCode) {
    W.Write("M.pas", Unit("M", {"Gone"}));
    EXPECT_EQ(W.Examine("M.pas"), "");
    const TSourceModule* gone = W.Module("Gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->CodeLoaded());
    EXPECT_EQ(gone->FilesNotFound()->Get(0), "Gone");
    EXPECT_EQ(W.JoinedLog(), "intf M, impl M");
}

TEST_F(ModuleExamination, EmptyAndBrokenFilesEndCleanly) {
    W.Write("M.pas", Unit("M", {"Empty", "Broken"}));
    W.Write("Empty.pas", "");
    W.Write("Broken.pas", Unit("Broken", {}, {}, "fail;\n"));
    EXPECT_EQ(W.Examine("M.pas"), "Syntax error in Broken");
    EXPECT_TRUE(W.Module("Empty")->CodeLoaded());
    EXPECT_FALSE(W.Module("Empty")->InterfaceDone());
}

TEST_F(ModuleExamination, ATextFormIsParsedAfterItsUnit) {
    W.Write("M.pas", Unit("M", {}, {}, "{$R *.dfm}\n"));
    W.Write("M.dfm", "object Form1: TForm1\nend\n");
    EXPECT_EQ(W.Examine("M.pas"), "");
    EXPECT_EQ(W.JoinedLog(), "intf M, impl M, form M object Form1: TForm1");
    const TSourceModule* m = W.Module("M");
    EXPECT_TRUE(m->FormLoaded());
    EXPECT_FALSE(m->FormBinary());
    EXPECT_EQ(m->DfmName(), "M.dfm");
    EXPECT_EQ(m->NumDfmLines(), 2);
    // The parser stays for the form until the whole parse is over.
    EXPECT_TRUE(m->HasParser());
    W.Run->AfterAllParsing();
    EXPECT_FALSE(m->HasParser());
}

// A text form behind any byte-order mark is read as its text: UTF-8, UTF-16 and UTF-32 in either byte
// order (where the four bytes FF FE 00 00 are the UTF-32 mark, not UTF-16 and a character U+0000).
TEST_F(ModuleExamination, ATextFormIsReadBehindEveryByteOrderMark) {
    const std::string text = "object Form1: TForm1\r\n  Caption = 'Gr\xC3\xBC\xC3\x9F'\r\nend\r\n";
    for (TTextEncoding e : {TTextEncoding::teUtf8, TTextEncoding::teUtf16LE, TTextEncoding::teUtf16BE,
                            TTextEncoding::teUtf32LE, TTextEncoding::teUtf32BE}) {
        SCOPED_TRACE(static_cast<int>(e));
        TSourceModuleWorld w;
        w.Write("M.pas", Unit("M", {}, {}, "{$R *.dfm}\n"));
        w.Write("M.dfm", EncodeText(text, e, true));
        EXPECT_EQ(w.Examine("M.pas"), "");
        EXPECT_EQ(w.Log.back(), "form M object Form1: TForm1");
        const TSourceModule* m = w.Module("M");
        EXPECT_TRUE(m->FormLoaded());
        EXPECT_FALSE(m->FormBinary());
        EXPECT_EQ(m->NumDfmLines(), 3);
    }
}

TEST_F(ModuleExamination, FormsThatCannotBeReadOrFoundDoNotHang) {
    W.Write("M.pas", Unit("M", {"N"}, {}, "{$R *.dfm}\n"));
    W.Write("N.pas", Unit("N", {}, {}, "{$R *.fmx}\n"));
    W.Write("M.dfm", std::string("\x01\x02garbage", 9));
    EXPECT_EQ(W.Examine("M.pas"), "Error loading " + W.PathOf("M.dfm"));
    EXPECT_EQ(W.Module("N")->FilesNotFound()->Get(0), W.PathOf("N.fmx"));

    TSourceModuleWorld w;
    w.Write("M.pas", Unit("M", {}, {}, "{$R *.dfm}\n"));
    // Cut short after the form's name; the name's own literal keeps its F out of the hex escape before it.
    w.Write("M.dfm", std::string("TPF0\x06TForm1\x05"
                                 "Form1\x05",
                                 18));
    EXPECT_EQ(w.Examine("M.pas"), "Error loading " + w.PathOf("M.dfm"));
}

TEST_F(ModuleExamination, ABinaryFormIsReadAsItsTextForm) {
    W.Write("M.pas", Unit("M", {}, {}, "{$R *.dfm}\n"));
    test::TBinaryFormWriter form;
    form.Object("TForm1", "Form1").Prop("Left").Int16(300).End().End();
    W.Write("M.dfm", form.Bytes());
    EXPECT_EQ(W.Examine("M.pas"), "");
    EXPECT_TRUE(W.Module("M")->FormBinary());
    EXPECT_EQ(W.Log.back(), "form M object Form1: TForm1");
}

} // namespace
} // namespace rux

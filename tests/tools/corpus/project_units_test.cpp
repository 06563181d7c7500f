/*
 * Checks how a module name is resolved to a file on disk from a Delphi project. Each test builds a
 * small source tree in the temporary folder, constructs TProjectUnitFiles from the .dproj and asks
 * it for modules by name. Files named explicitly win over files found in folders, and an empty
 * string means that no file was found.
 */
#include "tools/corpus/project_units.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace rux {
namespace {

namespace fs = std::filesystem;

TEST(ProjectUnitFiles, ListedFilesThenTheProjectFolderThenTheSearchPath) {
    // The process id in the name keeps test processes that run at the same time apart, and the
    // removal clears what an earlier process with that id may have left.
    const fs::path root = fs::temp_directory_path() / ("rux_project_units_" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&](const std::string& Relative, const std::string& Text) {
        fs::create_directories((root / Relative).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the project is read.
        std::ofstream(root / Relative) << Text;
    };
    // Both files could serve as Listed: the project names the one in src, while the other lies on
    // the search path. The named one must win.
    write("src/Listed.pas", "unit Listed;");
    write("other/Listed.pas", "unit Listed;");
    write("prj/Near.pas", "unit Near;");
    write("lib/Base/spring.PAS", "unit Spring;");
    write("prj/Main.dpr", "program Main;");
    // The search path writes "..\LIB\base" for the folder lib/Base, so folders are matched without
    // regard to case. Its entries with $(...) add no folder, and the spaces around Main.dpr are
    // dropped.
    write("prj/Main.dproj", "<Project><PropertyGroup><MainSource> Main.dpr </MainSource>"
                            "<DCC_UnitSearchPath>..\\other;$(BDS)\\lib;..\\LIB\\base;$(DCC_UnitSearchPath)"
                            "</DCC_UnitSearchPath></PropertyGroup>"
                            "<ItemGroup><DCCReference Include=\"..\\src\\Listed.pas\"/>"
                            "<DCCReference Include=\"..\\src\\Gone.pas\"/></ItemGroup></Project>");
    const TProjectUnitFiles files((root / "prj/Main.dproj").string());
    EXPECT_EQ(files.FileOfModule("listed"), (root / "src/Listed.pas").string());
    EXPECT_EQ(files.FileOfModule("Near"), (root / "prj/Near.pas").string());
    EXPECT_EQ(files.FileOfModule("Spring"), (root / "lib/Base/spring.PAS").string());
    EXPECT_EQ(files.FileOfModule("Main"), (root / "prj/Main.dpr").string());
    // Gone is listed in the project but has no file, so being listed is not enough.
    EXPECT_EQ(files.FileOfModule("Gone"), "");
    EXPECT_EQ(files.FileOfModule("System"), "");
    EXPECT_EQ(files.Folders().size(), 3u);
    // The expectations above do not leave the test when they fail, so the tree is removed in that
    // case too.
    fs::remove_all(root);
}

TEST(ProjectUnitFiles, ThePackageSourceNamesTheFilesBeforeAStaleProjectList) {
    const fs::path root = fs::temp_directory_path() / ("rux_package_units_" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&](const std::string& Relative, const std::string& Text) {
        fs::create_directories((root / Relative).parent_path());
        std::ofstream(root / Relative) << Text;
    };
    write("Source/Syn.Edit.pas", "unit Syn.Edit;");
    write("Source/Old.pas", "unit Old;");
    write("Packages/Old.pas", "unit Old;");
    // Paths are relative to Packages/D1, so '..\Old.pas' means Packages/Old.pas. The upper-case
    // IN, the tab after it and the {Form} comment must not disturb the reading.
    write("Packages/D1/Pkg.dpk", "package Pkg;\nrequires rtl;\ncontains\n"
                                 "  Syn.Edit in '..\\..\\Source\\Syn.Edit.pas' {Form},\n"
                                 "  Old IN\t'..\\Old.pas',\n  Missing in 'nowhere.pas';\nend.\n");
    // Here the project is out of step: its path for Syn.Edit leads to Packages/Source, which does
    // not exist, and its path for Old leads to an existing file that must still lose to the one
    // named in the package.
    write("Packages/D1/Pkg.dproj",
          "<Project><PropertyGroup><MainSource>Pkg.dpk</MainSource></PropertyGroup>"
          "<ItemGroup><DCCReference Include=\"..\\Source\\Syn.Edit.pas\"/>"
          "<DCCReference Include=\"..\\..\\Source\\Old.pas\"/></ItemGroup></Project>");
    const TProjectUnitFiles files((root / "Packages/D1/Pkg.dproj").string());
    EXPECT_EQ(files.FileOfModule("syn.edit"), (root / "Source/Syn.Edit.pas").string());
    EXPECT_EQ(files.FileOfModule("Old"), (root / "Packages/Old.pas").string());
    EXPECT_EQ(files.FileOfModule("Pkg"), (root / "Packages/D1/Pkg.dpk").string());
    EXPECT_EQ(files.FileOfModule("Missing"), "");
    fs::remove_all(root);
}

} // namespace
} // namespace rux

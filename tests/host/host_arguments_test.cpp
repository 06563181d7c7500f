/*
 * Checks how the host's argument list becomes a THostArguments, without starting the program. Each
 * test hands ParseHostArguments a word list and reads back either the filled fields or the one
 * error text. Accepted command lines, refused ones, and the interplay of IDE version, checks and
 * commands are covered in turn, and the last test covers the target name table that --target draws
 * on. The accepting tests pass one result object through several calls, so they also rely on a
 * parse not keeping values from the call before.
 */
#include "host/host_arguments.h"

#include <gtest/gtest.h>

#include "host/target_names.h"

namespace rux {
namespace {

using TAction = THostArguments::TAction;

TEST(HostArguments, Accepted) {
    THostArguments a;
    std::string error;
    ASSERT_TRUE(ParseHostArguments(
        {"--target", "d11win32", "--config=Release", "--module", "U.pas", "--quick", "--raw", "P.dproj"}, a,
        error))
        << error;
    EXPECT_EQ(a.Action, TAction::Analyze);
    EXPECT_EQ(a.Target, TCompilerVersion::D11Win32);
    EXPECT_EQ(a.Configuration, "Release");
    EXPECT_EQ(a.Module, "U.pas");
    EXPECT_TRUE(a.Quick);
    EXPECT_TRUE(a.Raw);
    EXPECT_EQ(a.Project, "P.dproj");

    // After "--" a word with leading dashes is the project. The target is back at D12Win64
    // although the call before set D11Win32 in the same object: each parse has to start from the
    // defaults.
    ASSERT_TRUE(ParseHostArguments({"--", "--odd-name.dpr"}, a, error));
    EXPECT_EQ(a.Project, "--odd-name.dpr");
    EXPECT_EQ(a.Target, TCompilerVersion::D12Win64);

    // The action wins over a project that is also given, so this does not analyse P.dpr.
    ASSERT_TRUE(ParseHostArguments({"P.dpr", "--version"}, a, error));
    EXPECT_EQ(a.Action, TAction::Version);
    ASSERT_TRUE(ParseHostArguments({"--about"}, a, error));
    EXPECT_EQ(a.Action, TAction::About);
    // The first "options" here is spelled --options and takes o.ini as its value; the bare word
    // after it starts the command, and only what follows that word lands in CommandArgs.
    ASSERT_TRUE(ParseHostArguments({"--options", "o.ini", "options", "edit"}, a, error));
    EXPECT_EQ(a.Action, TAction::OptionsCommand);
    EXPECT_EQ(a.CommandArgs, std::vector<std::string>{"edit"});
    EXPECT_FALSE(ParseHostArguments({"options", "edit", "now"}, a, error));
    EXPECT_EQ(error, "usage: rux options edit");
}

TEST(HostArguments, Refused) {
    // Messages are compared whole, so rewording one or adding an IDE version or platform to a list
    // means changing its row. "--target" at the end lacks a value, while "--options=" has an empty
    // one, and the two get different texts.
    const struct {
        std::vector<std::string> Args;
        std::string Error;
    } cases[] = {
        {{}, "no project given"},
        {{"--raw"}, "no project given"},
        {{"a.dpr", "b.dpr"}, "more than one project given: a.dpr and b.dpr"},
        {{"--target"}, "option --target needs a value"},
        {{"--target", "D99Win", "a.dpr"},
         "unknown target D99Win (--targets lists them, or a platform of Delphi 12: Win32, Win64, OSX32, "
         "iOSDevice32, "
         "iOSDevice64, iOSSimulator, Android, Android64, Linux64, OSX64, OSXARM64)"},
        {{"--ide", "xe", "--target", "Win64", "a.dpr"},
         "unknown target Win64 (--targets lists them; Delphi XE reads no project platform)"},
        {{"--ide", "13", "a.dpr"},
         "unknown IDE version 13 (2007, 2009, 2010, XE to XE8, 10 to 10.4, 11, 12)"},
        {{"--checks", "default,-CONV,WARN64", "a.dpr"}, "unknown check WARN64"},
        {{"--list-checks", "--checks=nothing"}, "unknown check nothing"},
        {{"--options=", "a.dpr"}, "option --options needs a file"},
        {{"options"}, "options needs a command: show, get, set, defaults, path or edit"},
        {{"checks"}, "checks needs a command: list, enable, disable or defaults"},
        {{"options", "get"}, "usage: rux options get KEY"},
        {{"options", "set", "A"}, "usage: rux options set KEY VALUE"},
        {{"options", "set", "A", "1", "2"}, "usage: rux options set KEY VALUE"},
        {{"options", "show", "x"}, "usage: rux options show"},
        {{"options", "drop"}, "unknown command options drop"},
        {{"checks", "enable"}, "usage: rux checks enable ITEM..."},
        {{"--module=", "a.dpr"}, "option --module needs a file"},
        {{"--fast", "a.dpr"}, "unknown option --fast"},
    };
    for (const auto& c : cases) {
        THostArguments a;
        std::string error;
        EXPECT_FALSE(ParseHostArguments(c.Args, a, error));
        EXPECT_EQ(error, c.Error);
    }
}

// The IDE version decides the default target, the platform names and the options file; commands and
// their operands follow the word "options" or "checks".
TEST(HostArguments, IdeVersionsChecksAndCommands) {
    THostArguments a;
    std::string error;
    ASSERT_TRUE(ParseHostArguments({"--ide", "10.4", "--target", "android64", "P.dproj"}, a, error)) << error;
    EXPECT_EQ(a.Ide, IdeBuildByName("Rux104"));
    EXPECT_EQ(a.Target, TCompilerVersion::D104Android64);
    // The option may follow the project, and without --target the version picks its own default:
    // 11 gives D11Win64, 2007 gives D2007Win.
    ASSERT_TRUE(ParseHostArguments({"P.dproj", "--ide=11"}, a, error)) << error;
    EXPECT_EQ(a.Target, TCompilerVersion::D11Win64);
    ASSERT_TRUE(ParseHostArguments({"--ide", "2007", "P.dproj"}, a, error)) << error;
    EXPECT_EQ(a.Target, TCompilerVersion::D2007Win);
    // A full target name stands even when it belongs to another IDE version; the parser itself
    // does not refuse the mismatch.
    ASSERT_TRUE(ParseHostArguments({"--ide", "2007", "--target", "D12Win32", "P.dproj"}, a, error)) << error;
    EXPECT_EQ(a.Target, TCompilerVersion::D12Win32);

    // Repeated --checks add up in the order given, each kept as one unsplit string, because a
    // later one can undo an earlier one.
    ASSERT_TRUE(ParseHostArguments(
        {"--checks", "none,WARN37", "--checks=-WARN37", "--options", "ci.ini", "P.dproj"}, a, error))
        << error;
    EXPECT_EQ(a.Checks, (std::vector<std::string>{"none,WARN37", "-WARN37"}));
    EXPECT_EQ(a.OptionsFile, "ci.ini");
    ASSERT_TRUE(ParseHostArguments({"--list-checks"}, a, error)) << error;
    EXPECT_EQ(a.Action, TAction::ListChecks);

    // An empty value still counts as the VALUE operand; dropping it would turn this into a usage
    // error.
    ASSERT_TRUE(ParseHostArguments({"--ide", "11", "options", "set", "SubprogramDisplay", ""}, a, error))
        << error;
    EXPECT_EQ(a.Action, TAction::OptionsCommand);
    EXPECT_EQ(a.CommandArgs, (std::vector<std::string>{"set", "SubprogramDisplay", ""}));
    ASSERT_TRUE(
        ParseHostArguments({"checks", "disable", "CONV", "WARN1,WARN2", "--options=x.ini"}, a, error));
    EXPECT_EQ(a.Action, TAction::ChecksCommand);
    EXPECT_EQ(a.CommandArgs, (std::vector<std::string>{"disable", "CONV", "WARN1,WARN2"}));
    EXPECT_EQ(a.OptionsFile, "x.ini");
    // "-p" is taken as the value despite its dash, yet --raw after the complete command is still
    // read as an option.
    ASSERT_TRUE(ParseHostArguments({"options", "set", "PrefixCONV24", "-p", "--raw"}, a, error)) << error;
    EXPECT_EQ(a.CommandArgs, (std::vector<std::string>{"set", "PrefixCONV24", "-p"}));
    EXPECT_TRUE(a.Raw);
    // A project may be called "options" when it is not the first word.
    ASSERT_TRUE(ParseHostArguments({"--", "options"}, a, error));
    EXPECT_EQ(a.Action, TAction::Analyze);
    EXPECT_EQ(a.Project, "options");
}

TEST(HostArguments, EveryTargetHasItsName) {
    // The cast needs the enumerators to run from 0 without gaps. Two targets sharing a name would
    // fail here, since a name can lead back to only one of them.
    for (int i = 0; i < kTCompilerVersionCount; ++i) {
        const auto v = static_cast<TCompilerVersion>(i);
        EXPECT_EQ(TargetByName(TargetName(v)), v) << TargetName(v);
    }
    // The round trip would pass with any distinct names, so one spelling is pinned as well.
    EXPECT_EQ(TargetName(TCompilerVersion::DXE8iOSDev64), "DXE8iOSDev64");
    EXPECT_EQ(TargetByName(""), std::nullopt);
}

} // namespace
} // namespace rux

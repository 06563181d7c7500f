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

    ASSERT_TRUE(ParseHostArguments({"--", "--odd-name.dpr"}, a, error));
    EXPECT_EQ(a.Project, "--odd-name.dpr");
    EXPECT_EQ(a.Target, TCompilerVersion::D12Win64);

    ASSERT_TRUE(ParseHostArguments({"P.dpr", "--version"}, a, error));
    EXPECT_EQ(a.Action, TAction::Version);
}

TEST(HostArguments, Refused) {
    const struct {
        std::vector<std::string> Args;
        std::string Error;
    } cases[] = {
        {{}, "no project given"},
        {{"--raw"}, "no project given"},
        {{"a.dpr", "b.dpr"}, "more than one project given: a.dpr and b.dpr"},
        {{"--target"}, "option --target needs a value"},
        {{"--target", "D99Win", "a.dpr"}, "unknown target D99Win (--targets lists them)"},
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

TEST(HostArguments, EveryTargetHasItsName) {
    for (int i = 0; i < kTCompilerVersionCount; ++i) {
        const auto v = static_cast<TCompilerVersion>(i);
        EXPECT_EQ(TargetByName(TargetName(v)), v) << TargetName(v);
    }
    EXPECT_EQ(TargetName(TCompilerVersion::DXE8iOSDev64), "DXE8iOSDev64");
    EXPECT_EQ(TargetByName(""), std::nullopt);
}

} // namespace
} // namespace rux

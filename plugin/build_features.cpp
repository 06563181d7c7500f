#include "plugin/build_features.h"

#include <charconv>

namespace rux {
namespace {

// The IDE's package suffix grows with its version; Delphi XE8's is 220.
constexpr int kXE8PackageSuffix = 220;

int PackageNumber(const TIdeBuild& Build) {
    int n = 0;
    const std::string_view s = Build.PackageSuffix;
    std::from_chars(s.data(), s.data() + s.size(), n);
    return n;
}

} // namespace

bool HasSecondHttpClient(const TIdeBuild& Build) {
    return PackageNumber(Build) >= kXE8PackageSuffix;
}

bool UsesShellFolderBrowser(const TIdeBuild& Build) {
    return PackageNumber(Build) <= kXE8PackageSuffix;
}

} // namespace rux

// Replays files through a fuzz target without libFuzzer, so that every compiler and sanitizer build can
// run the targets over known inputs: each argument is a file, or a folder whose files (recursively, in
// name order) are fed one by one. An input that the target crashes on stops the program as libFuzzer
// would; the exit code is 0 when every input ran, 2 when an argument cannot be read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* Argc, char*** Argv);

namespace {

namespace fs = std::filesystem;

bool Replay(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    if (!In) return false;
    const std::vector<char> Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    // An exact-size copy, so that a read past the input's end is a sanitizer finding.
    std::vector<std::uint8_t> Copy(Bytes.begin(), Bytes.end());
    LLVMFuzzerTestOneInput(Copy.empty() ? nullptr : Copy.data(), Copy.size());
    return true;
}

} // namespace

int main(int Argc, char** Argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&Argc, &Argv);
    std::vector<fs::path> Files;
    for (int i = 1; i < Argc; ++i) {
        const fs::path Arg(Argv[i]);
        std::error_code Error;
        if (fs::is_directory(Arg, Error)) {
            for (auto It = fs::recursive_directory_iterator(Arg, Error); !Error && It != fs::end(It);
                 It.increment(Error))
                if (It->is_regular_file(Error)) Files.push_back(It->path());
        } else if (fs::is_regular_file(Arg, Error)) {
            Files.push_back(Arg);
        }
        if (Error) {
            std::fprintf(stderr, "cannot read %s: %s\n", Argv[i], Error.message().c_str());
            return 2;
        }
    }
    std::sort(Files.begin(), Files.end());
    for (const auto& File : Files)
        if (!Replay(File)) {
            std::fprintf(stderr, "cannot read %s\n", File.c_str());
            return 2;
        }
    std::printf("replayed %zu inputs\n", Files.size());
    return 0;
}

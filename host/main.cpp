// rux: the command-line host. It plays the IDE's part: takes a project or unit, runs an analysis and
// prints every message line that the engine sends.
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rux <project.dproj|program.dpr|package.dpk|unit.pas>\n");
        return 2;
    }
    const std::filesystem::path project = argv[argc - 1];
    if (!std::filesystem::exists(project)) {
        std::fprintf(stderr, "Cannot find %s\n", project.c_str());
        return 1;
    }
    std::printf("Rux is built; the analysis engine is not yet part of this build.\n");
    std::printf("Project: %s\n", project.c_str());
    return 0;
}

// RuxRunner64 / RuxRunner32: the out-of-process runner that a host starts for one analysis.
#include "runner/runner_program.h"

int main(int argc, char** argv) {
    rux::RunnerMain(argc, argv);
}

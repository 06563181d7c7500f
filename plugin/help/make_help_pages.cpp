// rux_make_help_pages FOLDER: writes the help pages of the report-section catalogue into FOLDER; the build
// runs it for the folder beside the plug-in libraries.
#include <exception>
#include <iostream>

#include "plugin/help_pages.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: rux_make_help_pages FOLDER\n";
        return 2;
    }
    try {
        rux::WriteHelpPages(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "rux_make_help_pages: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

// rux_make_help_pages FOLDER TEXTS: writes the help pages of the report-section catalogue, with the
// help texts of the folder TEXTS, into FOLDER; the build runs it for the folder beside the plug-in
// libraries.
#include <exception>
#include <iostream>

#include "plugin/help_pages.h"
#include "plugin/help_texts.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: rux_make_help_pages FOLDER TEXTS\n";
        return 2;
    }
    try {
        rux::WriteHelpPages(argv[1], rux::THelpTexts::Load(argv[2]));
    } catch (const std::exception& e) {
        std::cerr << "rux_make_help_pages: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

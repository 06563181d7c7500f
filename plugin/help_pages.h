// The pages of the help folder, written from the report-section catalogue alone: one page per help
// number with the code, title and category of its checks, one per page of the options dialog, and an
// index of every check. The build runs WriteHelpPages into the folder beside the plug-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rux {

// The contexts that have a page: the checks' help numbers and the options dialog's pages, ascending.
std::vector<std::int32_t> HelpPageContexts();
// The page of a context; empty for a context without one.
std::string HelpPage(std::int32_t Context);
std::string HelpIndexPage();

// Writes every page into Folder (created when missing), after removing the pages of an earlier writing
// (the ".html" files directly in it). Raises EFileError when a page cannot be written.
void WriteHelpPages(const std::string& Folder);

} // namespace rux

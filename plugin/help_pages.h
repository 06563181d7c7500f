// The pages of the help folder: one page per help number with the code, title and category of its
// checks and what the help texts say about them (what the check finds, an example that it reports and
// the same code written so that it does not, how to silence one finding, its options and its twin), one
// per page of the options dialog, and an index of every check. The build runs WriteHelpPages into the
// folder beside the plug-in with the texts of plugin/help/pages/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/help_texts.h"

namespace rux {

// No texts: the pages hold what the catalogue alone gives.
const THelpTexts& NoHelpTexts();

// The contexts that have a page: the checks' help numbers and the options dialog's pages, ascending.
std::vector<std::int32_t> HelpPageContexts();
// The page of a context; empty for a context without one.
std::string HelpPage(std::int32_t Context, const THelpTexts& Texts = NoHelpTexts());
std::string HelpIndexPage(const THelpTexts& Texts = NoHelpTexts());

// Writes every page into Folder (created when missing), after removing the pages of an earlier writing
// (the ".html" files directly in it). Raises EFileError when a page cannot be written.
void WriteHelpPages(const std::string& Folder, const THelpTexts& Texts = NoHelpTexts());

} // namespace rux

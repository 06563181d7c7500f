#include "engine/run/source_text_reader.h"

#include "foundation/file_utils.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"

namespace rux {

std::vector<std::string> SplitSourceLines(std::string_view Text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < Text.size()) {
        const std::size_t eol = Text.find_first_of("\r\n", start);
        if (eol == std::string_view::npos) {
            lines.emplace_back(Text.substr(start));
            break;
        }
        lines.emplace_back(Text.substr(start, eol - start));
        start = eol + 1;
        if (Text[eol] == '\r' && start < Text.size() && Text[start] == '\n') ++start;
    }
    return lines;
}

TSourceText ReadSourceText(const std::string& Path) {
    TDecodedText decoded;
    try {
        // A file that an editor or a build is writing at this moment may read short or half-encoded:
        // each attempt reads it afresh.
        RunWithRetry([&] { decoded = DecodeText(ReadFileBytes(Path)); });
    } catch (const EEncodingError&) {
        throw EOwnHandledError(EncodingErrorMessage(Path));
    }
    TSourceText text;
    text.Lines = SplitSourceLines(decoded.Text);
    text.Encoding = decoded.Encoding;
    return text;
}

} // namespace rux

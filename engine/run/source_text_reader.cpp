#include "engine/run/source_text_reader.h"

#include "foundation/file_utils.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"

namespace rux {

std::vector<std::string> SplitSourceLines(std::string_view Text) {
    std::vector<std::string> lines;
    // Source lines average some 30 bytes: one reservation saves most of the vector's regrowth.
    lines.reserve(Text.size() / 32 + 1);
    const char* const begin = Text.data();
    const char* const end = begin + Text.size();
    const char* start = begin;
    for (const char* p = begin; p != end; ++p) {
        if (*p != '\n' && *p != '\r') continue;
        lines.emplace_back(start, p);
        if (*p == '\r' && p + 1 != end && p[1] == '\n') ++p;
        start = p + 1;
    }
    if (start != end) lines.emplace_back(start, end);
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

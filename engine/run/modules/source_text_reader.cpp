#include "engine/run/modules/source_text_reader.h"

#include "foundation/file_utils.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"

namespace rux {

TSourceText ReadSourceText(const std::string& Path) {
    TDecodedText decoded;
    try {
        // A file that an editor or a build is writing at this moment may read short or half-encoded:
        // each attempt reads it afresh.
        RunWithRetry([&] { decoded = DecodeText(ReadFileBytes(Path)); });
    } catch (const EEncodingError& e) {
        throw EOwnHandledError(EncodingErrorMessage(Path, e.Line()));
    }
    return TSourceText::FromText(std::move(decoded.Text), decoded.Encoding, decoded.Ascii);
}

} // namespace rux

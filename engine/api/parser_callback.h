// TParserCallback (unit Torvane.Zolcore.ParserCallback): how the engine hands each message line to its
// host. A method pointer at the C ABI: the code word first, then the data word, which the engine passes
// back as the first argument. One zero-terminated UTF-16 text per call; the host owns the text from then
// on and may give it back through the FreeString export.
#pragma once

#include <cstddef>

namespace rux {

extern "C" {

using TParserCallbackCode = void (*)(void* Data, const char16_t* P);

struct TParserCallback {
    TParserCallbackCode Code;
    void* Data;
};

} // extern "C"

static_assert(sizeof(TParserCallback) == 2 * sizeof(void*));
static_assert(offsetof(TParserCallback, Data) == sizeof(void*));

} // namespace rux

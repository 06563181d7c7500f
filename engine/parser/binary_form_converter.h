// Form files come in two storage formats: the text form (object Form1: TForm1 ... end) that the
// form-file parser reads, and the binary form-resource format ("TPF0" streams, optionally behind a
// 16-bit or 32-bit resource header) of older projects. A binary form is converted to the text form
// first, exactly as the IDE would show it, so that one parser serves both.
//
// The binary data comes from outside: every read is bounds-checked, nesting and the size of the text
// are limited, and anything malformed ends in EFormConversionError, never in a read past the data.
#pragma once

#include <string>
#include <string_view>

#include "foundation/exceptions.h"

namespace rux {

class EFormConversionError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

enum class TFormStreamFormat : uint8_t {
    sfUnknown,
    sfBinary,
    sfText,
};

// The format of a form file's bytes (without a byte-order mark): binary when the data starts with the
// byte $FF (a 16-bit resource header), the signature "TPF0", or four zero bytes (a 32-bit resource
// file); text when it starts with the letter o, O, i or I, or white space; unknown otherwise.
TFormStreamFormat TestFormStreamFormat(std::string_view Bytes);

// The text form of a binary form. Lines end in CR LF; objects and properties are indented by two
// blanks per level. Strings are written with every character outside printable ASCII as #nnn (its
// code point, so captions keep their characters whatever the code page); 8-bit strings are read in
// the ANSI code page. Raises EFormConversionError for data that is not a well-formed binary form.
std::string ConvertBinaryFormToText(std::string_view Bytes);

} // namespace rux

// TExtendedIniFile (unit PExtIni): an in-memory INI file that remembers whether it was changed and
// writes itself back only then, in UTF-8 (with a byte-order mark) when some value needs it and in
// the ANSI code page otherwise. The engine reads the INI-form project option files (.dof, .opt)
// through it and never writes; the plug-in keeps its options file in it. An unchanged file is left
// untouched, time stamp and encoding included.
//
// Sections and names compare ignoring case and are trimmed. Values are trimmed too, unless the file is
// opened to keep them as written (every character after the first "=", blanks included). Comment lines
// (starting with ";"), lines without "=" and the lines before the first section are kept in their places
// and written back unchanged; empty lines are not kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exceptions.h"

namespace rux {

// A section, name or value that cannot be written as one line of the file: it holds CR or LF (a name
// also "=", a section "]"), which would split it and let its text stand as keys of its own.
class EIniValueError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

enum class TIniValues : std::uint8_t {
    ivTrimmed, // blanks around a value are dropped (project option files)
    ivKept,    // a value is exactly what follows the "=" (the plug-in's options)
};

class TExtendedIniFile {
public:
    // Reads the whole file when it exists (encoding from its byte-order mark, ANSI without one); a
    // missing file gives an empty INI. Raises EFileError for a file that cannot be read and
    // EEncodingError for text that its encoding cannot decode.
    explicit TExtendedIniFile(std::string FileName, TIniValues Values = TIniValues::ivTrimmed);
    // Writes the file back when it was changed; a failure to write is swallowed (a destructor must
    // not throw): call UpdateFile first to see it.
    ~TExtendedIniFile();
    TExtendedIniFile(const TExtendedIniFile&) = delete;
    TExtendedIniFile& operator=(const TExtendedIniFile&) = delete;

    const std::string& FileName() const { return FFileName; }
    bool Dirty() const { return FDirty; }

    bool SectionExists(std::string_view Section) const;
    bool ValueExists(std::string_view Section, std::string_view Ident) const;
    std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const;
    std::int32_t ReadInteger(std::string_view Section, std::string_view Ident, std::int32_t Default) const;
    bool ReadBool(std::string_view Section, std::string_view Ident, bool Default) const;
    // The names of a section, in file order.
    std::vector<std::string> ReadSection(std::string_view Section) const;

    // Changes the value in memory, adding a missing section or key at the end. Raises EIniValueError,
    // changing nothing, for a text that cannot stand on one line.
    void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value);
    void WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value);
    void WriteBool(std::string_view Section, std::string_view Ident, bool Value);

    // Writes every line back ("[name]", its lines, an empty line after each section) and clears the
    // changed flag. The text goes to a new file beside the old one, which then takes the old one's
    // place (and its permissions) in one step: a failure, a crash or a full disk leaves either the old
    // file or the new one, never a part of one. Raises EFileError when the file cannot be written.
    void UpdateFile();

private:
    struct TLine {
        std::string Name;  // the key's name; the whole line for a comment or a line without "="
        std::string Value; // after the "="
        bool IsKey;
    };
    struct TSection {
        std::string Name;
        std::vector<TLine> Lines;
    };
    const TSection* FindSection(std::string_view Section) const;
    const TLine* FindKey(std::string_view Section, std::string_view Ident) const;

    std::string FFileName;
    TIniValues FValues;
    std::vector<std::string> FLeadingLines; // lines before the first section
    std::vector<TSection> FSections;
    bool FDirty = false;
};

} // namespace rux

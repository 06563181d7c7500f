// TExtendedIniFile (unit PExtIni): an in-memory INI file that remembers whether it was changed and
// writes itself back only then, in UTF-8 (with a byte-order mark) when some value needs it and in
// the ANSI code page otherwise. The engine reads the INI-form project option files (.dof, .opt)
// through it and never writes; an unchanged file is left untouched, time stamp and encoding included.
//
// Sections and names compare ignoring case; names and values are trimmed; lines starting with ";"
// and lines before the first section are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

class TExtendedIniFile {
public:
    // Reads the whole file when it exists (encoding from its byte-order mark, ANSI without one); a
    // missing file gives an empty INI. Raises EFileError for a file that cannot be read and
    // EEncodingError for text that its encoding cannot decode.
    explicit TExtendedIniFile(std::string FileName);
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

    void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value);
    void WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value);
    void WriteBool(std::string_view Section, std::string_view Ident, bool Value);

    // Writes every section ("[name]", its lines, an empty line) and clears the changed flag. Raises
    // EFileError when the file cannot be written.
    void UpdateFile();

private:
    struct TSection {
        std::string Name;
        std::vector<std::string> Lines; // "name=value", or a line without "=" kept as it stood
    };
    const TSection* FindSection(std::string_view Section) const;
    static std::string_view NameOf(const std::string& Line);

    std::string FFileName;
    std::vector<TSection> FSections;
    bool FDirty = false;
};

} // namespace rux

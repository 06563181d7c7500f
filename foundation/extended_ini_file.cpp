/*
 * Loads an INI file into ordered sections of lines, answers reads and writes from that memory, and
 * puts the whole text back on disk on request or when the object dies. The constructor parses;
 * lines that are not keys are kept too, so comments survive a rewrite, while blank lines do not.
 * Lookups go through FindSection and FindKey, which ignore ASCII case. Writes change memory and
 * set FDirty; UpdateFile turns the lines back into text, and ReplaceFile swaps the new file in by
 * a rename, so that a failure part-way leaves the old file whole.
 */
#include "foundation/extended_ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/ascii_case.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"

namespace rux {
namespace {

std::string_view Trim(std::string_view s) {
    // Cuts blanks and control characters at both ends. The cast matters: bytes of 0x80 and above,
    // as in UTF-8 text, would be negative in a signed char and be cut as well.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Parses a decimal number, or a hexadecimal one behind '$', with an optional sign in front: "-$10"
// gives -16. Returns false for empty text or a stray character, and value then stays untouched.
bool ReadInt(std::string_view s, std::int32_t& value) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    std::int64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'F')
            d = AsciiUpper(c) - 'A' + 10;
        else
            return false;
        v = v * base + d;
        // Checked at each digit, so a long run of digits stops before v can overflow 64 bits.
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > 0xFFFFFFFFLL) return false;
    // Numbers above INT32_MAX wrap to the negative number with the same 32 bits: $FFFFFFFF gives
    // -1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
}

void RefuseLineBreak(std::string_view What, std::string_view Text, std::string_view Forbidden) {
    if (Text.find_first_of(Forbidden) == std::string_view::npos) return;
    throw EIniValueError("The " + std::string(What) + " \"" + std::string(Text.substr(0, 40)) +
                         "\" cannot be written to an INI file: it holds a line break");
}

// What a file of this mode is when it is not a regular file.
std::string KindOfMode(mode_t Mode) {
    if (S_ISDIR(Mode)) return "a folder";
    if (S_ISFIFO(Mode)) return "a named pipe";
    if (S_ISCHR(Mode) || S_ISBLK(Mode)) return "a device";
    if (S_ISSOCK(Mode)) return "a socket";
    return "a special file";
}

// The file that writing Path replaces: Path itself, or where Path leads when it is a symbolic link.
// Only a regular file that this process may write is replaced, or a new one made where nothing is: the
// new file is renamed over the old one, and renamed over a device, a pipe or a folder it would put a
// plain file in their place (a link to /dev/sda, written as root). Anything else is refused and left
// as it is.
std::string FileToReplace(const std::string& Path, const std::string& ShownName) {
    const auto refuse = [&](const std::string& Why) {
        return EFileError("Cannot write file \"" + ShownName + "\": " + Why + "; it was left as it is");
    };
    struct stat st {};
    // lstat looks at a link itself, where stat would follow it and hide that Path is one.
    if (::lstat(Path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Path;
        const int error = errno;
        throw EFileError("Cannot create file \"" + ShownName + "\". " + std::strerror(error));
    }
    std::string file = Path;
    if (S_ISLNK(st.st_mode)) {
        std::error_code error;
        // Follows a chain of links to its end. The stat below refills st, so the permission check
        // further down judges the target and not the link.
        const std::filesystem::path target = std::filesystem::canonical(Path, error);
        if (error || ::stat(target.c_str(), &st) != 0)
            throw refuse("it is a symbolic link to nothing that exists");
        if (!S_ISREG(st.st_mode))
            throw refuse("it is a symbolic link to " + KindOfMode(st.st_mode) + " (" + target.string() +
                         "), not to a regular file");
        file = target.string();
    } else if (!S_ISREG(st.st_mode)) {
        throw refuse("it is " + KindOfMode(st.st_mode) + ", not a regular file");
    }
    // A file without write permission stays as it is, also for a process that could replace it anyway
    // (the folder is writable, or it runs as root).
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0)
        throw refuse("it is read-only");
    return file;
}

// Writes Bytes to Path through a new file in the same folder that then replaces it (see FileToReplace).
void ReplaceFile(const std::string& Path, const std::string& Bytes, const std::string& ShownName) {
    const std::string file = FileToReplace(Path, ShownName);
    static std::atomic<unsigned> counter{0};
    // The temporary file lies in the target's folder because rename cannot cross file systems; the
    // process number and the counter keep concurrent writers apart.
    const std::string temp = file + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const auto fail = [&](const char* step) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw EFileError("Cannot create file \"" + ShownName + "\". " + step + ": " + std::strerror(error));
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Nothing is unlinked here: with O_EXCL the open also fails when the name already exists, and
    // that file was not made by this call.
    if (fd < 0) {
        const int error = errno;
        throw EFileError("Cannot create file \"" + ShownName + "\". " + std::strerror(error));
    }
    struct stat old {};
    // The new file takes over the permission bits of the old one; where there was none, it keeps
    // 0666 less the umask.
    if (::stat(file.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    std::size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = ::write(fd, Bytes.data() + done, Bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            fail("Writing failed");
        }
        done += static_cast<std::size_t>(n);
    }
    // The bytes must be on disk before the rename, or a system crash could leave the final name on
    // an incomplete file.
    if (::fsync(fd) != 0) {
        ::close(fd);
        fail("Writing failed");
    }
    if (::close(fd) != 0) fail("Writing failed");
    if (::rename(temp.c_str(), file.c_str()) != 0) fail("Replacing the file failed");
}

} // namespace

TExtendedIniFile::TExtendedIniFile(std::string FileName, TIniValues Values)
    : FFileName(std::move(FileName)), FValues(Values) {
    // A missing file is no error: the object starts without sections, and a later update creates
    // the file.
    if (!FileExists(FFileName)) return;
    const std::string text = DecodeText(ReadFileBytes(FFileName)).Text;
    TSection* current = nullptr;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t eol = text.find_first_of("\r\n", start);
        if (eol == std::string::npos) eol = text.size();
        const std::string_view raw = std::string_view(text).substr(start, eol - start);
        const std::string_view line = Trim(raw);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view name = Trim(line.substr(1, line.size() - 2));
            // A section that appears twice is merged: the later lines join the first one, and a
            // rewrite puts out a single section.
            current = const_cast<TSection*>(FindSection(name));
            if (current == nullptr) {
                FSections.push_back({std::string(name), {}});
                current = &FSections.back();
            }
        } else if (!line.empty()) {
            // The split is at the first '=', so "a=b=c" is the key a with the value "b=c". A line
            // starting with ';' is kept as plain text even when it holds a '='.
            const std::size_t eq = line.front() == ';' ? std::string_view::npos : raw.find('=');
            if (current == nullptr)
                FLeadingLines.emplace_back(line);
            else if (eq == std::string_view::npos)
                current->Lines.push_back({std::string(line), {}, false});
            else
                current->Lines.push_back(
                    {std::string(Trim(raw.substr(0, eq))),
                     std::string(FValues == TIniValues::ivKept ? raw.substr(eq + 1)
                                                               : Trim(raw.substr(eq + 1))),
                     true});
        }
        if (eol >= text.size()) break;
        start = eol + 1;
        // CR LF counts as one break; a lone CR or LF also ends a line.
        if (text[eol] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

// Saves pending writes but swallows errors, since an exception leaving a destructor would end the
// program. Call UpdateFile first to learn of a failure.
TExtendedIniFile::~TExtendedIniFile() {
    if (!FDirty) return;
    try {
        UpdateFile();
    } catch (...) {
    }
}

const TExtendedIniFile::TSection* TExtendedIniFile::FindSection(std::string_view Section) const {
    for (const TSection& s : FSections)
        if (SameTextAscii(s.Name, Section)) return &s;
    return nullptr;
}

const TExtendedIniFile::TLine* TExtendedIniFile::FindKey(std::string_view Section,
                                                         std::string_view Ident) const {
    // The first key of that name wins: a later duplicate stays in the file, but its value is
    // neither read nor changed.
    if (const TSection* s = FindSection(Section))
        for (const TLine& line : s->Lines)
            if (line.IsKey && SameTextAscii(line.Name, Ident)) return &line;
    return nullptr;
}

bool TExtendedIniFile::SectionExists(std::string_view Section) const {
    return FindSection(Section) != nullptr;
}

bool TExtendedIniFile::ValueExists(std::string_view Section, std::string_view Ident) const {
    return FindKey(Section, Ident) != nullptr;
}

std::string TExtendedIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                         std::string_view Default) const {
    const TLine* line = FindKey(Section, Ident);
    return line != nullptr ? line->Value : std::string(Default);
}

std::int32_t TExtendedIniFile::ReadInteger(std::string_view Section, std::string_view Ident,
                                           std::int32_t Default) const {
    std::int32_t value = Default;
    // A missing key gives empty text, which ReadInt refuses, so absent and malformed values both
    // end at Default.
    const std::string text = ReadString(Section, Ident, "");
    return ReadInt(text, value) ? value : Default;
}

bool TExtendedIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

std::vector<std::string> TExtendedIniFile::ReadSection(std::string_view Section) const {
    std::vector<std::string> names;
    if (const TSection* s = FindSection(Section))
        for (const TLine& line : s->Lines)
            if (line.IsKey) names.push_back(line.Name);
    return names;
}

void TExtendedIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
    // A line break would come back as extra lines at the next load, and a '=' in the name would
    // move the split: the name "a=b" with the value "c" would read back as a with "b=c".
    RefuseLineBreak("section name", Section, "\r\n]");
    RefuseLineBreak("name", Ident, "\r\n=");
    RefuseLineBreak("value", Value, "\r\n");
    TSection* s = const_cast<TSection*>(FindSection(Section));
    if (s == nullptr) {
        FSections.push_back({std::string(Section), {}});
        s = &FSections.back();
    }
    // Overwriting in place keeps the line's position in the file; a new key goes to the end of its
    // section.
    if (TLine* line = const_cast<TLine*>(FindKey(Section, Ident)))
        *line = {std::string(Ident), std::string(Value), true}; // the name as now written, as the line was
    else
        s->Lines.push_back({std::string(Ident), std::string(Value), true});
    FDirty = true;
}

void TExtendedIniFile::WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TExtendedIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TExtendedIniFile::UpdateFile() {
    std::string text;
    for (const std::string& line : FLeadingLines)
        text += line + "\r\n";
    for (const TSection& s : FSections) {
        text += "[" + s.Name + "]\r\n";
        for (const TLine& line : s.Lines)
            text += line.IsKey ? line.Name + "=" + line.Value + "\r\n" : line.Name + "\r\n";
        text += "\r\n";
    }
    bool wide = false;
    // One byte of 0x80 or above turns the whole file to UTF-8; pure ASCII text goes out as ANSI.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            wide = true;
            break;
        }
    const std::string bytes =
        wide ? EncodeText(text, TTextEncoding::teUtf8, true) : EncodeText(text, TTextEncoding::teAnsi, false);
    std::optional<std::string> host = ResolveHostPath(FFileName);
    if (!host) host = HostPathOf(FFileName);
    if (!host) throw EFileError("Cannot create file \"" + FFileName + "\"");
    ReplaceFile(*host, bytes, FFileName);
    // Reached only once the file has been replaced: after a failure FDirty stays set, and the
    // destructor tries again.
    FDirty = false;
}

} // namespace rux

/*
 * Converts text between UTF-8, the form used in memory, and the byte encodings of files: UTF-16
 * and UTF-32 in either byte order, and the ANSI code page. Decoding detects a byte-order mark,
 * strips it and hands the rest to the converter for that encoding; encoding runs the opposite way
 * and can put the mark back. NextCodePoint and AppendUtf8 are the common reader and writer of
 * single code points, and they settle how malformed input is treated. ANSI text goes through
 * iconv, with a built-in Windows-1252 table as shortcut and fallback.
 */
#include "foundation/platform/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace rux {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 above 0x7F, for when iconv lacks the code page; 0 marks the five undefined bytes, which
// come through as the code point of the same number.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One iconv descriptor per thread and direction, reopened when the code page name changes.
class TIconv {
public:
    TIconv() = default;
    // The object owns its descriptor; a copy would close the same one twice.
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    ~TIconv() { Close(); }

    // nullptr-like (false) when iconv cannot convert between the two.
    bool Open(const std::string& to, const std::string& from) {
        if (FValid && to == FTo && from == FFrom) {
            // A previous conversion may have stopped in the middle of a sequence, and the cached
            // descriptor would carry that state into the next text.
            iconv(FCd, nullptr, nullptr, nullptr, nullptr); // reset the shift state
            return true;
        }
        Close();
        FCd = iconv_open(to.c_str(), from.c_str());
        // iconv_open reports failure as (iconv_t)-1, not as null. FValid then stays false, so the
        // next Open with the same names tries again instead of trusting the cache.
        FValid = FCd != reinterpret_cast<iconv_t>(-1);
        FTo = to;
        FFrom = from;
        return FValid;
    }
    iconv_t Get() const { return FCd; }

private:
    void Close() {
        if (FValid) iconv_close(FCd);
        FValid = false;
    }
    iconv_t FCd{};
    bool FValid = false;
    std::string FTo, FFrom;
};

// The UTF-8 form of every Windows-1252 byte (one to three bytes; the undefined ones as the code point of
// the same number), so that the common code page decodes without a converter call per file.
struct TUtf8Of {
    std::uint8_t Length = 0;
    std::array<char, 3> Bytes{};
};
// Built at compile time by encoding each byte's code point. Byte 0xE9 stays U+00E9 and gives C3
// A9; byte 0x80 maps to U+20AC and gives E2 82 AC. No code point in the table exceeds 0xFFFF, so
// three bytes suffice.
constexpr std::array<TUtf8Of, 256> MakeCp1252Utf8() {
    std::array<TUtf8Of, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        char32_t cp = b;
        // Only 0x80 to 0x9F differ from Latin-1; the other bytes, and the undefined ones marked 0,
        // keep their own number as code point.
        if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0) cp = kCp1252High[b - 0x80];
        TUtf8Of& e = t[b];
        if (cp < 0x80) {
            e.Length = 1;
            e.Bytes[0] = static_cast<char>(cp);
        } else if (cp < 0x800) {
            e.Length = 2;
            e.Bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            e.Bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            e.Length = 3;
            e.Bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            e.Bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            e.Bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return t;
}
constexpr std::array<TUtf8Of, 256> kCp1252Utf8 = MakeCp1252Utf8();

// The ASCII prefix of S (Prefix bytes, when known) and every later run of ASCII are copied as they
// stand: a source file holds a few other characters, in its comments and literals, among ASCII.
std::string Cp1252ToUtf8(std::string_view s, std::size_t prefix = 0) {
    std::string out;
    out.reserve(s.size() + s.size() / 8 + 16);
    std::size_t i = 0;
    // A prefix of 0 means "not known" and is measured here. Each round copies an ASCII run,
    // possibly empty, and then one table entry, so adjacent high bytes simply give empty runs
    // between them.
    for (std::size_t run = prefix > 0 ? prefix : AsciiPrefixLength(s);;
         run = AsciiPrefixLength(s.substr(i))) {
        out.append(s.data() + i, run);
        i += run;
        if (i == s.size()) break;
        const TUtf8Of& e = kCp1252Utf8[static_cast<unsigned char>(s[i++])];
        out.append(e.Bytes.data(), e.Length);
    }
    return out;
}

// Whether a code page name (as iconv takes it) names Windows-1252, which the table above decodes
// exactly as iconv does.
bool IsCp1252Name(std::string_view name) {
    // Just the name is raised to upper case, so the literals compared with it must be written in
    // upper case.
    auto same = [&](std::string_view other) {
        if (name.size() != other.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            char c = name[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != other[i]) return false;
        }
        return true;
    };
    return same("WINDOWS-1252") || same("CP1252");
}

// The fallback for when iconv cannot open the code page. Characters without a Windows-1252 byte
// become "?", and so does each byte of a broken sequence that NextCodePoint reports as U+FFFD.
std::string Utf8ToCp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        const char32_t cp = NextCodePoint(s, pos);
        char b = '?';
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            b = static_cast<char>(cp);
        } else {
            for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
                // The second half reverses the treatment of undefined bytes: U+0081 returns to
                // byte 0x81. U+0080 finds no slot, since byte 0x80 belongs to U+20AC, and becomes
                // "?".
                if (kCp1252High[i] == cp || (kCp1252High[i] == 0 && cp == 0x80 + i)) {
                    b = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        out.push_back(b);
    }
    return out;
}

std::string Utf16BytesToUtf8(std::span<const std::byte> bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    // Assembles a unit from two single bytes, so neither the alignment of the buffer nor the byte
    // order of the machine matters.
    auto unitAt = [&](std::size_t i) -> char16_t {
        const auto a = static_cast<unsigned>(bytes[2 * i]);
        const auto b = static_cast<unsigned>(bytes[2 * i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char16_t v = unitAt(i + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // U+1F600. The extra ++i consumes the low half.
                AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(v) - 0xDC00));
                ++i;
                continue;
            }
        }
        // A surrogate without its partner becomes U+FFFD. The unit after it is not consumed, so it
        // is still decoded on its own.
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : char32_t(u));
    }
    // An odd byte at the end cannot form a unit; it shows up as one U+FFFD instead of vanishing.
    if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacement);
    return out;
}

std::string Utf32BytesToUtf8(std::span<const std::byte> bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 4 + 4);
    const std::size_t units = bytes.size() / 4;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t u = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // The most significant byte is taken first in either order: for little-endian 41 00 00
            // 00 the indexes run 3, 2, 1, 0 and u ends as 0x41.
            const auto b = static_cast<char32_t>(bytes[4 * i + (bigEndian ? k : 3 - k)]);
            u = (u << 8) | b;
        }
        AppendUtf8(out, (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) ? kReplacement : u);
    }
    // One to three leftover bytes together give a single U+FFFD.
    if (bytes.size() % 4 != 0) AppendUtf8(out, kReplacement);
    return out;
}

std::string Utf8ToUtf32Bytes(std::string_view utf8, bool bigEndian) {
    std::string out;
    out.reserve(utf8.size() * 4);
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, pos);
        for (std::size_t k = 0; k < 4; ++k) {
            // For little-endian the shifts run 0, 8, 16, 24, so U+20AC is written as AC 20 00 00;
            // big-endian runs them in reverse and writes 00 00 20 AC.
            const std::size_t shift = 8 * (bigEndian ? 3 - k : k);
            out.push_back(static_cast<char>((cp >> shift) & 0xFF));
        }
    }
    return out;
}

std::string Utf8ToUtf16Bytes(std::string_view utf8, bool bigEndian) {
    // Pairs for code points above 0xFFFF are already split by Utf8ToUtf16; what remains here is
    // the byte order.
    const std::u16string units = Utf8ToUtf16(utf8);
    std::string out;
    out.resize(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto hi = static_cast<char>(units[i] >> 8);
        const auto lo = static_cast<char>(units[i] & 0xFF);
        out[2 * i] = bigEndian ? hi : lo;
        out[2 * i + 1] = bigEndian ? lo : hi;
    }
    return out;
}

} // namespace

// Reads the environment on each call, so a changed variable takes effect with the next conversion;
// the cached descriptors notice the new name and reopen.
std::string AnsiCodePageName() {
    const char* env = std::getenv("RUX_ANSI_CODEPAGE");
    if (env != nullptr && *env != '\0') return env;
    return "WINDOWS-1252";
}

std::string AnsiToUtf8(std::string_view ansi) {
    const std::size_t prefix = AsciiPrefixLength(ansi);
    // Pure ASCII is returned without consulting the code page at all.
    if (prefix == ansi.size()) return std::string(ansi);
    const std::string cp = AnsiCodePageName();
    // An iconv descriptor holds conversion state and cannot be used by two threads at once, so
    // each thread keeps its own and saves reopening it per text.
    thread_local TIconv conv;
    if (IsCp1252Name(cp) || !conv.Open("UTF-8", cp)) return Cp1252ToUtf8(ansi, prefix);

    std::string out;
    out.reserve(ansi.size() * 2 + 16);
    std::array<char, 4096> buf{};
    // iconv's signature wants a non-const pointer, but the input bytes are not modified.
    char* in = const_cast<char*>(ansi.data());
    std::size_t inLeft = ansi.size();
    while (inLeft > 0) {
        char* outPtr = buf.data();
        std::size_t outLeft = buf.size();
        const std::size_t r = iconv(conv.Get(), &in, &inLeft, &outPtr, &outLeft);
        // Appended before the result is examined, because iconv may have converted part of the
        // input before it stopped, and it has already moved in and inLeft past that part.
        out.append(buf.data(), buf.size() - outLeft);
        if (r != static_cast<std::size_t>(-1)) continue;
        // The output buffer was full, which is no fault of the text: the next round goes on with
        // an emptied buffer.
        if (errno == E2BIG) continue;
        // A byte that the code page does not define (EILSEQ) or an incomplete sequence at the end
        // (EINVAL): Windows passes such a byte on as the code point of the same number.
        AppendUtf8(out, static_cast<unsigned char>(*in));
        ++in;
        --inLeft;
        // Decoding restarts after the skipped byte from the initial state, so nothing of the
        // rejected sequence affects what follows.
        iconv(conv.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

namespace {

// Whether the active code page gives the byte no character (Windows-1252: 0x81, 0x8D, 0x8F, 0x90, 0x9D).
bool AnsiByteUndefined(unsigned char b) {
    const std::string single(1, static_cast<char>(b));
    // A descriptor of its own: Utf8ToAnsi calls this in the middle of its loop, and its converter
    // runs in the opposite direction.
    thread_local TIconv probe;
    if (!probe.Open("UTF-8", AnsiCodePageName())) return b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] == 0;
    char* in = const_cast<char*>(single.data());
    std::size_t inLeft = 1;
    std::array<char, 8> buf{};
    char* outPtr = buf.data();
    std::size_t outLeft = buf.size();
    const bool failed = iconv(probe.Get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1);
    // Clears what the one-byte probe may have left pending, whatever its outcome.
    iconv(probe.Get(), nullptr, nullptr, nullptr, nullptr);
    return failed;
}

} // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    // ASCII text needs no conversion and skips the code page lookup.
    if (IsAsciiText(utf8)) return std::string(utf8);
    const std::string cp = AnsiCodePageName();
    thread_local TIconv conv;
    if (!conv.Open(cp, "UTF-8")) return Utf8ToCp1252(utf8);

    std::string out;
    out.reserve(utf8.size());
    std::array<char, 4096> buf{};
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char* outPtr = buf.data();
        std::size_t outLeft = buf.size();
        const std::size_t r = iconv(conv.Get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buf.data(), buf.size() - outLeft);
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // A character the code page lacks, or a broken sequence: "?" for one code point. The
        // exception mirrors AnsiToUtf8: a byte the code page leaves undefined was decoded as the code
        // point of the same number, and goes back out as that byte so that a file round-trips.
        std::size_t pos = static_cast<std::size_t>(in - utf8.data());
        // iconv leaves in at the start of the sequence it rejected, so pos names that character.
        // U+4E2D under Windows-1252 gives one "?" and skips its three bytes, while U+0081 goes out
        // as byte 0x81.
        const char32_t cp = NextCodePoint(utf8, pos);
        out.push_back(cp >= 0x80 && cp <= 0xFF && AnsiByteUndefined(static_cast<unsigned char>(cp))
                          ? static_cast<char>(cp)
                          : '?');
        // NextCodePoint advances by at least one byte even on broken input, which guarantees that
        // the loop ends.
        const std::size_t skipped = pos - static_cast<std::size_t>(in - utf8.data());
        in += skipped;
        inLeft -= skipped;
        iconv(conv.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

TBomInfo DetectBom(std::span<const std::byte> b) {
    auto at = [&](std::size_t i) { return static_cast<unsigned>(b[i]); };
    // The four-byte marks must be tested before the two-byte ones: FF FE 00 00 begins with FF FE
    // and would otherwise be taken for UTF-16.
    if (b.size() >= 4 && at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0)
        return {TTextEncoding::teUtf32LE, 4};
    if (b.size() >= 4 && at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF)
        return {TTextEncoding::teUtf32BE, 4};
    if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return {TTextEncoding::teUtf8, 3};
    if (b.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) return {TTextEncoding::teUtf16LE, 2};
    if (b.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) return {TTextEncoding::teUtf16BE, 2};
    // No mark means ANSI with length 0, also for empty input; UTF-8 without a mark is not guessed
    // at.
    return {TTextEncoding::teAnsi, 0};
}

std::string_view BomBytes(TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::teUtf8:
        return "\xEF\xBB\xBF";
    case TTextEncoding::teUtf16LE:
        return "\xFF\xFE";
    case TTextEncoding::teUtf16BE:
        return "\xFE\xFF";
    case TTextEncoding::teUtf32LE:
        // The length is given explicitly because the mark contains zero bytes; built from the bare
        // literal, the view would end at the first of them.
        return std::string_view("\xFF\xFE\0\0", 4);
    case TTextEncoding::teUtf32BE:
        return std::string_view("\0\0\xFE\xFF", 4);
    default:
        return {};
    }
}

// Expects the bytes without their byte-order mark. Malformed UTF-8 is the one kind of input
// refused with EEncodingError here; the UTF-16 and UTF-32 branches put U+FFFD in place of what
// they cannot decode.
std::string DecodeAs(std::string_view bytes, TTextEncoding encoding) {
    const auto span = std::as_bytes(std::span(bytes.data(), bytes.size()));
    switch (encoding) {
    case TTextEncoding::teUtf8:
        if (const std::size_t bad = FirstInvalidUtf8(bytes); bad != std::string_view::npos)
            throw EEncodingError(
                "No mapping for the Unicode character exists in the target multi-byte code page",
                1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + bad, '\n')));
        return std::string(bytes);
    case TTextEncoding::teUtf16LE:
        return Utf16BytesToUtf8(span, false);
    case TTextEncoding::teUtf16BE:
        return Utf16BytesToUtf8(span, true);
    case TTextEncoding::teUtf32LE:
        return Utf32BytesToUtf8(span, false);
    case TTextEncoding::teUtf32BE:
        return Utf32BytesToUtf8(span, true);
    default:
        return AnsiToUtf8(bytes);
    }
}

TDecodedText DecodeText(std::span<const std::byte> bytes) {
    const TBomInfo bom = DetectBom(bytes);
    const auto rest = bytes.subspan(bom.Length);
    TDecodedText result;
    result.Encoding = bom.Encoding;
    result.Text =
        DecodeAs(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()), bom.Encoding);
    return result;
}

// Takes over the caller's buffer when the bytes after the mark are already the UTF-8 result, which
// avoids a second copy of a large text. Other input, including invalid UTF-8, goes to the copying
// overload.
TDecodedText DecodeText(std::string&& bytes) {
    const TBomInfo bom = DetectBom(bytes);
    const std::string_view rest = std::string_view(bytes).substr(bom.Length);
    // Only a text of one byte per character is its own decoding.
    const bool ascii =
        (bom.Encoding == TTextEncoding::teAnsi || bom.Encoding == TTextEncoding::teUtf8) && IsAsciiText(rest);
    // The ASCII test comes first, so full UTF-8 validation runs just for marked text that holds
    // other characters.
    const bool same = ascii || (bom.Encoding == TTextEncoding::teUtf8 && IsValidUtf8(rest));
    if (!same) return DecodeText(std::string_view(bytes));
    TDecodedText result;
    result.Encoding = bom.Encoding;
    result.Ascii = ascii;
    // rest points into bytes and is stale after this erase; the checks that use it have to come
    // earlier.
    bytes.erase(0, bom.Length);
    result.Text = std::move(bytes);
    return result;
}

std::string EncodeText(std::string_view utf8, TTextEncoding encoding, bool withBom) {
    // ANSI has no mark, so BomBytes gives an empty view and withBom changes nothing for it.
    std::string out(withBom ? BomBytes(encoding) : std::string_view{});
    switch (encoding) {
    case TTextEncoding::teUtf8:
        out += utf8;
        break;
    case TTextEncoding::teUtf16LE:
        out += Utf8ToUtf16Bytes(utf8, false);
        break;
    case TTextEncoding::teUtf16BE:
        out += Utf8ToUtf16Bytes(utf8, true);
        break;
    case TTextEncoding::teUtf32LE:
        out += Utf8ToUtf32Bytes(utf8, false);
        break;
    case TTextEncoding::teUtf32BE:
        out += Utf8ToUtf32Bytes(utf8, true);
        break;
    default:
        out += Utf8ToAnsi(utf8);
        break;
    }
    return out;
}

// Requires pos < s.size(). A valid sequence moves pos past all its bytes; a broken one yields
// U+FFFD and moves it by exactly one, so decoding resumes at the very next byte. FirstInvalidUtf8
// depends on that difference.
char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
    const auto c0 = static_cast<unsigned char>(s[pos]);
    if (c0 < 0x80) {
        ++pos;
        return c0;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The accepted lead bytes leave out C0 and C1, which could only begin overlong forms, and F5
    // upward, which would exceed U+10FFFF. Stray continuation bytes, 80 to BF, are rejected along
    // with them.
    if (c0 >= 0xC2 && c0 <= 0xDF) {
        len = 2;
        cp = c0 & 0x1F;
        min = 0x80;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
        len = 3;
        cp = c0 & 0x0F;
        min = 0x800;
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
        len = 4;
        cp = c0 & 0x07;
        min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut off by the end of the text is broken; testing this first keeps the loop below
    // within s.
    if (pos + static_cast<std::size_t>(len) > s.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < len; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        // Each continuation byte adds six bits: for E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Catches what the lead byte cannot show: E0 80 80 is an overlong zero, ED A0 80 a surrogate
    // (U+D800), and F4 90 80 80 would be 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += static_cast<std::size_t>(len);
    return cp;
}

std::size_t FirstInvalidUtf8(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            // Jumps over a whole ASCII run at once; the byte just tested makes the run at least
            // one long, so pos advances.
            pos += AsciiPrefixLength(s.substr(pos));
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(s, pos);
        // A real U+FFFD takes three bytes; the replacement for a broken sequence advances by one.
        if (cp == kReplacement && pos - start == 1) return start;
    }
    return std::string_view::npos;
}

bool IsValidUtf8(std::string_view s) {
    return FirstInvalidUtf8(s) == std::string_view::npos;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values above U+10FFFF are replaced here, so callers may pass a lone surrogate
    // unchecked and the output stays valid UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // U+1F600 comes out as F0 9F 98 80.
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // One unit per byte is an upper bound: even a four-byte sequence yields just two units.
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        // Most texts are ASCII: a byte below 0x80 is its own code unit.
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            out.push_back(static_cast<char16_t>(s[pos++]));
            continue;
        }
        const char32_t cp = NextCodePoint(s, pos);
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, whose upper bits 0x3D
            // give D83D and whose lower ten bits 0x200 give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    Utf16ToUtf8(s, out);
    return out;
}

// Replaces the content of out instead of appending to it, so a caller can reuse one string and its
// capacity.
void Utf16ToUtf8(std::u16string_view s, std::string& out) {
    // The ASCII start of the text (most texts are ASCII throughout) is narrowed four code units at a
    // time.
    out.resize(s.size());
    char* const to = out.data();
    std::size_t ascii = 0;
    for (; ascii + 4 <= s.size(); ascii += 4) {
        std::uint64_t units;
        // memcpy reads the four units without needing s to be aligned for a 64-bit integer.
        std::memcpy(&units, s.data() + ascii, sizeof units);
        // The mask covers bits 7 to 15 of each unit, so a zero result means all four are below
        // 0x80. The pattern repeats per unit, which makes the test independent of byte order.
        if ((units & 0xFF80FF80FF80FF80ull) != 0) break;
        for (std::size_t k = 0; k < 4; ++k)
            to[ascii + k] = static_cast<char>(s[ascii + k]);
    }
    while (ascii < s.size() && s[ascii] < 0x80) {
        to[ascii] = static_cast<char>(s[ascii]);
        ++ascii;
    }
    if (ascii == s.size()) return;
    // Cuts off the unused tail of the earlier resize; without this the encoded characters would
    // land after filler bytes.
    out.resize(ascii);
    // Leaves room for three bytes per remaining unit, the worst case; a surrogate pair needs four
    // bytes for two units.
    out.reserve(s.size() + (s.size() - ascii) * 2);
    for (std::size_t i = ascii; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00));
            ++i;
        } else {
            // A lone surrogate also arrives here, and AppendUtf8 turns it into U+FFFD.
            AppendUtf8(out, u);
        }
    }
}

// Gives the number of units Utf8ToUtf16 would produce, without building the string. "a" followed
// by U+20AC and U+1F600 is 8 bytes and counts 1 + 1 + 2 = 4; each byte skipped as broken counts
// one, like the U+FFFD it would become.
std::size_t Utf16Length(std::string_view s) {
    std::size_t pos = AsciiPrefixLength(s);
    std::size_t n = pos;
    while (pos < s.size()) {
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
            ++n;
            continue;
        }
        n += NextCodePoint(s, pos) >= 0x10000 ? 2 : 1;
    }
    return n;
}

} // namespace rux

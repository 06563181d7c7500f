// Byte-order marks and the four encodings of the string list's files.
#include "foundation/platform/bom_text_codec.h"

#include "foundation/exceptions.h"

#include <cerrno>
#include <iconv.h>

namespace rux {

namespace {

// The marks are U+FEFF in each encoding. None is a prefix of another, so the order in which they
// are tested does not matter.
constexpr std::string_view MarkUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view MarkUtf16LE = "\xFF\xFE";
constexpr std::string_view MarkUtf16BE = "\xFE\xFF";

// Called by the two Unicode decoders; the encoders write a replacement character instead.
[[noreturn]] void EncodingFault() {
    throw EEncodingError("No mapping for the Unicode character exists in the target multi-byte code page");
}

// Writes the shortest form, high bits first: U+20AC becomes E2 82 AC. The range is not checked
// here, so callers must pass no surrogate and nothing above 0x10FFFF.
void AppendUtf8(std::string& Out, std::uint32_t Cp) {
    if (Cp < 0x80) {
        Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
        Out += static_cast<char>(0xC0 | (Cp >> 6));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
        Out += static_cast<char>(0xE0 | (Cp >> 12));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Cp >> 18));
        Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
}

// Length of the valid, shortest UTF-8 sequence at Pos with its code point; 0 when malformed.
std::size_t NextUtf8(std::string_view S, std::size_t Pos, std::uint32_t& Cp) {
    // Pos must lie inside S; this also keeps the subtraction in the length test below from
    // wrapping.
    const auto B0 = static_cast<unsigned char>(S[Pos]);
    if (B0 < 0x80) {
        Cp = B0;
        return 1;
    }
    std::size_t Len;
    std::uint32_t Min;
    // C0 and C1 could only start overlong forms and F5 upwards would exceed 0x10FFFF, so these
    // leads are refused along with stray continuation bytes.
    if (B0 >= 0xC2 && B0 <= 0xDF) {
        Len = 2, Cp = B0 & 0x1F, Min = 0x80;
    } else if (B0 >= 0xE0 && B0 <= 0xEF) {
        Len = 3, Cp = B0 & 0x0F, Min = 0x800;
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
        Len = 4, Cp = B0 & 0x07, Min = 0x10000;
    } else {
        return 0;
    }
    if (S.size() - Pos < Len) return 0;
    for (std::size_t i = 1; i < Len; ++i) {
        const auto B = static_cast<unsigned char>(S[Pos + i]);
        if ((B & 0xC0) != 0x80) return 0;
        Cp = (Cp << 6) | (B & 0x3F);
    }
    // The lead byte cannot rule out everything: E0 80 80 yields 0, below the minimum 0x800; F4 90
    // 80 80 yields 0x110000; ED A0 80 yields the surrogate 0xD800.
    if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return 0;
    return Len;
}

bool AllAscii(std::string_view S) {
    for (char C : S)
        if (static_cast<unsigned char>(C) >= 0x80) return false;
    return true;
}

// The bytes that Windows-1252 leaves undefined.
bool UndefinedIn1252(std::uint32_t B) {
    return B == 0x81 || B == 0x8D || B == 0x8F || B == 0x90 || B == 0x9D;
}

// Owns one iconv descriptor for its lifetime. Copying is disabled because two owners would close
// the same descriptor twice.
class TIconv {
public:
    TIconv(const char* To, const char* From) : FHandle(iconv_open(To, From)) {
        // A throw from the constructor skips the destructor, so the failed handle never reaches
        // iconv_close.
        if (FHandle == reinterpret_cast<iconv_t>(-1))
            throw EEncodingError(std::string("No converter from ") + From + " to " + To);
    }
    ~TIconv() { iconv_close(FHandle); }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    // Converts as much of [In, In + InLeft) as it can into Out; returns false at a byte sequence
    // that cannot be converted (In then points at it).
    bool Convert(const char*& In, std::size_t& InLeft, std::string& Out) {
        char Buf[4096];
        while (InLeft > 0) {
            char* InP = const_cast<char*>(In);
            char* OutP = Buf;
            std::size_t OutLeft = sizeof Buf;
            const std::size_t R = iconv(FHandle, &InP, &InLeft, &OutP, &OutLeft);
            // The output is kept before the result is tested: iconv can convert part of the input
            // and still report an error, and the text in front of the fault would otherwise be
            // lost.
            Out.append(Buf, static_cast<std::size_t>(OutP - Buf));
            In = InP;
            if (R == static_cast<std::size_t>(-1)) {
                // A full buffer is no fault: In and InLeft have advanced, and the next round
                // continues with an empty buffer. Other errors, including a sequence cut off at
                // the end, go back to the caller.
                if (errno == E2BIG) continue;
                return false;
            }
        }
        return true;
    }

private:
    iconv_t FHandle;
};

std::string DecodeAnsi(std::string_view Bytes) {
    // ASCII bytes are the same in both encodings, so such text, the empty one included, needs no
    // converter.
    if (AllAscii(Bytes)) return std::string(Bytes);
    TIconv Cd("UTF-8", "WINDOWS-1252");
    std::string Out;
    Out.reserve(Bytes.size() + Bytes.size() / 4);
    const char* In = Bytes.data();
    std::size_t Left = Bytes.size();
    // Each failure consumes one byte by hand, so the loop always moves on. Byte 81 becomes U+0081,
    // written as C2 81.
    while (!Cd.Convert(In, Left, Out)) {
        AppendUtf8(Out, static_cast<unsigned char>(*In)); // an undefined byte: its own control character
        ++In;
        --Left;
    }
    return Out;
}

std::string EncodeAnsi(std::string_view Utf8) {
    if (AllAscii(Utf8)) return std::string(Utf8);
    TIconv Cd("WINDOWS-1252", "UTF-8");
    std::string Out;
    Out.reserve(Utf8.size());
    const char* In = Utf8.data();
    std::size_t Left = Utf8.size();
    while (!Cd.Convert(In, Left, Out)) {
        const std::size_t Pos = static_cast<std::size_t>(In - Utf8.data());
        std::uint32_t Cp = 0;
        // The failing sequence is decoded again to learn how much to skip: a valid character
        // without a counterpart gives one "?" for all its bytes, malformed input one "?" per byte.
        // U+0081 goes back to byte 81, the reverse of DecodeAnsi.
        std::size_t Len = NextUtf8(Utf8, Pos, Cp);
        if (Len == 0) {
            Len = 1;
            Out += '?';
        } else {
            Out += UndefinedIn1252(Cp) ? static_cast<char>(Cp) : '?';
        }
        In += Len;
        Left -= Len;
    }
    return Out;
}

// The bytes are already in the target encoding, so they are only validated and then copied
// unchanged; one malformed sequence rejects the whole text.
std::string DecodeUtf8(std::string_view Bytes) {
    std::uint32_t Cp;
    for (std::size_t Pos = 0; Pos < Bytes.size();) {
        const std::size_t Len = NextUtf8(Bytes, Pos, Cp);
        if (Len == 0) EncodingFault();
        Pos += Len;
    }
    return std::string(Bytes);
}

std::string DecodeUtf16(std::string_view Bytes, bool BigEndian) {
    if (Bytes.size() % 2 != 0) EncodingFault();
    std::string Out;
    Out.reserve(Bytes.size() / 2 + Bytes.size() / 8);
    const auto Unit = [&](std::size_t i) -> std::uint32_t {
        const auto A = static_cast<unsigned char>(Bytes[2 * i]);
        const auto B = static_cast<unsigned char>(Bytes[2 * i + 1]);
        return BigEndian ? (A << 8 | B) : (B << 8 | A);
    };
    const std::size_t N = Bytes.size() / 2;
    for (std::size_t i = 0; i < N; ++i) {
        std::uint32_t U = Unit(i);
        // A high surrogate needs a low one right after it: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600. The extra increment skips the low unit, which would otherwise be
        // rejected as unpaired.
        if (U >= 0xD800 && U <= 0xDBFF) {
            if (i + 1 >= N) EncodingFault();
            const std::uint32_t Low = Unit(i + 1);
            if (Low < 0xDC00 || Low > 0xDFFF) EncodingFault();
            U = 0x10000 + ((U - 0xD800) << 10) + (Low - 0xDC00);
            ++i;
        } else if (U >= 0xDC00 && U <= 0xDFFF) {
            EncodingFault();
        }
        AppendUtf8(Out, U);
    }
    return Out;
}

std::string EncodeUtf16(std::string_view Utf8, bool BigEndian) {
    std::string Out;
    Out.reserve(Utf8.size() * 2);
    const auto Put = [&](std::uint32_t U) {
        const char Hi = static_cast<char>(U >> 8), Lo = static_cast<char>(U & 0xFF);
        if (BigEndian) {
            Out += Hi;
            Out += Lo;
        } else {
            Out += Lo;
            Out += Hi;
        }
    };
    for (std::size_t Pos = 0; Pos < Utf8.size();) {
        std::uint32_t Cp;
        std::size_t Len = NextUtf8(Utf8, Pos, Cp);
        // A malformed byte becomes U+FFFD and scanning resumes at the next byte, so bad text does
        // not stop the encoding as it stops decoding.
        if (Len == 0) Len = 1, Cp = 0xFFFD;
        if (Cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction: U+1F600 leaves 0xF600, whose upper
            // part 0x3D gives D83D and lower part 0x200 gives DE00.
            Cp -= 0x10000;
            Put(0xD800 + (Cp >> 10));
            Put(0xDC00 + (Cp & 0x3FF));
        } else {
            Put(Cp);
        }
        Pos += Len;
    }
    return Out;
}

} // namespace

std::string_view ByteOrderMark(TTextEncoding Encoding) {
    switch (Encoding) {
    case TTextEncoding::teUtf8:
        return MarkUtf8;
    case TTextEncoding::teUtf16LE:
        return MarkUtf16LE;
    case TTextEncoding::teUtf16BE:
        return MarkUtf16BE;
    default:
        return {};
    }
}

// MarkLength is set on both paths, so the caller can skip that many bytes without looking at the
// result; it is 0 when no mark is found.
TTextEncoding DetectByteOrderMark(std::string_view Bytes, std::size_t& MarkLength) {
    for (TTextEncoding E : {TTextEncoding::teUtf8, TTextEncoding::teUtf16LE, TTextEncoding::teUtf16BE}) {
        const std::string_view Mark = ByteOrderMark(E);
        if (Bytes.starts_with(Mark)) {
            MarkLength = Mark.size();
            return E;
        }
    }
    MarkLength = 0;
    return TTextEncoding::teNone;
}

// A mark is not removed here: with a Unicode encoding it would come out as U+FEFF at the front of
// the text.
std::string DecodeText(std::string_view Bytes, TTextEncoding Encoding) {
    switch (Encoding) {
    case TTextEncoding::teUtf8:
        return DecodeUtf8(Bytes);
    case TTextEncoding::teUtf16LE:
        return DecodeUtf16(Bytes, false);
    case TTextEncoding::teUtf16BE:
        return DecodeUtf16(Bytes, true);
    default:
        return DecodeAnsi(Bytes);
    }
}

// No mark is written; a caller that wants one puts ByteOrderMark in front. UTF-8 output is a plain
// copy without validation.
std::string EncodeText(std::string_view Utf8, TTextEncoding Encoding) {
    switch (Encoding) {
    case TTextEncoding::teUtf8:
        return std::string(Utf8);
    case TTextEncoding::teUtf16LE:
        return EncodeUtf16(Utf8, false);
    case TTextEncoding::teUtf16BE:
        return EncodeUtf16(Utf8, true);
    default:
        return EncodeAnsi(Utf8);
    }
}

} // namespace rux

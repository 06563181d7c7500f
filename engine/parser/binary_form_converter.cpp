/*
 * Turns the bytes of a binary form into its text form in one forward pass. The entry function
 * strips a 16-bit or 32-bit resource header if the first bytes show one and hands the rest to a
 * converter that checks the signature and then walks the nested objects, properties and values.
 * Text is appended as the bytes are read, so the order of the reads is the order of the format and
 * nothing is read twice. The read helpers share one position and check the remaining length before
 * they move it. Malformed data leaves by exception, and the partial text is dropped.
 */
#include "engine/parser/binary_form_converter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/platform/text_encoding.h"

namespace rux {

namespace {

// The value types of the binary format, in the order of their byte values.
enum TValueType : uint8_t {
    // Besides being a value, this zero byte ends property lists, child lists, value lists and
    // collections, so the loops peek for it before reading on.
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// Flags of an object's prefix byte ($F0 + flags).
constexpr uint8_t ffInherited = 1;
// With this flag an integer value, type byte included, follows the prefix byte and comes before
// the class name.
constexpr uint8_t ffChildPos = 2;
constexpr uint8_t ffInline = 4;

constexpr std::string_view kSignature = "TPF0";
constexpr std::string_view kEol = "\r\n";
// Real forms nest a few dozen levels; the limit keeps hostile data from recursing without end.
constexpr int kMaxNesting = 200;
// Characters of one string literal line before the literal continues on the next line.
constexpr std::size_t kStringLineLength = 64;
constexpr std::size_t kBytesPerHexLine = 32;

// Being noreturn, it may end a function that returns a value, as in ReadInteger and
// FindFormIn32BitRes.
[[noreturn]] void Fail(const char* What) {
    throw EFormConversionError(std::string("Invalid binary form data: ") + What);
}

// Reads N bytes, lowest first, by starting at the highest: 34 12 (hex) gives $1234. N may be 4 at
// most, and the caller must have checked the bounds. The cast to uint8_t keeps a byte of $80 or
// more from being sign-extended over the higher bits.
uint32_t ReadLE(const char* P, int N) {
    uint32_t V = 0;
    for (int I = N - 1; I >= 0; --I)
        V = (V << 8) | static_cast<uint8_t>(P[I]);
    return V;
}

// Serves one conversion: Run moves the text out and leaves the position behind the root object.
// FData is a view, so the caller's bytes must outlive the converter.
class TBinaryFormConverter {
public:
    explicit TBinaryFormConverter(std::string_view Data) : FData(Data) {
        // Indentation is two blanks per level, so the text cannot outgrow the data by more than the
        // nesting limit allows per line; the bound only stops pathological input.
        FLimit = Data.size() * 8 + (1u << 20);
        FOut.reserve(Data.size() * 3 + 64);
    }

    std::string Run() {
        if (Remaining() < kSignature.size() || FData.substr(FPos, kSignature.size()) != kSignature)
            Fail("signature TPF0 expected");
        FPos += kSignature.size();
        // One root object is converted; bytes that follow its end are not looked at.
        ConvertObject(0, 0);
        return std::move(FOut);
    }

private:
    // Cannot wrap below zero, because FPos is moved only after a length check and so never passes
    // the end of FData.
    std::size_t Remaining() const { return FData.size() - FPos; }
    void Need(std::size_t N) const {
        if (Remaining() < N) Fail("unexpected end of the data");
    }
    uint8_t PeekByte() const {
        Need(1);
        return static_cast<uint8_t>(FData[FPos]);
    }
    uint8_t ReadByte() {
        Need(1);
        return static_cast<uint8_t>(FData[FPos++]);
    }
    uint32_t ReadU(int N) {
        Need(static_cast<std::size_t>(N));
        const uint32_t V = ReadLE(FData.data() + FPos, N);
        FPos += static_cast<std::size_t>(N);
        return V;
    }
    // The low half comes first. Two separate statements fix the order of the reads, which operands
    // of a single expression would not.
    uint64_t ReadU64() {
        const uint64_t Lo = ReadU(4);
        const uint64_t Hi = ReadU(4);
        return Lo | (Hi << 32);
    }
    // The result is a view into FData, not a copy.
    std::string_view ReadBytes(std::size_t N) {
        Need(N);
        std::string_view S = FData.substr(FPos, N);
        FPos += N;
        return S;
    }
    // A short string: one length byte and the characters.
    std::string_view ReadShortStr() { return ReadBytes(ReadByte()); }
    // A length equal to the remaining bytes passes here; the terminators still due after the value
    // are then missed by the next read.
    std::size_t ReadLength() {
        const uint32_t N = ReadU(4);
        if (N > Remaining()) Fail("string or data longer than the form");
        return N;
    }

    // The limit is tested after appending. WriteIndent and the loops that push characters straight
    // into FOut skip the test, and the next Write counts what they added.
    void Write(std::string_view S) {
        FOut.append(S);
        if (FOut.size() > FLimit) Fail("the text form grows beyond its bound");
    }
    void WriteIndent(int Indent) { FOut.append(static_cast<std::size_t>(Indent), ' '); }
    // Names and identifiers: UTF-8 as written by current IDEs, ANSI by older ones.
    void WriteName(std::string_view S) {
        if (IsValidUtf8(S))
            Write(S);
        else
            Write(AnsiToUtf8(S));
    }

    // Depth 200 is accepted and 201 fails. Objects, lists and collections count on the same scale,
    // and since the depth is passed by value there is nothing to undo on return.
    void EnterLevel(int Depth) const {
        if (Depth > kMaxNesting) Fail("nesting too deep");
    }

    // Reads the type byte and then the number. The casts to signed types restore the sign: type 2
    // followed by $FF gives -1.
    int64_t ReadInteger() {
        switch (ReadByte()) {
        case vaInt8:
            return static_cast<int8_t>(ReadByte());
        case vaInt16:
            return static_cast<int16_t>(ReadU(2));
        case vaInt32:
            return static_cast<int32_t>(ReadU(4));
        default:
            Fail("integer expected");
        }
    }

    void ConvertObject(int Indent, int Depth) {
        EnterLevel(Depth);
        uint8_t Flags = 0;
        int64_t ChildPos = 0;
        // The byte is only peeked at because without a prefix it is the length of the class name.
        // $F1 means inherited and $F4 inline, while $06 starts a six-character class name.
        if ((PeekByte() & 0xF0) == 0xF0) {
            Flags = ReadByte() & 0x0F;
            if (Flags & ffChildPos) ChildPos = ReadInteger();
        }
        // The data holds the class name before the object name but the text shows them the other
        // way round, so both are read before either is written.
        const std::string_view ClassName = ReadShortStr();
        const std::string_view ObjectName = ReadShortStr();
        WriteIndent(Indent);
        // Inherited wins when both it and inline are set.
        if (Flags & ffInherited)
            Write("inherited ");
        else if (Flags & ffInline)
            Write("inline ");
        else
            Write("object ");
        if (!ObjectName.empty()) {
            WriteName(ObjectName);
            Write(": ");
        }
        WriteName(ClassName);
        if (Flags & ffChildPos) {
            Write(" [");
            Write(std::to_string(ChildPos));
            Write("]");
        }
        Write(kEol);
        // Properties come first, then child objects, each list closed by its own zero byte that
        // the ReadByte after the loop consumes. Data that stops early fails in PeekByte, so the
        // loops cannot run on.
        while (PeekByte() != vaNull)
            ConvertProperty(Indent + 2, Depth);
        ReadByte();
        while (PeekByte() != vaNull)
            ConvertObject(Indent + 2, Depth + 1);
        ReadByte();
        WriteIndent(Indent);
        Write("end");
        Write(kEol);
    }

    // The value gets the property's own indentation and places its continuation lines two blanks
    // further in. It writes no line end of its own; that follows here.
    void ConvertProperty(int Indent, int Depth) {
        const std::string_view Name = ReadShortStr();
        if (Name.empty()) Fail("property without name");
        WriteIndent(Indent);
        WriteName(Name);
        Write(" = ");
        ConvertValue(Indent, Depth + 1);
        Write(kEol);
    }

    void ConvertValue(int Indent, int Depth) {
        EnterLevel(Depth);
        const uint8_t Type = ReadByte();
        switch (Type) {
        case vaNull:
            Write("Null");
            break;
        case vaList:
            Write("(");
            // Each element starts on a new line and the closing bracket stays on the line of the
            // last one; an empty list becomes "()".
            while (PeekByte() != vaNull) {
                Write(kEol);
                WriteIndent(Indent + 2);
                ConvertValue(Indent + 2, Depth + 1);
            }
            ReadByte();
            Write(")");
            break;
        case vaInt8:
            Write(std::to_string(static_cast<int8_t>(ReadByte())));
            break;
        case vaInt16:
            Write(std::to_string(static_cast<int16_t>(ReadU(2))));
            break;
        case vaInt32:
            Write(std::to_string(static_cast<int32_t>(ReadU(4))));
            break;
        case vaInt64:
            Write(std::to_string(static_cast<int64_t>(ReadU64())));
            break;
        case vaExtended:
            WriteFloat(ReadExtended());
            break;
        case vaDouble:
        case vaDate: // a date is a double; the engine's tokenizer reads no "d" suffix on a float
            WriteFloat(ReadDouble());
            break;
        case vaSingle: {
            const uint32_t Bits = ReadU(4);
            float F;
            std::memcpy(&F, &Bits, sizeof F);
            WriteFloat(F);
            break;
        }
        // Currency is a 64-bit integer in ten-thousandths: 123400 stands for 12.34.
        case vaCurrency:
            WriteFloat(static_cast<long double>(static_cast<int64_t>(ReadU64())) / 10000.0L);
            break;
        case vaString:
            WriteAnsiString(ReadShortStr(), Indent);
            break;
        case vaLString:
            WriteAnsiString(ReadBytes(ReadLength()), Indent);
            break;
        case vaWString: {
            // The count is in 16-bit units, not bytes. Comparing it with half the remaining bytes
            // avoids doubling an unchecked number, which could overflow a 32-bit size_t.
            const uint32_t Units = ReadU(4);
            if (Units > Remaining() / 2) Fail("wide string longer than the form");
            WriteWideString(ReadBytes(static_cast<std::size_t>(Units) * 2), Indent);
            break;
        }
        case vaUTF8String:
            WriteUtf8String(ReadBytes(ReadLength()), Indent);
            break;
        case vaIdent:
            WriteName(ReadShortStr());
            break;
        case vaFalse:
            Write("False");
            break;
        case vaTrue:
            Write("True");
            break;
        case vaNil:
            Write("nil");
            break;
        case vaBinary:
            WriteBinary(ReadBytes(ReadLength()), Indent);
            break;
        case vaSet: {
            Write("[");
            bool First = true;
            // The set ends with an empty short string, whose zero length byte is consumed by the
            // read itself, so no further ReadByte is needed.
            for (;;) {
                const std::string_view Element = ReadShortStr();
                if (Element.empty()) break;
                if (!First) Write(", ");
                WriteName(Element);
                First = false;
            }
            Write("]");
            break;
        }
        case vaCollection:
            ConvertCollection(Indent, Depth);
            break;
        default:
            Fail("unknown value type");
        }
    }

    void ConvertCollection(int Indent, int Depth) {
        Write("<");
        while (PeekByte() != vaNull) {
            Write(kEol);
            WriteIndent(Indent + 2);
            Write("item");
            // An item may carry an integer index before its list marker. Peeking leaves the marker
            // in place for the check below when there is no index.
            const uint8_t Next = PeekByte();
            if (Next == vaInt8 || Next == vaInt16 || Next == vaInt32) {
                Write(" [");
                Write(std::to_string(ReadInteger()));
                Write("]");
            }
            Write(kEol);
            if (ReadByte() != vaList) Fail("collection item expected");
            while (PeekByte() != vaNull)
                ConvertProperty(Indent + 4, Depth + 1);
            ReadByte();
            WriteIndent(Indent + 2);
            Write("end");
        }
        ReadByte();
        Write(">");
    }

    // Builds the value arithmetically, so it does not depend on the layout of the compiler's long
    // double. The mantissa is taken as a whole number, hence the extra 63 beside the bias 16383:
    // 1.0 has mantissa 2^63 and exponent 16383, giving 2^63 * 2^-63. Exponent 0 scales like
    // exponent 1, and with $7FFF the shift drops the top mantissa bit before infinity is told from
    // NaN.
    long double ReadExtended() {
        const uint64_t Mantissa = ReadU64();
        const uint32_t SignExp = ReadU(2);
        const bool Negative = (SignExp & 0x8000) != 0;
        const int Exp = static_cast<int>(SignExp & 0x7FFF);
        long double V;
        if (Exp == 0x7FFF)
            V = (Mantissa << 1) == 0 ? HUGE_VALL : NAN;
        else
            V = std::ldexp(static_cast<long double>(Mantissa), (Exp == 0 ? 1 : Exp) - 16383 - 63);
        return Negative ? -V : V;
    }
    double ReadDouble() {
        const uint64_t Bits = ReadU64();
        double D;
        std::memcpy(&D, &Bits, sizeof D);
        return D;
    }

    // Fixed notation with 18 decimals after rounding to 16 significant digits, as the IDE writes
    // floats; scientific notation for magnitudes of 1e15 and more.
    void WriteFloat(long double V) {
        if (std::isnan(V)) return Write("NAN");
        if (std::isinf(V)) return Write(V < 0 ? "-INF" : "INF");
        char Buf[128];
        if (std::fabs(V) >= 1e15L) {
            std::snprintf(Buf, sizeof Buf, "%.15LE", V);
        } else {
            // The rounding goes through text: the single 0.1 prints as 1.000000014901161e-01 and,
            // with an 80-bit long double, ends as 0.100000001490116100. Magnitudes stay below
            // about 1e15 here, so the fixed form fits the buffer easily.
            std::snprintf(Buf, sizeof Buf, "%.15Le", V);
            const long double Rounded = std::strtold(Buf, nullptr);
            std::snprintf(Buf, sizeof Buf, "%.18Lf", Rounded);
        }
        Write(Buf);
    }

    void WriteAnsiString(std::string_view Bytes, int Indent) { WriteUtf8String(AnsiToUtf8(Bytes), Indent); }

    void WriteUtf8String(std::string_view Utf8, int Indent) {
        // The buffer is shared by all strings of the form and must be emptied first. NextCodePoint
        // advances P, so the loop has no step of its own.
        FCodePoints.clear();
        for (std::size_t P = 0; P < Utf8.size();)
            FCodePoints.push_back(NextCodePoint(Utf8, P));
        WriteCodePoints(Indent);
    }

    void WriteWideString(std::string_view Bytes, int Indent) {
        FCodePoints.clear();
        const std::size_t Units = Bytes.size() / 2;
        for (std::size_t I = 0; I < Units; ++I) {
            const char32_t U = ReadLE(Bytes.data() + I * 2, 2);
            // A high and a low surrogate are joined into one code point: $D83D $DE00 gives $1F600,
            // written as #128512. A surrogate without its partner is kept as a code point of its
            // own.
            if (U >= 0xD800 && U <= 0xDBFF && I + 1 < Units) {
                const char32_t L = ReadLE(Bytes.data() + (I + 1) * 2, 2);
                if (L >= 0xDC00 && L <= 0xDFFF) {
                    FCodePoints.push_back(0x10000 + ((U - 0xD800) << 10) + (L - 0xDC00));
                    ++I;
                    continue;
                }
            }
            FCodePoints.push_back(U);
        }
        WriteCodePoints(Indent);
    }

    // Printable ASCII in quotes (a quote doubled), every other character as #nnn; a text of more than
    // one line's length starts on a line of its own and continues with " +" every 64 characters.
    void WriteCodePoints(int Indent) {
        const std::size_t N = FCodePoints.size();
        if (N == 0) return Write("''");
        // Code points are counted, not output characters: 64 stay on the property's line, while 65
        // start on a new line and break after the 64th.
        const bool MultiLine = N > kStringLineLength;
        if (MultiLine) {
            Write(kEol);
            WriteIndent(Indent + 2);
        }
        bool InQuotes = false;
        for (std::size_t I = 0; I < N; ++I) {
            // An open quote must be closed before the " +", and the next printable character opens
            // a new one.
            if (I > 0 && I % kStringLineLength == 0) {
                if (InQuotes) Write("'");
                InQuotes = false;
                Write(" +");
                Write(kEol);
                WriteIndent(Indent + 2);
            }
            const char32_t C = FCodePoints[I];
            if (C >= 0x20 && C < 0x7F) {
                if (!InQuotes) Write("'");
                InQuotes = true;
                if (C == '\'')
                    Write("''");
                else
                    FOut.push_back(static_cast<char>(C));
            } else {
                // Codes stand outside the quotes, so a, CR, b becomes 'a'#13'b'.
                if (InQuotes) Write("'");
                InQuotes = false;
                Write("#");
                Write(std::to_string(static_cast<uint32_t>(C)));
            }
        }
        if (InQuotes) Write("'");
    }

    void WriteBinary(std::string_view Bytes, int Indent) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        Write("{");
        // Empty data gives "{}"; otherwise the closing brace follows the last digits directly.
        for (std::size_t I = 0; I < Bytes.size(); I += kBytesPerHexLine) {
            Write(kEol);
            WriteIndent(Indent + 2);
            const std::size_t Stop = std::min(Bytes.size(), I + kBytesPerHexLine);
            for (std::size_t J = I; J < Stop; ++J) {
                const auto B = static_cast<uint8_t>(Bytes[J]);
                FOut.push_back(kHex[B >> 4]);
                FOut.push_back(kHex[B & 15]);
            }
        }
        Write("}");
    }

    std::string_view FData;
    std::size_t FPos = 0;
    std::string FOut;
    std::size_t FLimit;
    std::vector<char32_t> FCodePoints;
};

// The form data behind a 16-bit resource header: $FF, the type (word), the name (a zero-terminated
// text, or $FF and a word), the memory flags (word) and the data size (double word).
std::string_view SkipResHeader16(std::string_view Bytes) {
    // Starts behind the $FF that the caller has already seen.
    std::size_t P = 1;
    auto Need = [&](std::size_t N) {
        // The min keeps the subtraction from wrapping if P lies past the end.
        if (Bytes.size() - std::min(P, Bytes.size()) < N) Fail("resource header cut short");
    };
    Need(2);
    P += 2;
    Need(1);
    if (static_cast<uint8_t>(Bytes[P]) == 0xFF) {
        Need(3);
        P += 3;
    } else {
        const void* Zero = std::memchr(Bytes.data() + P, 0, Bytes.size() - P);
        if (!Zero) Fail("resource name not terminated");
        P = static_cast<std::size_t>(static_cast<const char*>(Zero) - Bytes.data()) + 1;
    }
    Need(6);
    const uint32_t Size = ReadLE(Bytes.data() + P + 2, 4);
    P += 6;
    // A stated size larger than the data is cut to what is there; the converter then reports any
    // missing part.
    return Bytes.substr(P, std::min<std::size_t>(Size, Bytes.size() - P));
}

// The data of the first entry of a 32-bit resource file that holds a form. Entries: data size and
// header size (double words), the rest of the header, the data, padding to a double word.
std::string_view FindFormIn32BitRes(std::string_view Bytes) {
    std::size_t P = 0;
    while (Bytes.size() - P >= 8) {
        const uint32_t DataSize = ReadLE(Bytes.data() + P, 4);
        const uint32_t HeaderSize = ReadLE(Bytes.data() + P + 4, 4);
        // The lower bound covers the two sizes just read and guarantees that the loop advances.
        // The upper bound keeps DataStart within the data, so the next subtraction cannot wrap.
        if (HeaderSize < 8 || HeaderSize > Bytes.size() - P) Fail("resource entry header out of bounds");
        const std::size_t DataStart = P + HeaderSize;
        if (DataSize > Bytes.size() - DataStart) Fail("resource entry data out of bounds");
        const std::string_view Data = Bytes.substr(DataStart, DataSize);
        if (Data.substr(0, kSignature.size()) == kSignature) return Data;
        // Rounds up to a multiple of four: a 32-byte header with 13 bytes of data ends at 45, and
        // the next entry starts at 48.
        P = (DataStart + DataSize + 3) & ~std::size_t{3};
        // The last entry may lack its padding, which puts P past the end, where the unsigned
        // subtraction in the loop condition would wrap.
        if (P > Bytes.size()) break;
    }
    Fail("no form in the resource file");
}

} // namespace

TFormStreamFormat TestFormStreamFormat(std::string_view Bytes) {
    if (Bytes.empty()) return TFormStreamFormat::sfUnknown;
    const auto First = static_cast<uint8_t>(Bytes[0]);
    // The zero text is given an explicit length because a plain literal would end at its first
    // zero.
    if (First == 0xFF || Bytes.substr(0, 4) == kSignature ||
        (Bytes.size() >= 4 && Bytes.substr(0, 4) == std::string_view("\0\0\0\0", 4)))
        return TFormStreamFormat::sfBinary;
    switch (First) {
    case 'o':
    case 'O':
    case 'i':
    case 'I':
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\r':
        return TFormStreamFormat::sfText;
    default:
        return TFormStreamFormat::sfUnknown;
    }
}

// Data without a resource header goes to the converter unchanged, so empty or foreign input fails
// at its signature check.
std::string ConvertBinaryFormToText(std::string_view Bytes) {
    std::string_view Data = Bytes;
    if (!Bytes.empty() && static_cast<uint8_t>(Bytes[0]) == 0xFF)
        Data = SkipResHeader16(Bytes);
    else if (Bytes.size() >= 4 && Bytes.substr(0, 4) == std::string_view("\0\0\0\0", 4))
        Data = FindFormIn32BitRes(Bytes);
    return TBinaryFormConverter(Data).Run();
}

} // namespace rux

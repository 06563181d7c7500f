// Test helper: writes the binary form-resource format ("TPF0" streams) value by value, so that tests
// can state binary forms as readable code.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rux::test {

class TBinaryFormWriter {
public:
    TBinaryFormWriter() { FB = "TPF0"; }

    TBinaryFormWriter& Byte(uint8_t V) {
        FB.push_back(static_cast<char>(V));
        return *this;
    }
    // Writes the N lowest bytes of V, lowest first: 300 is 0x012C, so with N = 2 it becomes 2C 01.
    // Negative values are cast to the unsigned type of their own width by the callers.
    TBinaryFormWriter& LE(uint64_t V, int N) {
        for (int I = 0; I < N; ++I)
            Byte(static_cast<uint8_t>(V >> (8 * I)));
        return *this;
    }
    TBinaryFormWriter& Raw(std::string_view S) {
        FB.append(S);
        return *this;
    }
    // The length has one byte, so S may have at most 255 bytes; longer texts go through LString.
    TBinaryFormWriter& ShortStr(std::string_view S) {
        Byte(static_cast<uint8_t>(S.size()));
        return Raw(S);
    }
    // An object header: optional prefix flags (inherited 1, child position 2, inline 4).
    TBinaryFormWriter& Object(std::string_view ClassName, std::string_view Name, uint8_t Flags = 0,
                              int8_t ChildPos = 0) {
        if (Flags) {
            Byte(static_cast<uint8_t>(0xF0 | Flags));
            // The position is itself a tagged 8-bit integer: Flags 2 with position 4 gives F2 02
            // 04 before the class name.
            if (Flags & 2) Byte(2).Byte(static_cast<uint8_t>(ChildPos));
        }
        return ShortStr(ClassName).ShortStr(Name);
    }
    // One zero byte closes properties, children, lists and collections alike, because it stands
    // where a name length or a value tag would follow.
    TBinaryFormWriter& End() { return Byte(0); }
    TBinaryFormWriter& Prop(std::string_view Name) { return ShortStr(Name); }

    TBinaryFormWriter& Int8(int8_t V) { return Byte(2).Byte(static_cast<uint8_t>(V)); }
    TBinaryFormWriter& Int16(int16_t V) { return Byte(3).LE(static_cast<uint16_t>(V), 2); }
    TBinaryFormWriter& Int32(int32_t V) { return Byte(4).LE(static_cast<uint32_t>(V), 4); }
    TBinaryFormWriter& Int64(int64_t V) { return Byte(19).LE(static_cast<uint64_t>(V), 8); }
    TBinaryFormWriter& Ident(std::string_view S) { return Byte(7).ShortStr(S); }
    TBinaryFormWriter& Bool(bool V) { return Byte(V ? 9 : 8); }
    TBinaryFormWriter& Nil() { return Byte(13); }
    TBinaryFormWriter& String(std::string_view S) { return Byte(6).ShortStr(S); }
    TBinaryFormWriter& LString(std::string_view S) { return Byte(12).LE(S.size(), 4).Raw(S); }
    TBinaryFormWriter& Utf8String(std::string_view S) { return Byte(20).LE(S.size(), 4).Raw(S); }
    TBinaryFormWriter& WString(std::u16string_view S) {
        // The length counts UTF-16 units, not bytes or characters: a character outside the basic
        // plane counts as two.
        Byte(18).LE(S.size(), 4);
        for (char16_t C : S)
            LE(C, 2);
        return *this;
    }
    TBinaryFormWriter& Double(double D) {
        uint64_t Bits;
        // Copies the bit pattern; a cast of the value would convert 1.5 to the integer 1.
        std::memcpy(&Bits, &D, sizeof Bits);
        return Byte(21).LE(Bits, 8);
    }
    // An 80-bit extended value of a small integer (exact).
    TBinaryFormWriter& ExtendedOfInt(uint32_t V) {
        Byte(5);
        // Zero has no bit that could be shifted to the top, so the loop below would never end.
        if (V == 0) return LE(0, 8).LE(0, 2);
        int Shift = 0;
        uint64_t M = V;
        while (!(M & (uint64_t{1} << 63))) {
            M <<= 1;
            ++Shift;
        }
        // The top bit of M is explicit in this format, and the exponent is biased by 16383. For 3
        // the shift is 62, M is 0xC000000000000000 (1.5) and the exponent 16384, so the value is
        // 1.5 * 2 = 3.
        return LE(M, 8).LE(static_cast<uint64_t>(16383 + 63 - Shift), 2);
    }
    TBinaryFormWriter& Binary(std::string_view Data) { return Byte(10).LE(Data.size(), 4).Raw(Data); }
    TBinaryFormWriter& Set(std::initializer_list<std::string_view> Items) {
        Byte(11);
        for (auto I : Items)
            ShortStr(I);
        // An empty name, a single zero length byte, ends the set.
        return ShortStr("");
    }
    TBinaryFormWriter& ListBegin() { return Byte(1); }
    TBinaryFormWriter& CollectionBegin() { return Byte(14); }

    const std::string& Bytes() const { return FB; }

    // The stream behind a 16-bit resource header, as the IDE stores binary form files.
    std::string WithResHeader16(std::string_view Name) const {
        std::string H;
        // FF announces a type given by number, and 0A 00 is that number, 10 for RCDATA. The name
        // ends with a zero byte, then come two bytes of flags and the stream's size, lowest byte
        // first.
        H.push_back('\xFF');
        H.push_back('\x0A');
        H.push_back('\0');
        H.append(Name);
        H.push_back('\0');
        H.push_back('\x30');
        H.push_back('\x10');
        for (int I = 0; I < 4; ++I)
            H.push_back(static_cast<char>(FB.size() >> (8 * I)));
        return H + FB;
    }
    // The stream as the first real entry of a 32-bit resource file.
    std::string WithResFile32() const {
        // A 32-bit resource file opens with an empty entry: data size 0, header size 0x20, then
        // type and name as FF FF with the number 0.
        std::string R(32, '\0');
        R[4] = 0x20;
        R[8] = R[9] = R[12] = R[13] = '\xFF';
        auto Dword = [&](uint32_t V) {
            for (int I = 0; I < 4; ++I)
                R.push_back(static_cast<char>(V >> (8 * I)));
        };
        Dword(static_cast<uint32_t>(FB.size()));
        Dword(32);
        R += std::string("\xFF\xFF\x0A\x00\xFF\xFF\x01\x00", 8); // type RCDATA, name 1
        Dword(0);                                                // data version
        R += std::string("\x30\x10\x00\x00", 4);                 // flags, language
        Dword(0);                                                // version
        Dword(0);                                                // characteristics
        R += FB;
        // Entries end on a four-byte boundary; the size written above does not count this padding.
        while (R.size() % 4)
            R.push_back('\0');
        return R;
    }

private:
    std::string FB;
};

} // namespace rux::test

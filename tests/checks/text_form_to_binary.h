// Test helper: the binary form-resource format ("TPF0") of a text form, as the IDE stores a form that
// it saves in binary, so that a fixture's form can be read in both formats. Knows what forms of
// fixtures hold: objects (object, inherited, inline), and property values that are integers, strings
// (quoted pieces, #nnn characters, pieces joined by +), identifiers, True and False, sets, lists and
// collections. Anything else throws std::runtime_error.
#pragma once

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/platform/text_encoding.h"
#include "parser/binary_form_writer.h"

namespace rux::test {

class TTextFormToBinary {
public:
    static std::string Convert(std::string_view Text) {
        TTextFormToBinary c(Text);
        c.Object();
        return c.FOut.WithResHeader16("FORM");
    }

private:
    explicit TTextFormToBinary(std::string_view Text) : FText(Text) {}

    [[noreturn]] void Fail(std::string_view What) const {
        throw std::runtime_error("text form at " + std::to_string(FPos) + ": " + std::string(What));
    }
    void Blanks() {
        while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos])))
            ++FPos;
    }
    char Peek() {
        Blanks();
        return FPos < FText.size() ? FText[FPos] : '\0';
    }
    void Expect(char C) {
        if (Peek() != C) Fail(std::string("expected ") + C);
        ++FPos;
    }
    // A name, dotted names included (Font.Name).
    std::string Word() {
        Blanks();
        const std::size_t start = FPos;
        while (FPos < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FPos])) ||
                                       FText[FPos] == '_' || FText[FPos] == '.'))
            ++FPos;
        if (FPos == start) Fail("name expected");
        return std::string(FText.substr(start, FPos - start));
    }
    static bool Is(std::string_view A, std::string_view B) {
        if (A.size() != B.size()) return false;
        for (std::size_t i = 0; i < A.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(A[i])) !=
                std::tolower(static_cast<unsigned char>(B[i])))
                return false;
        return true;
    }

    void Object() {
        const std::string kind = Word();
        std::uint8_t flags = 0;
        if (Is(kind, "inherited"))
            flags = 1;
        else if (Is(kind, "inline"))
            flags = 4;
        else if (!Is(kind, "object"))
            Fail("object expected");
        std::string name = Word();
        std::string className;
        if (Peek() == ':') {
            ++FPos;
            className = Word();
        } else {
            className = name;
            name.clear();
        }
        FOut.Object(className, name, flags);
        for (;;) {
            const std::size_t at = FPos;
            const std::string w = Word();
            if (Is(w, "end")) break;
            if (Is(w, "object") || Is(w, "inherited") || Is(w, "inline")) {
                FPos = at;
                FOut.End(); // the properties end before the first child
                Children();
                return;
            }
            Expect('=');
            FOut.Prop(w);
            Value();
        }
        FOut.End().End(); // no properties left, no children
    }
    // The children of an object, after its properties, up to the object's own end.
    void Children() {
        for (;;) {
            const std::size_t at = FPos;
            const std::string w = Word();
            if (Is(w, "end")) break;
            FPos = at;
            Object();
        }
        FOut.End();
    }

    void Value() {
        const char c = Peek();
        if (c == '\'' || c == '#') {
            StringValue();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            IntegerValue();
        } else if (c == '[') {
            ++FPos;
            std::vector<std::string> items;
            while (Peek() != ']') {
                items.push_back(Word());
                if (Peek() == ',') ++FPos;
            }
            ++FPos;
            FOut.Byte(11);
            for (const std::string& i : items)
                FOut.ShortStr(i);
            FOut.ShortStr("");
        } else if (c == '(') {
            ++FPos;
            FOut.ListBegin();
            while (Peek() != ')')
                Value();
            ++FPos;
            FOut.End();
        } else if (c == '<') {
            ++FPos;
            FOut.CollectionBegin();
            while (Peek() != '>') {
                if (!Is(Word(), "item")) Fail("item expected");
                FOut.ListBegin();
                for (;;) {
                    const std::string w = Word();
                    if (Is(w, "end")) break;
                    Expect('=');
                    FOut.Prop(w);
                    Value();
                }
                FOut.End();
            }
            ++FPos;
            FOut.End();
        } else {
            const std::string w = Word();
            if (Is(w, "True"))
                FOut.Bool(true);
            else if (Is(w, "False"))
                FOut.Bool(false);
            else
                FOut.Ident(w);
        }
    }
    void IntegerValue() {
        Blanks();
        const std::size_t start = FPos;
        if (FText[FPos] == '-') ++FPos;
        while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos])))
            ++FPos;
        const long long v = std::stoll(std::string(FText.substr(start, FPos - start)));
        if (v >= -128 && v <= 127)
            FOut.Int8(static_cast<std::int8_t>(v));
        else if (v >= -32768 && v <= 32767)
            FOut.Int16(static_cast<std::int16_t>(v));
        else
            FOut.Int32(static_cast<std::int32_t>(v));
    }
    // Pieces 'abc', #nnn and + between them; ASCII texts as 8-bit strings, others as UTF-16 strings.
    void StringValue() {
        std::string utf8;
        for (;;) {
            const char c = Peek();
            if (c == '\'') {
                ++FPos;
                for (;;) {
                    if (FPos >= FText.size()) Fail("string not closed");
                    if (FText[FPos] == '\'') {
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                            utf8 += '\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    utf8 += FText[FPos++];
                }
            } else if (c == '#') {
                ++FPos;
                const std::size_t start = FPos;
                while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos])))
                    ++FPos;
                AppendUtf8(utf8,
                           static_cast<char32_t>(std::stoul(std::string(FText.substr(start, FPos - start)))));
            } else if (c == '+') {
                ++FPos;
            } else {
                break;
            }
        }
        if (IsAsciiText(utf8) && utf8.size() <= 255)
            FOut.String(utf8);
        else
            FOut.WString(Utf8ToUtf16(utf8));
    }

    std::string_view FText;
    std::size_t FPos = 0;
    TBinaryFormWriter FOut;
};

} // namespace rux::test

/*
 * Checks the conversion of binary form streams to the text form, and the test that tells the two
 * storage formats apart. The forms are put together with TBinaryFormWriter, so a case reads as a
 * list of values, and the result is compared with the full expected text. One sample form serves
 * the plain conversion, the two resource headers and the damage tests, which cut it short or
 * overwrite single bytes. Bad input must end in EFormConversionError; other exceptions escape and
 * fail the test.
 */
#include "engine/parser/binary_form_converter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/parser/binary_form_writer.h"

namespace rux {
namespace {

using test::TBinaryFormWriter;

// The last line gets its CR LF too, so the converter's output must end with a line break to match.
std::string Lines(std::initializer_list<std::string_view> L) {
    std::string S;
    for (auto Line : L) {
        S.append(Line);
        S.append("\r\n");
    }
    return S;
}

// A form with a nested panel and button and one property of every value type the IDE writes.
TBinaryFormWriter SampleForm() {
    TBinaryFormWriter W;
    // An object takes two Ends: the first closes its properties, the second its children. An
    // object written between the two becomes a child, and a missing End would shift the meaning of
    // all that follows.
    W.Object("TForm1", "Form1");
    W.Prop("Left").Int16(300).Prop("Top").Int8(-5).Prop("Width").Int32(100000);
    W.Prop("Caption").String("It's 'A'");
    W.Prop("Visible").Bool(true).Prop("Enabled").Bool(false).Prop("PopupMenu").Nil();
    W.Prop("BorderIcons").Set({"biSystemMenu", "biHelp"});
    W.Prop("Position").Ident("poScreenCenter");
    W.Prop("Tag64").Int64(-9000000000LL);
    W.Prop("Ratio").Double(1.5).Prop("Scale").ExtendedOfInt(3);
    W.Prop("Font.Name").WString(u"Segoe UI");
    // The four bytes are two UTF-8 characters: D0 9F is U+041F, or 1055, and D1 80 is U+0440, or
    // 1088. They come out as #1055#1088.
    W.Prop("Hint").Utf8String("\xD0\x9F\xD1\x80");
    W.Prop("Lines.Strings").ListBegin().String("a").LString("b").End();
    W.Prop("Icon.Data").Binary(std::string("\x00\x01\xAB\xFF", 4));
    W.Prop("Columns").CollectionBegin();
    // An item is an optional integer, the list tag 1, its properties and an End. Without the
    // integer the text says item; with Int8(3) it says item [3]. The End after both items closes
    // the collection.
    W.Byte(1).Prop("Caption").String("c1").End(); // item without index
    W.Int8(3).Byte(1).Prop("Width").Int8(7).End();
    W.End();
    W.End(); // properties
    W.Object("TPanel", "Panel1", 1 /*inherited*/);
    W.Prop("Align").Ident("alClient").End();
    // The position 4 is shown as [4] behind the class name, while the leading word stays object.
    // Flags 1 and 4 change that word, to inherited and inline.
    W.Object("TButton", "Button1", 2 /*child position*/, 4);
    W.End().End();
    W.End(); // children of the panel
    W.Object("TFrame2", "Frame", 4 /*inline*/).End().End();
    W.End(); // children of the form
    return W;
}

const std::string kSampleText = Lines({
    "object Form1: TForm1",
    "  Left = 300",
    "  Top = -5",
    "  Width = 100000",
    "  Caption = 'It''s ''A'''",
    "  Visible = True",
    "  Enabled = False",
    "  PopupMenu = nil",
    "  BorderIcons = [biSystemMenu, biHelp]",
    "  Position = poScreenCenter",
    "  Tag64 = -9000000000",
    "  Ratio = 1.500000000000000000",
    "  Scale = 3.000000000000000000",
    "  Font.Name = 'Segoe UI'",
    "  Hint = #1055#1088",
    "  Lines.Strings = (",
    "    'a'",
    "    'b')",
    "  Icon.Data = {",
    "    0001ABFF}",
    "  Columns = <",
    "    item",
    "      Caption = 'c1'",
    "    end",
    "    item [3]",
    "      Width = 7",
    "    end>",
    "  inherited Panel1: TPanel",
    "    Align = alClient",
    "    object Button1: TButton [4]",
    "    end",
    "  end",
    "  inline Frame: TFrame2",
    "  end",
    "end",
});

TEST(BinaryFormConverter, WritesEveryValueTypeAsTheTextForm) {
    EXPECT_EQ(ConvertBinaryFormToText(SampleForm().Bytes()), kSampleText);
}

TEST(BinaryFormConverter, ReadsTheFormBehindEitherResourceHeader) {
    const TBinaryFormWriter W = SampleForm();
    EXPECT_EQ(ConvertBinaryFormToText(W.WithResHeader16("TFORM1")), kSampleText);
    EXPECT_EQ(ConvertBinaryFormToText(W.WithResFile32()), kSampleText);
}

TEST(BinaryFormConverter, NonAsciiCharactersKeepTheirCodePoints) {
    TBinaryFormWriter W;
    W.Object("TForm1", "Form1");
    // Cyrillic, a character outside the basic plane (a surrogate pair) and a line break.
    W.Prop("Caption").WString(u"\u041F\U0001F600\r\nx");
    // Windows-1252 e-acute in an 8-bit string.
    W.Prop("Hint").String("caf\xE9");
    W.End().End();
    EXPECT_EQ(ConvertBinaryFormToText(W.Bytes()), Lines({
                                                      "object Form1: TForm1",
                                                      "  Caption = #1055#128512#13#10'x'",
                                                      "  Hint = 'caf'#233",
                                                      "end",
                                                  }));
}

TEST(BinaryFormConverter, LongStringsContinueOnFollowingLines) {
    TBinaryFormWriter W;
    W.Object("TForm1", "Form1");
    // A line takes 64 characters, so 70 are split into 64 and 6, joined by a plus. The value then
    // starts on a line of its own, which leaves a blank after the equals sign.
    W.Prop("Hint").LString(std::string(70, 'x'));
    W.End().End();
    EXPECT_EQ(ConvertBinaryFormToText(W.Bytes()), Lines({
                                                      "object Form1: TForm1",
                                                      "  Hint = ",
                                                      "    '" + std::string(64, 'x') + "' +",
                                                      "    'xxxxxx'",
                                                      "end",
                                                  }));
}

// Every cut of a valid form, and a few corruptions, end in the conversion error: never a read past the
// data, a crash or a loop.
TEST(BinaryFormConverter, TruncatedOrCorruptDataEndsInTheConversionError) {
    const std::string Full = SampleForm().WithResHeader16("TFORM1");
    // The loop stops one byte short of the full length, since the whole stream is valid and would
    // not throw.
    for (std::size_t N = 0; N < Full.size(); ++N) {
        const std::string Cut = Full.substr(0, N);
        if (N == 0) {
            EXPECT_THROW(ConvertBinaryFormToText(Cut), EFormConversionError);
            continue;
        }
        EXPECT_THROW(ConvertBinaryFormToText(Cut), EFormConversionError) << "prefix of " << N << " bytes";
    }
    const std::string Plain = SampleForm().Bytes();
    // Starting at 4 leaves the TPF0 signature intact, so the damage reaches the reader of the form
    // itself. A changed byte can still give a valid form, so both a text and the conversion error
    // are accepted here.
    for (std::size_t I = 4; I < Plain.size(); ++I) {
        for (uint8_t Value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
            std::string Bad = Plain;
            Bad[I] = static_cast<char>(Value);
            try {
                (void)ConvertBinaryFormToText(Bad);
            } catch (const EFormConversionError&) {
            }
        }
    }
    const std::string Res32 = SampleForm().WithResFile32();
    // The empty entry and the real entry's header take 32 bytes each, so these cuts cover both and
    // go on through the first 15 bytes of the stream.
    for (std::size_t N = 0; N < 80; ++N)
        EXPECT_THROW(ConvertBinaryFormToText(Res32.substr(0, N)), EFormConversionError) << N;
}

TEST(BinaryFormConverter, HostileLengthsAndNestingAreRefused) {
    TBinaryFormWriter Long;
    // Tag 12 announces 0x7FFFFFFF bytes while three follow.
    Long.Object("TForm1", "Form1").Prop("Hint").Byte(12).LE(0x7FFFFFFF, 4).Raw("abc");
    EXPECT_THROW(ConvertBinaryFormToText(Long.Bytes()), EFormConversionError);

    TBinaryFormWriter Wide;
    // The length counts two-byte units, so its size in bytes, 0x1FFFFFFFE, no longer fits in 32
    // bits; a wrapped product must not pass for a small length.
    Wide.Object("TForm1", "Form1").Prop("Hint").Byte(18).LE(0xFFFFFFFF, 4);
    EXPECT_THROW(ConvertBinaryFormToText(Wide.Bytes()), EFormConversionError);

    TBinaryFormWriter Deep;
    Deep.Object("TForm1", "Form1").Prop("Data");
    for (int I = 0; I < 100000; ++I)
        Deep.ListBegin();
    EXPECT_THROW(ConvertBinaryFormToText(Deep.Bytes()), EFormConversionError);

    TBinaryFormWriter DeepObjects;
    // End closes just the properties, so each further panel is a child of the one before, 100000
    // levels deep. A reader that recursed without a limit would exhaust the stack before it met
    // the end of the data.
    for (int I = 0; I < 100000; ++I)
        DeepObjects.Object("TPanel", "P").End();
    EXPECT_THROW(ConvertBinaryFormToText(DeepObjects.Bytes()), EFormConversionError);

    TBinaryFormWriter Unknown;
    Unknown.Object("TForm1", "Form1").Prop("X").Byte(99);
    EXPECT_THROW(ConvertBinaryFormToText(Unknown.Bytes()), EFormConversionError);
}

TEST(BinaryFormConverter, TellsTheStorageFormat) {
    struct TCase {
        std::string Bytes;
        TFormStreamFormat Expected;
    };
    // Binary data is known by its signature, by FF 0A, or by the empty first entry of a 32-bit
    // resource file; two zero bytes are too few for the last. Text is known by its first word, in
    // any case and after blanks or line breaks. Strings with zero bytes need an explicit length,
    // as a plain literal would end at the first zero.
    const TCase Cases[] = {
        {"TPF0\x06TForm1", TFormStreamFormat::sfBinary},
        {"\xFF\x0A", TFormStreamFormat::sfBinary},
        {std::string("\0\0\0\0 \0\0\0", 8), TFormStreamFormat::sfBinary},
        {"object Form1: TForm1", TFormStreamFormat::sfText},
        {"inherited Form2: TForm2", TFormStreamFormat::sfText},
        {"Inline F: TFrame", TFormStreamFormat::sfText},
        {"\r\nobject", TFormStreamFormat::sfText},
        {"  object", TFormStreamFormat::sfText},
        {"unit Unit1;", TFormStreamFormat::sfUnknown},
        {"", TFormStreamFormat::sfUnknown},
        {std::string("\0\0", 2), TFormStreamFormat::sfUnknown},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(TestFormStreamFormat(C.Bytes), C.Expected) << C.Bytes;
}

} // namespace
} // namespace rux

// The binary forms that the check fixtures are also read from are the same forms: converted back to
// text, as the engine reads them, they give the fixtures' text forms line by line.
#include "checks/text_form_to_binary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/parser/binary_form_converter.h"

namespace rux {
namespace {

namespace fs = std::filesystem;

TEST(TextFormToBinary, FixtureFormsComeBackAsTheyAreWritten) {
    int forms = 0;
    for (const fs::directory_entry& e :
         fs::recursive_directory_iterator(fs::path(RUX_FIXTURES_DIR) / "checks")) {
        if (!e.is_regular_file() || e.path().extension() != ".dfm") continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string binary = test::TTextFormToBinary::Convert(text);
        ASSERT_EQ(TestFormStreamFormat(binary), TFormStreamFormat::sfBinary) << e.path();
        std::string back = ConvertBinaryFormToText(binary);
        std::erase(back, '\r');
        EXPECT_EQ(back, text) << e.path();
        ++forms;
    }
    EXPECT_GT(forms, 0);
}

} // namespace
} // namespace rux

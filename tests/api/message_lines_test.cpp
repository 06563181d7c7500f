#include "engine/api/message_lines.h"

#include <gtest/gtest.h>

namespace rux {
namespace {

TEST(MessageLines, Forms) {
    EXPECT_EQ(ElementIssueLine(1, "TFoo.Bar", "C:\\P\\U.pas", "WARN5", "Text; with semicolon", 12, 3005),
              "@1;TFoo.Bar;C:\\P\\U.pas;WARN5;Text; with semicolon;12;3005");
    EXPECT_EQ(LocationIssueLine(2, "/p/U.pas", "CONV9", "a;b;;c", 0, 77), "@2;;/p/U.pas;CONV9;abc;0;77");
    EXPECT_EQ(ErrorLine("Cancelled by user"), "@0;;;;Cancelled by user;0;0");
    EXPECT_EQ(EndLine(0), "#0");
    EXPECT_EQ(EndLine(1234), "#1234");
}

} // namespace
} // namespace rux

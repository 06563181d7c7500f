#include "foundation/parser_vocabulary.h"

#include <gtest/gtest.h>

namespace rux {

TEST(ParserVocabulary, OrdinalsAreFixed) {
    EXPECT_EQ(static_cast<int>(TPascalKindOfType::ktSubRange), 38);
    EXPECT_EQ(static_cast<int>(TPascalIdKind::ikPropInstance), 34);
    EXPECT_EQ(static_cast<int>(TDirective::pdWriteonly), 59);
    EXPECT_EQ(static_cast<int>(TCodeKind::sXor), 124);
    EXPECT_EQ(static_cast<int>(TToken::toAt), 28);
    EXPECT_EQ(static_cast<int>(TMinorCodeType::mtWithBlock), 30);
    EXPECT_EQ(static_cast<int>(TDelphiFormPosition::poOwnerFormCenter), 8);
}

TEST(ParserVocabulary, DirectiveSetLayout) {
    TDirectiveSet absolute{TDirective::pdAbsolute};
    EXPECT_EQ(absolute.ToBits(), 0x2u);
    EXPECT_EQ(absolute.Byte(0), 0x02);
    TDirectiveSet writeonly{TDirective::pdWriteonly};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(writeonly.Byte(i), 0) << i;
    EXPECT_EQ(writeonly.Byte(7), 0x08);
    EXPECT_EQ(TDirectiveSet::FromBits(writeonly.ToBits()), writeonly);
}

TEST(ParserVocabulary, EnumSetOperations) {
    TDirectiveSet a{TDirective::pdVirtual, TDirective::pdOverload};
    TDirectiveSet b{TDirective::pdOverload, TDirective::pdStatic};
    EXPECT_EQ((a & b), TDirectiveSet{TDirective::pdOverload});
    EXPECT_EQ((a | b).Count(), 3u);
    EXPECT_EQ((a - b), TDirectiveSet{TDirective::pdVirtual});
    EXPECT_TRUE(a.ContainsAny(b));
    EXPECT_FALSE(a.ContainsAll(b));
    a.Exclude(TDirective::pdVirtual);
    a.Exclude(TDirective::pdOverload);
    EXPECT_TRUE(a.Empty());
}

} // namespace rux

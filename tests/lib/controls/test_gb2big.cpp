// The GB2312-to-BIG5 table and GbToBig5.
#include "lib/controls/uFormDress.h"
#include "lib/controls/uXJGB2BIG.h"
#include "tests/support/FileOnlySuites.h"

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

QByteArray entry(int gbCode)
{
    const QByteArray &t = TXJGB2BIG::shared().table();
    return t.mid((gbCode - TXJGB2BIG::FirstCode) * 2, 2);
}

struct Example {
    const char *name;
    QByteArray gb;
    QByteArray big5;
};

} // namespace

KELPO_FILE_ONLY_SUITE(GB2BIG);

TEST(GB2BIG, TableHas24158EntriesOfTwoBytes) { EXPECT_EQ(TXJGB2BIG::shared().table().size(), 48316); }

TEST(GB2BIG, SpaceCommonCharactersAndAGapMapAsExpected)
{
    EXPECT_EQ(entry(0xA1A1), bytes({0xA1, 0x40})); // full-width space
    EXPECT_EQ(entry(0xB0A1), bytes({0xB0, 0xDA})); // 啊
    EXPECT_EQ(entry(0xD6D0), bytes({0xA4, 0xA4})); // 中
    EXPECT_EQ(entry(0xB9FA), bytes({0xB0, 0xEA})); // 国 -> 國
    EXPECT_EQ(entry(0xA2A1), QByteArray("  "));    // no GB2312 character there
}

// Every entry is two blanks or a BIG5 code; codes that are no GB2312 character (a trail byte
// outside A1..FE) are blank; nearly all of the 6,763 GB2312 hanzi have a counterpart.
TEST(GB2BIG, EveryEntryIsBlankOrABig5Code)
{
    const QByteArray &t = TXJGB2BIG::shared().table();
    int mapped = 0, mappedHanzi = 0;
    for (int i = 0; i < TXJGB2BIG::EntryCount; ++i) {
        const int code = TXJGB2BIG::FirstCode + i;
        const int lead = code >> 8, trail = code & 0xFF;
        const auto b0 = static_cast<unsigned char>(t[i * 2]);
        const auto b1 = static_cast<unsigned char>(t[i * 2 + 1]);
        if (b0 == 0x20 && b1 == 0x20)
            continue;
        ASSERT_TRUE(trail >= 0xA1 && trail <= 0xFE && lead <= 0xF7)
            << "entry for a code outside GB2312: " << std::hex << code;
        ASSERT_TRUE(b0 >= 0xA1 && b0 <= 0xF9) << std::hex << code;
        ASSERT_TRUE((b1 >= 0x40 && b1 <= 0x7E) || (b1 >= 0xA1 && b1 <= 0xFE)) << std::hex << code;
        ++mapped;
        if (lead >= 0xB0)
            ++mappedHanzi;
    }
    EXPECT_GT(mappedHanzi, 6400);
    EXPECT_GT(mapped, mappedHanzi); // symbols map too
}

KELPO_FILE_ONLY_SUITE(GbToBig5);

TEST(GbToBig5, ConvertsTheExamplesAndCopiesAscii)
{
    const Example rows[] = {
        {"ASCII is copied", QByteArray("ABC 123"), QByteArray("ABC 123")},
        {"中", bytes({0xD6, 0xD0}), bytes({0xA4, 0xA4})},
        {"国 becomes 國", bytes({0xB9, 0xFA}), bytes({0xB0, 0xEA})},
        {"full-width space", bytes({0xA1, 0xA1}), bytes({0xA1, 0x40})},
        {"no counterpart: two blanks", bytes({0xA2, 0xA1}), QByteArray("  ")},
        {"mixed", QByteArray("A") + bytes({0xD6, 0xD0, 0xB9, 0xFA}) + "B",
         QByteArray("A") + bytes({0xA4, 0xA4, 0xB0, 0xEA}) + "B"},
    };
    for (const Example &r : rows)
        EXPECT_EQ(GbToBig5(TXJGB2BIG::shared(), r.gb), r.big5) << r.name;
}

TEST(GbToBig5, MalformedTextNeverReadsPastTheTextOrTheTable)
{
    const TXJGB2BIG &c = TXJGB2BIG::shared();
    // A lead byte that ends the text: one blank.
    EXPECT_EQ(GbToBig5(c, QByteArray("A") + bytes({0xD6})), QByteArray("A "));
    // Lead 0xA1 with a low trail byte indexes past the table's end: two blanks.
    EXPECT_EQ(GbToBig5(c, bytes({0xA1, 0x41})), QByteArray("  "));
    // 0xFFFF is one past the last entry.
    EXPECT_EQ(GbToBig5(c, bytes({0xFF, 0xFF})), QByteArray("  "));
    // A short table converts what lies past its end to blanks.
    const TXJGB2BIG tiny(bytes({0xA1, 0x40}));
    EXPECT_EQ(GbToBig5(tiny, bytes({0xA1, 0xA1, 0xD6, 0xD0})), bytes({0xA1, 0x40, 0x20, 0x20}));
    // An empty table.
    EXPECT_EQ(GbToBig5(TXJGB2BIG(QByteArray()), bytes({0xD6, 0xD0})), QByteArray("  "));
}

TEST(GbToBig5, ZeroFirstByteAppendsNothing)
{
    QByteArray table(TXJGB2BIG::EntryCount * 2, ' ');
    table[0] = 0;
    EXPECT_EQ(GbToBig5(TXJGB2BIG(table), QByteArray("x") + bytes({0xA1, 0xA1}) + "y"), QByteArray("xy"));
}

TEST(GbToBig5, UnicodeTextComesBackTraditional)
{
    EXPECT_EQ(GbToBig5Text(TXJGB2BIG::shared(), QStringLiteral("中国图书馆")), QStringLiteral("中國圖書館"));
}

KELPO_FILE_ONLY_SUITE(CaptionTranslation);

TEST(CaptionTranslation, LanguageModeZeroLeavesCaptionsAndModeThreeConverts)
{
    ASSERT_EQ(LanguageMode, 0);
    EXPECT_EQ(TranslateCaption(QStringLiteral("借书")), QStringLiteral("借书"));
    LanguageMode = 2;
    EXPECT_EQ(TranslateCaption(QStringLiteral("借书")), QStringLiteral("借书"));
    LanguageMode = 3;
    EXPECT_EQ(TranslateCaption(QStringLiteral("借书")), QStringLiteral("借書"));
    LanguageMode = 0;
    EXPECT_EQ(ConvertCaptionToBig5(QStringLiteral("读者")), QStringLiteral("讀者"));
}

// Login and settings values, ShowInfo, ConfirmExitUnsaved, digit test, weekday names,
// ISBN routines and LookupNameCodes over the generated "Ime.DCT".
#include "app/shell/uPublic.h"
#include "platform/ui/AppPaths.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>
#include <stdexcept>

using qj::test::ScriptedPrompt;
using qj::ui::PromptIcon;
using qj::ui::PromptRequest;

namespace {

QString shippedDictionary() { return QStringLiteral(KELPO_SOURCE_DIR "/resources/Ime.DCT"); }

/// A program folder in a temporary directory; restores the previous folder and forgets the
/// cached dictionary on both ends.
class ProgramDirFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = qj::programDir();
        qj::setProgramDir(m_dir.path());
        ResetNameCodeCache();
    }
    void TearDown() override
    {
        qj::setProgramDir(m_previous);
        ResetNameCodeCache();
    }
    void copyShippedDictionary()
    {
        ASSERT_TRUE(QFile::copy(shippedDictionary(), m_dir.filePath(QStringLiteral("Ime.DCT"))));
    }
    void writeDictionary(const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(QStringLiteral("Ime.DCT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray gbk(const QString &text) { return QTextCodec::codecForName("GBK")->fromUnicode(text); }

    QTemporaryDir m_dir;
    QString m_previous;
};

NameCodes codes(const char *py, const char *wb, const char *wbh)
{
    return NameCodes{QString::fromUtf8(py), QString::fromUtf8(wb), QString::fromUtf8(wbh)};
}

} // namespace

void PrintTo(const NameCodes &c, std::ostream *os)
{
    *os << "{py \"" << c.py.toStdString() << "\", wb \"" << c.wb.toStdString() << "\", wbh \""
        << c.wbh.toStdString() << "\"}";
}

// ---- Values -----------------------------------------------------------------------------------

KELPO_FILE_ONLY_SUITE(Public);

TEST(Public, AppTitleAndDefaults)
{
    EXPECT_EQ(AppTitle, QStringLiteral("青简图书馆管理系统2013精选版"));
    Session s;
    s.userCode = QStringLiteral("001");
    s.userName = QStringLiteral("张三");
    s.businessDate = QDate(2013, 5, 20);
    s.libraryName = QStringLiteral("某图书馆");
    s.bookFinePerDay = qj::db::Currency::fromUnits(1000);
    s.chargeOverdueFines = true;
    s.warnOverdueAtStart = false;
    s.newItemDays = 7;
    s.clear();
    EXPECT_TRUE(s.userCode.isEmpty());
    EXPECT_TRUE(s.userName.isEmpty());
    EXPECT_FALSE(s.businessDate.isValid());
    EXPECT_TRUE(s.libraryName.isEmpty());
    EXPECT_EQ(s.bookFinePerDay, qj::db::Currency());
    EXPECT_EQ(s.periodicalFinePerDay, qj::db::Currency());
    EXPECT_FALSE(s.chargeOverdueFines);
    EXPECT_TRUE(s.warnOverdueAtStart);
    EXPECT_TRUE(s.promptReborrow);
    EXPECT_EQ(s.newItemDays, 30);
}

// ---- Boxes ------------------------------------------------------------------------------------

TEST(Public, ShowInfoIsTheStandardNotice)
{
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    ShowInfo(QStringLiteral("存盘失败！"));
    ASSERT_EQ(prompt.requests().size(), 1u);
    const PromptRequest &r = prompt.requests().front();
    EXPECT_EQ(r.kind, PromptRequest::Kind::Message);
    EXPECT_EQ(r.title, QStringLiteral("信息"));
    EXPECT_EQ(r.text, QStringLiteral("存盘失败！"));
    EXPECT_EQ(r.icon, PromptIcon::Information);
    EXPECT_EQ(r.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(Public, ConfirmExitUnsavedAsksYesNoWithNoDefault)
{
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Yes).button(QMessageBox::No).button(QMessageBox::Cancel);
    EXPECT_TRUE(ConfirmExitUnsaved());
    EXPECT_FALSE(ConfirmExitUnsaved());
    EXPECT_FALSE(ConfirmExitUnsaved()); // closed without an answer
    ASSERT_EQ(prompt.requests().size(), 3u);
    const PromptRequest &r = prompt.requests().front();
    EXPECT_EQ(r.title, QStringLiteral("提示！"));
    EXPECT_EQ(r.text, QStringLiteral("数据未存盘，是否退出？"));
    EXPECT_EQ(r.icon, PromptIcon::Question);
    EXPECT_EQ(r.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(r.defaultButton, QMessageBox::No);
}

// ---- Small routines ---------------------------------------------------------------------------

TEST(Public, IsAllDigits)
{
    EXPECT_TRUE(IsAllDigits(QString()));
    EXPECT_TRUE(IsAllDigits(QStringLiteral("")));
    EXPECT_TRUE(IsAllDigits(QStringLiteral("0123456789")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12a")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral(" 12")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("１２"))); // full-width digits are not "0" to "9"
    EXPECT_FALSE(IsAllDigits(QStringLiteral("-1")));
}

TEST(Public, WeekdayName)
{
    const char *expected[] = {"日", "一", "二", "三", "四", "五", "六"};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(WeekdayName(n), QString::fromUtf8(expected[n])) << n;
    EXPECT_TRUE(WeekdayName(7).isEmpty());
    EXPECT_TRUE(WeekdayName(-1).isEmpty());
}

TEST(Public, StripHyphens)
{
    EXPECT_EQ(StripHyphens(QStringLiteral("978-7-111-07575-2")), QStringLiteral("9787111075752"));
    EXPECT_EQ(StripHyphens(QStringLiteral("--")), QString());
    EXPECT_EQ(StripHyphens(QStringLiteral("abc")), QStringLiteral("abc"));
}

// ---- ISBN -------------------------------------------------------------------------------------

TEST(Public, Isbn13To10)
{
    // 711107575: sum 180, remainder 4 -> 7
    EXPECT_EQ(Isbn13To10(QStringLiteral("978-7-111-07575-2")), QStringLiteral("7111075757"));
    // 753223519: sum 221, remainder 1 -> "x"
    EXPECT_EQ(Isbn13To10(QStringLiteral("9787532235193")), QStringLiteral("753223519x"));
    // 750531234: sum 198, remainder 0 -> 0
    EXPECT_EQ(Isbn13To10(QStringLiteral("9787505312340")), QStringLiteral("7505312340"));
    // 700000001: sum 10*7 + 2*1 = 72, remainder 6 -> 5
    EXPECT_EQ(Isbn13To10(QStringLiteral("9787000000010")), QStringLiteral("7000000015"));
    // A body whose remainder is 10 ends in 1: 753223518, sum 221 - 2 = 219, remainder 10.
    EXPECT_EQ(Isbn13To10(QStringLiteral("9787532235186")), QStringLiteral("7532235181"));
}

TEST(Public, Isbn10To13)
{
    EXPECT_EQ(Isbn10To13(QStringLiteral("7-111-07575-7")), QStringLiteral("9787111075752"));
    EXPECT_EQ(Isbn10To13(QStringLiteral("753223519x")), QStringLiteral("9787532235193"));
    // Round trip.
    EXPECT_EQ(Isbn10To13(Isbn13To10(QStringLiteral("9787505312340"))), QStringLiteral("9787505312340"));
}

TEST(Public, IsbnNonDigitThrows)
{
    EXPECT_THROW(Isbn13To10(QStringLiteral("978711a075752")), std::invalid_argument);
    EXPECT_THROW(Isbn13To10(QStringLiteral("97871")), std::invalid_argument);
    EXPECT_THROW(Isbn10To13(QStringLiteral("71x1075757")), std::invalid_argument);
    EXPECT_THROW(Isbn10To13(QStringLiteral("7111")), std::invalid_argument);
    // The check character of an ISBN-10 and the 13th digit are not weighed.
    EXPECT_NO_THROW(Isbn10To13(QStringLiteral("711107575X")));
    EXPECT_NO_THROW(Isbn13To10(QStringLiteral("978711107575?")));
}

TEST(Public, FormatIsbn)
{
    EXPECT_EQ(FormatIsbn13(QStringLiteral("9787111075752")), QStringLiteral("978-7-1110-7575-2"));
    EXPECT_EQ(FormatIsbn10(QStringLiteral("7111075757")), QStringLiteral("7-1110-7575-7"));
    EXPECT_EQ(FormatIsbn10(QStringLiteral("753223519x")), QStringLiteral("7-5322-3519-x"));
    // Short input never reads past the text.
    EXPECT_EQ(FormatIsbn13(QStringLiteral("97871")), QStringLiteral("978-7-1--"));
    EXPECT_EQ(FormatIsbn10(QString()), QStringLiteral("---"));
}

// ---- LookupNameCodes --------------------------------------------------------------------------

using LookupNameCodesTest = ProgramDirFixture;

KELPO_FILE_ONLY_SUITE(LookupNameCodesTest);

TEST_F(LookupNameCodesTest, GeneratedDictionaryHasEveryGb2312Character)
{
    QFile f(shippedDictionary());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6764); // 6,763 lines and the empty text after the last LF
    EXPECT_TRUE(lines.last().isEmpty());
    int count = 0;
    for (int row = 16; row <= 87; ++row) {
        for (int col = 1; col <= 94; ++col) {
            if (row == 55 && col > 89) // the five empty cells of GB2312 row 55
                continue;
            const QByteArray &line = lines.at(count);
            ASSERT_EQ(line.size(), 37) << count;
            EXPECT_EQ(quint8(line[0]), 0xA0 + row) << count;
            EXPECT_EQ(quint8(line[1]), 0xA0 + col) << count;
            EXPECT_TRUE(line[6] >= 'a' && line[6] <= 'y') << count;       // wubi: a-y
            EXPECT_TRUE(QByteArray("hspnz").contains(line[12])) << count; // stroke
            EXPECT_TRUE(line[36] >= 'a' && line[36] <= 'z') << count;     // pinyin
            ++count;
        }
    }
    EXPECT_EQ(count, 6763);
}

TEST_F(LookupNameCodesTest, RealEntries)
{
    copyShippedDictionary();
    EXPECT_EQ(LookupNameCodes(QStringLiteral("中国")), codes("zg", "kl", "ss"));
    EXPECT_EQ(LookupNameCodes(QStringLiteral("图书馆")), codes("tsg", "lnq", "szp"));
    EXPECT_EQ(LookupNameCodes(QStringLiteral("一")), codes("y", "g", "h"));
    EXPECT_EQ(LookupNameCodes(QStringLiteral("火")), codes("h", "o", "n"));
    EXPECT_EQ(LookupNameCodes(QStringLiteral("了")), codes("l", "b", "z"));
    EXPECT_EQ(LookupNameCodes(QString()), NameCodes{});
}

TEST_F(LookupNameCodesTest, MissingCharacterContributesNothing)
{
    copyShippedDictionary();
    // 國 is GBK but not GB2312: its two bytes match no line; the characters around it still do.
    EXPECT_EQ(LookupNameCodes(QStringLiteral("中國书")), codes("zs", "kn", "sz"));
    // Full-width and other GBK symbols are not in the dictionary either.
    EXPECT_EQ(LookupNameCodes(QStringLiteral("中：国")), codes("zg", "kl", "ss"));
}

TEST_F(LookupNameCodesTest, BytesArePairedBlindly)
{
    copyShippedDictionary();
    // Two ASCII characters form one key (no line), then 中国 pair normally.
    EXPECT_EQ(LookupNameCodes(QStringLiteral("ab中国")), codes("zg", "kl", "ss"));
    // One ASCII character shifts the pairing: "a"+D6 (no line), D0+B9 (the trail byte of 中
    // and the lead byte of 国 happen to be 泄), FA alone (no line).
    EXPECT_EQ(LookupNameCodes(QStringLiteral("a中国")), LookupNameCodes(QStringLiteral("泄")));
    EXPECT_EQ(LookupNameCodes(QStringLiteral("a中国")), codes("x", "i", "n"));
    // "C"+D3, EF+D1 (镅), D4 alone.
    EXPECT_EQ(LookupNameCodes(QStringLiteral("C语言")), LookupNameCodes(QStringLiteral("镅")));
    // ASCII alone matches no line ("ab", then "c" as a one-byte key).
    EXPECT_EQ(LookupNameCodes(QStringLiteral("abc")), NameCodes{});
    // "C+" is one key (no line); 语言 then pair normally.
    EXPECT_EQ(LookupNameCodes(QStringLiteral("C+语言")), codes("yy", "yy", "nn"));
}

TEST_F(LookupNameCodesTest, MissingFileGivesThreeEmptyStrings)
{
    EXPECT_EQ(LookupNameCodes(QStringLiteral("中国")), NameCodes{});
}

TEST_F(LookupNameCodesTest, FileIsReadOnceUntilReset)
{
    copyShippedDictionary();
    EXPECT_EQ(LookupNameCodes(QStringLiteral("中")).py, QStringLiteral("z"));
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("Ime.DCT"))));
    EXPECT_EQ(LookupNameCodes(QStringLiteral("中")).py, QStringLiteral("z")); // cached
    ResetNameCodeCache();
    EXPECT_EQ(LookupNameCodes(QStringLiteral("中")), NameCodes{});
}

TEST_F(LookupNameCodesTest, ShortLinesLineEndsAndFirstLineWins)
{
    QByteArray dct;
    dct += gbk(QStringLiteral("中")) + "    k     s                       z\r\n"; // CRLF, full line
    dct += gbk(QStringLiteral("中")) + "    x     x                       x\n";   // duplicate: ignored
    dct += gbk(QStringLiteral("国")) + "    l\n";                                 // ends at position 7
    dct += gbk(QStringLiteral("书")) + "   \tn\r";                                // CR line end, tab at 6
    dct += gbk(QStringLiteral("图")) + "\n";                                      // the character only
    dct += "\n";                                                                  // empty line
    dct += "a\n";                                                                 // a one-byte line
    dct += gbk(QStringLiteral("馆")) + "          ";                              // blanks, no line end
    writeDictionary(dct);
    EXPECT_EQ(LookupNameCodes(QStringLiteral("中")), codes("z", "k", "s"));
    EXPECT_EQ(LookupNameCodes(QStringLiteral("国")), codes("", "l", ""));
    EXPECT_EQ(LookupNameCodes(QStringLiteral("书")), codes("", "n", ""));
    EXPECT_EQ(LookupNameCodes(QStringLiteral("图")), NameCodes{});
    EXPECT_EQ(LookupNameCodes(QStringLiteral("馆")), NameCodes{});
    EXPECT_EQ(LookupNameCodes(QStringLiteral("中国书图馆")), codes("z", "kln", "s"));
    // A trailing single byte is a one-byte key: it matches the one-byte line "a" (no codes),
    // never a two-byte line starting with it.
    EXPECT_EQ(LookupNameCodes(QStringLiteral("中a")), codes("z", "k", "s"));
}

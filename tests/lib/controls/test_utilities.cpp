// Replacement without letter case, the Chinese wording of data-layer errors, comma lists, INI
// values (GBK, comments, typed defaults, writes that keep the rest) and search codes.
#include "lib/controls/uXJFormStyle.h"
#include "lib/controls/uXJStrFuncs.h"
#include "platform/ui/AppPaths.h"
#include "tests/support/FileOnlySuites.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>
#include <stdexcept>

using namespace qj::controls;

namespace {

// Builds the GBK bytes the INI file holds, so the expected contents compare byte for byte.
QByteArray gbk(const QString &text) { return QTextCodec::codecForName("GBK")->fromUnicode(text); }

// Raw bytes, so the comparison covers the encoding and the CRLF line ends as well as the text.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate drops any earlier contents.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace

KELPO_FILE_ONLY_SUITE(Utilities);

TEST(Utilities, replaceAllTextFoldsAsciiLettersOnlyAndNeverLoops)
{
    const struct {
        // Each row is source, pattern, replacement and the expected result.
        const char *source, *pattern, *replacement, *expected;
    } cases[] = {
        {"FIELD 'Name' and field x", "Field", "字段", "字段 'Name' and 字段 x"},
        {"unchanged", "", "x", "unchanged"},
        {"aAa", "a", "aa", "aaaaaa"}, // the replacement holds the pattern
        {"图书馆图书", "图书", "书", "书馆书"},
        {"ÄÄ äa", "ä", "x", "ÄÄ xa"}, // only ASCII letters fold
    };
    // Field matches FIELD and field; aAa becomes aaaaaa because each of its three letters turns
    // into aa and the search resumes after the inserted text; ä does not match Ä since only ASCII
    // letters match without case.
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceAllText(QString::fromUtf8(c.source), QString::fromUtf8(c.pattern),
                                 QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.expected))
            << c.source;
}

TEST(Utilities, translateDbErrorPutsTheFirstKnownPhraseInChinese)
{
    const struct {
        const char *english, *chinese;
    } cases[] = {
        {"Field 'Code' must have a value", "字段 'Code' 值不能为空"},
        {"duplicate key in Field Code", "主键字段不得重复!"},
        {"'1,5' is not a valid float", "'1,5' is 您输入的数字不合法"},
        {"Key violation.", "主键字段不得重复."},
        {"'2013-13-01' is not a valid date and time", "'2013-13-01' 您输入的日期不合法"},
        {"Dataset not in edit or insert mode", "非编辑状态不能编辑"},
        {"Disk full, field too long", "Disk full, 字段 too long"},
    };
    // Some phrases replace the whole message, others only their own words; in the last row nothing
    // else is known, so only field becomes 字段.
    for (const auto &c : cases)
        EXPECT_EQ(TranslateDBError(QString::fromUtf8(c.english)), QString::fromUtf8(c.chinese)) << c.english;
}

TEST(Utilities, isInCommaListComparesWholeItemsWithoutCase)
{
    // Items are compared whole and without case, but spaces are kept: " StockIndex" is not
    // StockIndex.
    EXPECT_TRUE(IsInCommaList(QStringLiteral("ItemIndex,StockIndex"), QStringLiteral("stockindex")));
    EXPECT_FALSE(IsInCommaList(QStringLiteral("ItemIndex, StockIndex"), QStringLiteral("StockIndex")));
    EXPECT_FALSE(IsInCommaList(QStringLiteral("ItemIndex,StockIndex"), QStringLiteral("Stock")));
    // An empty value matches the empty item between two commas, but a trailing comma gives no
    // empty item and an empty list matches nothing.
    EXPECT_TRUE(IsInCommaList(QStringLiteral("a,,b"), QString()));
    EXPECT_FALSE(IsInCommaList(QStringLiteral("a,b,"), QString()));
    EXPECT_FALSE(IsInCommaList(QString(), QString()));
}

TEST(Utilities, iniValuesReadByTheDefaultsTypeAndWritesKeepTheOtherLines)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ConnectSQL.ini"));
    // CRLF lines with a comment before the first section, trailing # comments, an empty value, a
    // value that is only a comment and a second section.
    const QByteArray original =
        gbk(QStringLiteral("; 导入参数\r\n[导入参数]\r\n第一表=读者表 # 旧的\r\n行数=12 # "
                           "估计\r\n开关=1\r\n关=2\r\n日期=2013-05-20\r\n空=\r\n注释=#只有注释\r\n"
                           "\r\n[选择窗口RS01]\r\nTop=10\r\n"));
    writeAll(ini, original);

    const QString s = QStringLiteral("导入参数");
    // The default's type sets the result's type: the trailing comment and the space before it are
    // dropped, 12 is read as an int, 1 as true and 2 as false, and the date parses into a QDate.
    EXPECT_EQ(IniReadValue(ini, s, QStringLiteral("第一表"), QString()), QVariant(QStringLiteral("读者表")));
    EXPECT_EQ(IniReadValue(ini, s, QStringLiteral("行数"), 30), QVariant(12));
    EXPECT_EQ(IniReadValue(ini, s, QStringLiteral("开关"), false), QVariant(true));
    EXPECT_EQ(IniReadValue(ini, s, QStringLiteral("关"), false), QVariant(false));
    EXPECT_EQ(IniReadValue(ini, s, QStringLiteral("日期"), QDate()), QVariant(QDate(2013, 5, 20)));
    // A missing key or an empty value gives the default, but a value that is only a comment gives
    // an empty string.
    EXPECT_EQ(IniReadValue(ini, s, QStringLiteral("没有"), 7), QVariant(7));
    EXPECT_EQ(IniReadValue(ini, s, QStringLiteral("空"), QStringLiteral("默认")),
              QVariant(QStringLiteral("默认")));
    EXPECT_EQ(IniReadValue(ini, s, QStringLiteral("注释"), QStringLiteral("默认")), QVariant(QString()));
    // An int default with text that is not a number throws std::invalid_argument.
    EXPECT_THROW(IniReadValue(ini, s, QStringLiteral("注释"), 0), std::invalid_argument);
    EXPECT_THROW(IniReadValue(ini, s, QStringLiteral("第一表"), 0), std::invalid_argument);
    // A file that does not exist gives the default.
    EXPECT_EQ(IniReadValue(dir.filePath(QStringLiteral("none.ini")), s, QStringLiteral("x"), 3), QVariant(3));

    // An existing key is rewritten in place without its comment, a new key goes after the last
    // line of its section and before the blank line, and a new section is appended at the end;
    // every other byte stays as it was.
    ASSERT_TRUE(IniWriteValue(ini, s, QStringLiteral("第一表"), QStringLiteral("图书表")));
    ASSERT_TRUE(IniWriteValue(ini, s, QStringLiteral("处理过程名"), QStringLiteral("p1")));
    ASSERT_TRUE(IniWriteValue(ini, QStringLiteral("新节"), QStringLiteral("k"), QStringLiteral("v")));
    QByteArray expected = original;
    expected.replace(gbk(QStringLiteral("第一表=读者表 # 旧的\r\n")),
                     gbk(QStringLiteral("第一表=图书表\r\n")));
    expected.replace(gbk(QStringLiteral("注释=#只有注释\r\n")),
                     gbk(QStringLiteral("注释=#只有注释\r\n处理过程名=p1\r\n")));
    expected += gbk(QStringLiteral("[新节]\r\nk=v\r\n"));
    EXPECT_EQ(readAll(ini), expected);
}

TEST(Utilities, searchCodesComeFromTheDictionaryBesideTheProgram)
{
    QTemporaryDir dir;
    const QString previous = qj::programDir();
    // Pointed at the empty temporary directory so the dictionary and ExePath look there; the
    // previous directory is set back at the end.
    qj::setProgramDir(dir.path());
    QString py, wbh, wb;
    // With no dictionary file all three outputs are empty.
    LookupImeCodes(QStringLiteral("红楼"), py, wbh, wb); // no dictionary: nothing
    EXPECT_TRUE(py.isEmpty() && wbh.isEmpty() && wb.isEmpty());

    ASSERT_TRUE(QFile::copy(QStringLiteral(KELPO_SOURCE_DIR "/resources/Ime.DCT"),
                            dir.filePath(QStringLiteral("Ime.DCT"))));
    LookupImeCodes(QStringLiteral("红楼梦"), py, wbh, wb);
    // Three characters give three letters in each output, by these checks.
    EXPECT_EQ(py, QStringLiteral("hlm"));
    EXPECT_EQ(wb.size(), 3);
    EXPECT_EQ(wbh.size(), 3);
    // Text not in the dictionary clears all three, so the previous results do not remain.
    LookupImeCodes(QStringLiteral("ABC"), py, wbh, wb); // not in the dictionary
    EXPECT_TRUE(py.isEmpty() && wbh.isEmpty() && wb.isEmpty());
    // ExePath joins the program directory and the name with a slash.
    EXPECT_EQ(ExePath(QStringLiteral("Ime.DCT")), dir.path() + QStringLiteral("/Ime.DCT"));
    EXPECT_EQ(MapTableName(QStringLiteral("Bookinfo")), QStringLiteral("Bookinfo"));
    qj::setProgramDir(previous);
}

// The writers of files the operator names or opens elsewhere: zip packages, word-processor
// documents, dBase tables, and the replacement of an older file only by a complete new one.
#include "DocxReader.h"

#include "platform/db/Dataset.h"
#include "platform/office/BufferedDbfFile.h"
#include "platform/office/DbfWriter.h"
#include "platform/office/DocxTable.h"
#include "platform/office/ReplaceFile.h"
#include "platform/office/XlsxGrid.h"
#include "platform/office/ZipArchive.h"
#include "platform/text/GbkBytes.h"
#include "platform/ui/Clock.h"
#include "tests/support/FileOnlySuites.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <csignal>
#include <gtest/gtest.h>
#include <limits>
#include <shapefil.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace qj::db;
using qj::test::readDocx;
using qj::test::readFile;
using qj::test::unzipEntry;

namespace {

// An ASSERT failure here returns only from this helper. The calling test carries on and is marked
// failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Qt's own GBK codec serves as the reference that encodeGbk and the written tables are checked
// against.
QString fromGbk(const QByteArray &bytes) { return QTextCodec::codecForName("GBK")->toUnicode(bytes); }

// Hidden entries are listed so that a dot-named temporary file left by a write or replace would
// make the comparisons fail.
QStringList folderFiles(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

} // namespace

KELPO_FILE_ONLY_SUITE(ZipWriterTest);

TEST(ZipWriterTest, EntriesWrittenWholeOrStreamedAreReadBackByUnzip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pack.zip"));
    // There are 200000 numbered lines, a few megabytes in all, and their repeated pattern should
    // deflate to well under a third of their size.
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += "行" + QByteArray::number(i) + '\n';
    {
        qj::office::ZipWriter zip(path);
        zip.addEntry(QStringLiteral("a/small.txt"), "hello");
        QIODevice *device = zip.beginEntry(QStringLiteral("big.txt"));
        // The data goes through the streaming device in 777-byte pieces, so one entry is built
        // from thousands of separate writes.
        for (qsizetype at = 0; at < big.size(); at += 777) // many small writes, as an XML writer makes
            device->write(big.mid(at, 777));
        // The archive is closed, and the writer destroyed, before unzip reads the file back.
        zip.close();
    }
    EXPECT_EQ(unzipEntry(path, QStringLiteral("a/small.txt")), "hello");
    EXPECT_EQ(unzipEntry(path, QStringLiteral("big.txt")), big);
    EXPECT_LT(QFile(path).size(), big.size() / 3); // deflated
}

TEST(ZipWriterTest, AFolderThatCannotBeWrittenIsReportedNotCrashed)
{
    // Opening a package under a folder that does not exist must throw OfficeError rather than
    // return a writer that fails later.
    EXPECT_THROW(qj::office::ZipWriter(QStringLiteral("/nonexistent-folder/x.zip")), qj::office::OfficeError);
}

KELPO_FILE_ONLY_SUITE(ReplaceFileTest);

TEST(ReplaceFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("书目.txt"));
    writeFile(target, "old");
    // The callback writes half a file under the temporary name and then throws. replaceFile must
    // pass the error on, leave the target's old bytes alone and remove the temporary file.
    EXPECT_THROW(qj::office::replaceFile(target,
                                         [](const QString &temp) {
                                             writeFile(temp, "half");
                                             throw qj::office::OfficeError(QStringLiteral("disk full"));
                                         }),
                 qj::office::OfficeError);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(folderFiles(dir.path()), QStringList{QStringLiteral("书目.txt")});

    // After a successful replace, the target holds the new bytes and the folder still holds only
    // the one file.
    qj::office::replaceFile(target, [](const QString &temp) { writeFile(temp, "new"); });
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(folderFiles(dir.path()), QStringList{QStringLiteral("书目.txt")});
}

TEST(ReplaceFileTest, ANewFileGetsTheUsersPermissionsAndAReplacedOneKeepsItsOwn)
{
    QTemporaryDir dir;
    // Setting the umask to 022 fixes the mode a new file should get at 0644. The old mask is saved
    // and restored after the writes.
    const mode_t mask = ::umask(022);
    const QString fresh = dir.filePath(QStringLiteral("新.txt"));
    qj::office::replaceFile(fresh, [](const QString &temp) { writeFile(temp, "x"); });
    const QString kept = dir.filePath(QStringLiteral("旧.txt"));
    writeFile(kept, "old");
    ::chmod(QFile::encodeName(kept).constData(), 0640);
    qj::office::replaceFile(kept, [](const QString &temp) { writeFile(temp, "new"); });
    ::umask(mask);
    auto mode = [](const QString &path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        // Only the permission bits are compared; the file-type bits are masked off.
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(fresh), 0644u); // not the temporary file's owner-only 0600
    EXPECT_EQ(mode(kept), 0640u);
}

KELPO_FILE_ONLY_SUITE(GbkBytesTest);

TEST(GbkBytesTest, TextIsEncodedAsTheGbkCodecEncodesIt)
{
    // The samples cover ASCII mixed with Chinese, full-width and CJK punctuation, rarer
    // ideographs, Latin and Cyrillic letters, an empty string, and an emoji outside the BMP. Each
    // must match the codec byte for byte, including how the codec handles characters GBK lacks.
    const QString samples[] = {QStringLiteral("红楼梦 Dream"),
                               QStringLiteral("€１２３，。【】〇"),
                               QStringLiteral("鍮 龘 丂"),
                               QStringLiteral("\u00e9\u00fc\u0416"),
                               QString(),
                               QStringLiteral("😀 x")};
    for (const QString &s : samples)
        EXPECT_EQ(qj::text::encodeGbk(s), QTextCodec::codecForName("GBK")->fromUnicode(s)) << s.toStdString();
}

TEST(GbkBytesTest, APrefixNeverCutsADoubleByteCharacter)
{
    // Two ASCII bytes plus three double-byte characters make 2 + 3 × 2 = 8 bytes.
    const QByteArray gbk = qj::text::encodeGbk(QStringLiteral("ab红楼梦"));
    ASSERT_EQ(gbk.size(), 8);
    // With a limit of 7, taking 7 bytes would split 梦, so the prefix stops at 6 ("ab红楼"). A limit
    // of 3 would split 红, so it stops at 2.
    const std::pair<int, const char *> cases[] = {{8, "ab红楼梦"}, {7, "ab红楼"}, {6, "ab红楼"},
                                                  {3, "ab"},       {2, "ab"},     {0, ""}};
    for (const auto &[max, expected] : cases)
        EXPECT_EQ(fromGbk(qj::text::gbkPrefix(gbk, max)), QString::fromUtf8(expected)) << max;
}

// ---------------------------------------------------------------- dBase tables

namespace {

/// A table read back with shapelib: field descriptions and every cell as text (null or blank as
/// "<null>").
struct DbfTable {
    // One column as shapelib reports it: its name decoded from GBK, its native dBase type letter,
    // its width and its number of decimals.
    struct FieldInfo {
        QString name;
        char type;
        int width, decimals;
    };
    std::vector<FieldInfo> fields;
    std::vector<QStringList> rows;
    // These raw bytes allow byte-exact comparisons that the trimmed text in rows would hide, such
    // as blanks against zeros.
    std::vector<QByteArray> records; // each record's bytes after its deletion flag
    int languageDriver = 0;
    QDate lastModified; // the header's date of last change
};

// If shapelib cannot open the copy, the table comes back empty, and the size assertions in the
// tests catch it.
DbfTable readDbf(const QString &path)
{
    DbfTable t;
    // shapelib opens only names ending in ".dbf": read a copy under such a name.
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("copy.dbf"));
    QFile::copy(path, copy);
    DBFHandle h = DBFOpen(QFile::encodeName(copy).constData(), "rb");
    if (!h)
        return t;
    t.languageDriver = h->iLanguageDriver;
    // The header stores the year as an offset from 1900.
    t.lastModified = QDate(1900 + h->nUpdateYearSince1900, h->nUpdateMonth, h->nUpdateDay);
    for (int i = 0; i < DBFGetFieldCount(h); ++i) {
        // The buffer is one byte longer than the longest name and starts zeroed, so the name is
        // always terminated.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(h, i, name, &width, &decimals);
        t.fields.push_back({fromGbk(name), DBFGetNativeFieldType(h, i), width, decimals});
    }
    for (int r = 0; r < DBFGetRecordCount(h); ++r) {
        QStringList row;
        for (int i = 0; i < DBFGetFieldCount(h); ++i) {
            // shapelib 1.5 takes a blank number for null but reads a blank date as "".
            const QString text = fromGbk(QByteArray(DBFReadStringAttribute(h, r, i))).trimmed();
            // Null and blank cells both become "<null>", so the row text alone cannot tell them
            // apart; the records field can.
            row << (DBFIsAttributeNULL(h, r, i) || text.isEmpty() ? QStringLiteral("<null>") : text);
        }
        t.rows.push_back(row);
        // The tuple starts with the one-byte deletion flag. Skipping it leaves nRecordLength - 1
        // bytes of cell data.
        t.records.push_back(QByteArray(DBFReadTuple(h, r) + 1, h->nRecordLength - 1));
    }
    DBFClose(h);
    return t;
}

} // namespace

KELPO_FILE_ONLY_SUITE(DbfWriterTest);

TEST(DbfWriterTest, FieldsTakeTheirKindsWidthsAndValuesAndChineseStaysGbk)
{
    // The widths asked for are 30 and 100, but the expected widths below are 4 and 6. Those are
    // the GBK byte lengths of the longest values, "B001" and 红楼梦 (3 × 2 bytes).
    MemTable books({{QStringLiteral("Code"), FieldKind::Text, 30},
                    {QStringLiteral("Name"), FieldKind::Text, 100},
                    {QStringLiteral("BookPrice"), FieldKind::Double, 0},
                    {QStringLiteral("Fine"), FieldKind::Currency, 0},
                    {QStringLiteral("Times"), FieldKind::Long, 0},
                    {QStringLiteral("RegDate"), FieldKind::Date, 0},
                    {QStringLiteral("IsLimit"), FieldKind::Boolean, 0},
                    {QStringLiteral("Photo"), FieldKind::Binary, 0},
                    {QStringLiteral("Remarks"), FieldKind::Memo, 0}});
    // The Currency cell is given as the text "1.2345" and is expected back as "1.23", two
    // decimals.
    books.appendRecord({QStringLiteral("B001"), QStringLiteral("红楼梦"), 35.5, QStringLiteral("1.2345"), 7,
                        QDate(2013, 3, 18), true, QByteArray("\x89PNG"), QString(300, u'书')});
    // The second record is null in every field from Name to RegDate, and its memo starts with one
    // ASCII byte so that its cut falls differently.
    books.appendRecord({QStringLiteral("B002"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                        false, QVariant(), QStringLiteral("a") + QString(300, u'书')});
    books.first();
    QTemporaryDir dir;
    // The name has no extension, and the folder check below expects exactly "books": no ".dbf" is
    // added and no temporary file is left.
    const QString path = dir.filePath(QStringLiteral("books")); // as typed: no extension

    qj::office::writeDatasetDbf(path, books);

    EXPECT_EQ(folderFiles(dir.path()), QStringList{QStringLiteral("books")});
    const DbfTable t = readDbf(path);
    EXPECT_EQ(t.languageDriver, 122); // Chinese GBK
    ASSERT_EQ(t.fields.size(), 8u);   // the binary field is left out
    // Both BookPrice (a Double) and Fine (a Currency) become N 20.2. Long becomes N 11, Date
    // becomes D 8, Boolean becomes L 1, and the memo becomes C 254, the longest character field.
    const std::tuple<const char *, char, int, int> expected[] = {
        {"Code", 'C', 4, 0},   {"Name", 'C', 6, 0},    {"BookPrice", 'N', 20, 2}, {"Fine", 'N', 20, 2},
        {"Times", 'N', 11, 0}, {"RegDate", 'D', 8, 0}, {"IsLimit", 'L', 1, 0},    {"Remarks", 'C', 254, 0}};
    for (size_t i = 0; i < 8; ++i) {
        const auto &[name, type, width, decimals] = expected[i];
        EXPECT_EQ(t.fields[i].name, QString::fromLatin1(name));
        EXPECT_EQ(t.fields[i].type, type) << name;
        EXPECT_EQ(t.fields[i].width, width) << name;
        EXPECT_EQ(t.fields[i].decimals, decimals) << name;
    }
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].mid(0, 7),
              (QStringList{QStringLiteral("B001"), QStringLiteral("红楼梦"), QStringLiteral("35.50"),
                           QStringLiteral("1.23"), QStringLiteral("7"), QStringLiteral("20130318"),
                           QStringLiteral("T")}));
    // Fields 1 to 5 of the second record (Name, BookPrice, Fine, Times, RegDate) were all null.
    EXPECT_EQ(t.rows[1].mid(1, 5), QStringList(5, QStringLiteral("<null>")));
    EXPECT_EQ(t.rows[1][6], QStringLiteral("F"));
    // A memo is cut at 254 bytes, never inside a character.
    EXPECT_EQ(t.rows[0][7], QString(127, u'书'));
    // One ASCII byte plus 126 characters of two bytes each is 253 bytes. One more character would
    // reach 255, past the limit of 254.
    EXPECT_EQ(t.rows[1][7], QStringLiteral("a") + QString(126, u'书'));
}

TEST(DbfWriterTest, AnEmptyCellIsBlankAndTheHeaderIsDatedTheDayOfWriting)
{
    // The clock is fixed only around the write and reset just after it, so the header's date must
    // come from the clock at write time.
    qj::setClock([] { return QDateTime(QDate(2013, 3, 18), QTime(14, 30)); });
    MemTable t({{QStringLiteral("Price"), FieldKind::Double, 0},
                {QStringLiteral("Fine"), FieldKind::Currency, 0},
                {QStringLiteral("Times"), FieldKind::Long, 0},
                {QStringLiteral("RegDate"), FieldKind::Date, 0},
                {QStringLiteral("Name"), FieldKind::Text, 10}});
    t.appendRecord({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    t.appendRecord({1.5, QStringLiteral("2"), 3, QDate(2013, 3, 1), QStringLiteral("书")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    qj::office::writeDatasetDbf(path, t);
    qj::setClock({});

    const DbfTable back = readDbf(path);
    EXPECT_EQ(back.lastModified, QDate(2013, 3, 18));
    ASSERT_EQ(back.records.size(), 2u);
    // Blanks, as dBase programs leave an empty cell: no "*" read as 0, no "00000000" date.
    EXPECT_EQ(back.records[0], QByteArray(20 + 20 + 11 + 8 + 2, ' '));
    EXPECT_EQ(back.rows[0], QStringList(5, QStringLiteral("<null>")));
    // Price is not named as money, so it keeps six decimals (1.500000), while the Currency Fine
    // has two (2.00).
    EXPECT_EQ(back.rows[1],
              (QStringList{QStringLiteral("1.500000"), QStringLiteral("2.00"), QStringLiteral("3"),
                           QStringLiteral("20130301"), QStringLiteral("书")}));
}

// A price kept as a double (BookPrice) or a Currency past the cent is written as the amount every
// grid, printout and total shows, not as the double's raw digits (0.004950 where the window shows
// 0.00): the column adds up to the total the window shows.
TEST(DbfWriterTest, MoneyIsTheAmountShownToTheCentAndAddsUpToTheTotalShown)
{
    // The cases are each round to the cent. 3.0149999999999997 goes down to 3.01. 2.675 goes up to
    // 2.68 and -2.675 to -2.68, away from zero. The value types are swapped in one row, so text is
    // tried for the Double and a double for the Currency.
    const struct {
        QVariant price; // a Double column named as a price
        QVariant fine;  // a Currency column
        const char *shown;
    } rows[] = {
        {0.00495, QStringLiteral("0.00495"), "0.00"},
        {12.34495, QStringLiteral("12.34495"), "12.34"},
        {3.0149999999999997, QStringLiteral("3.0149999999999997"), "3.01"},
        {2.675, QStringLiteral("2.675"), "2.68"},
        {-2.675, QStringLiteral("-2.675"), "-2.68"},
        {1234567.13, QStringLiteral("1234567.13"), "1234567.13"},
        {QStringLiteral("0.125"), 0.125, "0.13"},
        {QVariant(), QVariant(), "<null>"},
    };
    // Rate is a Double whose name is not a price. It gets the same values as BookPrice, to show
    // those keep six decimals.
    MemTable t({{QStringLiteral("BookPrice"), FieldKind::Double, 0},
                {QStringLiteral("Fine"), FieldKind::Currency, 0},
                {QStringLiteral("Rate"), FieldKind::Double, 0}});
    for (const auto &r : rows)
        t.appendRecord({r.price, r.fine, r.price});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    qj::office::writeDatasetDbf(path, t);

    const DbfTable back = readDbf(path);
    ASSERT_EQ(back.fields.size(), 3u);
    for (const size_t money : {0u, 1u}) {
        EXPECT_EQ(back.fields[money].type, 'N');
        EXPECT_EQ(back.fields[money].decimals, 2) << back.fields[money].name.toStdString();
    }
    // Rate keeps six decimals because it is not named as money.
    EXPECT_EQ(back.fields[2].decimals, 6); // a Double that holds no money keeps its digits
    ASSERT_EQ(back.rows.size(), std::size(rows));
    Currency total[2];
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].shown);
        for (const int money : {0, 1}) {
            // Columns 0 and 1 must read back exactly as the amount shown, to the cent.
            EXPECT_EQ(back.rows[i][money], QString::fromLatin1(rows[i].shown));
            total[money] += Currency::fromString(back.rows[i][money]);
        }
    }
    // What the window's total says: the sum of the amounts shown.
    for (const Currency &sum : total)
        EXPECT_EQ(sum.toString(2), QStringLiteral("1234582.61"));
}

TEST(DbfWriterTest, LongNamesAreCutToTenBytesAndKeptDistinct)
{
    // The two Latin names share their first ten bytes. The Chinese name is nine characters, 18 GBK
    // bytes.
    MemTable t({{QStringLiteral("BorrowDateFirst"), FieldKind::Text, 10},
                {QStringLiteral("BorrowDateLast"), FieldKind::Text, 10},
                {QStringLiteral("借阅日期及还书日期"), FieldKind::Text, 10}});
    t.appendRecord({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    qj::office::writeDatasetDbf(path, t);
    const DbfTable back = readDbf(path);
    ASSERT_EQ(back.fields.size(), 3u);
    // The first name is cut to exactly ten bytes.
    EXPECT_EQ(back.fields[0].name, QStringLiteral("BorrowDate"));
    // The second would cut to the same ten bytes, so it is cut to eight and a suffix "_2" is added
    // to stay within ten bytes and stay distinct.
    EXPECT_EQ(back.fields[1].name, QStringLiteral("BorrowDa_2"));
    // Five double-byte characters fill the ten bytes exactly.
    EXPECT_EQ(back.fields[2].name, QStringLiteral("借阅日期及"));
}

// The same path is written twice with different columns. Afterwards only the second table's single
// column and row may remain, in a single file.
TEST(DbfWriterTest, AnOlderTableIsReplacedOnlyByACompleteOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.dbf"));
    MemTable one({{QStringLiteral("A"), FieldKind::Text, 5}});
    one.appendRecord({QStringLiteral("1")});
    one.appendRecord({QStringLiteral("2")});
    qj::office::writeDatasetDbf(path, one);
    MemTable other({{QStringLiteral("B"), FieldKind::Long, 0}});
    other.appendRecord({9});
    qj::office::writeDatasetDbf(path, other);
    const DbfTable back = readDbf(path);
    ASSERT_EQ(back.fields.size(), 1u);
    EXPECT_EQ(back.fields[0].name, QStringLiteral("B"));
    EXPECT_EQ(back.rows.size(), 1u);
    EXPECT_EQ(folderFiles(dir.path()), QStringList{QStringLiteral("old.dbf")});
}

TEST(DbfWriterTest, NumbersAreWrittenAsShapelibWritesThem)
{
    // Each row: a decimal, a whole number, a short whole number. Rounding ties (1/128 at six
    // decimals), values wider than their column (cut, as shapelib cuts them), signs, the
    // largest and smallest.
    const std::tuple<double, int, int> rows[] = {
        {35.5, 7, 1},
        {-0.0, -1, -1},
        {1.0 / 128, 0, 0},
        {-1.0 / 128, 2147483647, 99999},
        {0.0000005, -2147483647 - 1, 1234567},
        {123456789012.3456789, 1000000, -99999},
        {1e20, 12345678, 123456},
        {-1e19, -1234567890, -123456},
        {1e300, 42, 42},
        {std::numeric_limits<double>::denorm_min(), 6, 6},
    };
    MemTable t({{QStringLiteral("Price"), FieldKind::Double, 0},
                {QStringLiteral("Times"), FieldKind::Long, 0},
                {QStringLiteral("Count"), FieldKind::Short, 0}});
    for (const auto &[x, n, m] : rows)
        t.appendRecord({x, n, m});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.dbf"));
    qj::office::writeDatasetDbf(path, t);

    const QString theirs = dir.filePath(QStringLiteral("theirs.dbf"));
    // The reference table is created with language driver 122, the same GBK driver the writer
    // sets, so the header matches too.
    DBFHandle h = DBFCreateEx(QFile::encodeName(theirs).constData(), "LDID/122");
    // These widths and decimals are the ones the writer is expected to use for Double, Long and
    // Short columns.
    DBFAddField(h, "Price", FTDouble, 20, 6);
    DBFAddField(h, "Times", FTInteger, 11, 0);
    DBFAddField(h, "Count", FTInteger, 6, 0);
    int r = 0;
    for (const auto &[x, n, m] : rows) {
        DBFWriteDoubleAttribute(h, r, 0, x);
        DBFWriteIntegerAttribute(h, r, 1, n);
        DBFWriteIntegerAttribute(h, r, 2, m);
        ++r;
    }
    DBFClose(h);

    const DbfTable ours = readDbf(path);
    const DbfTable expected = readDbf(theirs);
    ASSERT_EQ(ours.records.size(), std::size(rows));
    // The raw cell bytes after the deletion flag must be identical, padding and cut digits
    // included.
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(ours.records[i], expected.records[i]) << "row " << i;
}

TEST(DbfWriterTest, AFailedWriteIsReportedUnderTheTargetsNameAndKeepsTheOlderTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.dbf"));
    writeFile(path, "older table");
    MemTable t({{QStringLiteral("Name"), FieldKind::Text, 100}});
    // Two thousand 100-byte cells come to about 200 KB, far past the 64 KB limit set below.
    for (int i = 0; i < 2000; ++i)
        t.appendRecord({QString(100, u'x')});

    // The file system refuses to let a file grow past 64 KB (as a full disk would).
    std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored first, so a write past the limit fails with an error instead of ending
    // the process. Only the soft limit is lowered, and the saved limits are restored.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    try {
        qj::office::writeDatasetDbf(path, t);
        // Reaching this line means the writer returned normally despite the size limit.
        ADD_FAILURE() << "written whole";
    } catch (const qj::office::OfficeError &e) {
        error = e.reason();
    }
    // The limit is restored before the checks below, which read files and list the folder.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    // The message names the target in native separators, not any temporary file the writer may
    // have used.
    EXPECT_EQ(error, QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(readFile(path), QByteArray("older table"));
    EXPECT_EQ(folderFiles(dir.path()), QStringList{QStringLiteral("old.dbf")});
}

namespace {

/// A table of several megabytes, then two of its earlier records changed (shapelib reads each
/// back before changing it), written through the given file calls; answers the file's bytes.
QByteArray tableThrough(const QString &path, SAHooks *hooks)
{
    const QByteArray name = QFile::encodeName(path);
    // With no hooks, shapelib uses its own file calls. This gives the reference bytes that the
    // buffered hooks must reproduce.
    DBFHandle h =
        hooks ? DBFCreateLL(name.constData(), "LDID/122", hooks) : DBFCreateEx(name.constData(), "LDID/122");
    DBFAddField(h, "NAME", FTString, 100, 0);
    DBFAddField(h, "TIMES", FTInteger, 11, 0);
    // Each record is a flag byte plus 100 + 11 bytes of cells, so 30000 records come to a little
    // over 3 MB.
    const int records = 30000;
    for (int r = 0; r < records; ++r) {
        // The text varies from record to record: the number repeated 1 to 20 times and cut to 100
        // bytes, so the data is not uniform.
        DBFWriteStringAttribute(h, r, 0, QByteArray::number(r).repeated(1 + r % 20).left(100).constData());
        DBFWriteIntegerAttribute(h, r, 1, r);
    }
    // Record 0 gets -1 and record 15000 gets -15001. These rewrites come after later records have
    // been written.
    for (int r : {0, records / 2})
        DBFWriteIntegerAttribute(h, r, 1, -r - 1);
    DBFClose(h);
    return readFile(path);
}

} // namespace

KELPO_FILE_ONLY_SUITE(BufferedDbfFileTest);

TEST(BufferedDbfFileTest, ATableWrittenThroughTheBufferIsTheTableShapelibWritesItself)
{
    QTemporaryDir dir;
    SAHooks hooks = qj::office::bufferedDbfHooks();
    const QByteArray own = tableThrough(dir.filePath(QStringLiteral("own.dbf")), nullptr);
    const QByteArray buffered = tableThrough(dir.filePath(QStringLiteral("buffered.dbf")), &hooks);
    // This checks that the table really is several megabytes, as the helper intends.
    EXPECT_GT(own.size(), 3 * 1024 * 1024);
    // The two files must be equal byte for byte, header included.
    EXPECT_TRUE(buffered == own);
}

// ---------------------------------------------------------------- word-processor documents

KELPO_FILE_ONLY_SUITE(DocxTableTest);

TEST(DocxTableTest, OneTableWithTheCaptionRowRepeatedAndTheTitleAboveAndFooterBelow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.docx"));
    // The cells include markup characters that must be escaped, the control characters 0x01 and
    // 0x0C, an embedded line break and an empty cell.
    const std::vector<QStringList> rows = {
        {QStringLiteral("红楼梦"), QStringLiteral("<b>&\"x\""), QStringLiteral("是")},
        {QStringLiteral("a\x01"
                        "b\x0c"),
         QStringLiteral("两行\n第二行"), QString()},
    };
    // next is shared by both callbacks. The first resets it to the start, and the second hands out
    // one row per call and returns false once every row is given.
    size_t next = 0;
    qj::office::writeTableDocument(path, QStringLiteral("图书清单"),
                                   {{QStringLiteral("书名"), 120, {}, false},
                                    {QStringLiteral("备注"), 80, {}, false},
                                    {QStringLiteral("借出"), 40, {}, false}},
                                   {[&] { next = 0; },
                                    [&](QStringList &cells) {
                                        if (next == rows.size())
                                            return false;
                                        cells = rows[next++];
                                        return true;
                                    }},
                                   QStringLiteral("共2册"));
    const qj::test::DocxContent d = readDocx(path);
    ASSERT_TRUE(d.wellFormed);
    EXPECT_EQ(d.gridColumns, 3);
    // The table has the caption row plus the two data rows.
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(d.rows[0],
              (QStringList{QStringLiteral("书名"), QStringLiteral("备注"), QStringLiteral("借出")}));
    // Only the caption row is marked to repeat at the top of each page.
    EXPECT_EQ(d.headerRows, (std::vector<bool>{true, false, false}));
    // Markup characters come back as literal text, not as formatting.
    EXPECT_EQ(d.rows[1], rows[0]);
    // Control characters are dropped; a line break stays a line break.
    EXPECT_EQ(d.rows[2], (QStringList{QStringLiteral("ab"), QStringLiteral("两行\n第二行"), QString()}));
    EXPECT_EQ(d.paragraphs.first(), QStringLiteral("图书清单"));
    EXPECT_EQ(d.paragraphs.last(), QStringLiteral("共2册"));
    // 宋体 is the font set for the document text.
    EXPECT_EQ(d.font, QStringLiteral("宋体"));
    EXPECT_EQ(unzipEntry(path, QStringLiteral("\\[Content_Types].xml"))
                  .contains("wordprocessingml.document.main+xml"),
              true);
}

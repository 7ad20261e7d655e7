// ISO 2709 records as yaz-marcdump writes them (tests/data/marc), whole, laid out per line,
// and damaged in the ways real files are.
#include "platform/office/MarcReader.h"
#include "platform/office/ReadError.h"
#include "platform/text/GbkText.h"
#include "tests/platform/office/OfficeFixtures.h"
#include "tests/support/FileOnlySuites.h"

#include <QDir>

#include <functional>
#include <gtest/gtest.h>

using namespace qj::office;
using qj::test::dataFile;
using qj::text::decodeGbk;

namespace {

QString subfield(const MarcRecord &record, const char *tag, char code)
{
    for (const MarcField &f : record.fields)
        if (f.tag == tag)
            if (const auto bytes = marcSubfield(f, code))
                return *decodeGbk(*bytes);
    return QStringLiteral("<none>");
}

/// The records of a file split at their terminators, without them.
QList<QByteArray> recordsOf(const QByteArray &file)
{
    QList<QByteArray> records = file.split(MarcRecordEnd);
    if (!records.isEmpty() && records.last().isEmpty())
        records.removeLast();
    return records;
}

/// Replaces the directory of a record (everything between the leader and the first 0x1E); the
/// leader's length follows, so only the directory is at fault.
QByteArray withDirectory(const QByteArray &record, const std::function<QByteArray(QByteArray)> &edit)
{
    const qsizetype end = record.indexOf(MarcFieldEnd);
    QByteArray edited = record.left(24) + edit(record.mid(24, end - 24)) + record.mid(end);
    edited.replace(0, 5, QByteArray::number(edited.size() + 1).rightJustified(5, '0'));
    return edited;
}

QString errorOf(const QByteArray &file)
{
    try {
        readMarcRecords(file);
    } catch (const ReadError &e) {
        return e.reason();
    }
    return {};
}

} // namespace

KELPO_FILE_ONLY_SUITE(MarcReader);

TEST(MarcReader, recordsEndAtTheirTerminatorWithOrWithoutLineBreaks)
{
    const QByteArray file = dataFile(QStringLiteral("marc/books.mrc"));
    ASSERT_FALSE(file.isEmpty());
    ASSERT_FALSE(file.contains('\n'));
    const QList<QByteArray> records = recordsOf(file);
    ASSERT_EQ(records.size(), 3);

    struct Layout {
        const char *name;
        QByteArray bytes;
    };
    QByteArray perLine, crlfBetween;
    for (const QByteArray &r : records) {
        perLine += r + "\n";                       // an old export: one record a line, no 0x1D
        crlfBetween += r + MarcRecordEnd + "\r\n"; // terminators and line breaks
    }
    const Layout layouts[] = {{"standard", file},
                              {"a record per line", perLine},
                              {"CR LF between", crlfBetween},
                              {"trailing blank line", file + "\r\n\r\n"}};
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        const auto read = readMarcRecords(layout.bytes);
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[0].number, 1);
        EXPECT_EQ(read[2].number, 3);
        // A subfield that occurs twice gives its first value.
        EXPECT_EQ(subfield(read[0], "200", 'a'), QStringLiteral("红楼梦"));
        // Fields after Chinese text sit at byte offsets: they come out whole.
        EXPECT_EQ(subfield(read[0], "210", 'c'), QStringLiteral("人民文学出版社"));
        EXPECT_EQ(subfield(read[0], "215", 'e'), QStringLiteral("光盘1张"));
        // The last subfield of the record's last field keeps its value.
        EXPECT_EQ(subfield(read[0], "701", '4'), QStringLiteral("著"));
        EXPECT_EQ(subfield(read[1], "690", 'a'), QStringLiteral("I246.5"));
        EXPECT_EQ(subfield(read[2], "210", 'c'), QStringLiteral("机械工业出版社"));
    }
}

TEST(MarcReader, everyFileWrittenByYazMarcdumpReadsWhole)
{
    const QDir folder(qj::test::dataPath(QStringLiteral("marc")));
    const QStringList files = folder.entryList({QStringLiteral("*.mrc")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        const QByteArray file = dataFile(QStringLiteral("marc/") + name);
        EXPECT_EQ(readMarcRecords(file).size(), size_t(file.count(MarcRecordEnd))) << name.toStdString();
    }
}

TEST(MarcReader, blankFilesAndStretchesGiveNoRecord)
{
    EXPECT_TRUE(readMarcRecords(QByteArray()).empty());
    EXPECT_TRUE(readMarcRecords("\r\n \r\n").empty());
    EXPECT_TRUE(readMarcRecords(QByteArray(1, MarcRecordEnd) + "\r\n").empty());
}

TEST(MarcReader, aDirectoryIsReadAsTheNearestWholeNumberOfEntries)
{
    const QByteArray record = recordsOf(dataFile(QStringLiteral("marc/directory.mrc"))).value(0);
    ASSERT_EQ(record.indexOf(MarcFieldEnd) - 24, 156);
    EXPECT_EQ(readMarcRecords(record).at(0).fields.size(), 13u);

    // 150 characters: 12.5 entries, rounded to 12; the half entry is ignored.
    const auto shortened = readMarcRecords(withDirectory(record, [](QByteArray d) { return d.left(150); }));
    EXPECT_EQ(shortened.at(0).fields.size(), 12u);

    // 162 characters: 13.5 entries, rounded to 14, and the 14th is incomplete.
    EXPECT_EQ(errorOf(withDirectory(record, [](QByteArray d) { return d + "801000"; })),
              QStringLiteral("第 1 条记录：目录第 14 项不完整：“801000”"));
}

TEST(MarcReader, damagedRecordsAreRefusedNamingRecordAndReason)
{
    const QList<QByteArray> records = recordsOf(dataFile(QStringLiteral("marc/books.mrc")));
    ASSERT_EQ(records.size(), 3);
    auto file = [&](const QByteArray &second) {
        return records[0] + MarcRecordEnd + second + MarcRecordEnd + records[2] + MarcRecordEnd;
    };
    // Entry 1 of record 2 is "001001300000": tag, length 0013, position 00000.
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *error;
    };
    const Case cases[] = {
        {"a letter in a length",
         file(withDirectory(records[1],
                            [](QByteArray d) {
                                d[4] = 'x';
                                return d;
                            })),
         "第 2 条记录：字段 001 的长度“0x13”不是数字"},
        {"a letter in a position",
         file(withDirectory(records[1],
                            [](QByteArray d) {
                                d[11] = 'O';
                                return d;
                            })),
         "第 2 条记录：字段 001 的起始位置“0000O”不是数字"},
        {"a field past the data",
         file(withDirectory(records[1],
                            [](QByteArray d) {
                                d.replace(3, 4, "9999");
                                return d;
                            })),
         "第 2 条记录：字段 001（位置 0，长度 9999）超出记录数据"},
        {"a record cut in its leader", file(records[1].left(20)), "第 2 条记录：记录不完整"},
        {"a record cut in its directory", file(records[1].left(60)), "第 2 条记录：目录没有结束符"},
        {"the file cut in half",
         dataFile(QStringLiteral("marc/books.mrc")).left(records[0].size() + 1 + records[1].size() / 2),
         "第 2 条记录："},
        // Without its terminator the second record runs on into the third, which its
        // directory alone never shows.
        {"a lost terminator", records[0] + MarcRecordEnd + records[1] + records[2] + MarcRecordEnd,
         "第 2 条记录：记录长度 411 字节，与记录头所记的 203 字节不符"},
        {"bytes after the last field", file(records[1] + "XYZ"),
         "第 2 条记录：记录长度 206 字节，与记录头所记的 203 字节不符"},
        {"a length in the leader that is no number", file("0o203" + records[1].mid(5)),
         "第 2 条记录：记录头中的记录长度“0o203”不是数字"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(errorOf(c.bytes).startsWith(QString::fromUtf8(c.error)))
            << errorOf(c.bytes).toStdString();
    }
}

TEST(MarcReader, gbkTextIsDecodedOnlyWhenItIsGbk)
{
    EXPECT_EQ(decodeGbk(QByteArray("\xba\xec\xc2\xa5\xc3\xce")), QStringLiteral("红楼梦"));
    EXPECT_EQ(decodeGbk("ISBN 7-5322"), QStringLiteral("ISBN 7-5322"));
    EXPECT_FALSE(decodeGbk(QByteArray("\xba\xec\xc2"))); // cut after a lead byte
    EXPECT_FALSE(decodeGbk(QByteArray("\xff\xfe")));     // no GBK character
    EXPECT_FALSE(decodeGbk(QByteArray("ab\x80")));
}

// The import wizard: its template file, the writing of rows into a table, and the wizard's pages.
#include "app/catalogue/ImportRows.h"
#include "app/catalogue/ImportTemplate.h"
#include "app/catalogue/uImportData.h"
#include "app/shell/SystemTables.h"
#include "lib/controls/uXJButtons.h"
#include "lib/controls/uXJEdits.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJDBGridInplaceEdit.h"
#include "lib/records/uDMDataBase.h"
#include "platform/db/DataSource.h"
#include "platform/office/DbfWriter.h"
#include "platform/office/XlsxGrid.h"
#include "platform/text/GbkBytes.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/ProgramLog.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/WideWorkbook.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

/// A source of text columns, as the workbook loader gives one (null for an empty cell).
std::unique_ptr<qj::db::MemTable> source(const QStringList &columns, const QList<QStringList> &rows)
{
    // Each source column is declared as text of size 100, whatever its heading.
    std::vector<qj::db::FieldDef> defs;
    for (const QString &c : columns)
        defs.push_back({c, qj::db::FieldKind::Text, 100});
    auto table = std::make_unique<qj::db::MemTable>(defs);
    for (const QStringList &row : rows) {
        QVariantList values;
        for (const QString &v : row)
            values << (v.isNull() ? QVariant() : QVariant(v));
        table->appendRecord(values);
    }
    return table;
}

// The members follow the template's column order FieldName, CFieldName, PreValue, SFieldName,
// DefaultValue. The title is left null, so a mapping here carries only the target field, the
// source column, the leading text and the default.
ImportMapping map(const QString &field, const QString &sourceColumn, const QString &pre = {},
                  const QString &def = {})
{
    return {field, QString(), pre, sourceColumn, def};
}

// firstRowNumber 2 makes refusal messages count the first data row as row 2, as below a header
// row. The first case below therefore reports its second row as "第 3 行".
ImportRequest readers(std::vector<ImportMapping> mapping, bool overwrite = false)
{
    ImportRequest r;
    r.table = QStringLiteral("ReaderInfo");
    r.keyField = ImportKeyField(r.table);
    r.mapping = std::move(mapping);
    r.overwrite = overwrite;
    r.firstRowNumber = 2;
    return r;
}

// Headings of the reader source in the order readerMapping pairs them with Readerinfo fields.
const QStringList ReaderColumns{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("电话"),
                                QStringLiteral("登记"), QStringLiteral("停用"), QStringLiteral("押金")};

std::vector<ImportMapping> readerMapping()
{
    return {map(QStringLiteral("Code"), QStringLiteral("编号")),
            map(QStringLiteral("Name"), QStringLiteral("姓名")),
            map(QStringLiteral("TelDay"), QStringLiteral("电话")),
            map(QStringLiteral("RegDate"), QStringLiteral("登记")),
            map(QStringLiteral("Isstop"), QStringLiteral("停用")),
            map(QStringLiteral("DepoSum"), QStringLiteral("押金"))};
}

} // namespace

// ---------------------------------------------------------------- the template file

KELPO_FILE_ONLY_SUITE(ImportTemplate);

// The expected bytes are GBK: a header line, then each value in double quotes. A null value is
// written as nothing between commas. Every line ends in a comma and CRLF. A "%" is written doubled
// and an embedded quote is doubled, so 说"明" becomes "说""明""".
TEST(ImportTemplate, AKnownMappingIsWrittenByteForByte)
{
    const std::vector<ImportMapping> rows{
        {QStringLiteral("Code"), QStringLiteral("读者编号"), QString(), QStringLiteral("编号"), QString()},
        {QStringLiteral("Remarks"), QStringLiteral("备注"), QStringLiteral("50%"), QString(),
         QStringLiteral("说\"明\"")}};
    const QByteArray expected = qj::text::encodeGbk(
        QStringLiteral("\"FieldName\",\"CFieldName\",\"PreValue\",\"SFieldName\",\"DefaultValue\",\r\n"
                       "\"Code\",\"读者编号\",,\"编号\",,\r\n"
                       "\"Remarks\",\"备注\",\"50%%\",,\"说\"\"明\"\"\"\r\n"));
    EXPECT_EQ(writeImportTemplate(rows), expected);
}

// The values that must survive a round trip: a CRLF inside a value, quotes, percent sequences, an
// embedded NUL, and null members.
TEST(ImportTemplate, WhatIsWrittenReadsBackTheSame)
{
    const std::vector<ImportMapping> rows{
        {QStringLiteral("Name"), QStringLiteral("中文名称"), QString(), QString(), QString()},
        {QStringLiteral("Remarks"), QStringLiteral("备注"), QStringLiteral("第一行\r\n第二行"),
         QStringLiteral("a\"b\"c"), QStringLiteral("100% %n %c %0")},
        {QStringLiteral("Writer"), QString(), QStringLiteral("NUL") + QChar(0), QString(),
         QStringLiteral("张三")}};
    std::vector<ImportMapping> back;
    ASSERT_TRUE(readImportTemplate(writeImportTemplate(rows), back));
    EXPECT_EQ(back, rows);
    // QString's == counts a null and an empty string as equal, so the nullness of an unset value
    // is checked on its own.
    EXPECT_TRUE(back[0].PreValue.isNull());
}

// The first line is skipped whatever it holds, and blank lines are skipped too. Lines may end in
// LF or a lone CR. Text outside quotes is ignored, as are values past the fifth. A header alone
// gives no rows.
TEST(ImportTemplate, ReadingIsLenient)
{
    struct Case {
        const char *name;
        QString text;
        std::vector<ImportMapping> rows;
    };
    const std::vector<Case> cases{
        {"LF line ends and blank lines",
         QStringLiteral("header\n\n\"Code\",\"编号\",,\"A\",\n\n\"Name\",,,,\"x\"\n"),
         {{QStringLiteral("Code"), QStringLiteral("编号"), QString(), QStringLiteral("A"), QString()},
          {QStringLiteral("Name"), QString(), QString(), QString(), QStringLiteral("x")}}},
        {"unquoted text is skipped, extra values ignored",
         QStringLiteral("h\r\n  \"Code\" junk ,zz\"T\",,,,\"6th\"\r\n"),
         {{QStringLiteral("Code"), QStringLiteral("T"), QString(), QString(), QString()}}},
        {"CR alone",
         QStringLiteral("h\r\"Code\",,,\"A\"\r"),
         {{QStringLiteral("Code"), QString(), QString(), QStringLiteral("A"), QString()}}},
        {"header only", QStringLiteral("\"FieldName\",\r\n"), {}},
    };
    for (const Case &c : cases) {
        std::vector<ImportMapping> rows;
        EXPECT_TRUE(readImportTemplate(qj::text::encodeGbk(c.text), rows)) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

// A refused read leaves the rows empty and fills the reason; for bytes that are not GBK text, the
// reason begins with the same fixed words.
TEST(ImportTemplate, ABrokenTemplateIsRefusedWithAReason)
{
    std::vector<ImportMapping> rows;
    QString reason;
    const std::pair<const char *, QByteArray> notGbk[] = {
        {"a byte no GBK character has", QByteArray("h\r\n\"Co\xff\",\r\n")},
        // GB18030 four-byte characters (U+3400 㐀, U+1F600 😀): GBK has neither, and the
        // writer would save each as "?".
        {"a four-byte character", QByteArray("h\r\n\"Code\",\"\x81\x39\xee\x39\",\r\n")},
        {"a character beyond the BMP", QByteArray("h\r\n\"Code\",\"\x94\x39\xfc\x36\",\r\n")},
    };
    for (const auto &[name, bytes] : notGbk) {
        // Cleared each round, so startsWith checks this case's reason and not one left from the
        // last.
        reason.clear();
        EXPECT_FALSE(readImportTemplate(bytes, rows, &reason)) << name;
        EXPECT_TRUE(reason.startsWith(QStringLiteral("不是GBK文本"))) << name;
        EXPECT_TRUE(rows.empty()) << name;
    }
    // Here the line's first value is empty and the name comes second; only the refusal and the
    // empty rows are checked, not the reason.
    EXPECT_FALSE(readImportTemplate(QByteArray("h\r\n,\"Code\"\r\n"), rows, &reason)); // no field name
    EXPECT_TRUE(rows.empty());
}

// ---------------------------------------------------------------- writing rows

TEST_F(ShellTest, ImportingTwiceAddsOnceAndOverwriteUpdatesTheMatchedRows)
{
    // R002's registration is the day number 41414, which the import is expected to store as
    // 2013-05-20, as the later check shows.
    auto rows = source(ReaderColumns, {{"R001", "张三", "111", "2013-05-20", "否", "10.5"},
                                       {"R002", "李四", "222", "41414", "是", ""}});
    // Overwrite is off, so the second run finds both keys already stored: it adds none and counts
    // both as skipped.
    ImportCounts first = ImportRows(conn(), *rows, readers(readerMapping()));
    EXPECT_EQ(first.added, 2);
    ImportCounts second = ImportRows(conn(), *rows, readers(readerMapping()));
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.skipped, 2);
    EXPECT_EQ(count(QStringLiteral("Readerinfo")), 2);

    auto changed = source(ReaderColumns, {{"R002", "李四", "333", "", "-1", ""}});
    // Overwrite on: the matched R002 row is updated. Its blank RegDate and DepoSum cells keep the
    // stored values, and "-1" is read as true for Isstop.
    ImportCounts third = ImportRows(conn(), *changed, readers(readerMapping(), true));
    EXPECT_EQ(third.updated, 1);
    qj::db::Query q(conn());
    // Ordered by Code, so the first record is R001 and next() moves to R002.
    q.open(QStringLiteral("select * from Readerinfo order by Code"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("张三"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("RegDate")).asDate(), QDate(2013, 5, 20));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("Isstop")).asBoolean());
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("DepoSum")).asDouble(), 10.5);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("TelDay")).asString(), QStringLiteral("333"));
    // A blank cell leaves the column as it was: the day number 41414 stays 2013-05-20.
    EXPECT_EQ(q.fieldByName(QStringLiteral("RegDate")).asDate(), QDate(2013, 5, 20));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("Isstop")).asBoolean());
}

TEST_F(ShellTest, TheKeyIsLookedUpAsItIsWritten)
{
    // A leading text on the key: the second run finds the rows the first one wrote.
    std::vector<ImportMapping> mapping{
        map(QStringLiteral("Code"), QStringLiteral("编号"), QStringLiteral("R")),
        map(QStringLiteral("Name"), QStringLiteral("姓名"))};
    // Four keys: one padded with spaces, one holding an apostrophe, one of spaces only, and one
    // null cell.
    auto rows =
        source({QStringLiteral("编号"), QStringLiteral("姓名")},
               {{" 001 ", "王五"}, {"O'Brien", "奥布莱恩"}, {"  ", "无编号"}, {QString(), "也无编号"}});
    // " 001 " is trimmed and then given the leading text, giving R001. The spaces-only and null
    // keys are skipped, although the leading text alone would not be blank.
    const ImportCounts first = ImportRows(conn(), *rows, readers(mapping));
    EXPECT_EQ(first.added, 2);
    EXPECT_EQ(first.skipped, 2); // the blank keys
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("select Name from Readerinfo where Code=?"), {QStringLiteral("R001")})
            .toString(),
        QStringLiteral("王五"));
    // The apostrophe is stored as part of the key and found again through a bound parameter.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from Readerinfo where Code=?"),
                          {QStringLiteral("RO'Brien")})
                  .toInt(),
              1);
    // The lookup uses the written form ("R001", "RO'Brien"), so both match: 2 matched plus 2 blank
    // keys makes 4 skipped and no new rows.
    const ImportCounts second = ImportRows(conn(), *rows, readers(mapping));
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.skipped, 4);
    EXPECT_EQ(count(QStringLiteral("Readerinfo")), 2);
}

TEST_F(ShellTest, LeadingTextsDefaultsAndUnknownColumnsFillTheRow)
{
    // Department has no source column, so every row gets its leading text alone. Addr takes its
    // default when the cell is empty. A field the table lacks is dropped without a refusal.
    // Remarks is cut to 200 characters.
    std::vector<ImportMapping> mapping{
        map(QStringLiteral("Code"), QStringLiteral("编号")),
        map(QStringLiteral("Department"), QString(), QStringLiteral("图书馆")),                 // no source
        map(QStringLiteral("Addr"), QStringLiteral("地址"), QString(), QStringLiteral("本市")), // default
        map(QStringLiteral("NoSuchColumn"), QStringLiteral("地址")),                            // ignored
        map(QStringLiteral("Remarks"), QStringLiteral("备注")),                                 // cut to 200
    };
    auto rows = source({QStringLiteral("编号"), QStringLiteral("地址"), QStringLiteral("备注")},
                       {{"A1", "", QString(250, QLatin1Char('x'))}, {"A2", "北京", "短"}});
    // Only A1's 250-character remark exceeds its column, so the cut count is 1 value, not 1 row.
    const ImportCounts counts = ImportRows(conn(), *rows, readers(mapping));
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.cut, 1);
    qj::db::Query q(conn());
    q.open(QStringLiteral("select * from Readerinfo order by Code"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Department")).asString(), QStringLiteral("图书馆"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Addr")).asString(), QStringLiteral("本市"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Remarks")).asString().size(), 200);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Addr")).asString(), QStringLiteral("北京"));
}

// A column's size counts characters: an emoji or a rare ideograph counts once, and a value cut
// to its column keeps it whole (cut in half, it was stored as "?"). Readerinfo.Name holds 20.
TEST_F(ShellTest, AValueCutToItsColumnKeepsWholeCharacters)
{
    // E1 is 19 letters, a smile and X: 21 characters, cut to 20, which keeps the smile and drops
    // X. E2 is 20 smiles: 40 UTF-16 units but 20 characters, so it fits and is not counted as cut.
    const QString smile = QStringLiteral("\U0001F600");
    const QString s19 = QStringLiteral("ABCDEFGHIJKLMNOPQRS");
    const QString smiles20 = smile.repeated(20);
    auto rows = source({QStringLiteral("编号"), QStringLiteral("姓名")},
                       {{"E1", s19 + smile + QStringLiteral("X")}, {"E2", smiles20}});
    const ImportCounts counts = ImportRows(conn(), *rows,
                                           readers({map(QStringLiteral("Code"), QStringLiteral("编号")),
                                                    map(QStringLiteral("Name"), QStringLiteral("姓名"))}));
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.cut, 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select Name from Readerinfo where Code='E1'")).toString(),
              s19 + smile);
    EXPECT_EQ(conn().scalar(QStringLiteral("select Name from Readerinfo where Code='E2'")).toString(),
              smiles20);
}

// In each case the whole import is refused: ImportRefused carries a reason naming the source row,
// the field and the value. No table gains a row, not even the good rows before the bad one.
TEST_F(ShellTest, AValueThatDoesNotFitRefusesTheWholeImport)
{
    struct Case {
        const char *name;
        QString table;
        std::vector<ImportMapping> mapping;
        QList<QStringList> rows;
        QStringList inMessage;
    };
    const std::vector<Case> cases{
        {"a registration date that is no date",
         QStringLiteral("ReaderInfo"),
         readerMapping(),
         {{"R1", "甲", "", "41414", "", ""}, {"R2", "乙", "", "abc", "", ""}},
         {QStringLiteral("第 3 行"), QStringLiteral("RegDate"), QStringLiteral("abc")}},
        {"a Yes/No that is neither",
         QStringLiteral("ReaderInfo"),
         readerMapping(),
         {{"R1", "甲", "", "", "也许", ""}},
         {QStringLiteral("第 2 行"), QStringLiteral("Isstop"), QStringLiteral("也许")}},
        {"a price that is no amount",
         QStringLiteral("BookInfo"),
         {map(QStringLiteral("Code"), QStringLiteral("编号")),
          map(QStringLiteral("BookPrice"), QStringLiteral("登记"))},
         {{"B1", "", "", "12.5", "", ""}, {"B2", "", "", "abc", "", ""}},
         {QStringLiteral("第 3 行"), QStringLiteral("BookPrice"), QStringLiteral("abc")}},
        // Cut to its column, each key would be "LONGCODE-ABCDEFGHIJK": two readers as one.
        {"a key longer than its column",
         QStringLiteral("ReaderInfo"),
         readerMapping(),
         {{"LONGCODE-ABCDEFGHIJK-1", "甲", "", "", "", ""}, {"LONGCODE-ABCDEFGHIJK-2", "乙", "", "", "", ""}},
         {QStringLiteral("第 2 行"), QStringLiteral("Code"), QStringLiteral("“LONGCODE-ABCDEFGHIJK-1”"),
          QStringLiteral("20")}},
        {"the last row refused by the database",
         QStringLiteral("ReaderInfo"),
         {map(QStringLiteral("Code"), QStringLiteral("编号")),
          map(QStringLiteral("Times"), QStringLiteral("押金"))},
         {{"R1", "", "", "", "", "1"}, {"R2", "", "", "", "", "2.5"}},
         {QStringLiteral("第 3 行"), QStringLiteral("2.5")}},
    };
    for (const Case &c : cases) {
        // The source always has the six reader columns; the book case reads BookPrice from the
        // fourth column.
        auto rows = source(ReaderColumns, c.rows);
        ImportRequest request = readers(c.mapping);
        // Table and key are replaced after readers(), so the book case looks rows up by BookInfo's
        // own key field.
        request.table = c.table;
        request.keyField = ImportKeyField(c.table);
        try {
            // Reaching the next line means the import went through, which every case here must not
            // do.
            ImportRows(conn(), *rows, request);
            ADD_FAILURE() << c.name << ": imported";
        } catch (const ImportRefused &e) {
            for (const QString &part : c.inMessage)
                EXPECT_TRUE(e.reason().contains(part)) << c.name << ": " << e.reason().toStdString();
        }
        // Both tables are counted in every case, so a partial write to either one is caught.
        EXPECT_EQ(count(QStringLiteral("Readerinfo")), 0) << c.name;
        EXPECT_EQ(count(QStringLiteral("Bookinfo")), 0) << c.name;
    }
}

TEST_F(ShellTest, AnUnmappedKeyWritesNothingAndSaysSo)
{
    auto rows = source(ReaderColumns, {{"R1", "甲", "", "", "", ""}});
    // Three ways the key goes unmapped: Code absent, Code with a leading text but no source
    // column, and Code from a column the source lacks.
    for (const std::vector<ImportMapping> &mapping :
         {std::vector<ImportMapping>{map(QStringLiteral("Name"), QStringLiteral("姓名"))},
          std::vector<ImportMapping>{map(QStringLiteral("Code"), QString(), QStringLiteral("R"))},
          std::vector<ImportMapping>{map(QStringLiteral("Code"), QStringLiteral("不存在的列"))}}) {
        EXPECT_THROW(ImportRows(conn(), *rows, readers(mapping)), ImportRefused);
    }
    EXPECT_EQ(count(QStringLiteral("Readerinfo")), 0);
}

// Unlike workbook text, these cells arrive as a date, a boolean and a double, and must be stored
// as such.
TEST_F(ShellTest, TypedValuesOfADbfTableFitTheirColumns)
{
    // A dBase table gives dates, Yes/No and numbers, not texts.
    qj::db::MemTable table({{QStringLiteral("CODE"), qj::db::FieldKind::Text, 10},
                            {QStringLiteral("REGDATE"), qj::db::FieldKind::Date, 0},
                            {QStringLiteral("STOP"), qj::db::FieldKind::Boolean, 0},
                            {QStringLiteral("DEPOSIT"), qj::db::FieldKind::Double, 0}});
    table.appendRecord({QStringLiteral("D1"), QDate(2013, 5, 20), true, 12.5});
    table.appendRecord({QStringLiteral("D2"), QVariant(), false, QVariant()});
    ImportRequest request = readers({map(QStringLiteral("Code"), QStringLiteral("CODE")),
                                     map(QStringLiteral("RegDate"), QStringLiteral("REGDATE")),
                                     map(QStringLiteral("Isstop"), QStringLiteral("STOP")),
                                     map(QStringLiteral("DepoSum"), QStringLiteral("DEPOSIT"))});
    EXPECT_EQ(ImportRows(conn(), table, request).added, 2);
    qj::db::Query q(conn());
    q.open(QStringLiteral("select * from Readerinfo order by Code"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("RegDate")).asDate(), QDate(2013, 5, 20));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("Isstop")).asBoolean());
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("DepoSum")).asDouble(), 12.5);
    q.next();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("RegDate")).isNull());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("Isstop")).asBoolean());
}

TEST_F(ShellTest, ThePreCatalogueIsMatchedByTitle)
{
    // An existing pre-catalogue title, so the import below has a row to match by Name.
    conn().exec(QStringLiteral("insert into BookinfoPre (Name, Writer) values (?, ?)"),
                {QStringLiteral("红楼梦"), QStringLiteral("旧")});
    auto rows = source({QStringLiteral("书名"), QStringLiteral("作者")},
                       {{"红楼梦", "曹雪芹"}, {"西游记", "吴承恩"}});
    ImportRequest request;
    request.table = QStringLiteral("BookInfoPre");
    request.keyField = ImportKeyField(request.table);
    EXPECT_EQ(request.keyField, QStringLiteral("Name"));
    request.mapping = {map(QStringLiteral("Name"), QStringLiteral("书名")),
                       map(QStringLiteral("Writer"), QStringLiteral("作者"))};
    // With overwrite on, the matched title is updated and the new one is added, for 1 updated and
    // 1 added.
    request.overwrite = true;
    const ImportCounts counts = ImportRows(conn(), *rows, request);
    EXPECT_EQ(counts.updated, 1);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(count(QStringLiteral("BookinfoPre")), 2);
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("select Writer from BookinfoPre where Name=?"), {QStringLiteral("红楼梦")})
            .toString(),
        QStringLiteral("曹雪芹"));
}

// ---------------------------------------------------------------- the wizard

namespace {

/// A list window of readers, as the caller of the wizard: a grid over the reader table.
struct ReaderList {
    explicit ReaderList(qj::db::Connection &connection)
        : query(connection)
        , source(&query)
    {
        window.setObjectName(QStringLiteral("FrmReaderData"));
        grid = new TXJDBGrid(&window);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        const char *columns[][2] = {
            {"Code", "读者编号"}, {"Name", "姓名"}, {"TelDay", "电话"}, {"RegDate", "登记日期"}};
        for (const auto &c : columns) {
            TXJColumn *column = grid->Columns().Add();
            column->SetFieldName(QString::fromLatin1(c[0]));
            column->Title()->SetCaption(QString::fromUtf8(c[1]));
        }
        // The query is opened before the grid is bound to its source, so the grid binds to an open
        // dataset.
        query.open(QStringLiteral("select * from Readerinfo order by Code"));
        grid->setDataSource(&source);
    }
    // Members are destroyed in reverse order: source goes before window, which deletes grid.
    // Unbinding here, first, keeps grid from holding a destroyed source.
    ~ReaderList() { grid->setDataSource(nullptr); }

    // The profile's requery only counts its calls, so a test can check the list is requeried once
    // after an import.
    ImportProfile profile()
    {
        ImportProfile p = ImportProfile::of(grid, QStringLiteral("ReaderInfo"));
        p.requery = [this] { ++requeries; };
        return p;
    }

    QWidget window;
    TXJDBGrid *grid;
    // Declared before source, which is built from its address, so it exists when source is
    // constructed.
    qj::db::Query query;
    qj::db::DataSource source;
    int requeries = 0;
};

/// A workbook of readers as a spreadsheet program gives it: a header row, then the rows.
QString readersWorkbook(const QString &dir, const QList<QStringList> &rows)
{
    std::vector<qj::db::FieldDef> defs;
    std::vector<qj::office::GridColumn> columns;
    for (const QString &c : {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("电话")}) {
        defs.push_back({c, qj::db::FieldKind::Text, 50});
        columns.push_back({c, c, 80});
    }
    qj::db::MemTable table(defs);
    // QStringList::value gives a null string past the end, so a short row leaves its last cells
    // empty.
    for (const QStringList &r : rows)
        table.appendRecord({r.value(0), r.value(1), r.value(2)});
    // Every call writes the same file name in dir, so a later call replaces an earlier workbook.
    const QString path = QDir(dir).filePath(QStringLiteral("读者.xlsx"));
    qj::office::writeGridWorkbook(path, table, columns);
    return path;
}

void setSource(TFrmImportData &w, const QString &field, const QString &sourceColumn)
{
    qj::db::MemTable &m = w.tblSetFields();
    // ASSERT in a helper returns only from the helper: the test goes on, but the failure is
    // recorded.
    ASSERT_TRUE(m.locate(QStringLiteral("FieldName"), field)) << field.toStdString();
    m.edit();
    m.fieldByName(QStringLiteral("SFieldName")).setValue(sourceColumn);
    m.post();
}

} // namespace

TEST_F(ShellTest, TheWizardWalksItsPagesAndImportsAWorkbook)
{
    ReaderList list(conn());
    const QString file = readersWorkbook(db->dir(), {{"0001", "张三", "111"}, {"0002", "李四", "222"}});
    qj::test::ScriptedPrompt prompt;
    // Boxes that ask a question are answered with their default button, so no step waits on the
    // operator.
    prompt.setAnswerAllWithDefault(true);
    TFrmImportData w(programDb(), list.profile());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("数据导入"));
    EXPECT_TRUE(w.RbBtnExcel->isChecked());
    EXPECT_EQ(w.EdtFirstRow->text(), QStringLiteral("1"));
    EXPECT_EQ(w.EdtRows->text(), QStringLiteral("30"));
    EXPECT_EQ(w.EdtCols->text(), QStringLiteral("20"));
    EXPECT_EQ(w.Notebook->currentWidget(), w.ImportType);
    // The default mapping: the grid's columns with their titles.
    ASSERT_EQ(w.tblSetFields().recordCount(), 4);
    EXPECT_EQ(w.tblSetFields().value(1, QStringLiteral("CFieldName")).toString(), QStringLiteral("姓名"));

    // A missing file: a message, still page 1.
    w.EdtFile->setText(QDir(db->dir()).filePath(QStringLiteral("none.xlsx")));
    // A file that does not exist keeps the wizard on its first page, and the message names the
    // file.
    w.BtnNext->click();
    EXPECT_EQ(w.Notebook->currentWidget(), w.ImportType);
    EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("none.xlsx")));

    w.EdtFile->setText(file);
    w.BtnNext->click();
    ASSERT_EQ(w.Notebook->currentWidget(), w.PreData);
    EXPECT_EQ(w.tblImportData().recordCount(), 2);
    EXPECT_EQ(w.dbgImportdata->Columns().Items(0)->Width(), 130);
    // Column 3 of the mapping grid offers the workbook's headings as its pick list.
    EXPECT_EQ(w.dbgSetFields->Columns().Items(3)->PickList(),
              (QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("电话")}));

    // Back from page 2 only goes back; forward again reads the file again.
    w.BtnPre->click();
    EXPECT_EQ(w.Notebook->currentWidget(), w.ImportType);
    // Next from page 1 reads the file again, and the second Next reaches the mapping page.
    w.BtnNext->click();
    w.BtnNext->click();
    ASSERT_EQ(w.Notebook->currentWidget(), w.SetField);

    // The key not mapped: said, and the wizard stays on page 3.
    w.BtnNext->click();
    EXPECT_EQ(w.Notebook->currentWidget(), w.SetField);
    EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("读者编号")));

    setSource(w, QStringLiteral("Code"), QStringLiteral("编号"));
    setSource(w, QStringLiteral("Name"), QStringLiteral("姓名"));
    w.BtnNext->click();
    EXPECT_TRUE(w.Imported());
    EXPECT_EQ(prompt.lastMessage(),
              QStringLiteral("导入完成：新增 2 条，更新 0 条，跳过 0 条，截断 0 个过长的值。"));
    // One import requeries the caller's list exactly once; the bar ends at the number of rows
    // written, 2.
    EXPECT_EQ(list.requeries, 1);
    EXPECT_EQ(w.Process->value(), 2);
    // Codes keep their leading zeros.
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("select Name from Readerinfo where Code=?"), {QStringLiteral("0002")})
            .toString(),
        QStringLiteral("李四"));
}

// Esc with the pick list of a "导入字段" cell open closes the list only: the workbook read and the
// mapping made so far stay. With no list open, Esc closes the wizard as before.
TEST_F(ShellTest, EscInTheFieldPickListClosesTheListNotTheWizard)
{
    ReaderList list(conn());
    const QString file = readersWorkbook(db->dir(), {{"0001", "张三", "111"}});
    qj::test::ScriptedPrompt prompt;
    TFrmImportData w(programDb(), list.profile());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.EdtFile->setText(file);
    w.BtnNext->click();
    w.BtnNext->click();
    ASSERT_EQ(w.Notebook->currentWidget(), w.SetField) << prompt.lastMessage().toStdString();
    setSource(w, QStringLiteral("Code"), QStringLiteral("编号"));

    // The pick list opens in column 3 of the mapping grid, the source-field column.
    TXJDBGrid *grid = w.dbgSetFields;
    w.activateWindow();
    grid->setFocus();
    // Moving to the Name row puts the in-place editor on a row whose source is still unmapped.
    w.tblSetFields().locate(QStringLiteral("FieldName"), QStringLiteral("Name"));
    grid->setSelectedIndex(3); // 导入字段
    grid->ShowEditor();
    auto *cell = static_cast<TXJDBGridInplaceEdit *>(grid->InplaceEditor());
    ASSERT_TRUE(cell && cell->isVisible());
    // Down opens the pick list; the first Esc must only close it.
    QTest::keyClick(cell, Qt::Key_Down);
    ASSERT_TRUE(cell->ListVisible());
    QTest::keyClick(cell, Qt::Key_Escape);
    EXPECT_FALSE(cell->ListVisible());
    EXPECT_TRUE(w.isVisible()) << "the wizard stays open";
    EXPECT_EQ(w.Notebook->currentWidget(), w.SetField);
    EXPECT_EQ(w.tblImportData().recordCount(), 1) << "the workbook read stays";
    ASSERT_TRUE(w.tblSetFields().locate(QStringLiteral("FieldName"), QStringLiteral("Code")));
    EXPECT_EQ(w.tblSetFields().fieldByName(QStringLiteral("SFieldName")).asString(), QStringLiteral("编号"));
    EXPECT_TRUE(prompt.messages().isEmpty());

    // The second Esc goes to whatever holds focus now, with no list open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible()) << "Esc without a list open closes the wizard";
}

// A sheet of a thousand columns (every second one under a shared heading) reaches the preview
// with the preview's titles built as often as for a sheet of four: each column's width built the
// titles again over every column, so a thousand columns took 19 s and ten thousand over an hour,
// with the clicks made meanwhile carried out afterwards. (The time is bench_import's.)
TEST_F(ShellTest, AWideWorkbookReachesThePreviewWithItsTitlesBuiltAsOftenAsANarrowOne)
{
    ReaderList list(conn());
    // How often the preview's titles are built on the way from the file to the preview.
    const auto titleBuildsToPreview = [&](int columns) {
        const QString file = QDir(db->dir()).filePath(QStringLiteral("宽表%1.xlsx").arg(columns));
        qj::test::writeWideWorkbook(file, columns);

        qj::test::ScriptedPrompt prompt;
        TFrmImportData w(programDb(), list.profile());
        w.show();
        w.EdtFile->setText(file);
        const int before = w.dbgImportdata->titleBuildCount();
        w.BtnNext->click();
        const int builds = w.dbgImportdata->titleBuildCount() - before;
        EXPECT_EQ(w.Notebook->currentWidget(), w.PreData) << prompt.lastMessage().toStdString();
        EXPECT_EQ(w.tblImportData().recordCount(), 3);
        EXPECT_EQ(w.dbgImportdata->Columns().Count(), columns);
        // Guarded, so that with a wrong column count the last-column checks do not index past the
        // end.
        if (w.dbgImportdata->Columns().Count() == columns) {
            EXPECT_EQ(w.dbgImportdata->Columns().Items(columns - 1)->Width(), 130);
            // The last leaf's heading is the shared one for its pair of columns; the expression
            // gives 第499项 for 1000 columns.
            EXPECT_EQ(w.dbgImportdata->Leaves()[size_t(columns) - 1].FLeaf->Host->Text,
                      QStringLiteral("第%1项").arg(columns / 2 - 1));
        }
        return builds;
    };
    // Equal counts mean title building does not grow with the number of columns.
    EXPECT_EQ(titleBuildsToPreview(1000), titleBuildsToPreview(4));
}

TEST_F(ShellTest, ALockedDatabaseStopsTheWizardWithTheSentenceEveryWindowUsesAndIsLogged)
{
    conn().exec(QStringLiteral("insert into Readerinfo (Code, Name) values (?, ?)"),
                {QStringLiteral("0001"), QStringLiteral("旧")});
    ReaderList list(conn());
    const QString file = readersWorkbook(db->dir(), {{"0001", "张三", "111"}});
    // A second connection opens a transaction and updates row 0001, so it holds that row while the
    // wizard tries to import.
    qj::db::Connection other; // another workstation in the middle of a save of that reader
    ASSERT_TRUE(other.open(db->target(), systemTables()));
    other.beginTransaction();
    other.exec(QStringLiteral("update Readerinfo set Name = Name where Code = ?"), {QStringLiteral("0001")});
    // A short busy timeout, so the blocked update fails quickly instead of waiting on the open
    // transaction.
    conn().setBusyTimeout(50);

    qj::test::ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    TFrmImportData w(programDb(), list.profile());
    w.EdtFile->setText(file);
    w.BtnNext->click();
    w.BtnNext->click();
    setSource(w, QStringLiteral("Code"), QStringLiteral("编号"));
    setSource(w, QStringLiteral("Name"), QStringLiteral("姓名"));
    // Overwrite on, so the import must update the locked 0001 row and cannot skip it.
    w.ckbUpdate->setChecked(true);
    w.BtnNext->click();
    // Rolled back only after the import failed, which releases the lock for the reads that follow.
    other.rollback();

    // The engine's own wording differs between the server engine and SQLite.
    const QString engineText = db->isServer() ? QStringLiteral("canceling statement due to lock timeout")
                                              : QStringLiteral("database is locked");
    EXPECT_FALSE(w.Imported());
    // A refused import leaves the wizard on the mapping page, with the engine's words kept out of
    // the message and nothing written.
    EXPECT_EQ(w.Notebook->currentWidget(), w.SetField);
    EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("数据库正被其他工作站使用，请稍后再试。")))
        << prompt.lastMessage().toStdString();
    EXPECT_FALSE(prompt.lastMessage().contains(engineText)) << "the engine's words go to the log";
    EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("没有导入任何数据。")));
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("select Name from Readerinfo where Code=?"), {QStringLiteral("0001")})
            .toString(),
        QStringLiteral("旧"));
    QFile log(qj::ui::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // The log line holds the engine's text after a fixed prefix, followed by " [".
    EXPECT_TRUE(logged.contains(QStringLiteral("数据库错误: ") + engineText + QStringLiteral(" [")))
        << logged.toStdString();
}

TEST_F(ShellTest, TheTemplateIsSavedPerWindowAndGridAndDeletedBackToTheGridsColumns)
{
    ReaderList list(conn());
    qj::test::ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    // The template path is built from the window's and grid's object names, so each window and
    // grid pair has its own file.
    const QString path = qj::programPath(QStringLiteral("bmp/FrmReaderData-DBGrid1"));
    {
        TFrmImportData w(programDb(), list.profile());
        EXPECT_EQ(w.TemplateFile(), path);
        setSource(w, QStringLiteral("TelDay"), QStringLiteral("电话"));
        w.BtnSave->click();
    }
    ASSERT_TRUE(QFile::exists(path));
    {
        TFrmImportData w(programDb(), list.profile());
        ASSERT_TRUE(w.tblSetFields().locate(QStringLiteral("FieldName"), QStringLiteral("TelDay")));
        EXPECT_EQ(w.tblSetFields().fieldByName(QStringLiteral("SFieldName")).asString(),
                  QStringLiteral("电话"));
        // Deleting removes the file and resets the mapping to the grid's columns with no sources.
        w.BtnDelete->click();
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_TRUE(w.tblSetFields().locate(QStringLiteral("FieldName"), QStringLiteral("TelDay")));
        EXPECT_TRUE(w.tblSetFields().fieldByName(QStringLiteral("SFieldName")).isNull());
    }
    // A broken template: said, and the grid's columns serve.
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // These bytes are not GBK text, so the next wizard cannot read the template.
    broken.write("h\r\n\"Co\xff\"\r\n");
    broken.close();
    // Cleared, so lastMessage comes from building the next wizard.
    prompt.clear();
    TFrmImportData w(programDb(), list.profile());
    EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("导入模板有误")));
    // The grid's four columns serve as the mapping after the broken template is reported.
    EXPECT_EQ(w.tblSetFields().recordCount(), 4);
}

TEST_F(ShellTest, AWorkbookThatIsNoWorkbookKeepsTheWizardOnItsFirstPage)
{
    ReaderList list(conn());
    const QString file = QDir(db->dir()).filePath(QStringLiteral("bad.xlsx"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes that are no workbook, under an .xlsx name.
    f.write("PK\x03\x04 not really a zip");
    f.close();
    qj::test::ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    TFrmImportData w(programDb(), list.profile());
    w.EdtFile->setText(file);
    w.BtnNext->click();
    EXPECT_EQ(w.Notebook->currentWidget(), w.ImportType);
    // The refusal message starts with fixed text and names the file, and the wizard stays on page
    // 1.
    EXPECT_TRUE(prompt.lastMessage().startsWith(QStringLiteral("没有发现Excel,或是设置有误!")));
    EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("bad.xlsx")));
}

// A workbook of a hundred thousand rows takes a while to read: the bar moves meanwhile, and
// "取消" stops the read at once and closes the wizard, with nothing read and nothing imported.
// The read used to hold the window to its end, the bar empty, and carry out "取消" afterwards.
TEST_F(ShellTest, CancelStopsTheReadOfALargeWorkbookWhileItsBarMoves)
{
    ReaderList list(conn());
    const int readers = count(QStringLiteral("Readerinfo"));
    QList<QStringList> rows;
    // 100000 rows, with codes padded to six digits, so the read is still running when the bar
    // first moves.
    for (int r = 1; r <= 100000; ++r)
        rows.append({QStringLiteral("R%1").arg(r, 6, 10, QLatin1Char('0')), QStringLiteral("读者%1").arg(r),
                     QStringLiteral("139%1").arg(r, 8, 10, QLatin1Char('0'))});
    const QString file = readersWorkbook(db->dir(), rows);

    qj::test::ScriptedPrompt prompt;
    // Built on the heap because it deletes itself once closed; the QPointer turns null when that
    // happens.
    auto *w = new TFrmImportData(programDb(), list.profile()); // frees itself once closed
    QPointer<TFrmImportData> alive(w);
    w->show();
    w->EdtFile->setText(file);
    // The operator watches the bar and presses "取消" once it moves.
    int moved = 0;
    bool nextEnabled = true;
    QTimer operatorAtTheDesk;
    // The zero timer fires whenever the read lets events run. The first time the bar is above 0,
    // it records the bar and whether Next is enabled, then clicks Cancel; after that it does
    // nothing.
    QObject::connect(&operatorAtTheDesk, &QTimer::timeout, [&] {
        if (moved > 0 || w->Process->value() <= 0)
            return;
        moved = w->Process->value();
        nextEnabled = w->BtnNext->isEnabled();
        w->BtnCancel->click();
    });
    operatorAtTheDesk.start(0);
    // click() returns only after the read has stopped, so every check below sees the state after
    // the cancel.
    w->BtnNext->click();
    operatorAtTheDesk.stop();

    EXPECT_GT(moved, 0);
    EXPECT_FALSE(nextEnabled); // the wizard takes no other step while it reads
    ASSERT_TRUE(alive);
    // The read stopped where it was, far from its end, and nothing of it is kept.
    EXPECT_LT(w->Process->value(), w->Process->maximum());
    // The import table is not active, so no row of the stopped read is kept.
    EXPECT_FALSE(w->tblImportData().isActive());
    EXPECT_EQ(w->Notebook->currentWidget(), w->ImportType);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(prompt.messages().isEmpty());
    // Delivers the pending deleteLater, so the self-freeing wizard is gone and the QPointer reads
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(count(QStringLiteral("Readerinfo")), readers);
}

// ---------------------------------------------------------------- mode "Rct" and the second path

namespace {

// A document the caller holds in memory, in a grid of its window: mode "Rct" appends the rows to
// it, not to a table.
struct RctDocument {
    // Declared before source, which is built from its address, and before window and grid.
    qj::db::MemTable lines;
    qj::db::DataSource source{&lines};
    QWidget window;
    TXJDBGrid *grid = new TXJDBGrid(&window);

    explicit RctDocument(const std::vector<qj::db::FieldDef> &fields)
        : lines(fields)
    {
        window.setObjectName(QStringLiteral("FrmDocument"));
        grid->setObjectName(QStringLiteral("DBGrid1"));
        for (const qj::db::FieldDef &f : fields)
            grid->Columns().Add()->SetFieldName(f.name);
        grid->setDataSource(&source);
    }
    // Unbinds before source is destroyed, for the same reason as in ReaderList.
    ~RctDocument() { grid->setDataSource(nullptr); }
    ImportProfile profile() const
    {
        ImportProfile p = ImportProfile::of(grid, QStringLiteral("Document"));
        // Mode "Rct" directs the import into the caller's grid rows, not into a table named by the
        // profile.
        p.mode = QStringLiteral("Rct");
        return p;
    }
};

} // namespace

TEST_F(ShellTest, ModeRctAppendsTheRowsToTheCallersGrid)
{
    RctDocument doc({{QStringLiteral("Code"), qj::db::FieldKind::Text, 10},
                     {QStringLiteral("Name"), qj::db::FieldKind::Text, 20},
                     {QStringLiteral("Qty"), qj::db::FieldKind::Long, 0}});
    qj::db::MemTable &lines = doc.lines;
    lines.appendRecord({QStringLiteral("K0"), QStringLiteral("旧行"), 1});
    qj::test::ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    TFrmImportData w(programDb(), doc.profile());
    // The import rows are put in by hand. With RBtnDefault checked, the two Next clicks reach the
    // mapping page without reading a file.
    w.tblImportData().create({{QStringLiteral("编号"), qj::db::FieldKind::Text, 10},
                              {QStringLiteral("数量"), qj::db::FieldKind::Text, 10}});
    w.tblImportData().appendRecord({QStringLiteral("7"), QStringLiteral("3")});
    w.tblImportData().appendRecord({QStringLiteral("8"), QVariant()});
    w.RBtnDefault->setChecked(true);
    w.BtnNext->click();
    w.BtnNext->click();
    setSource(w, QStringLiteral("Code"), QStringLiteral("编号"));
    setSource(w, QStringLiteral("Qty"), QStringLiteral("数量"));
    qj::db::MemTable &m = w.tblSetFields();
    ASSERT_TRUE(m.locate(QStringLiteral("FieldName"), QStringLiteral("Code")));
    m.edit();
    m.fieldByName(QStringLiteral("PreValue")).setValue(QStringLiteral("K"));
    m.post();
    ASSERT_TRUE(m.locate(QStringLiteral("FieldName"), QStringLiteral("Qty")));
    m.edit();
    m.fieldByName(QStringLiteral("DefaultValue")).setValue(QStringLiteral("1"));
    m.post();
    w.BtnNext->click();
    EXPECT_TRUE(w.Imported());
    ASSERT_EQ(lines.recordCount(), 3);
    // The leading text K prefixes each code, so 7 becomes K7. Text "3" is stored in the Long
    // column as 3. Row 2's null quantity takes the default 1.
    EXPECT_EQ(lines.value(1, QStringLiteral("Code")).toString(), QStringLiteral("K7"));
    EXPECT_EQ(lines.value(1, QStringLiteral("Qty")).toInt(), 3);
    EXPECT_EQ(lines.value(2, QStringLiteral("Code")).toString(), QStringLiteral("K8"));
    EXPECT_EQ(lines.value(2, QStringLiteral("Qty")).toInt(), 1); // blank: the default
}

TEST_F(ShellTest, ModeRctStoppedByABadValueTellsWhatItAddedAndTheRowRefused)
{
    RctDocument doc({{QStringLiteral("Code"), qj::db::FieldKind::Text, 10},
                     {QStringLiteral("Qty"), qj::db::FieldKind::Long, 0}});
    qj::test::ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    TFrmImportData w(programDb(), doc.profile());
    w.tblImportData().create({{QStringLiteral("编号"), qj::db::FieldKind::Text, 10},
                              {QStringLiteral("数量"), qj::db::FieldKind::Text, 10}});
    // Codes are K1 to K4, each built from the rows already added; the third quantity cannot be
    // read as a number.
    for (const char *qty : {"2", "3", "三", "5"}) // the third quantity is no number
        w.tblImportData().appendRecord(
            {QStringLiteral("K%1").arg(w.tblImportData().recordCount() + 1), QString::fromUtf8(qty)});
    w.RBtnDefault->setChecked(true);
    w.BtnNext->click();
    w.BtnNext->click();
    setSource(w, QStringLiteral("Code"), QStringLiteral("编号"));
    setSource(w, QStringLiteral("Qty"), QStringLiteral("数量"));
    w.BtnNext->click();
    EXPECT_TRUE(w.Imported());
    // The two rows before the bad one stay in the document, and the notice gives the added count,
    // the refused row and the one row left after it.
    EXPECT_EQ(doc.lines.recordCount(), 2);
    const QString notice = prompt.lastMessage();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("已添加 2 行。\n第 3 行没有导入：")))
        << notice.toStdString();
    EXPECT_TRUE(notice.endsWith(QStringLiteral("\n其后的 1 行也没有导入。"))) << notice.toStdString();
}

TEST_F(ShellTest, TheSecondPathCopiesDbaseTablesAndRunsTheProcedure)
{
    qj::records::TdmDatabase dm(conn());
    // The global data module points at the test connection for the second path, and is reset at
    // the end.
    qj::records::dmDatabase = &dm;
    qj::db::MemTable parts({{QStringLiteral("CODE"), qj::db::FieldKind::Text, 10},
                            {QStringLiteral("QTY"), qj::db::FieldKind::Double, 0}});
    for (int i = 1; i <= 3; ++i)
        parts.appendRecord({QStringLiteral("P%1").arg(i), double(i)});
    const QString file = QDir(db->dir()).filePath(QStringLiteral("parts.dbf"));
    qj::office::writeDatasetDbf(file, parts);
    const bool server = conn().isServer();
    // Only a server engine can hold a procedure. The one created here deletes the parts with a
    // quantity of 1 or less.
    if (server) // the library's procedure: it keeps the parts of more than one
        conn().execScript(QStringLiteral("CREATE PROCEDURE trim_parts() LANGUAGE plpgsql AS $$ BEGIN DELETE "
                                         "FROM \"零件表\" WHERE qty <= 1; END $$"));

    qj::test::ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    ReaderList list(conn());
    ImportProfile profile = list.profile();
    profile.prefix = QStringLiteral("配件");
    {
        TFrmImportData w(programDb(), profile);
        w.show();
        // With a prefix set, the wizard is expected to open on its Importtosql page.
        ASSERT_EQ(w.Notebook->currentWidget(), w.Importtosql);
        w.Edtpath1->setText(file);
        w.BtnNext->click();
        // Without a first target table name, Next stops with this message and copies nothing.
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("目标一表名请先输入！"));
        w.EdtTable1->setText(QStringLiteral("零件表"));
        w.EdtProc->setText(QStringLiteral("Trim_Parts"));
        w.BtnNext->click();
        EXPECT_EQ(prompt.lastMessage(),
                  server ? QStringLiteral("操作完成")
                         : QStringLiteral("本机数据库(SQLite)没有存储过程，处理过程“Trim_Parts”没有执行。"));
        // On a server the procedure leaves P2 and P3, so 2 rows. On SQLite the 3 copied rows stay,
        // since no procedure runs there.
        EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from 零件表")).toInt(), server ? 2 : 3);
        w.close();
    }
    { // the names come back the next time; a name that is no procedure runs nothing
        TFrmImportData w(programDb(), profile);
        w.show();
        EXPECT_EQ(w.EdtTable1->text(), QStringLiteral("零件表"));
        EXPECT_EQ(w.EdtProc->text(), QStringLiteral("Trim_Parts"));
        w.Edtpath1->clear();
        // A procedure name that is not a plain name: on a server it is reported as not run.
        w.EdtProc->setText(QStringLiteral("x(); DROP TABLE 零件表; --"));
        w.BtnNext->click();
        if (server) {
            EXPECT_TRUE(prompt.lastMessage().startsWith(
                QStringLiteral("处理过程“x(); DROP TABLE 零件表; --”没有执行成功。")));
        }
        // The table still has its code column, so nothing in that text ran as a statement.
        EXPECT_TRUE(conn().tableColumns(QStringLiteral("零件表")).contains(QStringLiteral("code")));
        w.close();
    }
    qj::records::dmDatabase = nullptr;
}

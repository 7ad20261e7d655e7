// The report expression language: its operators and kinds, the aggregates with their resets,
// the expression object of templates and the [ ... ] parts of texts that run through it.
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportExpr.h"
#include "platform/reports/ReportExpressions.h"
#include "tests/support/FileOnlySuites.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qj::reports;
using qj::db::FieldKind;
using qj::db::MemTable;
using Kind = TQREvResult::Kind;

namespace {

// Answers three names: Price as money 12.35 in any letter case, and Title and Copies only in
// exactly that case. Every other name gets nullopt, which the evaluator turns into an
// unknown-field error (see the "Nothing + 1" case).
struct Fields : ExprEnvironment {
    std::optional<TQREvResult> fieldValue(const QString &name) const override
    {
        // Only this name is compared case-insensitively, so "price" or "PRICE" in an expression
        // still finds it.
        if (name.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0)
            return TQREvResult::money(qj::db::Currency::fromString(QStringLiteral("12.35")));
        if (name == QLatin1String("Title"))
            return TQREvResult::string(QStringLiteral("图书"));
        if (name == QLatin1String("Copies"))
            return TQREvResult::integer(3);
        // nullopt means the name is unknown; the case "Nothing + 1" shows the error text that
        // results.
        return std::nullopt;
    }
};

/// A template of one data band over the table, the given objects in the bands named.
ReportTemplate listTemplate(std::vector<std::pair<BandKind, ReportObject>> objects, double pageHeight = 60)
{
    // A page 100 mm wide with 5 mm top and bottom margins. The data band, page footer and summary
    // are each 10 mm tall, so the page height alone sets how many records fit on a page.
    ReportTemplate t;
    t.page.width = 100;
    t.page.height = pageHeight;
    t.page.marginTop = t.page.marginBottom = 5;
    for (BandKind kind : {BandKind::MasterData, BandKind::PageFooter, BandKind::Summary})
        t.ensureBand(kind).height = 10;
    // Every object gets the same 40 x 5 mm box at its band's origin, so objects in one band
    // overlap. The tests compare only the texts in item order, never positions.
    for (auto &[kind, o] : objects) {
        o.rect = QRectF(0, 0, 40, 5);
        t.ensureBand(kind).objects.push_back(o);
    }
    return t;
}

// The mask goes into format. With reset set, the expression's aggregates start again after each
// printing, as the page footer in the aggregate test shows.
ReportObject expression(const QString &text, const QString &mask = {}, bool reset = false)
{
    ReportObject o;
    o.kind = ObjectKind::Expression;
    o.text = text;
    o.format = mask;
    o.resetAfterPrint = reset;
    return o;
}

// Keeps only Text items, in the order the page holds them, so the expected lists follow band and
// object order.
QStringList texts(const ReportPage &page)
{
    QStringList out;
    for (const PageItem &i : page.items)
        if (i.kind == PageItem::Kind::Text)
            out << i.text;
    return out;
}

} // namespace

KELPO_FILE_ONLY_SUITE(ReportExpressions);

TEST(ReportExpressions, operatorsKindsAndErrors)
{
    Fields fields;
    struct Case {
        const char *expression;
        Kind kind;
        const char *text;
    };
    // Worked values: 7 / 2 gives Float 3.5 although both operands are integers; -Copies + 1 is -3
    // + 1 = -2; Price * 3 is 12.35 * 3 = 37.05, of kind Float. A string plus a number concatenates
    // the number's text, and a doubled quote inside single quotes stands for one quote. Every
    // error case keeps Kind::Error and carries its message as its text.
    const std::vector<Case> cases = {
        {"1 + 2 * 3", Kind::Integer, "7"},
        {"(1 + 2) * 3", Kind::Integer, "9"},
        {"7 / 2", Kind::Float, "3.5"},
        {"-Copies + 1", Kind::Integer, "-2"},
        {"Price * 3", Kind::Float, "37.05"},
        {"Price + 0.1", Kind::Float, "12.45"},
        {"'共' + Copies + '册'", Kind::String, "共3册"},
        {"Title + ' ' + Price", Kind::String, "图书 12.35"},
        {"\"it's\" + 'it''s'", Kind::String, "it'sit's"},
        {"Copies >= 3 AND NOT (Price > 100)", Kind::Boolean, "True"},
        {"Copies <> 3 OR Title = '图书'", Kind::Boolean, "True"},
        {"'a' < 'b'", Kind::Boolean, "True"},
        {"IF(Copies > 2, '多', '少')", Kind::String, "多"},
        {"if(false, 1, 2.5)", Kind::Float, "2.5"},
        {"Copies / 0", Kind::Error, "除数为零"},
        {"Title - 1", Kind::Error, "类型不匹配"},
        {"Copies AND TRUE", Kind::Error, "类型不匹配"},
        {"Nothing + 1", Kind::Error, "未知的字段 \"Nothing\""},
        {"1 +", Kind::Error, "表达式错误：表达式不完整"},
        {"NOSUCH(1)", Kind::Error, "表达式错误：未知的函数 \"NOSUCH\""},
        {"(1", Kind::Error, "表达式错误：缺少 \")\""},
        {"'abc", Kind::Error, "表达式错误：字符串没有结束"},
    };
    // Kind and printed text are checked separately, and the expression is streamed after each
    // check so that a failure names the case.
    for (const Case &c : cases) {
        const TQREvResult r = evaluateExpression(QString::fromUtf8(c.expression), &fields);
        EXPECT_EQ(r.kind, c.kind) << c.expression;
        EXPECT_EQ(r.toText(), QString::fromUtf8(c.text)) << c.expression;
    }
    // Money stays exact through sums and products.
    const TQREvResult money = evaluateExpression(QStringLiteral("Price * 3 - 37.05"), &fields);
    // The exact flag survives multiplying and subtracting: 12.35 * 3 - 37.05 comes to zero
    // currency units, with no floating-point residue.
    EXPECT_TRUE(money.exact);
    EXPECT_EQ(money.currency.units(), 0);
}

TEST(ReportExpressions, aggregatesGatherPerRecordAndResetByPageOrReport)
{
    // Record i has price i * 10000 + 500 units, which prints as 1.05, 2.05 … 7.05, so 10000 units
    // make one; the total is 28.35.
    MemTable table(
        {{QStringLiteral("Price"), FieldKind::Currency, 0}, {QStringLiteral("Name"), FieldKind::Text, 20}});
    for (int i = 1; i <= 7; ++i)
        table.appendRecord({QVariant::fromValue(qj::db::Currency::fromUnits(i * 10000 + 500)),
                            QStringLiteral("书%1").arg(i)});
    TRMDBDataSet data(&table);
    TRMReport report;
    report.setDataSet(&data);
    // Page of 60 mm less 10 margins and a 10 mm footer: four 10 mm records a page.
    report.setTemplate(listTemplate({
        {BandKind::MasterData, expression(QStringLiteral("'累计 ' + SUM(Price)"))},
        {BandKind::PageFooter, expression(QStringLiteral("SUM(Price)"), QStringLiteral("0.00"), true)},
        {BandKind::Summary, expression(QStringLiteral("COUNT"))},
        {BandKind::Summary, expression(QStringLiteral("MAX(Price) - MIN(Price)"))},
        {BandKind::Summary, expression(QStringLiteral("AVERAGE(Price)"), QStringLiteral("0.000"))},
        {BandKind::Summary, expression(QStringLiteral("MAX(Name) + MIN(Name)"))},
        {BandKind::Summary, expression(QStringLiteral("SUM(Price)"), QStringLiteral("#,##0.00"))},
    }));
    // Four records fit on a page, so seven records need two pages.
    ASSERT_TRUE(report.prepare());
    ASSERT_EQ(report.pageCount(), 2);
    // The data band's SUM is never reset: 1.05, 3.1, 6.15, 10.2 run on into the second page. The
    // footer's SUM has resetAfterPrint set, so page 1 prints 10.20 and page 2 prints 5.05 + 6.05 +
    // 7.05 = 18.15. On the last page the summary comes before the footer: COUNT 7, 7.05 - 1.05 =
    // 6.00, 28.35 / 7 = 4.050, the greatest name plus the least name, and the masked total.
    EXPECT_EQ(texts(report.pages()[0]),
              QStringList({"累计 1.05", "累计 3.1", "累计 6.15", "累计 10.2", "10.20"}));
    EXPECT_EQ(texts(report.pages()[1]), QStringList({"累计 15.25", "累计 21.3", "累计 28.35", "7", "6.00",
                                                     "4.050", "书7书1", "28.35", "18.15"}));
}

TEST(ReportExpressions, moneyPrintsToTheCentAndAddsUpAsPrinted)
{
    // Prices kept in a Double column (money by name), fines in a Currency one, days plain.
    MemTable table({{QStringLiteral("BookPrice"), FieldKind::Double, 0},
                    {QStringLiteral("ExceedFund"), FieldKind::Currency, 0},
                    {QStringLiteral("ExceedDay"), FieldKind::Double, 0}});
    // 0.125 and 1.005 sit on the half cent, so each prints rounded up, as 0.13 and 1.01. ExceedDay
    // is not money and keeps 2.5 and 1.25.
    table.appendRecord(
        {0.125, QVariant::fromValue(qj::db::Currency::fromString(QStringLiteral("0.125"))), 2.5});
    table.appendRecord(
        {1.005, QVariant::fromValue(qj::db::Currency::fromString(QStringLiteral("1.005"))), 1.25});
    TRMDBDataSet data(&table);
    TRMReport report;
    report.setDataSet(&data);
    // Builds a Field object bound to the named column, with no format, so the value prints as its
    // column's kind decides.
    const auto field = [](const char *name) {
        ReportObject o;
        o.kind = ObjectKind::Field;
        o.field = QString::fromLatin1(name);
        return o;
    };
    ReportObject sum;
    sum.kind = ObjectKind::Text;
    // The bracket form of the aggregate must give the same total as the SUM expression objects
    // below it.
    sum.text = QStringLiteral("[#Sum(BookPrice)]");
    report.setTemplate(listTemplate(
        {
            {BandKind::MasterData, field("BookPrice")},
            {BandKind::MasterData, field("ExceedFund")},
            {BandKind::MasterData, field("ExceedDay")},
            {BandKind::Summary, sum},
            {BandKind::Summary, expression(QStringLiteral("SUM(BookPrice)"))},
            {BandKind::Summary, expression(QStringLiteral("SUM(ExceedFund)"))},
            {BandKind::Summary, expression(QStringLiteral("SUM(ExceedDay)"))},
        },
        100));
    // A 100 mm page holds both records and the summary, so every text is on the first page.
    ASSERT_TRUE(report.prepare());
    // The sums are of the amounts printed: 0.13 + 1.01.
    EXPECT_EQ(texts(report.pages()[0]),
              QStringList({"0.13", "0.13", "2.5", "1.01", "1.01", "1.25", "1.14", "1.14", "1.14", "3.75"}));
}

TEST(ReportExpressions, bracketTextsRunThroughTheEvaluatorAndPrintTheirErrors)
{
    MemTable table(
        {{QStringLiteral("Price"), FieldKind::Currency, 0}, {QStringLiteral("Name"), FieldKind::Text, 20}});
    // 12500 units print as 1.25.
    table.appendRecord({QVariant::fromValue(qj::db::Currency::fromUnits(12500)), QStringLiteral("书")});
    TRMDBDataSet data(&table);
    TRMReport report;
    report.setDataSet(&data);
    // CorpName is a report variable, not a field, and the evaluator still resolves it inside
    // brackets.
    report.setVariable(QStringLiteral("CorpName"), QStringLiteral("图书馆"));
    ReportObject text;
    // [Price:0.00] applies a mask, [Price * 2] prints money to the cent (2.50), and [Missing]
    // prints nothing. [1 +] prints its error message, while an empty [] and an unclosed [x stay
    // literal text.
    text.text = QStringLiteral("[Name] [Price:0.00] [Price * 2] [CorpName + '!'] [#Page]/[#Pages] "
                               "[#Sum(Price)] [Missing]|[1 +] [] [x");
    report.setTemplate(listTemplate({{BandKind::MasterData, text}}));
    // One record and one text object, so the whole line is the page's only Text item.
    ASSERT_TRUE(report.prepare());
    EXPECT_EQ(texts(report.pages()[0]),
              QStringList({"书 1.25 2.50 图书馆! 1/1 1.25 |表达式错误：表达式不完整 [] [x"}));
}

TEST(ReportExpressions, theExpressionObjectKeepsItsKeysInTheTemplateFile)
{
    // The text is only stored and read back here, never evaluated, so the function named in it
    // need not exist.
    ReportObject o = expression(QStringLiteral("RMBDX(BookPrice)"), QStringLiteral("#,##0.00"), true);
    o.master = QStringLiteral("masterData");
    ReportTemplate t = listTemplate({{BandKind::Summary, o}});
    // An Expression object's text is written under the key "expression", and its reset flag under
    // "resetAfterPrint".
    const QByteArray json = t.toJson();
    EXPECT_TRUE(json.contains("\"expression\": \"RMBDX(BookPrice)\"")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"resetAfterPrint\": true"));
    ReportTemplate back;
    ASSERT_TRUE(back.fromJson(json));
    // The summary band holds just this one object, so it must be the round-tripped expression.
    const ReportObject &r = back.band(BandKind::Summary)->objects.at(0);
    EXPECT_EQ(r.kind, ObjectKind::Expression);
    EXPECT_EQ(r.text, QStringLiteral("RMBDX(BookPrice)"));
    EXPECT_EQ(r.format, QStringLiteral("#,##0.00"));
    EXPECT_EQ(r.master, QStringLiteral("masterData"));
    EXPECT_TRUE(r.resetAfterPrint);
}

TEST(ReportExpressions, masksFormatValuesAsTheExpressionObjectPrintsThem)
{
    struct Case {
        TQREvResult value;
        const char *mask;
        const char *text;
    };
    // An integer under "#,##0.00" gains separators and cents. A numeric string keeps its
    // surrounding blanks but gets the decimals of "0.00". The same digits under "0,0" stay as they
    // are, and a non-numeric string ignores the mask. A boolean prints False, and an error prints
    // its message whatever the mask.
    const std::vector<Case> cases = {
        {TQREvResult::integer(1234), "#,##0.00", "1,234.00"},
        {TQREvResult::number(2.5), "", "2.5"},
        {TQREvResult::string(QStringLiteral(" 12.5 ")), "0.00", " 12.50 "},
        {TQREvResult::string(QStringLiteral("12.5")), "0,0", "12.5"},
        {TQREvResult::string(QStringLiteral("书名")), "0.00", "书名"},
        {TQREvResult::boolean(false), "", "False"},
        {TQREvResult::error(QStringLiteral("类型不匹配")), "0.00", "类型不匹配"},
    };
    // Each value is formatted through the static maskedText, without preparing a report; a failure
    // names the expected text.
    for (const Case &c : cases)
        EXPECT_EQ(ReportExpressions::maskedText(c.value, QString::fromUtf8(c.mask)),
                  QString::fromUtf8(c.text))
            << c.text;
}

// The search dialog: the condition built from the filled rows, the search on the structure's
// master SQL, locating as typed, and the chosen row handed back or written into a control.
#include "RecordsFixture.h"

#include "lib/controls/uXJButtons.h"
#include "lib/controls/uXJDBCtrls.h"
#include "lib/controls/uXJEdits.h"
#include "lib/controls/uXJFormStyle.h"
#include "lib/controls/uXJLookupHooks.h"
#include "lib/controls/uXJPanel.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/records/SelectCondition.h"
#include "lib/records/uXJFieldLookup.h"
#include "lib/records/uXJIME.h"
#include "lib/records/uXJSelect.h"
#include "platform/db/DataSource.h"
#include "platform/office/uXJADODB.h"
#include "platform/ui/AppPaths.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qj::records;
using qj::test::RecordsDatabase;
using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

// Joins the field of every record with commas, in record order; no rows give an empty string.
QString column0(qj::db::Dataset &d, const QString &field)
{
    QStringList out;
    for (int r = 0; r < d.recordCount(); ++r)
        out << d.value(r, field).toString();
    return out.join(QLatin1Char(','));
}

// Runs the next search dialog through body, then closes it.
void answerSelect(ScriptedPrompt &prompt, std::function<void(TFrmSelect &)> body)
{
    // Answers the next prompt. The dialog is shown so key clicks reach its widgets, the body runs,
    // and the dialog is closed if still open. The answer counts as accepted only if the dialog's
    // result is Accepted.
    prompt.handle([body](const PromptRequest &r) {
        auto *d = qobject_cast<TFrmSelect *>(r.dialog);
        EXPECT_TRUE(d);
        // When the prompt is not a search dialog, the test fails and an empty answer is returned.
        if (!d)
            return PromptAnswer{};
        d->show();
        body(*d);
        const int result = d->result();
        if (d->isVisible())
            d->close();
        return PromptAnswer{result, {}, result == QDialog::Accepted};
    });
}

void setCondition(TFrmSelect &d, int row, const QString &value)
{
    // Moves to the condition row, edits FieldValue and posts, so the value is stored before a
    // search reads the rows.
    d.MMTCondition->setRecNo(row);
    d.MMTCondition->edit();
    d.MMTCondition->fieldByName(QStringLiteral("FieldValue")).setValue(value);
    d.MMTCondition->post();
}

} // namespace

KELPO_FILE_ONLY_SUITE(SearchCondition);

// Each row with a value becomes " table.field op ?", joined by " and ", with its value bound. A
// row with an empty value, like Unit here, adds nothing. 包含于 binds the text wrapped in %, and a
// Numeric value binds as a double.
TEST(SearchCondition, FilledRowsBecomeCriteriaWithBoundValues)
{
    const QList<ConditionRow> example = {
        {QStringLiteral("T"), QStringLiteral("ItemName"), QStringLiteral("包含于"), QStringLiteral("Varchar"),
         QStringLiteral("abc")},
        {QStringLiteral("T"), QStringLiteral("Unit"), QStringLiteral("等于"), QStringLiteral("Char"),
         QString()},
        {QStringLiteral("T"), QStringLiteral("Price"), QStringLiteral("大于"), QStringLiteral("Numeric"),
         QStringLiteral("10")},
    };
    const qj::db::SqlCondition c = buildSelectCondition(example);
    EXPECT_EQ(c.text, QStringLiteral(" T.ItemName like ? escape '\\' and T.Price >?"));
    EXPECT_EQ(c.values, QVariantList({QStringLiteral("%abc%"), 10.0}));

    const struct {
        const char *op, *type, *value, *text;
        QVariant bound;
    } cases[] = {
        {"等于", "Varchar", " O'Neil ", " t.f=?", QStringLiteral("O'Neil")},
        {"不等于", "Numeric", "3", " t.f <>?", 3.0},
        {"大于", "Datetime", "2013-03-01", " t.f >?", QStringLiteral("2013-03-01")},
        {"小于", "Numeric", "x", " t.f <?", QStringLiteral("x")},
        {"小于等于", "Numeric", "2.5", " t.f <=?", 2.5},
        {"大于等于", "Numeric", "0", " t.f >=?", 0.0},
        {"前几位字符为", "Varchar", "螺", " t.f like ? escape '\\'", QStringLiteral("螺%")},
        {"后几位字符为", "Varchar", "丝 ", " t.f like ? escape '\\'", QStringLiteral("%丝")},
        {"包含于", "Char", "'", " t.f like ? escape '\\'", QStringLiteral("%'%")},
        {"后几位字符为", "Varchar", "5%\\", " t.f like ? escape '\\'", QStringLiteral("%5\\%\\\\")},
        {"等于", "Boolean", "是", " t.f=?", true},
        {"等于", "boolean", "否", " t.f=?", false},
        {"等于", "Boolean", "是 ", " t.f=?", false},
        {"大于", "Numeric", "１２．５", " t.f >?", 12.5},
        {"小于", "Numeric", "－３", " t.f <?", -3.0},
        {"大于", "Datetime", "２０１３－０３－０１", " t.f >?", QStringLiteral("2013-03-01")},
        {"前几位字符为", "Numeric", "１２", " number_text(t.f) like ? escape '\\'", QStringLiteral("12%")},
        {"等于", "Varchar", "１２", " t.f=?", QStringLiteral("１２")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.op) + " " + k.value);
        const qj::db::SqlCondition one =
            buildSelectCondition({{QStringLiteral("t"), QStringLiteral("f"), QString::fromUtf8(k.op),
                                   QLatin1String(k.type), QString::fromUtf8(k.value)}});
        EXPECT_EQ(one.text, QString::fromUtf8(k.text));
        EXPECT_EQ(one.values, QVariantList({k.bound}));
    }
}

// On either engine, a like on a number, date or yes/no matches the value as shown. 12 reads "12",
// 0.1+0.2 reads with a ".3" ending, a date with a time matches by its date part alone, and IsStop
// matches 是 or 否.
TEST(SearchCriteria, ALikeFormReadsANumberADateOrAYesNoAsShownAndFindsTheSameRowsOnEitherEngine)
{
    RecordsDatabase db;
    qj::db::Connection &c = db.connection();
    // 12.5, 12 and 12.8; a double that is not quite 0.3; a date with a time of day, which the
    // server keeps in a timestamp column.
    if (c.isServer())
        c.exec(QStringLiteral("alter table tMaterial alter column InDate type timestamp"));
    // Prices 12.5, 12 and 12.8 set up the prefix and suffix cases: "12." finds only 12.5 and 12.8,
    // and ending "2" finds only 12.
    c.exec(QStringLiteral("update tMaterial set Price=? where ItemCode='M001'"), {12.5});
    c.exec(QStringLiteral("update tMaterial set Price=? where ItemCode='M002'"), {12});
    c.exec(QStringLiteral("update tMaterial set MaxQty=? where ItemCode='A''B'"), {0.1 + 0.2});
    c.exec(QStringLiteral("update tMaterial set InDate='2013-03-01 08:30:00' where ItemCode='M001'"));
    const struct {
        const char *field, *type, *op, *value, *found;
    } cases[] = {
        {"Price", "Numeric", "包含于", "12", "M001,M002,M004"},
        {"Price", "Currency", "前几位字符为", "12.", "M001,M004"},
        {"Price", "Numeric", "后几位字符为", "2", "M002"},
        {"Price", "Numeric", "后几位字符为", ".5", "M001"},
        {"Price", "Numeric", "前几位字符为", "０．", "M003"},
        {"MaxQty", "Numeric", "后几位字符为", ".3", "A'B"},
        {"MaxQty", "Float", "包含于", "00", "M001,M002,M003"},
        {"MaxQty", "Numeric", "前几位字符为", "5", "M003,M004"},
        {"InDate", "Datetime", "包含于", "03-02", "M003,M004"},
        {"InDate", "Datetime", "后几位字符为", "03-01", "M001,M002"},
        {"InDate", "Datetime", "前几位字符为", "2013-03-0", "A'B,M001,M002,M003,M004,M005"},
        {"IsStop", "Boolean", "包含于", "是", "M005"},
        {"IsStop", "Boolean", "前几位字符为", "否", "A'B,M001,M002,M003,M004"},
        {"ItemName", "Varchar", "包含于", "螺", "M001,M002"},
    };
    TXJRctStr material;
    RecordsDatabase::describeMaterial(material);
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.field) + " " + k.op + " " + k.value);
        qj::db::Query found(c);
        material.OpenWithCondition(buildSelectCondition({{QStringLiteral("tMaterial"), QLatin1String(k.field),
                                                          QString::fromUtf8(k.op), QLatin1String(k.type),
                                                          QString::fromUtf8(k.value)}}),
                                   found);
        QStringList codes =
            column0(found, QStringLiteral("ItemCode")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Codes are sorted, so the check does not depend on the order rows come back in.
        codes.sort();
        EXPECT_EQ(codes.join(QLatin1Char(',')), QString::fromUtf8(k.found));
    }
}

// firstUnreadableValue gives the index and kind of the first row whose value cannot be read for
// its type. Row 0 is a valid number, so a refusal is always at row 1, and -1 with Nothing means no
// refusal.
TEST(SearchCondition, ANumbersOrADatesValueThatIsNeitherIsRefused)
{
    using Want = UnreadableValue::Want;
    const struct {
        const char *type, *op, *value;
        Want refused;
    } cases[] = {
        {"Numeric", "大于", "abc", Want::Number},
        {"", "等于", "x", Want::Number},
        {"Numeric", "小于", "1,5", Want::Number},
        {"Numeric", "大于", "inf", Want::Number},
        {"Numeric", "等于", "nan", Want::Number},
        {"Currency", "小于", "-Infinity", Want::Number},
        {"Numeric", "大于", "1e999", Want::Number},
        {"Numeric", "大于", " 10 ", Want::Nothing},
        {"Numeric", "大于", "１０", Want::Nothing},
        {"Numeric", "大于等于", "－１．５", Want::Nothing},
        {"Currency", "等于", "1.5", Want::Nothing},
        {"Numeric", "包含于", "abc", Want::Nothing},
        {"Varchar", "等于", "abc", Want::Nothing},
        {"Datetime", "大于", "abc", Want::Date},
        {"Datetime", "等于", "2013-02-30", Want::Date},
        {"datetime", "小于", "2013-3-1", Want::Date},
        {"Datetime", "大于", "2013-03-01", Want::Nothing},
        {"Datetime", "大于", "２０１３－０３－０１", Want::Nothing},
        {"Datetime", "小于", "2013-03-01 08:30", Want::Nothing},
        {"Datetime", "小于", "2013-03-01 08:30:15", Want::Nothing},
        {"Datetime", "前几位字符为", "2013", Want::Nothing},
        {"Boolean", "等于", "否", Want::Nothing},
        {"Numeric", "大于", "", Want::Nothing},
        {"Numeric", "相似", "abc", Want::Nothing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.op + " " + c.value);
        const QList<ConditionRow> rows = {{QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("等于"),
                                           QStringLiteral("Numeric"), QStringLiteral("1")},
                                          {QStringLiteral("t"), QStringLiteral("f"), QString::fromUtf8(c.op),
                                           QString::fromUtf8(c.type), QString::fromUtf8(c.value)}};
        const UnreadableValue found = firstUnreadableValue(rows);
        // Numbers refuse a comma, inf, nan and overflow but accept spaces and full-width digits.
        // An empty type counts as a number. Dates need a valid year-month-day with two-digit month
        // and day and an optional time. Like operators, unknown operators and empty values are
        // never checked.
        EXPECT_EQ(found.row, c.refused == Want::Nothing ? -1 : 1);
        EXPECT_EQ(found.want, c.refused);
    }
}

// The message gives the caller's caption, then the trimmed value, or (空白) when the value is only
// ASCII or full-width spaces.
TEST(SearchCondition, ARefusalNamesWhatWasTypedAndAValueOfBlanksAsBlank)
{
    const struct {
        const char *type, *value, *message;
    } cases[] = {
        {"Numeric", " abc ", "单价 的数据值须是数字: abc"},
        {"Numeric", "   ", "单价 的数据值须是数字: (空白)"},
        {"Numeric", "　", "单价 的数据值须是数字: (空白)"},
        {"Datetime", "2013-3-1", "单价 的数据值须是日期(年-月-日, 如 2013-05-06): 2013-3-1"},
        {"Datetime", "  ", "单价 的数据值须是日期(年-月-日, 如 2013-05-06): (空白)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.value + "'");
        const UnreadableValue found =
            firstUnreadableValue({{QStringLiteral("t"), QStringLiteral("f"), QStringLiteral("大于"),
                                   QString::fromUtf8(c.type), QString::fromUtf8(c.value)}});
        EXPECT_EQ(found.row, 0);
        EXPECT_EQ(found.message(QStringLiteral("单价")), QString::fromUtf8(c.message));
    }
}

// F12 with an unreadable value shows its single message and stays on the conditions page without
// searching. The cursor moves to the bad row's value cell, and the corrected value then searches
// normally.
TEST(SearchDialog, AConditionItsFieldCannotReadIsNamedAndNothingRuns)
{
    const struct {
        const char *bad, *message, *good, *found;
    } cases[] = {
        {"abc", "单价 的数据值须是数字: abc", "12", "M004,M005"},
        {"inf", "单价 的数据值须是数字: inf", "１２", "M004,M005"},
        {"nan", "单价 的数据值须是数字: nan", "４４．５", "M005"},
        {"   ", "单价 的数据值须是数字: (空白)", "12", "M004,M005"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.bad);
        RecordsDatabase db;
        TXJRctStr material;
        RecordsDatabase::describeMaterial(material);
        qj::test::addFindSection(material, QStringLiteral("Price"), QStringLiteral("单价"),
                                 QStringLiteral("tMaterial"), QStringLiteral("大于"),
                                 QStringLiteral("Numeric"));
        material.SaveStructure(QStringLiteral("BMaterial"));
        ScriptedPrompt prompt;
        answerSelect(prompt, [&k](TFrmSelect &d) {
            setCondition(d, 1, QString::fromUtf8(k.bad));
            // The cursor is put on row 0 first, so reaching row 1 shows that the refusal moved it
            // there.
            d.MMTCondition->setRecNo(0);
            QTest::keyClick(d.dbgCondition, Qt::Key_F12);
            EXPECT_EQ(d.pageState(), 1);
            EXPECT_FALSE(d.TblSelect->isActive());
            EXPECT_EQ(d.MMTCondition->recNo(), 1);
            ASSERT_TRUE(d.dbgCondition->SelectedField());
            EXPECT_EQ(d.dbgCondition->SelectedField()->name(), QStringLiteral("FieldValue"));
            setCondition(d, 1, QString::fromUtf8(k.good));
            QTest::keyClick(d.dbgCondition, Qt::Key_F12);
            EXPECT_EQ(d.pageState(), 2);
            // The full-width value is read as 12, so Price greater than 12 finds M004 and M005,
            // and no second message appears.
            EXPECT_EQ(column0(*d.TblSelect, QStringLiteral("ItemCode")), QString::fromUtf8(k.found));
            // Escape on the find box closes the dialog without a choice.
            QTest::keyClick(d.EdtFind, Qt::Key_Escape);
        });
        prompt.button(QMessageBox::Ok);
        ShowSelectDialog(QStringLiteral("ItemCode"), QStringLiteral("BMaterial"));
        EXPECT_EQ(prompt.messages(), QStringList{QString::fromUtf8(k.message)});
    }
}

// The same refusal for a date condition. The full-width date is accepted on the second try, and
// its rows come back in the order shown.
TEST(SearchDialog, ADateConditionThatIsNoDateIsNamedAndNothingRuns)
{
    RecordsDatabase db;
    TXJRctStr material;
    RecordsDatabase::describeMaterial(material);
    qj::test::addFindSection(material, QStringLiteral("InDate"), QStringLiteral("建档日期"),
                             QStringLiteral("tMaterial"), QStringLiteral("大于"), QStringLiteral("Datetime"));
    material.SaveStructure(QStringLiteral("BMaterial"));
    ScriptedPrompt prompt;
    answerSelect(prompt, [](TFrmSelect &d) {
        setCondition(d, 1, QStringLiteral("abc"));
        QTest::keyClick(d.dbgCondition, Qt::Key_F12);
        EXPECT_EQ(d.pageState(), 1);
        EXPECT_FALSE(d.TblSelect->isActive());
        EXPECT_EQ(d.MMTCondition->recNo(), 1);
        setCondition(d, 1, QStringLiteral("２０１３－０３－０２"));
        QTest::keyClick(d.dbgCondition, Qt::Key_F12);
        EXPECT_EQ(d.pageState(), 2);
        EXPECT_EQ(column0(*d.TblSelect, QStringLiteral("ItemCode")), QStringLiteral("M005,A'B"));
        QTest::keyClick(d.EdtFind, Qt::Key_Escape);
    });
    prompt.button(QMessageBox::Ok);
    ShowSelectDialog(QStringLiteral("ItemCode"), QStringLiteral("BMaterial"));
    EXPECT_EQ(prompt.messages(),
              QStringList{QStringLiteral("建档日期 的数据值须是日期(年-月-日, 如 2013-05-06): abc")});
}

// The condition grid shows name, operator and value columns, with the first two read-only and the
// value cell carrying a dotted button. The cursor starts on the first row's value.
TEST(SearchDialog, TheConditionPageShowsItsDesignedColumnsTheCursorOnTheFirstValue)
{
    RecordsDatabase db;
    db.storeStructures();
    ScriptedPrompt prompt;
    answerSelect(prompt, [](TFrmSelect &d) {
        TXJDBGrid &g = *d.dbgCondition;
        QStringList shown;
        for (int i = 0; i < g.Columns().Count(); ++i)
            if (g.Columns()[i]->Visible())
                shown << g.Columns()[i]->Title()->Caption();
        EXPECT_EQ(shown, QStringList({"字段名称", "比较符", "数据值"}));
        EXPECT_TRUE(g.FindColumnByFieldName(QStringLiteral("CFieldName"))->ReadOnly());
        EXPECT_TRUE(g.FindColumnByFieldName(QStringLiteral("OperateChar"))->ReadOnly());
        EXPECT_EQ(g.FindColumnByFieldName(QStringLiteral("FieldValue"))->ButtonStyle(),
                  TXJColumnButtonStyle::cbsEllipsis);
        EXPECT_FALSE(g.FindColumnByFieldName(QStringLiteral("FieldValue"))->Glyph().isNull()); // its dots
        ASSERT_TRUE(g.SelectedField());
        EXPECT_EQ(g.SelectedField()->name(), QStringLiteral("FieldValue"));
        EXPECT_EQ(d.MMTCondition->recNo(), 0);
        QTest::keyClick(&g, Qt::Key_Escape);
    });
    ShowSelectDialog(QStringLiteral("ItemCode"), QStringLiteral("BMaterial"));
}

// F12 searches with the conditions and turns to the find page. Text typed there is located in the
// chosen search field without regard to case: a match is shown in brackets with black text, no
// match clears it and turns the text blue. Return hands back the current row's ItemCode.
TEST(SearchDialog, ConditionsThenLocatingAsTypedGiveTheChosenValue)
{
    RecordsDatabase db;
    db.storeStructures();
    ScriptedPrompt prompt;
    answerSelect(prompt, [&](TFrmSelect &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("请选择资料"));
        EXPECT_EQ(d.size(), QSize(651, 406));
        EXPECT_TRUE(d.BtnAdd->isVisible());
        EXPECT_FALSE(d.BtnAddRct->isVisible());
        EXPECT_EQ(d.Notebook->currentIndex(), 0);
        EXPECT_EQ(column0(*d.MMTCondition, QStringLiteral("OperateChar")), QStringLiteral("包含于"));
        setCondition(d, 0, QStringLiteral("螺"));
        QTest::keyClick(d.dbgCondition, Qt::Key_F12);
        EXPECT_EQ(d.pageState(), 2);
        EXPECT_EQ(column0(*d.TblSelect, QStringLiteral("ItemCode")), QStringLiteral("M001,M002"));
        // The tip label shows which search field is in use, and the first menu item is the
        // default.
        d.EdtFind->setText(QStringLiteral("m002")); // the first menu item: 编号
        EXPECT_EQ(d.LblTip->text(), QStringLiteral("编号输入:"));
        EXPECT_EQ(d.PnlHot->Caption(), QStringLiteral("[M002]"));
        EXPECT_EQ(d.EdtFind->palette().color(QPalette::Text), QColor(Qt::black));
        d.EdtFind->setText(QStringLiteral("M009"));
        EXPECT_EQ(d.PnlHot->Caption(), QString());
        EXPECT_EQ(d.EdtFind->palette().color(QPalette::Text), QColor(Qt::blue));
        d.selectSearchField(QStringLiteral("名称"));
        d.EdtFind->setText(QStringLiteral("螺丝"));
        EXPECT_EQ(d.PnlHot->Caption(), QStringLiteral("[螺丝]"));
        // F12 on the find page goes back to the conditions, and F12 there searches again, so
        // locating starts over on fresh rows.
        QTest::keyClick(d.EdtFind, Qt::Key_F12); // back, and on again
        EXPECT_EQ(d.pageState(), 1);
        QTest::keyClick(d.dbgCondition, Qt::Key_F12);
        d.EdtFind->setText(QStringLiteral("螺母"));
        QTest::keyClick(d.EdtFind, Qt::Key_Return);
    });
    EXPECT_EQ(ShowSelectDialog(QStringLiteral("ItemCode"), QStringLiteral("BMaterial")),
              QStringLiteral("M002"));

    // Escape leaves the dialog with no value, which ShowSelectDialog returns as nullopt.
    answerSelect(prompt, [](TFrmSelect &d) { QTest::keyClick(d.EdtFind, Qt::Key_Escape); });
    EXPECT_EQ(ShowSelectDialog(QStringLiteral("ItemCode"), QStringLiteral("BMaterial")), std::nullopt);
}

TEST(SearchDialog, BackOnTheConditionPageTheKeysGoToTheConditions)
{
    RecordsDatabase db;
    db.storeStructures();
    ScriptedPrompt prompt;
    answerSelect(prompt, [](TFrmSelect &d) {
        // Making the dialog active gives it keyboard focus, so focusWidget is the widget the typed
        // keys go to.
        QApplication::setActiveWindow(&d);
        const auto typed = [](const QString &text) {
            for (const QChar ch : text)
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        };
        typed(QStringLiteral("lu")); // into the value cell, then the search and back
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        ASSERT_EQ(d.pageState(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        ASSERT_EQ(d.pageState(), 1);
        typed(QStringLiteral("o"));
        // Back on the conditions page, a typed key opens the value cell's in-place editor with
        // that character.
        ASSERT_TRUE(d.dbgCondition->InplaceEditor()->isVisible());
        EXPECT_EQ(d.dbgCondition->InplaceEditor()->text(), QStringLiteral("o"));
    });
    ShowSelectDialog(QStringLiteral("ItemCode"), QStringLiteral("BMaterial"));
}

// BWorker has no condition sections, so the dialog opens straight on the find page with the back
// and add buttons hidden. OK hands back the current row's Code.
TEST(SearchDialog, AStructureWithoutConditionsOpensOnTheFindPage)
{
    RecordsDatabase db;
    db.storeStructures();
    ScriptedPrompt prompt;
    answerSelect(prompt, [](TFrmSelect &d) {
        EXPECT_EQ(d.pageState(), 2);
        EXPECT_FALSE(d.BtnPre->isVisible());
        EXPECT_FALSE(d.BtnAdd->isVisible());
        EXPECT_EQ(column0(*d.TblSelect, QStringLiteral("Name")), QStringLiteral("张三,李四"));
        d.TblSelect->setRecNo(1);
        d.BtnOkClick();
    });
    EXPECT_EQ(ShowSelectDialog(QStringLiteral("Code"), QStringLiteral("BWorker")), QStringLiteral("W02"));
}

// A code listed in LimitedCodes with LimitRows 20 still read 100 rows, and LimitRows reads 100
// afterwards. Forty searchable fields are split over three menu columns of 14, 15 and 11.
TEST(SearchDialog, ALimitedCodeReadsAtMostTheLimitAndFortyColumnsMakeThreeMenuColumns)
{
    RecordsDatabase db;
    db.storeStructures();
    qj::db::Connection &c = db.connection();
    for (int i = 0; i < 150; ++i)
        c.exec(QStringLiteral("insert into tMaterial (ItemCode, ItemName) values (?, ?)"),
               {QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("零件%1").arg(i)});
    TXJRctStr wide;
    wide.MstTableName = QStringLiteral("tMaterial");
    QStringList columns;
    for (int i = 0; i < 40; ++i) {
        columns << QStringLiteral("ItemName as N%1").arg(i);
        qj::test::addSection(wide, QStringLiteral("ItemName as N%1").arg(i), QStringLiteral("名%1").arg(i));
    }
    wide.SQLMstSQL = QStringLiteral("Select %1 from tMaterial").arg(columns.join(QLatin1Char(',')));
    wide.SaveStructure(QStringLiteral("EMaterial"));
    db.dm().SysControl.LimitedCodes = {QStringLiteral("EMaterial")};
    db.dm().SysControl.LimitRows = 20;
    ScriptedPrompt prompt;
    answerSelect(prompt, [](TFrmSelect &d) {
        EXPECT_EQ(d.TblSelect->recordCount(), 100);
        const QList<QStringList> menu = d.menuColumns();
        ASSERT_EQ(menu.size(), 3);
        EXPECT_EQ(menu[0].size(), 14);
        EXPECT_EQ(menu[1].size(), 15);
        EXPECT_EQ(menu[2].size(), 11);
        EXPECT_EQ(menu[1].first(), QStringLiteral("名14"));
        // Screenshots of the find page and its menu are saved only when KELPO_SCREENS names a
        // folder.
        if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); !shots.isEmpty()) {
            d.grab().save(shots + QStringLiteral("/search-find.png"));
            d.Menu->popup(d.BtnFind->mapToGlobal(QPoint(0, d.BtnFind->height())));
            d.Menu->grab().save(shots + QStringLiteral("/search-menu.png"));
            d.Menu->close();
        }
    });
    ShowSelectDialog(QStringLiteral("N0"), QStringLiteral("EMaterial"));
    EXPECT_EQ(db.dm().SysControl.LimitRows, 100);
}

// The installed dialog writes the chosen row into the field behind the calling control, and
// lookups on that field then fill the rest of the line.
TEST(SearchDialog, TheChosenRowIsWrittenIntoTheCallingControlsField)
{
    RecordsDatabase db;
    db.storeStructures();
    InstallSelectDialog();
    TXJRctStr stock;
    stock.OnXJSetText = [&](qj::db::Field &f, const QString &text) { stock.SetFieldText(f, text); };
    stock.OpenStructure(QStringLiteral("BStock"), true);
    stock.append();
    qj::db::DataSource source(&stock);
    ScriptedPrompt prompt;

    // A bound edit: the code, and the part's name and price through its lookups.
    qj::controls::TXJDBEDIT edit;
    edit.SetDataSource(&source);
    edit.SetDataField(QStringLiteral("ItemCode"));
    answerSelect(prompt, [](TFrmSelect &d) {
        setCondition(d, 0, QStringLiteral("轴"));
        d.BtnNextClick();
        QTest::keyClick(d.EdtFind, Qt::Key_Return);
    });
    ShowFieldLookup(&edit);
    // On a bound edit the chosen code lands in ItemCode, and the name comes from that code's
    // lookup.
    EXPECT_EQ(stock.fieldByName(QStringLiteral("ItemCode")).asString(), QStringLiteral("M004"));
    EXPECT_EQ(stock.fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("轴承"));

    stock.post();

    // A data grid: its selected field; keypad + adds a row and asks its quantity.
    TXJDBGrid grid;
    grid.setDataSource(&source);
    stock.BuildGridColumns(grid);
    grid.show();
    // Column 0 is ItemIndex, so index 1 selects ItemCode, the field the search writes into.
    grid.setSelectedIndex(1);
    ASSERT_EQ(grid.SelectedField()->name(), QStringLiteral("ItemCode"));
    int quantityAsked = 0;
    // The hook counts each time a row is added and posts it, where a real run would ask for the
    // quantity.
    AddItemRctHook() = [&](TXJCustomDBGrid *g) {
        EXPECT_EQ(g, &grid);
        ++quantityAsked;
        stock.post();
    };
    answerSelect(prompt, [](TFrmSelect &d) {
        EXPECT_FALSE(d.BtnAddRct->isHidden());
        setCondition(d, 0, QStringLiteral("齿"));
        d.BtnNextClick();
        // Keypad + adds a line with the located code and calls the hook once, and Escape then
        // closes. The bill ends with two lines numbered 1 and 2.
        QTest::keyClick(d.EdtFind, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(d.EdtFind, Qt::Key_Escape);
    });
    ShowFieldLookup(&grid);
    EXPECT_EQ(quantityAsked, 1);
    EXPECT_EQ(column0(stock, QStringLiteral("ItemCode")), QStringLiteral("M004,M005"));
    EXPECT_EQ(column0(stock, QStringLiteral("ItemIndex")), QStringLiteral("1,2"));
    AddItemRctHook() = {};
    // Clears the hooks set by InstallSelectDialog so later tests start without them.
    qj::controls::ShowSelectDialog() = {};
    ShowSelectForFieldHook() = {};
}

// Stored geometry that is not a number is ignored, so Width stays 651 while Height 500 applies.
// Cancelling the type-ahead keeps the cell's value, and Save writes the new size back.
TEST(SearchDialog, ACancelledValueCellKeepsItsValueAndTheGeometryIgnoresNonNumbers)
{
    RecordsDatabase db;
    db.storeStructures();
    const QString ini = qj::programDir() + QStringLiteral("/ConnectSQL.ini");
    qj::controls::IniWriteValue(ini, QStringLiteral("选择窗口BMaterial"), QStringLiteral("Width"),
                                QStringLiteral("abc"));
    qj::controls::IniWriteValue(ini, QStringLiteral("选择窗口BMaterial"), QStringLiteral("Height"),
                                QStringLiteral("500"));
    qj::controls::IniWriteValue(ini, QStringLiteral("选择窗口BMaterial"), QStringLiteral("Top"),
                                QStringLiteral("-3"));
    ScriptedPrompt prompt;
    answerSelect(prompt, [&](TFrmSelect &d) {
        EXPECT_EQ(d.size(), QSize(651, 500));
        setCondition(d, 0, QStringLiteral("螺"));
        // The value button opens the type-ahead dialog, answered by the second handler below.
        d.dbgConditionEditButtonClick(); // the type-ahead dialog, cancelled with Esc
        EXPECT_EQ(d.MMTCondition->fieldByName(QStringLiteral("FieldValue")).asString(), QStringLiteral("螺"));
        d.resize(700, 420);
        d.BtnSaveClick();
        QTest::keyClick(d.dbgCondition, Qt::Key_Escape);
    });
    prompt.handle([](const PromptRequest &r) { // the nested type-ahead
        auto *ime = qobject_cast<TFrmIME *>(r.dialog);
        EXPECT_TRUE(ime);
        if (ime) {
            ime->show();
            QTest::keyClick(ime->EdtIME, Qt::Key_Escape);
        }
        return PromptAnswer{QDialog::Rejected, {}, false};
    });
    ShowSelectDialog(QStringLiteral("ItemCode"), QStringLiteral("BMaterial"));
    // The saved left edge is never negative, even with a Top of -3 stored beforehand, and the
    // saved Width is the resized 700.
    EXPECT_EQ(qj::controls::IniReadValue(ini, QStringLiteral("选择窗口BMaterial"), QStringLiteral("left"), 0)
                      .toInt() >= 0,
              true);
    EXPECT_EQ(qj::controls::IniReadValue(ini, QStringLiteral("选择窗口BMaterial"), QStringLiteral("Width"), 0)
                  .toInt(),
              700);
}

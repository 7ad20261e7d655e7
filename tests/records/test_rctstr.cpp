// The structure dataset: derived names, conditions on the master SQL, opening empty, line
// numbers, defaults, lookups by code, saving records in one transaction and grid columns.
#include "RecordsFixture.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/records/GridLayout.h"
#include "lib/records/MasterSql.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Clock.h"
#include "tests/support/ScriptedPrompt.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <thread>

using namespace qj::records;
using qj::db::SqlCondition;
using qj::test::addSection;
using qj::test::RecordsDatabase;

namespace {

// Collects the field of every record as text, in record order, so a whole column can be compared
// at once; an empty dataset gives an empty list.
QStringList column(qj::db::Dataset &d, const QString &field)
{
    QStringList out;
    for (int r = 0; r < d.recordCount(); ++r)
        out << d.value(r, field).toString();
    return out;
}

// A structure opened on a stored code, with its lookups wired as an owner wires them.
struct OpenStructure {
    TXJRctStr s;
    explicit OpenStructure(const QString &code, bool numbered = false)
    {
        // The handler sends text set on a field to SetFieldText, which runs the section lookups;
        // it is wired before OpenStructure, as an owner would. The lambda captures this, so a copy
        // of the struct would still write into the original's dataset.
        s.OnXJSetText = [this](qj::db::Field &f, const QString &text) { s.SetFieldText(f, text); };
        // numbered turns on line numbering: ItemIndex is filled as rows are appended and
        // renumbered after a delete.
        s.OpenStructure(code, numbered);
    }
};

} // namespace

// The dataset name is the text after " as ", or the whole FieldName. The source column is the text
// before " as ", trailing space kept, else the column in LookUp's brackets, else the FieldName.
// The lookup table is LookUp up to its bracket.
TEST(Structure, SectionNamesAreDerivedFromFieldNameAndLookUp)
{
    const struct {
        const char *fieldName, *lookUp, *datasetName, *source, *table;
    } cases[] = {
        {"ItemCode as 编号", "", "编号", "ItemCode ", ""},
        {"a.Price*2 as 金额", "tMaterial[Price]", "金额", "a.Price*2 ", "tMaterial"},
        {"ItemName", "tMaterial[ItemCode]", "ItemName", "ItemCode", "tMaterial"},
        {"SCode", "tSupplier", "SCode", "SCode", "tSupplier"},
        {"Name", "", "Name", "Name", ""},
    };
    // For example "ItemName" with LookUp "tMaterial[ItemCode]" keeps the name ItemName but reads
    // column ItemCode of table tMaterial.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fieldName);
        TMstSection s;
        s.FieldName = QString::fromUtf8(c.fieldName);
        s.LookUp = QString::fromUtf8(c.lookUp);
        EXPECT_EQ(s.GetSectionFieldName(), QString::fromUtf8(c.datasetName));
        EXPECT_EQ(s.SourceColumn(), QString::fromUtf8(c.source));
        EXPECT_EQ(s.GetSectionLookupTable(), QString::fromUtf8(c.table));
    }
    TXJRctStr r;
    RecordsDatabase::describeStock(r);
    // FindMstSection ignores case: "itemcode" finds the section at index 2 of describeStock's
    // list, and a name with no section gives -1.
    EXPECT_EQ(TXJRctStr::FindMstSection(r.MstSections, QStringLiteral("itemcode")), 2);
    EXPECT_EQ(TXJRctStr::FindMstSection(r.MstSections, QStringLiteral("nothing")), -1);
}

// withCondition adds "where cond" when the master has no where of its own. If it has one, the new
// condition comes first and both are wrapped in parentheses, keeping the master's keyword as typed
// ("Where"). Order by stays last, and a limit of 0 or more is appended after it, while -1 adds
// none.
TEST(Structure, AConditionKeepsTheMastersOwnConditionApart)
{
    const struct {
        const char *master, *condition;
        int limit;
        const char *expected;
    } cases[] = {
        {"Select * from tMaterial", "ItemCode=?", -1, "Select * from tMaterial where ItemCode=?"},
        {"Select * from tMaterial where IsStop=0", "ItemCode=?", -1,
         "Select * from tMaterial where (ItemCode=?) and (IsStop=0)"},
        {"Select * from tMaterial Where Unit='个' or Unit='套' order by ItemCode", "Price>?", -1,
         "Select * from tMaterial Where (Price>?) and (Unit='个' or Unit='套') order by ItemCode"},
        {"Select * from tMaterial order by ItemCode", "Price>?", 20,
         "Select * from tMaterial where Price>? order by ItemCode limit 20"},
        {"Select ItemName as \"where\" from tMaterial", "", 0,
         "Select ItemName as \"where\" from tMaterial limit 0"},
        {"Select (select max(Qty) from tStock where ItemCode=m.ItemCode) from tMaterial m", "m.Unit=?", -1,
         "Select (select max(Qty) from tStock where ItemCode=m.ItemCode) from tMaterial m where m.Unit=?"},
    };
    // The last two cases show that a "where" inside a quoted alias or a subquery is not taken for
    // the master's own where.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.master);
        EXPECT_EQ(withCondition(QString::fromUtf8(c.master), QString::fromUtf8(c.condition), c.limit),
                  QString::fromUtf8(c.expected));
    }
}

TEST(Structure, OpenWithConditionBindsValuesAndLetsNoOtherRowsThrough)
{
    RecordsDatabase db;
    TXJRctStr s;
    RecordsDatabase::describeMaterial(s);
    s.SQLMstSQL = QStringLiteral(
        "Select ItemCode, ItemName from tMaterial where Unit='个' or Unit='套' order by ItemCode");
    qj::db::Query q(db.connection());
    // The condition's value is bound as a parameter, and the master's own unit condition still
    // applies, so only the two matching rows come back, in the master's order.
    s.OpenWithCondition({QStringLiteral("ItemName like ?"), {QStringLiteral("螺%")}}, q);
    EXPECT_EQ(column(q, QStringLiteral("ItemCode")), QStringList({"M001", "M002"}));
    s.OpenWithCondition({QStringLiteral("ItemCode=?"), {QStringLiteral("A'B")}}, q); // a quote is plain text
    EXPECT_EQ(q.recordCount(), 0);                                                   // its unit is 件
    // An empty condition with a limit of 2 keeps the master's where and order and reads just the
    // first two rows.
    s.OpenWithCondition({}, q, 2);
    EXPECT_EQ(column(q, QStringLiteral("ItemCode")), QStringList({"M001", "M002"}));
}

// OpenEmpty must give an active dataset with all 13 fields of the stored structure, typed as
// stored (Price as Currency) and with no rows, in both modes.
TEST(Structure, OpenEmptyGivesTheFieldsWithoutRowsInEitherMode)
{
    RecordsDatabase db;
    db.storeStructures();
    TXJRctStr s;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // RctStrMode is global, so every path through this test ends by setting it back to 0 for
        // the tests that follow.
        RctStrMode = mode;
        qj::db::Query q(db.connection());
        EXPECT_TRUE(s.OpenEmpty(QStringLiteral("BStock"), q));
        ASSERT_TRUE(q.isActive());
        EXPECT_EQ(q.recordCount(), 0);
        EXPECT_EQ(q.fieldCount(), 13);
        EXPECT_EQ(q.fieldByName(QStringLiteral("Price")).kind(), qj::db::FieldKind::Currency);
        qj::db::Query w(db.connection());
        s.OpenEmpty(QStringLiteral("BWorker"), w); // mode 1 keys on the first text field
        EXPECT_EQ(w.recordCount(), 0);
    }
    RctStrMode = 2; // no master SQL: the structure stays closed
    qj::test::ScriptedPrompt prompt;
    // The scripted Ok answers the single message box that a failed open shows.
    prompt.button(QMessageBox::Ok);
    OpenStructure none(QStringLiteral("BStock"));
    EXPECT_FALSE(none.s.isActive());
    RctStrMode = 0;
}

// A section's caption becomes the field's display label, and isRequired matches field names
// without regard to case.
TEST(Structure, OpenStructureTakesCaptionsAndRequiredFlagsAndAnEmptyCodeIsTold)
{
    RecordsDatabase db;
    db.storeStructures();
    OpenStructure o(QStringLiteral("BStock"));
    ASSERT_TRUE(o.s.isActive());
    EXPECT_EQ(o.s.fieldByName(QStringLiteral("ItemCode")).displayLabel(), QStringLiteral("编号"));
    EXPECT_TRUE(o.s.isRequired(QStringLiteral("itemcode")));
    EXPECT_FALSE(o.s.isRequired(QStringLiteral("Qty")));

    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    // An empty code leaves the structure closed, and exactly one message names the fault.
    OpenStructure empty(QString{});
    EXPECT_FALSE(empty.s.isActive());
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("RctStr 不能为空")});
}

// Each way an open can fail leaves the dataset closed with no sections and shows one message that
// names the code and the reason.
TEST(Structure, AStructureThatCannotBeOpenedIsNamedInOneMessage)
{
    RecordsDatabase db;
    db.storeStructures();
    qj::db::Connection &c = db.connection();
    // A null stored stream and a stream with the wrong opening give two distinct reasons.
    c.exec(QStringLiteral("update tRctStr set RctData=null where RctCode=?"), {QStringLiteral("BWorker")});
    c.exec(QStringLiteral("update tRctStr set RctData=? where RctCode=?"),
           {QByteArrayLiteral("TPF0 damaged"), QStringLiteral("BMaterial")});
    const struct {
        const char *code;
        int mode;
        const char *message;
    } cases[] = {
        {"BWorker", 0, "数据结构 BWorker 读不出: 结构是空的"},
        {"BMaterial", 0, "数据结构 BMaterial 读不出: 不是结构流(开头不对)"},
        {"BSupplier", 0, "数据结构 BSupplier 读不出: 没有这个结构"},
        {"BStock", 2, "数据结构 BStock 读不出: 没有主表查询语句"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.code);
        RctStrMode = k.mode;
        qj::test::ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        // BSupplier is never stored, so its open fails with the missing-structure reason, and
        // BStock in mode 2 fails for lack of a master query.
        OpenStructure o(QString::fromUtf8(k.code));
        EXPECT_FALSE(o.s.isActive());
        EXPECT_EQ(o.s.MstSections.Count(), 0);
        EXPECT_EQ(prompt.messages(), QStringList{QString::fromUtf8(k.message)});
    }
    // Put back so later tests open in mode 0.
    RctStrMode = 0;
}

// With numbering on, five appended rows get ItemIndex 1 to 5, and deleting one closes the gap.
TEST(Structure, LinesAreNumberedAndRenumberedAfterADelete)
{
    RecordsDatabase db;
    db.storeStructures();
    OpenStructure o(QStringLiteral("BStock"), true);
    // The clock is fixed for this test and cleared at its end, so other tests see the real one.
    qj::setClock([] { return QDateTime(QDate(2013, 3, 18), QTime(9, 0)); });
    for (int i = 0; i < 5; ++i) {
        o.s.append();
        o.s.fieldByName(QStringLiteral("ItemCode")).setValue(QStringLiteral("M001")); // required
        o.s.fieldByName(QStringLiteral("Remark")).setValue(QStringLiteral("行%1").arg(i + 1));
        o.s.post();
    }
    EXPECT_EQ(column(o.s, QStringLiteral("ItemIndex")), QStringList({"1", "2", "3", "4", "5"}));
    o.s.setRecNo(2);
    o.s.remove();
    EXPECT_EQ(column(o.s, QStringLiteral("ItemIndex")), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(column(o.s, QStringLiteral("Remark")), QStringList({"行1", "行2", "行4", "行5"}));
    // After the delete the cursor stays on position 2, which now holds the line that was fourth.
    EXPECT_EQ(o.s.recNo(), 2);
    o.s.append();
    // A new row is numbered one past the last (4 rows, so 5) as soon as it is appended, and cancel
    // takes the number back.
    EXPECT_EQ(o.s.fieldByName(QStringLiteral("ItemIndex")).asInteger(), 5);
    o.s.cancel();
    EXPECT_EQ(column(o.s, QStringLiteral("ItemIndex")), QStringList({"1", "2", "3", "4"}));
    qj::setClock({});
}

// 'True', 1 and true give a Boolean true, while yes and an empty default give false. 系统时间 gives
// the clock's date alone, even at 23:59. A quoted text is trimmed and unquoted, and a number is
// taken as written.
TEST(Structure, DefaultsOfANewRecord)
{
    RecordsDatabase db;
    const struct {
        const char *field, *defaultValue, *expected;
    } cases[] = {
        {"Checked", "'True'", "true"},  {"Checked", "1", "true"}, {"Checked", "true", "true"},
        {"Checked", "yes", "false"},    {"Checked", "", "false"}, {"BillDate", "系统时间", "2013-03-18"},
        {"Remark", " '急件' ", "急件"}, {"Qty", "3", "3"},
    };
    qj::setClock([] { return QDateTime(QDate(2013, 3, 18), QTime(23, 59)); });
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.defaultValue);
        TXJRctStr s;
        RecordsDatabase::describeStock(s);
        // All defaults are cleared, so in each case only the field under test has one.
        for (int i = 0; i < s.MstSections.Count(); ++i)
            s.MstSections[i]->DefaultValue.clear();
        s.MstSections[TXJRctStr::FindMstSection(s.MstSections, QString::fromUtf8(c.field))]->DefaultValue =
            QString::fromUtf8(c.defaultValue);
        // Saving, then opening by code, runs each default through the stored structure, the path a
        // real open takes.
        s.SaveStructure(QStringLiteral("BStock"));
        OpenStructure o(QStringLiteral("BStock"));
        o.s.append();
        const qj::db::Field &f = o.s.fieldByName(QString::fromUtf8(c.field));
        // Booleans are read as true/false text, so a single expected column serves every field
        // kind.
        const QString got =
            f.kind() == qj::db::FieldKind::Boolean ? (f.asBoolean() ? "true" : "false") : f.asString();
        EXPECT_EQ(got, QString::fromUtf8(c.expected));
    }
    qj::setClock({});
}

// Setting a code's text looks up its row and fills every field that depends on it, and a filled
// field with a lookup of its own fills further fields in turn.
TEST(Structure, ACodeFillsItsDependentFieldsAndTheFillCascades)
{
    RecordsDatabase db;
    db.storeStructures();
    OpenStructure o(QStringLiteral("BStock"));
    QStringList askedNames;
    // The hook records each text that finds no row, in place of the part-name dialog, so the test
    // can count the asks.
    SelectItemNameHook() = [&](const QString &text, const QString &, qj::db::Field *) { askedNames << text; };
    o.s.append();
    auto text = [&](const char *f) { return o.s.fieldByName(QLatin1String(f)).asString(); };

    o.s.setText(o.s.fieldByName(QStringLiteral("ItemCode")), QStringLiteral("M004")); // several values
    EXPECT_EQ(text("ItemName"), QStringLiteral("轴承"));
    EXPECT_EQ(text("Model"), QStringLiteral("6204"));
    EXPECT_EQ(o.s.fieldByName(QStringLiteral("Price")).asCurrency().toDouble(), 12.8);
    EXPECT_EQ(text("ItemCode"), QStringLiteral("M004"));

    // The spaces around S02 are trimmed before the lookup; SName, filled from the supplier row,
    // then fills Phone.
    o.s.setText(o.s.fieldByName(QStringLiteral("SCode")),
                QStringLiteral(" S02 ")); // one value, then its cascade
    EXPECT_EQ(text("SName"), QStringLiteral("长江轴承厂"));
    EXPECT_EQ(text("Phone"), QStringLiteral("027-5552"));

    o.s.setText(o.s.fieldByName(QStringLiteral("ItemCode")), QStringLiteral("A'B")); // a quote is plain text
    EXPECT_EQ(text("ItemName"), QStringLiteral("引号件"));

    // A code with no row keeps the typed text and leaves its dependants as they were, and the hook
    // is asked once with that text.
    o.s.setText(o.s.fieldByName(QStringLiteral("ItemCode")),
                QStringLiteral("螺丝")); // no row: the part-name dialog
    EXPECT_EQ(text("ItemCode"), QStringLiteral("螺丝"));
    EXPECT_EQ(text("ItemName"), QStringLiteral("引号件")); // left for the dialog
    EXPECT_EQ(askedNames, QStringList({"螺丝"}));

    // A text with no row in a field that is not a code clears what depends on it, keeps the text
    // and does not ask; askedNames is still one entry long until S99.
    o.s.setText(o.s.fieldByName(QStringLiteral("SName")), QStringLiteral("无此厂")); // no row, another field
    EXPECT_EQ(text("Phone"), QString());
    EXPECT_EQ(text("SName"), QStringLiteral("无此厂"));
    o.s.setText(o.s.fieldByName(QStringLiteral("SCode")),
                QStringLiteral("S99")); // a supplier's code asks too
    EXPECT_EQ(text("SCode"), QStringLiteral("S99"));
    EXPECT_EQ(askedNames, QStringList({"螺丝", "S99"}));

    o.s.setText(o.s.fieldByName(QStringLiteral("ItemCode")), QString()); // empty: dependants cleared
    EXPECT_TRUE(o.s.fieldByName(QStringLiteral("ItemName")).isNull());

    o.s.setText(o.s.fieldByName(QStringLiteral("Remark")), QStringLiteral("O'Neil")); // no lookup
    EXPECT_EQ(text("Remark"), QStringLiteral("O'Neil"));
    o.s.setText(o.s.fieldByName(QStringLiteral("Qty")), QStringLiteral("12")); // numbers take the text
    EXPECT_EQ(o.s.fieldByName(QStringLiteral("Qty")).asDouble(), 12.0);
    // The hook is cleared so later tests do not record into this test's local list.
    SelectItemNameHook() = {};
}

// The structure is built by hand: SItemCode looks up tServiceItem, and SItemName depends on
// SItemCode.
TEST(Structure, AServiceCodeWithoutARowKeepsTheTextAndAFieldWithoutASectionTakesIt)
{
    RecordsDatabase db;
    TXJRctStr s;
    s.MstTableName = QStringLiteral("tServiceItem");
    s.SQLMstSQL = QStringLiteral("Select SItemCode, SItemName, PY from tServiceItem");
    addSection(s, QStringLiteral("SItemCode"), QStringLiteral("服务"), QStringLiteral("tStock"),
               QStringLiteral("tServiceItem"));
    addSection(s, QStringLiteral("SItemName"), QStringLiteral("服务名称"), QStringLiteral("tStock"), {},
               QStringLiteral("SItemCode"));
    s.SaveStructure(QStringLiteral("BWorker"));
    OpenStructure o(QStringLiteral("BWorker"));
    o.s.append();
    o.s.setText(o.s.fieldByName(QStringLiteral("SItemCode")), QStringLiteral("F01"));
    EXPECT_EQ(o.s.fieldByName(QStringLiteral("SItemName")).asString(), QStringLiteral("上门安装"));
    // A service code with no row keeps the typed text, and the name filled by the earlier code
    // stays, since nothing asks or clears it here.
    o.s.setText(o.s.fieldByName(QStringLiteral("SItemCode")), QStringLiteral("F99"));
    EXPECT_EQ(o.s.fieldByName(QStringLiteral("SItemCode")).asString(), QStringLiteral("F99"));
    EXPECT_EQ(o.s.fieldByName(QStringLiteral("SItemName")).asString(), QStringLiteral("上门安装"));
    o.s.setText(o.s.fieldByName(QStringLiteral("PY")), QStringLiteral("smaz")); // no section
    EXPECT_EQ(o.s.fieldByName(QStringLiteral("PY")).asString(), QStringLiteral("smaz"));
}

// SaveRecords(condition, false) replaces every row the condition finds with the dataset's rows in
// one transaction. R001 ends up as the three new lines in ItemIndex order, and R002 is untouched.
TEST(Structure, SaveRecordsWritesAllOrNothing)
{
    RecordsDatabase db;
    db.storeStructures();
    qj::db::Connection &c = db.connection();
    auto bill = [&](const char *no) {
        return qj::test::columnText(
            c, QStringLiteral("select ItemCode from tStock where BillNo=? order by ItemIndex"),
            {QString::fromLatin1(no)});
    };
    OpenStructure o(QStringLiteral("BStock"), true);
    for (const char *code : {"M001", "M003", "M004"}) {
        o.s.append();
        o.s.fieldByName(QStringLiteral("BillNo")).setValue(QStringLiteral("R001"));
        o.s.setText(o.s.fieldByName(QStringLiteral("ItemCode")), QLatin1String(code));
        o.s.post();
    }
    const SqlCondition r001{QStringLiteral("BillNo=?"), {QStringLiteral("R001")}};
    // Afterwards no transaction may be left open on the connection.
    EXPECT_TRUE(o.s.SaveRecords(r001, false)); // the bill's old lines replaced
    EXPECT_EQ(bill("R001"), QStringLiteral("M001,M003,M004"));
    EXPECT_EQ(bill("R002"), QStringLiteral("M004"));
    EXPECT_FALSE(c.inTransaction());

    // From here on, inserting the line whose ItemIndex is 3 fails in the database.
    db.database().failWhen(QStringLiteral("insert"), QStringLiteral("tStock"),
                           QStringLiteral("new.ItemIndex=3"));
    o.s.first();
    o.s.edit();
    o.s.setText(o.s.fieldByName(QStringLiteral("ItemCode")), QStringLiteral("M005"));
    // The failed third insert makes the whole save return false. The bill keeps its earlier lines,
    // so the deletes and first inserts were rolled back, and the transaction is closed.
    EXPECT_FALSE(o.s.SaveRecords(r001, false)); // the third line fails: nothing is kept
    EXPECT_EQ(bill("R001"), QStringLiteral("M001,M003,M004"));
    EXPECT_FALSE(c.inTransaction());

    // Single: the row the condition finds is replaced; a condition that finds none inserts one.
    o.s.setRecNo(1);
    o.s.edit();
    o.s.fieldByName(QStringLiteral("Qty")).setValue(7);
    EXPECT_TRUE(
        o.s.SaveRecords({QStringLiteral("BillNo=? and ItemIndex=?"), {QStringLiteral("R001"), 2}}, true));
    EXPECT_EQ(
        c.scalar(QStringLiteral("select Qty from tStock where BillNo='R001' and ItemIndex=2")).toDouble(),
        7.0);
    // Changing BillNo to R777 makes the condition find nothing, so the current record (M003) is
    // inserted as a new row.
    o.s.edit();
    o.s.fieldByName(QStringLiteral("BillNo")).setValue(QStringLiteral("R777"));
    EXPECT_TRUE(o.s.SaveRecords({QStringLiteral("BillNo=?"), {QStringLiteral("R777")}}, true));
    EXPECT_EQ(bill("R777"), QStringLiteral("M003"));
}

// Two rows match, and single replaces exactly one of them. Which one is not fixed, so either
// result passes, but never both rows and never an extra row.
TEST(Structure, ASingleSaveReplacesOnlyTheFirstRowFound)
{
    RecordsDatabase db;
    qj::db::Connection &c = db.connection();
    c.exec(QStringLiteral("insert into tWorker (Code, Name) values ('W10', 'g:first'), ('W11', 'g:second')"));
    TXJRctStr s; // the name alone: the table's key is not among its fields
    s.MstTableName = QStringLiteral("tWorker");
    s.create({{QStringLiteral("Name"), qj::db::FieldKind::Text, 30}});
    s.append();
    s.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("g:edited"));
    EXPECT_TRUE(s.SaveRecords({QStringLiteral("Name like ?"), {QStringLiteral("g:%")}}, true));
    const QString names = qj::test::columnText(
        c, QStringLiteral("select Name from tWorker where Name like 'g:%' order by Name"));
    EXPECT_TRUE(names == QStringLiteral("g:edited,g:second") || names == QStringLiteral("g:edited,g:first"))
        << names.toStdString();
}

// Neither table nor dataset has a key, and the two rows match in every column. Even so, only one
// row changes, and the other keeps its text or its null.
TEST(Structure, ASingleSaveChangesExactlyOneOfRowsAlikeInEveryColumn)
{
    RecordsDatabase db;
    qj::db::Connection &c = db.connection();
    // coalesce shows a null Txt as "(empty)", which sorts before "edited" in the expected list.
    c.execScript(QStringLiteral("create table tNote (Grp varchar(10), Txt varchar(20))")); // no key
    const struct {
        const char *name;
        QVariant held;
        const char *after;
    } cases[] = {
        {"the same text twice", QStringLiteral("same"), "edited,same"},
        {"empty twice", QVariant(), "(empty),edited"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        c.exec(QStringLiteral("delete from tNote"));
        for (int i = 0; i < 2; ++i)
            c.exec(QStringLiteral("insert into tNote (Grp, Txt) values (?, ?)"),
                   {QStringLiteral("g"), k.held});
        TXJRctStr s;
        s.MstTableName = QStringLiteral("tNote");
        s.create({{QStringLiteral("Grp"), qj::db::FieldKind::Text, 10},
                  {QStringLiteral("Txt"), qj::db::FieldKind::Text, 20}});
        s.append();
        s.fieldByName(QStringLiteral("Grp")).setValue(QStringLiteral("g"));
        s.fieldByName(QStringLiteral("Txt")).setValue(QStringLiteral("edited"));
        EXPECT_TRUE(s.SaveRecords({QStringLiteral("Grp=?"), {QStringLiteral("g")}}, true));
        EXPECT_EQ(
            qj::test::columnText(c, QStringLiteral("select coalesce(Txt, '(empty)') from tNote order by 1")),
            QString::fromLatin1(k.after));
    }
}

// A single save reads its row, then must wait for another connection's uncommitted change to that
// row. Once that change commits it refuses and returns false, and the other connection's change is
// what remains.
TEST(Structure, ASingleSaveIsRefusedWhenItsRowIsChangedOrRemovedWhileTheSaveWaitsForIt)
{
    if (!qj::test::TestDatabase::onServer())
        GTEST_SKIP()
            << "on the file a save holds the whole database from its start: nothing changes meanwhile";
    const struct {
        const char *meanwhile, *after;
    } cases[] = {
        {"update tMaterial set Price=9 where ItemCode='M003'", "M003 6mm 9"},
        {"delete from tMaterial where ItemCode='M003'", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.meanwhile);
        RecordsDatabase db;
        qj::db::Connection &c = db.connection();
        TXJRctStr s;
        s.MstTableName = QStringLiteral("tMaterial");
        s.create({{QStringLiteral("ItemCode"), qj::db::FieldKind::Text, 20},
                  {QStringLiteral("Model"), qj::db::FieldKind::Text, 30}});
        s.append();
        s.fieldByName(QStringLiteral("ItemCode")).setValue(QStringLiteral("M003"));
        s.fieldByName(QStringLiteral("Model")).setValue(QStringLiteral("8mm"));
        // Another workstation has changed the row and not yet committed: the save reads the row
        // as it was, then waits for it, and the other commits once the save is seen waiting.
        qj::db::Connection other;
        ASSERT_TRUE(other.openUnchecked(db.database().target()));
        other.beginTransaction();
        other.exec(QString::fromLatin1(k.meanwhile));
        // The save's server process id is read before the thread starts, so the watcher can tell
        // when that connection is blocked on a lock.
        const int savePid = c.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
        // The main thread is blocked inside SaveRecords, so the commit has to come from another
        // thread.
        std::thread commitOnceWaited([&] {
            qj::db::Connection watcher;
            watcher.openUnchecked(db.database().target());
            QElapsedTimer waited;
            waited.start();
            // The 10-second limit keeps the test from hanging if the save never waits; the commit
            // happens either way.
            while (watcher.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = ? and "
                                                 "wait_event_type = 'Lock'"),
                                  {savePid})
                           .toInt() == 0 &&
                   waited.elapsed() < 10000)
                std::this_thread::yield();
            other.commit();
        });
        EXPECT_FALSE(s.SaveRecords({QStringLiteral("ItemCode=?"), {QStringLiteral("M003")}}, true));
        // Joined before reading back, so the other connection's commit has finished.
        commitOnceWaited.join();
        // After the update the row shows Price 9 with its old model, so the save's 8mm never
        // landed; after the delete there is no row, so the result is empty.
        EXPECT_EQ(qj::test::columnText(c, QStringLiteral("select ItemCode || ' ' || Model || ' ' || "
                                                         "cast(Price as integer) from tMaterial where "
                                                         "ItemCode='M003'")),
                  QString::fromLatin1(k.after));
    }
}

TEST(Structure, ExchangeSwapsTwoSections)
{
    TXJRctStr s;
    for (const char *name : {"a", "b", "c", "d"})
        addSection(s, QLatin1String(name), QLatin1String(name));
    // Exchange swaps two sections by index; a negative index leaves the list as it was, so the
    // order is d,b,c,a.
    s.MstSections.Exchange(0, 3);
    s.MstSections.Exchange(-1, 2);
    QStringList order;
    for (int i = 0; i < s.MstSections.Count(); ++i)
        order << s.MstSections[i]->FieldName;
    EXPECT_EQ(order, QStringList({"d", "b", "c", "a"}));
}

// BuildGridColumns makes one column per section of the given structure, in section order. A
// section whose field is missing is named in a message and left out, and a section whose right is
// withheld gets no column.
TEST(Structure, GridColumnsFollowTheSections)
{
    RecordsDatabase db;
    db.storeStructures();
    OpenStructure o(QStringLiteral("BStock"), true);
    TXJRctStr described;
    RecordsDatabase::describeStock(described);
    // Phone is given a right, and that right is withheld below, so Phone is missing from the
    // columns.
    described.MstSections[TXJRctStr::FindMstSection(described.MstSections, QStringLiteral("Phone"))]
        ->RightField = QStringLiteral("看电话");
    // Ghost has no field in the open dataset, which gives the "Ghost不存在!!" message.
    addSection(described, QStringLiteral("Ghost"), QStringLiteral("幽灵"));
    db.dm().FieldRights.Withheld = {QStringLiteral("看电话")};
    qj::db::DataSource source(&o.s);
    TXJDBGrid grid;
    grid.setDataSource(&source);
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    o.s.BuildGridColumns(grid, &described);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("Ghost不存在!!"));
    QStringList fields;
    for (int i = 0; i < grid.Columns().Count(); ++i)
        fields << grid.Columns()[i]->FieldName();
    EXPECT_EQ(fields, QStringList({"ItemIndex", "ItemCode", "ItemName", "Model", "Qty", "Price", "SCode",
                                   "SName", "Checked", "BillDate", "Remark"}));
    auto col = [&](const char *name) { return grid.Columns()[int(fields.indexOf(QLatin1String(name)))]; };
    EXPECT_EQ(col("ItemCode")->Title()->Caption(), QStringLiteral("编号"));
    // In the expected columns, an action lookup or a date gets the ellipsis button. The numbering
    // column ItemIndex is read-only, bold and centred.
    EXPECT_EQ(col("ItemCode")->Title()->FontColor(), QColor(0, 0, 128));
    EXPECT_EQ(col("ItemCode")->ButtonStyle(), TXJColumnButtonStyle::cbsEllipsis); // an action
    EXPECT_EQ(col("BillDate")->ButtonStyle(), TXJColumnButtonStyle::cbsEllipsis); // a date
    EXPECT_NE(col("Remark")->ButtonStyle(), TXJColumnButtonStyle::cbsEllipsis);
    EXPECT_TRUE(col("Model")->ReadOnly());
    EXPECT_TRUE(col("ItemName")->IMEControl());
    EXPECT_TRUE(col("ItemIndex")->ReadOnly());
    EXPECT_TRUE(col("ItemIndex")->Font().bold());
    EXPECT_EQ(col("ItemIndex")->Alignment(), Qt::AlignCenter);
}

// Saving a grid's layout writes its column order, widths and visibility back into the stored
// structure. Hiding a field first needs a Yes to the confirmation.
TEST(Structure, AGridsLayoutIsKeptInItsStructure)
{
    RecordsDatabase db;
    db.storeStructures();
    TXJRctStr s;
    ASSERT_TRUE(s.LoadStructure(QStringLiteral("BMaterial")));
    qj::db::MemTable rows({{QStringLiteral("ItemCode"), qj::db::FieldKind::Text, 20},
                           {QStringLiteral("ItemName"), qj::db::FieldKind::Text, 60},
                           {QStringLiteral("Model"), qj::db::FieldKind::Text, 30}});
    qj::db::DataSource source(&rows);
    TXJDBGrid grid;
    for (const char *name : {"ItemName", "ItemCode", "Model"})
        grid.Columns().Add()->SetFieldName(QLatin1String(name));
    grid.setDataSource(&source);
    grid.Columns()[0]->SetWidth(150);
    grid.Columns()[1]->SetWidth(80);
    grid.Columns()[2]->SetVisible(false);
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Yes);
    // The grid's order ItemName, ItemCode, Model becomes the section order, and each width becomes
    // the displaySize.
    SaveGridLayoutToRctStr(grid, s, QStringLiteral("BMaterial"), true);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("是否真的要屏蔽字段!Model"));
    TXJRctStr stored;
    ASSERT_TRUE(stored.LoadStructure(QStringLiteral("BMaterial")));
    QStringList order;
    for (int i = 0; i < 3; ++i)
        order << stored.MstSections[i]->FieldName;
    EXPECT_EQ(order, QStringList({"ItemName", "ItemCode", "Model"}));
    EXPECT_EQ(stored.MstSections[0]->displaySize, 150);
    EXPECT_EQ(stored.MstSections[1]->displaySize, 80);
    EXPECT_FALSE(stored.MstSections[2]->Visible);
    EXPECT_TRUE(stored.MstSections[1]->Visible);
    grid.setDataSource(nullptr);
}

// The vertical grid beside other controls, as an operator uses it: text typed into its editor is
// stored into its own record the moment the focus goes elsewhere, or dropped; a cancel drops it;
// it never turns up later in another record. The data grid's open editor follows what the
// vertical grid changes.
#include "HostWindow.h"
#include "RecordsFixture.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/records/uXJDBVGrid.h"
#include "lib/records/uXJNewMaterial.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace qj::records;

namespace {

// Keys as the operator types them: each to whatever has the focus then.
void type(const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(ch.toUpper().unicode()),
                            QString(ch), Qt::NoModifier);
}

// Chinese as an input method commits it.
void commit(const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &e);
}

void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }

void clickAt(TXJCustomGrid *grid, const QPoint &at)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The value cell of a vertical grid's row.
void clickRow(TXJDBVGrid *grid, const QString &field)
{
    const TVColumn *row = grid->FindColumnByFieldName(field);
    ASSERT_TRUE(row) << field.toStdString();
    clickAt(grid, grid->CellRect(1, row->Index() + 1).center());
}

// The data grid's cell of a line (1-based) and field.
QPoint cellOf(TXJDBGrid *grid, int line, const QString &field)
{
    const TXJColumn *c = grid->FindColumnByFieldName(field);
    return c ? grid->CellRect(grid->DataToRawColumn(c->Index()), grid->TitleOffset() + line - 1).center()
             : QPoint();
}

// "code/name" of each stored line of a bill, in order.
QString storedLines(qj::test::RecordsDatabase &db, const QString &billNo)
{
    qj::db::Query q(db.connection());
    q.open(QStringLiteral("select ItemCode, ItemName from tStock where BillNo=? order by ItemIndex"),
           {billNo});
    QStringList lines;
    for (q.first(); !q.eof(); q.next())
        lines << q.field(0).asString() + QLatin1Char('/') + q.field(1).asString();
    return lines.join(QLatin1Char(','));
}

// The stock document R001 (M001 螺丝, M002 螺母) with its line below it on its side, in front.
struct Document {
    qj::test::RecordsDatabase db;
    std::unique_ptr<qj::test::HostWindow> host;
    TXJDBVGrid *line = nullptr;

    Document()
    {
        db.storeStructures();
        host = std::make_unique<qj::test::HostWindow>(QStringLiteral("R001"));
        line = host->addLineView();
        host->resize(760, 640);
        host->show();
        QApplication::setActiveWindow(host.get());
    }
    QString field(const char *name) const
    {
        return host->Document.fieldByName(QLatin1String(name)).asString();
    }
    // An empty place of the data grid, below its lines.
    QPoint belowTheLines() const
    {
        return QPoint(host->Grid->viewport()->width() / 2, host->Grid->viewport()->height() - 10);
    }
};

} // namespace

TEST(TypedTextLeavingTheVerticalGrid, IsStoredIntoItsOwnLineAtOnceAndACancelDropsIt)
{
    Document d;
    clickRow(d.line, QStringLiteral("ItemCode")); // line 1, 编号
    type(QStringLiteral("M003"));
    ASSERT_TRUE(d.line->InplaceEditor() && d.line->InplaceEditor()->isVisible());
    clickAt(d.host->Grid, d.belowTheLines());
    // What both grids show now is the line as stored: the code typed, with its part.
    EXPECT_EQ(d.field("ItemCode"), QStringLiteral("M003"));
    EXPECT_EQ(d.field("ItemName"), QStringLiteral("垫圈"));
    key(Qt::Key_Escape); // the line's edit is cancelled, the typed code with it
    EXPECT_EQ(d.host->Document.state(), qj::db::Dataset::State::Browse);
    EXPECT_EQ(d.field("ItemCode"), QStringLiteral("M001"));
    key(Qt::Key_F5);
    EXPECT_EQ(storedLines(d.db, QStringLiteral("R001")), QStringLiteral("M001/螺丝,M002/螺母"));

    // A name typed later into the other line is that line's: nothing of the code comes back.
    clickAt(d.host->Grid, cellOf(d.host->Grid, 2, QStringLiteral("ItemName")));
    clickAt(d.host->Grid, cellOf(d.host->Grid, 2, QStringLiteral("ItemName")));
    type(QStringLiteral("X"));
    key(Qt::Key_Tab);
    key(Qt::Key_F5);
    EXPECT_EQ(storedLines(d.db, QStringLiteral("R001")), QStringLiteral("M001/螺丝,M002/X"));
}

TEST(TypedTextLeavingTheVerticalGrid, IsDroppedWhenItsRecordIsCancelledByAnotherControl)
{
    // The editor keeps the text while it has the focus; a cancel made meanwhile (here by the
    // data source's owner) leaves nothing to be written at the next save of another line.
    Document d;
    clickRow(d.line, QStringLiteral("ItemCode"));
    type(QStringLiteral("M003"));
    ASSERT_TRUE(d.line->InplaceEditor()->hasFocus());
    d.host->Document.cancel();
    EXPECT_EQ(d.line->InplaceEditor()->text(), QStringLiteral("M001"));
    d.host->Document.setRecNo(1);
    d.host->Document.edit();
    d.host->Document.fieldByName(QStringLiteral("Qty")).setValue(7);
    d.host->Document.post();
    EXPECT_EQ(d.host->Document.value(0, QStringLiteral("ItemCode")).toString(), QStringLiteral("M001"));
    EXPECT_EQ(d.field("ItemCode"), QStringLiteral("M002"));
    EXPECT_TRUE(d.host->Save());
    EXPECT_EQ(storedLines(d.db, QStringLiteral("R001")), QStringLiteral("M001/螺丝,M002/螺母"));
}

TEST(TypedTextLeavingTheVerticalGrid, TheNewPartDialogShowsAndStoresTheCodeTypedBeforeAnotherRow)
{
    qj::test::RecordsDatabase db;
    db.storeStructures();
    QPointer<TFrmNewMaterial> dialog = new TFrmNewMaterial(nullptr, QString(), QStringLiteral("扳手"));
    dialog->show();
    QApplication::setActiveWindow(dialog);
    clickRow(dialog->DBVBase, QStringLiteral("ItemCode"));
    type(QStringLiteral("nm-7"));
    clickRow(dialog->Base2, QStringLiteral("Unit"));
    EXPECT_EQ(dialog->TblMaterial->fieldByName(QStringLiteral("ItemCode")).asString(),
              QStringLiteral("nm-7"));
    commit(QStringLiteral("把"));
    key(Qt::Key_F5);
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    qj::db::Query q(db.connection());
    q.open(QStringLiteral("select ItemCode, ItemName, Unit from tMaterial where ItemName=?"),
           {QStringLiteral("扳手")});
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("NM-7"));
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("把"));
    delete dialog;
}

TEST(TypedTextLeavingTheVerticalGrid, ATextTheFieldRefusesKeepsTheFocusWhereItWasTyped)
{
    Document d;
    clickRow(d.line, QStringLiteral("Qty"));
    type(QStringLiteral("abc"));
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    clickAt(d.host->Grid, d.belowTheLines());
    EXPECT_EQ(prompt.requests().size(), 1u);
    ASSERT_TRUE(d.line->InplaceEditor()->isVisible());
    EXPECT_TRUE(d.line->InplaceEditor()->hasFocus());
    EXPECT_EQ(d.line->InplaceEditor()->text(), QStringLiteral("abc"));
    EXPECT_EQ(d.field("Qty"), QStringLiteral("100"));
}

TEST(DataGridBesideTheVerticalGrid, ItsOpenEditorShowsWhatALookUpThereFilledIn)
{
    Document d;
    clickAt(d.host->Grid, cellOf(d.host->Grid, 1, QStringLiteral("ItemCode")));
    clickAt(d.host->Grid, cellOf(d.host->Grid, 1, QStringLiteral("ItemCode")));
    ASSERT_TRUE(d.host->Grid->InplaceEditor() && d.host->Grid->InplaceEditor()->isVisible());
    clickRow(d.line, QStringLiteral("ItemCode"));
    type(QStringLiteral("M004"));
    key(Qt::Key_Return);
    EXPECT_EQ(d.field("ItemName"), QStringLiteral("轴承"));
    ASSERT_TRUE(d.host->Grid->InplaceEditor()->isVisible());
    EXPECT_EQ(d.host->Grid->InplaceEditor()->text(), QStringLiteral("M004"));
    // Back in the data grid, its editor goes on from there.
    clickAt(d.host->Grid, cellOf(d.host->Grid, 1, QStringLiteral("ItemCode")));
    EXPECT_EQ(d.host->Grid->InplaceEditor()->text(), QStringLiteral("M004"));
}

// The framework tried as an operator would in a stock document: a part typed by a name no
// material has is registered on the spot (from the data grid or the vertical grid), a known code
// brings its name and price, a line without its required code is not saved, and the saved
// document is what the database holds.
#include "HostWindow.h"
#include "RecordsFixture.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/records/uXJDBVGrid.h"
#include "lib/records/uXJNewMaterial.h"
#include "lib/records/uXJSelect.h"
#include "lib/records/uXJSelectItemName.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

using namespace qj::records;

namespace {

// Whether the screen shows the vertical grid's value cell of a field as the grid paints it now:
// the window's pixels (what was last painted there) against a fresh painting of the same cell.
// A cell the grid forgot to repaint still shows the value it had.
bool shownAsItIs(TXJDBVGrid &grid, const QString &field)
{
    QCoreApplication::processEvents(); // the repaints asked for reach the window
    const TVColumn *row = grid.FindColumnByFieldName(field);
    if (!row)
        return false;
    QWidget *viewport = grid.viewport();
    const QRect cell = grid.CellRect(1, row->Index() + 1); // under the titles and the state row
    const QImage fresh = viewport->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = viewport->mapTo(viewport->window(), cell.topLeft());
    const QImage onScreen =
        viewport->screen()
            ->grabWindow(viewport->window()->winId(), at.x(), at.y(), cell.width(), cell.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    return !fresh.isNull() && fresh == onScreen;
}

/// Answers 新件, the dialog that registers a part typed in unknown: seen gets the dialog on
/// show, then the code goes into its first row, Enter (one row on, to 零件号) and F5.
qj::ui::PromptAnswer registerNewPart(const qj::ui::PromptRequest &r, const QString &code,
                                     const std::function<void(TFrmNewMaterial &)> &seen = {})
{
    auto *d = qobject_cast<TFrmNewMaterial *>(r.dialog);
    EXPECT_TRUE(d);
    if (!d)
        return qj::ui::PromptAnswer{};
    d->show();
    QApplication::setActiveWindow(d);
    if (seen)
        seen(*d);
    d->DBVBase->setFocus();
    d->DBVBase->setSelectedIndex(0);
    QTest::keyClicks(d->DBVBase, code);
    QTest::keyClick(d->DBVBase->InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(d->DBVBase->SelectedIndex(), 1);
    QTest::keyClick(d, Qt::Key_F5);
    return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
}

} // namespace

TEST(HostTrial, ANewPartIsRegisteredFromTheDocumentAndTheSavedDocumentAgrees)
{
    qj::test::RecordsDatabase db;
    db.storeStructures();
    qj::test::ScriptedPrompt prompt;
    {
        qj::test::HostWindow host(QStringLiteral("R009"));
        host.show();
        TXJRctStr &doc = host.Document;
        ASSERT_EQ(doc.recordCount(), 0);
        prompt.handle([](const qj::ui::PromptRequest &r) {
            auto *d = qobject_cast<TFrmNewMaterial *>(r.dialog);
            EXPECT_TRUE(d);
            if (!d)
                return qj::ui::PromptAnswer{};
            d->show();
            // The parts code typed into the first grid's second row, then F5.
            d->DBVBase->setFocus();
            d->DBVBase->setSelectedIndex(1);
            QTest::keyClicks(d->DBVBase, QStringLiteral("on-1"));
            QTest::keyClick(d->DBVBase->InplaceEditor(), Qt::Key_Return);
            QTest::keyClick(d, Qt::Key_F5);
            return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
        });
        doc.append();
        doc.setText(doc.fieldByName(QStringLiteral("ItemCode")), QStringLiteral("O'Neil 螺丝"));
        EXPECT_EQ(doc.fieldByName(QStringLiteral("ItemCode")).asString(), QStringLiteral("ON-1"));
        EXPECT_EQ(doc.fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("O'Neil 螺丝"));
        doc.fieldByName(QStringLiteral("Qty")).setValue(5);
        doc.post();
        doc.append();
        doc.setText(doc.fieldByName(QStringLiteral("ItemCode")), QStringLiteral("M004"));
        EXPECT_EQ(doc.fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("轴承"));
        EXPECT_EQ(doc.fieldByName(QStringLiteral("Price")).asString(), QStringLiteral("12.8"));
        doc.post();
        EXPECT_TRUE(host.Save());
    }
    qj::db::Query q(db.connection());
    q.open(QStringLiteral(
               "select ItemIndex, ItemCode, ItemName, Qty from tStock where BillNo=? order by ItemIndex"),
           {QStringLiteral("R009")});
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ItemIndex")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ItemCode")).asString(), QStringLiteral("ON-1"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Qty")).asInteger(), 5);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("轴承"));
    EXPECT_EQ(db.connection()
                  .scalar(QStringLiteral("select ItemName from tMaterial where ItemCode=?"),
                          {QStringLiteral("ON-1")})
                  .toString(),
              QStringLiteral("O'Neil 螺丝"));
    EXPECT_EQ(db.connection()
                  .scalar(QStringLiteral("select count(*) from tMaterialName where ItemName=?"),
                          {QStringLiteral("O'Neil 螺丝")})
                  .toInt(),
              1);
}

TEST(HostTrial, ALineWhoseRequiredCodeIsClearedIsNotSaved)
{
    qj::test::RecordsDatabase db;
    db.storeStructures();
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    qj::test::HostWindow host(QStringLiteral("R001"));
    host.show();
    QApplication::setActiveWindow(&host);
    host.Document.setRecNo(1);
    host.Grid->setFocus();
    host.Grid->setSelectedIndex(1); // 编号, its title navy
    ASSERT_EQ(host.Grid->SelectedField()->name(), QStringLiteral("ItemCode"));
    host.Grid->ShowEditor();
    host.Grid->InplaceEditor()->selectAll();
    QTest::keyClick(host.Grid->InplaceEditor(), Qt::Key_Delete);
    QTest::keyClick(host.Grid->InplaceEditor(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("字段'编号'值不能为空")))
        << prompt.lastMessage().toStdString();
    EXPECT_EQ(
        qj::test::columnText(db.connection(),
                             QStringLiteral("select ItemCode from tStock where BillNo=? order by ItemIndex"),
                             {QStringLiteral("R001")}),
        QStringLiteral("M001,M002"));
}

TEST(HostTrial, ANewPartTypedIntoTheVerticalGridKeepsItsName)
{
    qj::test::RecordsDatabase db;
    db.storeStructures();
    qj::test::ScriptedPrompt prompt;
    qj::test::HostWindow host(QStringLiteral("R009"));
    qj::db::DataSource source(&host.Document);
    TXJDBVGrid vgrid;
    qj::test::showOnItemCode(vgrid, source);
    ASSERT_EQ(vgrid.SelectedField()->name(), QStringLiteral("ItemCode"));
    QString shownName;
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        return registerNewPart(r, QStringLiteral("z-1"), [&](TFrmNewMaterial &d) {
            shownName = d.TblMaterial->fieldByName(QStringLiteral("ItemName")).asString();
        });
    });
    QTest::keyClicks(&vgrid, QStringLiteral("ZZZ"));
    QTest::keyClick(vgrid.InplaceEditor(), Qt::Key_Tab);
    EXPECT_EQ(shownName, QStringLiteral("ZZZ"));
    qj::db::Dataset &line = host.Document;
    EXPECT_EQ(line.fieldByName(QStringLiteral("ItemCode")).asString(), QStringLiteral("Z-1"));
    EXPECT_EQ(line.fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("ZZZ"));
    EXPECT_EQ(db.connection()
                  .scalar(QStringLiteral("select count(*) from tMaterialName where ItemName=?"),
                          {QStringLiteral("ZZZ")})
                  .toInt(),
              1);
    vgrid.setDataSource(nullptr);
}

TEST(HostTrial, TheVerticalGridShowsWhatALookUpFromItsOwnEditorFilledIn)
{
    const struct {
        const char *name;
        const char *typed;
        const char *model, *price; // the line as the look-up leaves it
    } cases[] = {
        {"a known code", "M004", "6204", "12.8"},
        {"a new part registered on the spot", "QQ9", "", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        qj::test::RecordsDatabase db;
        db.storeStructures();
        qj::test::ScriptedPrompt prompt;
        qj::test::HostWindow host(QStringLiteral("R001"));
        qj::db::DataSource source(&host.Document);
        TXJDBVGrid vgrid;
        vgrid.resize(300, 360);
        qj::test::showOnItemCode(vgrid, source); // line 1: M001 螺丝 M6x20 0.50
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vgrid));
        ASSERT_TRUE(shownAsItIs(vgrid, QStringLiteral("Model")));
        if (QLatin1String(k.typed) == QLatin1String("QQ9")) // no such part: 新件 opens for it
            prompt.handle(
                [](const qj::ui::PromptRequest &r) { return registerNewPart(r, QStringLiteral("qq-9")); });
        QTest::keyClicks(&vgrid, QString::fromLatin1(k.typed));
        ASSERT_TRUE(shownAsItIs(vgrid, QStringLiteral("Model"))); // the typing is on the screen
        QTest::keyClick(vgrid.InplaceEditor(), Qt::Key_Return);
        const qj::db::Dataset &line = host.Document;
        EXPECT_EQ(line.fieldByName(QStringLiteral("Model")).asString(), QString::fromLatin1(k.model));
        EXPECT_EQ(line.fieldByName(QStringLiteral("Price")).asString(), QString::fromLatin1(k.price));
        for (const char *field : {"ItemCode", "Model", "Price"})
            EXPECT_TRUE(shownAsItIs(vgrid, QLatin1String(field))) << field;
        vgrid.setDataSource(nullptr);
    }
}

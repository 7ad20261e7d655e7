// A look at the framework's windows as the operator sees them: the new-material dialog with its
// price list open, a vertical grid with its indicator, check box and read-only rows, and the
// quantity dialog over the stock document. Written only when KELPO_SCREENS names a folder.
#include "lib/grid/uXJDBGrid.h"
#include "lib/records/uXJAddItemRct.h"
#include "lib/records/uXJDBVGrid.h"
#include "lib/records/uXJNewMaterial.h"
#include "tests/records/HostWindow.h"
#include "tests/records/RecordsFixture.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace qj::records;

namespace {

// The window with its open pop-up drawn where the operator sees it.
QPixmap withPopup(QWidget *window, QWidget *popup)
{
    QPixmap shot = window->grab();
    if (popup && popup->isVisible()) {
        const QPoint at = window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
        QPixmap tall(shot.width(), qMax(shot.height(), at.y() + popup->height()));
        tall.fill(Qt::white);
        QPainter p(&tall);
        p.drawPixmap(0, 0, shot);
        p.drawPixmap(at, popup->grab());
        return tall;
    }
    return shot;
}

} // namespace

TEST(RecordScreens, zzScreens)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QString out = qEnvironmentVariable("KELPO_SCREENS");
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    qj::test::RecordsDatabase db;
    db.storeStructures();

    { // the new material, the price list open
        auto *d = new TFrmNewMaterial(nullptr, QStringLiteral("M004"), QString());
        d->show();
        d->dbvPlus->setFocus();
        d->dbvPlus->setSelectedIndex(0);
        d->dbvPlus->ShowEditor();
        auto *editor = qobject_cast<TDBVGridInplaceEdit *>(d->dbvPlus->InplaceEditor());
        ASSERT_TRUE(editor);
        editor->DropDown();
        QTest::qWait(50);
        withPopup(d, editor->PickList()).save(out + QStringLiteral("/newmaterial.png"));
        d->close();
    }
    { // one stock line on its side
        TXJRctStr s;
        s.OpenStructure(QStringLiteral("BStock"), true);
        s.OpenWithCondition({QStringLiteral("BillNo=?"), {QStringLiteral("R001")}}, db.dm().RecordQuery);
        s.copyFrom(db.dm().RecordQuery);
        qj::db::DataSource source(&s);
        TXJDBVGrid grid;
        grid.setDataSource(&source);
        for (int i = 0; i < s.MstSections.Count(); ++i)
            if (s.MstSections[i]->Visible) {
                TVColumn *c = grid.Columns().Add();
                c->SetFieldName(s.MstSections[i]->FieldName);
                c->Title()->SetCaption(s.MstSections[i]->CFieldName);
                c->SetReadOnly(s.MstSections[i]->IsReadOnly);
                if (!s.MstSections[i]->ActionType.isEmpty())
                    c->SetButtonStyle(cbsEllipsis);
            }
        grid.resize(260, 300);
        grid.show();
        grid.setFocus();
        grid.setSelectedIndex(1);
        s.edit();
        grid.ShowEditor();
        QTest::qWait(50);
        grid.grab().save(out + QStringLiteral("/vgrid.png"));
        s.cancel();
        grid.setDataSource(nullptr);
    }
    { // a line added to the document, its quantity asked
        qj::test::HostWindow host(QStringLiteral("R001"));
        host.show();
        host.Document.append();
        host.Document.fieldByName(QStringLiteral("ItemCode")).setValue(QStringLiteral("M004"));
        host.Grid->setSelectedIndex(1);
        auto *d = new TFrmAddItemRct(host.Grid);
        d->show();
        QTest::qWait(50);
        host.grab().save(out + QStringLiteral("/host.png"));
        d->grab().save(out + QStringLiteral("/quantity.png"));
        d->close();
    }
}

// Text typed into a structure's field reaches its set-text handler from every editor the
// library has: the data grid, the vertical grid, the data-aware edit and the combo box. So a
// code typed anywhere brings its part's name, model and price.
#include "HostWindow.h"
#include "RecordsFixture.h"

#include "lib/controls/uXJDBComboBoxs.h"
#include "lib/controls/uXJDBCtrls.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/records/uXJDBVGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qj::records;

namespace {

// One value for each editor the test drives.
enum class Editor { DataGrid, VerticalGrid, DataEdit, DataCombo };

void typeInto(QWidget *w, const QString &text)
{
    // Each character is sent as a key click, with its upper-case key code and the character itself
    // as text, so the editor gets real key events.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
}

} // namespace

TEST(TypedText, ACodeTypedIntoAnyEditorBringsItsPart)
{
    const struct {
        const char *name;
        Editor editor;
    } cases[] = {
        {"the data grid's cell", Editor::DataGrid},
        {"the vertical grid's row", Editor::VerticalGrid},
        {"a data-aware edit", Editor::DataEdit},
        {"a data-aware combo box", Editor::DataCombo},
    };
    qj::test::RecordsDatabase db;
    // The structures are stored once before the loop and serve every case.
    db.storeStructures();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a new host on document R001, so no edit from one case carries into the
        // next.
        qj::test::HostWindow host(QStringLiteral("R001"));
        qj::db::DataSource source(&host.Document);
        TXJDBVGrid vgrid;
        auto *edit = new qj::controls::TXJDBEDIT(&host);
        auto *combo = new qj::controls::TXJDBComboBox(&host);
        // This edit only receives focus: moving focus to it ends editing in the data-aware edit
        // and the combo box.
        auto *after = new QLineEdit(&host);
        host.layout()->addWidget(edit);
        host.layout()->addWidget(combo);
        host.layout()->addWidget(after);
        host.show();
        // The host is made active so the focus calls and key events reach its widgets.
        QApplication::setActiveWindow(&host);
        host.Document.setRecNo(1); // line 2, M002 螺母
        switch (c.editor) {
        case Editor::DataGrid:
            host.Grid->setFocus();
            host.Grid->setSelectedIndex(1); // 编号, after 序
            ASSERT_EQ(host.Grid->SelectedField()->name(), QStringLiteral("ItemCode"));
            typeInto(host.Grid, QStringLiteral("M004"));
            // Tab leaves the in-place editor, which posts the typed text to the field.
            QTest::keyClick(host.Grid->InplaceEditor(), Qt::Key_Tab);
            break;
        case Editor::VerticalGrid:
            qj::test::showOnItemCode(vgrid, source);
            ASSERT_EQ(vgrid.SelectedField()->name(), QStringLiteral("ItemCode"));
            typeInto(&vgrid, QStringLiteral("M004"));
            QTest::keyClick(vgrid.InplaceEditor(), Qt::Key_Tab);
            break;
        case Editor::DataEdit:
            edit->SetDataSource(&source);
            edit->SetDataField(QStringLiteral("ItemCode"));
            edit->setFocus();
            edit->selectAll();
            typeInto(edit, QStringLiteral("M004"));
            // Moving focus away makes the data-aware edit post its text.
            after->setFocus();
            break;
        case Editor::DataCombo:
            combo->SetDataSource(&source);
            combo->SetDataField(QStringLiteral("ItemCode"));
            combo->setFocus();
            combo->lineEdit()->selectAll();
            typeInto(combo, QStringLiteral("M004"));
            after->setFocus();
            break;
        }
        qj::db::Dataset &d = host.Document;
        // Every editor must give the same result: the code set, and the part's name, model and
        // price filled in by the set-text handler.
        EXPECT_EQ(d.fieldByName(QStringLiteral("ItemCode")).asString(), QStringLiteral("M004"));
        EXPECT_EQ(d.fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("轴承"));
        EXPECT_EQ(d.fieldByName(QStringLiteral("Model")).asString(), QStringLiteral("6204"));
        EXPECT_EQ(d.fieldByName(QStringLiteral("Price")).asString(), QStringLiteral("12.8"));
        // The three editors are detached from source before it goes out of scope at the end of the
        // case.
        vgrid.setDataSource(nullptr);
        edit->SetDataSource(nullptr);
        combo->SetDataSource(nullptr);
    }
}

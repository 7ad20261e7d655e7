/*
 * Builds a test window around a stock document. The constructor installs the record dialogs, opens
 * the "BStock" structure, copies the rows stored under one bill number into the document and shows
 * them in a grid with lookups. addLineView adds a second, vertical view of the same document
 * through its own data source. Save stamps every row with the bill number and writes the rows
 * back, and F5 runs Save through qj::guarded. The destructor detaches both views from their
 * sources and clears five framework hooks.
 */
#include "HostWindow.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/records/uDMDataBase.h"
#include "lib/records/uXJDBVGrid.h"
#include "lib/records/uXJFieldLookup.h"
#include "lib/records/uXJNewMaterial.h"
#include "lib/records/uXJSelect.h"
#include "lib/records/uXJSelectItemName.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace qj::test {

HostWindow::HostWindow(const QString &billNo)
    : m_billNo(billNo)
{
    setObjectName(QStringLiteral("FrmStock"));
    setWindowTitle(QStringLiteral("入库单 ") + billNo);
    resize(760, 300);
    qj::records::InstallSelectDialog();
    qj::records::InstallSelectItemName();
    qj::records::InstallMaterialDialogs();
    // Text set through OnXJSetText is passed on to the document's own SetFieldText.
    Document.OnXJSetText = [this](qj::db::Field &f, const QString &text) { Document.SetFieldText(f, text); };
    Document.OpenStructure(QStringLiteral("BStock"), true);
    // The condition runs on the shared RecordQuery, and its rows are then copied one at a time
    // into the document, bracketed by disableControls and enableControls.
    Document.OpenWithCondition({QStringLiteral("BillNo=?"), {billNo}}, qj::records::dmDatabase->RecordQuery);
    qj::db::Query &stored = qj::records::dmDatabase->RecordQuery;
    Document.disableControls();
    for (stored.first(); !stored.eof(); stored.next()) {
        QVariantList values;
        for (int i = 0; i < Document.fieldCount(); ++i)
            values << stored.fieldByName(Document.field(i).name()).value();
        Document.appendRecord(values);
    }
    // Leaves the document on its first row before any grid is attached.
    Document.first();
    Document.enableControls();
    // The source is owned by this window. Its grids are child widgets and outlive the members,
    // which is why the destructor detaches them first.
    m_source = std::make_unique<qj::db::DataSource>(&Document);
    Grid = new TXJDBGrid(this);
    Grid->setObjectName(QStringLiteral("dbgStock"));
    Grid->setDataSource(m_source.get());
    Document.BuildGridColumns(*Grid);
    qj::records::InstallRecordLookups(*Grid);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
}

HostWindow::~HostWindow()
{
    // Without this the grids, deleted later by QWidget, would still point at m_source and
    // m_lineSource after those are destroyed.
    Grid->setDataSource(nullptr);
    if (m_lineView)
        m_lineView->setDataSource(nullptr);
    qj::records::ShowSelectForFieldHook() = {};
    qj::records::SelectItemNameHook() = {};
    qj::records::AddItemRctHook() = {};
    qj::records::NewMaterialHook() = {};
    qj::records::ShowNewMaterialHook() = {};
}

qj::records::TXJDBVGrid *HostWindow::addLineView()
{
    // A second source on the same document, so the vertical view follows the same current record
    // as the grid.
    m_lineSource = std::make_unique<qj::db::DataSource>(&Document);
    m_lineView = new qj::records::TXJDBVGrid(this);
    m_lineView->setObjectName(QStringLiteral("dbvStock"));
    m_lineView->setDataSource(m_lineSource.get());
    for (int i = 0; i < Document.MstSections.Count(); ++i) {
        const qj::records::TMstSection *s = Document.MstSections[i];
        // Hidden sections, such as BillNo in the stock structure, get no row.
        if (!s->Visible)
            continue;
        qj::records::TVColumn *c = m_lineView->Columns().Add();
        c->SetFieldName(s->FieldName);
        c->Title()->SetCaption(s->CFieldName);
        // Only sections with an ActionType get the ellipsis button. In "BStock" these are ItemCode
        // and SCode.
        if (!s->ActionType.isEmpty())
            c->SetButtonStyle(cbsEllipsis);
    }
    // This is the QVBoxLayout from the constructor, so the view goes below the grid.
    layout()->addWidget(m_lineView);
    return m_lineView;
}

bool HostWindow::Save()
{
    // A pending insert or edit is posted first, so the loop starts in browse state.
    if (Document.state() != qj::db::Dataset::State::Browse)
        Document.post();
    for (int row = 0; row < Document.recordCount(); ++row) {
        Document.setRecNo(row);
        Document.edit();
        // Rows added in the grid without a bill number are stamped with this window's number
        // before saving.
        Document.fieldByName(QStringLiteral("BillNo")).setValue(m_billNo);
        Document.post();
    }
    return Document.SaveRecords({QStringLiteral("BillNo=?"), {m_billNo}}, false);
}

void HostWindow::keyPressEvent(QKeyEvent *event)
{
    // Every key except F5 gets QWidget's default handling.
    if (event->key() != Qt::Key_F5) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Save's result is not used here. qj::guarded runs it with this window as the parent.
    qj::guarded([this] { Save(); }, this);
}

void showOnItemCode(qj::records::TXJDBVGrid &grid, qj::db::DataSource &source)
{
    grid.setDataSource(&source);
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    grid.setSelectedIndex(2); // 编号, after 单号 and 序
}

} // namespace qj::test

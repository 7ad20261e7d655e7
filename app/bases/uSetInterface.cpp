/*
 * Shows a dialog for editing the TableStructure rows of one layout code: each column's title,
 * visibility, width and order. InitForm calls openRows, which loads the rows into a four-column
 * item model. Edits are only recorded as dirty row indexes at first. A dirty row is written back
 * when the operator moves to another row, and the remaining dirty rows are written when "确定" is
 * pressed. The layout code comes in, and the result goes out, through two file-scope variables
 * that EditTableColumns sets and reads around a modal run.
 */
#include "uSetInterface.h"

#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Read by openRows, so EditTableColumns sets it before the dialog is built.
QString g_tableCode;       // the layout code being edited
bool g_lastResult = false; // the answer of the last use
} // namespace

TFrmSetInterface::TFrmSetInterface(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmSetInterface"));
    setWindowTitle(QStringLiteral("界面设置"));
    resize(440, 420);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Adoqueryset = new QStandardItemModel(0, 4, this);
    Adoqueryset->setObjectName(QStringLiteral("Adoqueryset"));
    Adoqueryset->setHorizontalHeaderLabels(
        {QStringLiteral("列名"), QStringLiteral("显示否"), QStringLiteral("列宽"), QStringLiteral("列序")});
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(Adoqueryset);
    DBGridEh1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    DBGridEh1->setColumnWidth(ColName, 150);
    DBGridEh1->setColumnWidth(ColVisible, 70);
    DBGridEh1->setColumnWidth(ColLength, 80);
    bindKeyDown(DBGridEh1);

    auto *note = new QLabel(QStringLiteral("注意:以上各列允许修改!"), Panel1);
    note->setObjectName(QStringLiteral("Label1"));
    BitBtn1 = new QPushButton(QStringLiteral("确定"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto *bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(10, 8, 10, 8);
    bottom->addWidget(note);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DBGridEh1);
    layout->addWidget(Panel1);

    // Any change to a cell, including ticking the visibility box, marks its row for writing. Rows
    // changed while loading are not marked.
    connect(Adoqueryset, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (!m_loading)
            m_dirty.insert(item->row());
    });
    // Only the row just left is written, and only if it is dirty. For example, if the width in row
    // 2 is edited and the cursor then moves to row 3, postRow(2) runs here.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) {
                if (previous.isValid() && m_dirty.contains(previous.row()))
                    qj::guarded([&] { postRow(previous.row()); }, this);
            });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { qj::guarded([this] { BitBtn1Click(); }, this); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TFrmSetInterface::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
    setBackground(Panel1, dialogColor());
    DBGridEh1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(157,231,255); "
                       "border: 1px solid #8fb8c8; padding: 2px; }"));
    setWindowTitle(QStringLiteral("界面设置"));
    openRows();
}

void TFrmSetInterface::openRows()
{
    // Filling the grid is not an edit (the model's signals must still reach the view).
    m_loading = true;
    // The guard resets the flag even when the query throws, so later edits are still tracked.
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    // Old row indexes no longer mean anything after the rows are removed, so the dirty set is
    // cleared along with them.
    Adoqueryset->removeRows(0, Adoqueryset->rowCount());
    m_dirty.clear();
    qj::db::Query q(m_connection);
    q.open(QStringLiteral("select * from TableStructure where TableCode=? order by TableOrder"),
           {g_tableCode});
    for (q.first(); !q.eof(); q.next()) {
        auto *name = new QStandardItem(q.fieldByName(QStringLiteral("ColumnsName")).asString());
        // The record's Id rides on the name cell and becomes the where key in postRow. Because of
        // this, renaming the column never loses the row's identity.
        name->setData(q.fieldByName(QStringLiteral("Id")).value(), Qt::UserRole);
        name->setToolTip(q.fieldByName(QStringLiteral("ColumnsCode")).asString());
        auto *visible = new QStandardItem;
        visible->setCheckable(true);
        // Not editable as text: the value changes only through the check box, and that change
        // still reaches itemChanged.
        visible->setEditable(false);
        visible->setCheckState(q.fieldByName(QStringLiteral("IsVisible")).asBoolean() ? Qt::Checked
                                                                                      : Qt::Unchecked);
        auto *length = new QStandardItem;
        length->setData(q.fieldByName(QStringLiteral("ColumnsLength")).asInteger(), Qt::EditRole);
        auto *order = new QStandardItem;
        order->setData(q.fieldByName(QStringLiteral("TableOrder")).asInteger(), Qt::EditRole);
        for (QStandardItem *item : {visible, length, order})
            item->setTextAlignment(Qt::AlignCenter);
        Adoqueryset->appendRow({name, visible, length, order});
    }
    // The first row becomes current, so leaving it later reports a valid previous row.
    if (Adoqueryset->rowCount() > 0)
        DBGridEh1->setCurrentIndex(Adoqueryset->index(0, ColName));
}

void TFrmSetInterface::postRow(int row)
{
    qj::db::Query q(m_connection);
    try {
        // All four values are taken from the model as they are now, so the stored row matches what
        // the grid shows.
        q.exec(QStringLiteral("update TableStructure set ColumnsName=?, IsVisible=?, "
                              "ColumnsLength=?, TableOrder=? where Id=?"),
               {Adoqueryset->item(row, ColName)->text(),
                Adoqueryset->item(row, ColVisible)->checkState() == Qt::Checked,
                Adoqueryset->item(row, ColLength)->data(Qt::EditRole).toInt(),
                Adoqueryset->item(row, ColOrder)->data(Qt::EditRole).toInt(),
                Adoqueryset->item(row, ColName)->data(Qt::UserRole)});
    } catch (const qj::db::DbError &e) {
        // The error is shown before abortSilently is called.
        qj::ui::showDbError(e, this);
        qj::abortSilently();
    }
    // This line is reached only when the update did not throw a DbError.
    m_dirty.remove(row);
}

void TFrmSetInterface::postAll()
{
    // The set is copied first, because postRow removes entries from m_dirty while the loop is
    // still running.
    const QList<int> rows(m_dirty.begin(), m_dirty.end());
    for (int row : rows)
        postRow(row);
}

void TFrmSetInterface::BitBtn1Click()
{
    // This writes rows still dirty because the cursor never left them, for example an edit to the
    // last row followed straight away by "确定".
    postAll();
    // The result is set, and the dialog accepted, only after postAll returns.
    g_lastResult = true;
    accept();
}

void TFrmSetInterface::BitBtn2Click()
{
    g_lastResult = false;
    reject();
}

void TFrmSetInterface::FormKeyDown(QKeyEvent *event)
{
    // Esc goes through the same path as "取消", so it sets the answer to false. Every other key
    // reaches the base form.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        BitBtn2Click();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

bool EditTableColumns(qj::db::Connection &connection, const QString &tableCode)
{
    g_tableCode = tableCode;
    TFrmSetInterface dialog(connection);
    qj::ui::execDialog(dialog);
    return g_lastResult;
}

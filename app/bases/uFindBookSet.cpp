/*
 * Builds the chooser of catalogue records for an ISBN: a read-only grid over the dialog's own
 * query. The caller opens that query through AdoqOther1 before showing the dialog and reads its
 * current row once Confirmed is true. Enter, a double-click or 确定(&C) confirm and accept; Esc or
 * 取消(&E) clear Confirmed and reject.
 */
#include "uFindBookSet.h"

#include "lib/grid/uXJDBGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Keys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmFindBookSet::TFrmFindBookSet(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseCond(connection, parent)
{
    setObjectName(QStringLiteral("FrmFindBookSet"));
    setWindowTitle(QStringLiteral("图书套录"));
    resize(820, 380);
    Label1->setVisible(false);
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));

    m_query = std::make_unique<qj::db::Query>(connection);
    // The dialog owns the query and its data source; AdoqOther1 only points at m_query, so the
    // caller can use it exactly as long as the dialog lives.
    AdoqOther1 = m_query.get();
    m_source = std::make_unique<qj::db::DataSource>(AdoqOther1);

    DBGrid1 = new TXJDBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid1->Options() & ~TXJDBGridOptions(dgEditing | dgConfirmDelete));
    DBGrid1->setDefaultRowHeight(20);
    // Each row gives the field name, the title, and the width in pixels as text, read by toInt.
    const char *columns[][3] = {
        {"BookIsbn", "ISBN", "110"},    {"Name", "中文名称", "160"},   {"YName", "原文名称", "120"},
        {"Publisher", "出版社", "120"}, {"Writer", "作者", "80"},      {"Sortcode", "分类号", "70"},
        {"PubDate", "出版时间", "70"},  {"RegDate", "登记时间", "80"}, {"Language", "语言", "50"},
        {"BookPage", "页码", "50"},     {"Size", "尺寸", "50"}};
    DBGrid1->Columns().BeginUpdate();
    for (const auto &c : columns) {
        TXJColumn *column = DBGrid1->Columns().Add();
        column->SetFieldName(QString::fromLatin1(c[0]));
        column->Title()->SetCaption(QString::fromUtf8(c[1]));
        column->Title()->SetAlignment(Qt::AlignCenter);
        column->SetWidth(QByteArray(c[2]).toInt());
    }
    DBGrid1->Columns().EndUpdate();
    DBGrid1->setDataSource(m_source.get());
    panelLayout()->addWidget(DBGrid1, 0, 0);
    panelLayout()->setContentsMargins(0, 0, 0, 0);
    // Lets eventFilter take Enter and Esc before the grid does.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &TXJCustomGrid::doubleClicked, this, [this] { BtConfirm->click(); });
}

// m_source and m_query are destroyed right after this body. The grid, a child widget, lives on
// until the base destructor deletes it, so it must stop pointing at the source first.
TFrmFindBookSet::~TFrmFindBookSet() { DBGrid1->setDataSource(nullptr); }

void TFrmFindBookSet::InitForm()
{
    TFrmBaseCond::InitForm();
    DBGrid1->setFixedColor(queryToolbarColor());
    DBGrid1->setFocus();
}

void TFrmFindBookSet::BtConfirmClick()
{
    // Set before accept, so the value is in place when the dialog's exec returns to the caller.
    Confirmed = true;
    accept();
}

void TFrmFindBookSet::BtCancelClick()
{
    Confirmed = false;
    reject();
}

bool TFrmFindBookSet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter chooses the row here; in other data grids it moves to the next cell.
        if (qj::ui::isEnterKey(key)) {
            BtConfirm->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            BtCancel->click();
            return true;
        }
    }
    return TFrmBaseCond::eventFilter(watched, event);
}

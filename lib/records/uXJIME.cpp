/*
 * Runs a type-ahead lookup dialog. ShowImeLookup checks the input code against a fixed table of
 * queries, reuses a dialog that is still visible or creates one, sets its code, target and initial
 * text, clears ImeLookupResult and runs the dialog modally. When the dialog shows, DoAfterShow
 * builds the list once; each later edit of the box reruns the query for that code with the typed
 * text bound as a prefix, listing at most 20 rows. Choose copies the first column of the current
 * row into the shared ImeLookupResult and closes, so the caller reads the result after the modal
 * call returns.
 */
#include "uXJIME.h"

#include "ImeMode.h"
#include "uDMDataBase.h"

#include "lib/controls/uXJEdits.h"
#include "lib/controls/uXJPanel.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/SqlCondition.h"
#include "platform/office/uXJADODB.h"
#include "platform/ui/Prompt.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace qj::records {

// Shared by every dialog. It is cleared before each dialog runs and set only by Choose, so Escape
// or closing the window leaves it empty.
QString ImeLookupResult;

namespace {

// One row of the query table: the code matched against the input code, the select list, the table,
// the order, and which of the two connections it runs on.
struct ImeQuery {
    const char *code;
    const char *columns; // what is listed; the first is the value chosen
    const char *table;
    const char *order;
    bool alt; // on the second connection
};

// One statement per input code; the text typed is a bound prefix.
const ImeQuery kQueries[] = {
    {"IItemName", "ItemName as 零件名称", "tMaterialName", "OrderID,ItemName", true},
    {"ICName", "CName 名称", "tClient", "CName", false},
    {"ICCode", "CCode 编号,CName 名称", "tClient", "CName", false},
    {"ISName", "SName 名称", "tSupplier", "SName", false},
    {"ISCode", "SCode 编号,SName 名称", "tSupplier", "SName", false},
    {"ISJName", "SJName 名称", "tSupplier", "SJName", false},
    {"ICJName", "CJName 名称", "tClient", "CJName", false},
    {"ISItemName", "SItemName 名称", "tServiceItem", "SItemName", false},
    {"ISItemCode", "SItemCode 编号,SItemName 名称", "tServiceItem", "SItemName", false},
};

// Linear, case-insensitive search of kQueries, so "icname" finds "ICName". An unlisted code gives
// nullptr, which isImeInputCode and EdtIMEChange both treat as no lookup.
const ImeQuery *queryOf(const QString &code)
{
    for (const ImeQuery &q : kQueries)
        if (code.compare(QLatin1String(q.code), Qt::CaseInsensitive) == 0)
            return &q;
    return nullptr;
}

// Guarded pointer to the last dialog opened. It turns null once that dialog is deleted on close,
// so ShowImeLookup cannot reuse a destroyed dialog.
QPointer<TFrmIME> g_lastIme;

} // namespace

bool isImeInputCode(const QString &inputCode) { return queryOf(inputCode) != nullptr; }

TFrmIME::TFrmIME(QWidget *parent)
    : TFrmDlgBase(parent)
{
    setObjectName(QStringLiteral("FrmIME"));
    setWindowTitle(QStringLiteral("拼音五笔输入"));
    resize(344, 349);
    BtnClose->hide();
    PnlLeft->hide();
    PnlRight->hide();
    EdtIME = new qj::controls::TXJEdit(Pnlcenter);
    EdtIME->setObjectName(QStringLiteral("EdtIME"));
    auto *top = new QHBoxLayout(Pnlcenter);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(EdtIME);

    // The data source has no parent and belongs to the dialog; the destructor frees it.
    dsIME = new qj::db::DataSource;
    dbgrid = new TXJDBGrid(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setFrameShape(QFrame::NoFrame);
    dbgrid->setOptions(dbgrid->Options() | dgRowSelect);
    dbgrid->setReadOnly(true);
    dbgrid->setDefaultRowHeight(20);
    dbgrid->setDataSource(dsIME);
    FormLayout()->addWidget(dbgrid, 1);

    XJPanel1 = new qj::controls::TXJPanel(this);
    XJPanel1->setObjectName(QStringLiteral("XJPanel1"));
    XJPanel1->SetCaption(QStringLiteral("[F10]输入[F6]切换拼音五笔[ENTER]确定[ESC]取消"));
    XJPanel1->setFixedHeight(24);
    FormLayout()->addWidget(XJPanel1);

    // Every keystroke in the box requeries the list.
    connect(EdtIME, &QLineEdit::textChanged, this, [this] { EdtIMEChange(); });
    connect(dbgrid, &TXJCustomGrid::doubleClicked, this, [this] { Choose(); });
}

TFrmIME::~TFrmIME()
{
    // The grid is detached first, so it holds no pointer to the data source while that is deleted.
    dbgrid->setDataSource(nullptr);
    delete dsIME;
}

void TFrmIME::DoAfterShow()
{
    EdtIMEChange();
    EdtIME->setFocus();
}

void TFrmIME::EdtIMEChange()
{
    const ImeQuery *q = queryOf(m_inputCode);
    // Returns with the list unchanged for an unknown code or while no database module exists.
    if (!q || !dmDatabase)
        return;
    qj::db::Connection &connection = q->alt ? dmDatabase->AltConnection : dmDatabase->MainConnection;
    const QString column = imeSearchColumn(dmDatabase->SysControl.ImeType, m_inputCode);
    const QString sql = QStringLiteral("select %1 from %2 where %3 order by %4 limit 20")
                            .arg(QString::fromUtf8(q->columns), QLatin1String(q->table),
                                 qj::db::likeCriterion(column), QLatin1String(q->order));
    // The grid is detached while the query is closed and reopened and attached again after.
    dsIME->setDataset(nullptr);
    // The query is kept across keystrokes and rebuilt only when the code needs the other
    // connection.
    if (!m_query || &m_query->connection() != &connection)
        m_query = std::make_unique<TXJADOQuery>(connection);
    m_query->close();
    m_query->open(sql, {qj::db::likeStart(EdtIME->text())});
    dsIME->setDataset(m_query.get());
}

void TFrmIME::Choose()
{
    // Only an open query updates the result. An empty list stores an empty string, the same value
    // a cancel leaves.
    if (m_query && m_query->isActive())
        ImeLookupResult = m_query->isEmpty() ? QString() : m_query->field(0).asString();
    close();
}

void TFrmIME::FormKeyDown(QKeyEvent *event)
{
    TFrmDlgBase::FormKeyDown(event);
    // The base handler runs first. An Escape it accepted ends here; any other key still goes
    // through the switch below, even if the base handler accepted it.
    if (event->isAccepted() && event->key() == Qt::Key_Escape)
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        Choose();
        break;
    case Qt::Key_F6:
        event->accept();
        ToggleImeMode();
        break;
    case Qt::Key_F10:
        event->accept();
        EdtIME->setFocus();
        break;
    default:
        break;
    }
}

void ShowImeLookup(const QString &inputCode, qj::db::Field *target, const QString &initialText)
{
    if (!isImeInputCode(inputCode))
        return;
    // A dialog still on screen is reused, with its code, target and text replaced, instead of a
    // second one opening. Either way it deletes itself on close.
    TFrmIME *dialog = g_lastIme && g_lastIme->isVisible() ? g_lastIme.data() : new TFrmIME;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    g_lastIme = dialog;
    dialog->setInputCode(inputCode);
    dialog->setTargetField(target);
    {
        const QSignalBlocker quiet(dialog->EdtIME); // the list is made once, when the dialog shows
        dialog->EdtIME->setText(initialText);
    }
    ImeLookupResult.clear();
    qj::ui::execDialog(*dialog);
}

} // namespace qj::records

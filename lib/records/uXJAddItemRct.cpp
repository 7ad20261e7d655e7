/*
 * Builds the quantity dialog's edits when it is shown, one for each grid column of the part. Each
 * edit is bound to a data source on the grid's own dataset, so typing writes straight into the row
 * being added. The dialog stays open only when the grid's selected field is ItemCode; otherwise it
 * closes through a queued call. The button, F2, or Enter in the last edit posts the row and marks
 * it saved, and any other close cancels a row still in edit or insert.
 */
#include "uXJAddItemRct.h"

#include "lib/controls/uXJLabelEdit.h"
#include "lib/controls/uXJStdUtils.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace qj::records {

using qj::db::Dataset;

namespace {
// Edits sit at x 80; the first is at y 65 and each shown edit after it is 22 lower, so ItemCode is
// at 65 and the next shown field at 87.
constexpr int kEditLeft = 80;
constexpr int kFirstTop = 65;
constexpr int kStep = 22;

// A null dataset counts as not editing, so post and cancel are only tried in Edit or Insert.
bool isEditing(const Dataset *ds)
{
    return ds && (ds->state() == Dataset::State::Edit || ds->state() == Dataset::State::Insert);
}
} // namespace

TFrmAddItemRct::TFrmAddItemRct(TXJCustomDBGrid *grid)
    : TFrmDlgBase(nullptr)
    , m_grid(grid)
    , m_ds(std::make_unique<qj::db::DataSource>())
{
    setObjectName(QStringLiteral("FrmAddItemRct"));
    setWindowTitle(QStringLiteral("请输入数量"));
    resize(240, 258);
    BtnSave = new qj::controls::TXjButton(PnlLeft);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setText(QStringLiteral("确定[F2]"));
    BtnSave->setToolTip(QStringLiteral("确定退出"));
    BtnSave->setGeometry(1, 1, 54, 37);
    BtnSave->setFocusPolicy(Qt::NoFocus);
    PnlLeft->setFixedWidth(70);
    BtnSave->setFixedSize(68, 37);
    FormLayout()->addStretch(1);
    connect(BtnSave, &QAbstractButton::clicked, this, [this] { BtnSaveClick(); });
}

TFrmAddItemRct::~TFrmAddItemRct()
{
    // The edits let go of the source before it goes.
    for (auto *edit : m_edits)
        edit->SetDataSource(nullptr);
}

qj::controls::tXJDBLabelEdit *TFrmAddItemRct::addEdit(const QString &fieldName, const QString &titleColumn,
                                                      int top)
{
    auto *edit = new qj::controls::tXJDBLabelEdit(this);
    edit->setObjectName(QStringLiteral("Edt") + fieldName);
    edit->setGeometry(kEditLeft, top, 140, 21);
    edit->SetLabelColor(palette().color(QPalette::WindowText));
    TXJColumn *column = m_grid->FindColumnByFieldName(titleColumn);
    // When the grid has no column for the title field, the edit is labelled with the field name
    // itself.
    edit->SetLabelCaption(column ? column->Title()->Caption() : fieldName);
    edit->SetDataSource(m_ds.get());
    edit->SetDataField(fieldName);
    edit->show();
    m_edits << edit;
    // The edit added last is kept, because Enter saves only from that edit.
    m_lastEdit = edit;
    return edit;
}

void TFrmAddItemRct::FormShow()
{
    TFrmDlgBase::FormShow();
    // Shown modally, the dialog can close only once its modal loop runs: closed while it is
    // being shown, the loop would start after the close and wait on a hidden window for ever.
    auto closeAtOnce = [this] {
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    };
    if (!m_grid || !m_grid->Dataset()) {
        closeAtOnce();
        return;
    }
    // The source is bound to the grid's dataset before any edit is made, so each edit shows the
    // current row once it takes the source.
    m_ds->setDataset(m_grid->Dataset());
    qj::db::Field *selected = m_grid->SelectedField();
    // The field name is compared without case, so "itemcode" also passes.
    if (!selected || selected->name().compare(QLatin1String("ItemCode"), Qt::CaseInsensitive) != 0) {
        closeAtOnce();
        return;
    }
    auto columnOf = [&](const QString &name) { return m_grid->FindColumnByFieldName(name); };
    int top = kFirstTop;
    // ItemCode is always shown, and it is disabled because the row's part is already chosen.
    addEdit(QStringLiteral("ItemCode"), QStringLiteral("ItemCode"), top)->setEnabled(false);
    QWidget *active = nullptr;
    struct Line {
        const char *field;
        const char *titleColumn;
        // Disabled is shown greyed; FollowsColumn turns read-only when the grid column is; Active
        // takes the focus (with both Qty and MaxQty present, MaxQty wins, being later); Plain
        // stays editable.
        enum { Disabled, FollowsColumn, Active, Plain } kind;
    };
    const Line lines[] = {
        {"ItemName", "ItemName", Line::Disabled},
        {"Model", "Model", Line::FollowsColumn},
        {"Qty", "Qty", Line::Active},
        {"MaxQty", "maxQty", Line::Active},
        {"minQty", "minQty", Line::Plain},
        {"DisCount", "DisCount", Line::FollowsColumn},
        {"Price", "Price", Line::FollowsColumn},
        {"Bprice", "BPrice", Line::FollowsColumn},
    };
    for (const Line &line : lines) {
        TXJColumn *column = columnOf(QLatin1String(line.field));
        // A field with no grid column gets no edit, and top advances only for shown edits, so the
        // edits leave no gaps.
        if (!column)
            continue;
        top += kStep;
        auto *edit = addEdit(QLatin1String(line.field), QLatin1String(line.titleColumn), top);
        if (line.kind == Line::Disabled)
            edit->setEnabled(false);
        else if (line.kind == Line::FollowsColumn && column->ReadOnly())
            edit->SetReadOnly(true);
        else if (line.kind == Line::Active)
            active = edit;
    }
    // The issuing document also takes who collects the part and for which class.
    if (m_grid->parentWidget() && m_grid->parentWidget()->objectName() == QLatin1String("FrmRpSOutItem")) {
        // Both fields are shown with their edit button visible, each only when the grid has its
        // column.
        for (const char *name : {"Charger", "Class"}) {
            if (!columnOf(QLatin1String(name)))
                continue;
            top += kStep;
            addEdit(QLatin1String(name), QLatin1String(name), top)->Button()->SetVisible(true);
        }
    }
    // The focus goes to the last Active edit made; with none, it stays where the base dialog put
    // it.
    if (active) {
        active->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(active))
            edit->selectAll();
    }
}

void TFrmAddItemRct::BtnSaveClick()
{
    Dataset *ds = m_ds->dataset();
    if (isEditing(ds)) {
        try {
            // post may throw DbError. The message is shown, m_saved stays false, and the dialog
            // stays open for a correction.
            ds->post();
        } catch (const qj::db::DbError &e) {
            qj::controls::MsgDlgOK(qj::controls::icError, QStringLiteral("提示"), e.message());
            return;
        }
    }
    // m_saved is set before close so that closeEvent keeps the posted row instead of cancelling
    // it.
    m_saved = true;
    close();
}

void TFrmAddItemRct::FormKeyDown(QKeyEvent *event)
{
    TFrmDlgBase::FormKeyDown(event);
    // A key the base dialog has already accepted is not handled again.
    if (event->isAccepted())
        return;
    const bool enter = qj::ui::isEnterKey(event);
    // F2 saves from anywhere; Enter saves only while the last edit has the focus.
    if (event->key() == Qt::Key_F2 || (enter && m_lastEdit && m_lastEdit->hasFocus())) {
        event->accept();
        BtnSaveClick();
    }
}

void TFrmAddItemRct::closeEvent(QCloseEvent *event)
{
    // Closing without F2 drops the row the search dialog appended.
    Dataset *ds = m_ds->dataset();
    if (!m_saved && isEditing(ds))
        ds->cancel();
    TFrmDlgBase::closeEvent(event);
}

int ShowAddItemDialog(TXJCustomDBGrid *grid)
{
    auto *dialog = new TFrmAddItemRct(grid);
    // Returns the modal result of execDialog for the new, parentless dialog.
    return qj::ui::execDialog(*dialog);
}

} // namespace qj::records

/*
 * Implements the shared pick-one-record dialog. The constructor lays out the search edit, the mode
 * button with its menu, the grid and the buttons; a derived constructor then calls setProfile. On
 * its first call InitForm creates the query, runs initialSql and, with presetSearch, searches for
 * the preset SelectedCode. Each edit in Edit1 re-runs search with the current SearchMode.
 * Confirming copies the current row's code and name into SelectedCode and SelectedName; cancelling
 * clears both. Keys from the edit and the grid go through eventFilter.
 */
#include "uFindCode.h"

#include "app/shell/ModuleRights.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"
#include "platform/ui/Keys.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// ---- TFrmFindCode -----------------------------------------------------------------------------

TFrmFindCode::TFrmFindCode(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmFindCode"));
    buildWindow();
}

TFrmFindCode::~TFrmFindCode() = default;

void TFrmFindCode::buildWindow()
{
    resize(620, 420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *top = new QHBoxLayout(Panel2);
    top->setContentsMargins(2, 2, 2, 2);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    TbCaption = new QToolButton(Panel2);
    TbCaption->setObjectName(QStringLiteral("TbCaption"));
    TbCaption->setToolTip(QStringLiteral("查找方式切换,快捷键F6"));
    TbCaption->setPopupMode(QToolButton::InstantPopup);
    TbCaption->setToolButtonStyle(Qt::ToolButtonTextOnly);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    TbCaption->setMenu(PopupMenu1);
    top->addWidget(Edit1, 1);
    top->addWidget(TbCaption);
    layout->addWidget(Panel2);

    DBGrid1 = newRecordGrid(this);
    DBGrid1->verticalHeader()->setVisible(false);
    m_model = new DatasetTableModel(DatasetTableModel::Display::RecordList, this);
    DBGrid1->setModel(m_model);
    layout->addWidget(DBGrid1, 1);

    auto *buttons = new QHBoxLayout;
    BtAdd = new QPushButton(QStringLiteral("增加(&A)"), this);
    BtAdd->setObjectName(QStringLiteral("BtAdd"));
    BtAdd->setEnabled(false); // until InitForm has read the operator's right
    BtConfirm = new QPushButton(QStringLiteral("确定(&C)"), this);
    BtConfirm->setObjectName(QStringLiteral("BtConfirm"));
    BtCancel = new QPushButton(QStringLiteral("退出(&E)"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    // With no auto-default button, Enter is left to eventFilter rather than pressing whichever
    // button holds focus or is the default.
    for (QPushButton *b : {BtAdd, BtConfirm, BtCancel})
        b->setAutoDefault(false);
    LbNote = new QLabel(this);
    LbNote->setObjectName(QStringLiteral("LbNote"));
    LbNote->setVisible(false);
    buttons->addWidget(BtAdd);
    buttons->addWidget(LbNote);
    buttons->addStretch(1);
    buttons->addWidget(BtConfirm);
    buttons->addWidget(BtCancel);
    layout->addLayout(buttons);

    connect(BtConfirm, &QPushButton::clicked, this, [this] { BtConfirmClick(); });
    connect(BtCancel, &QPushButton::clicked, this, [this] { BtCancelClick(); });
    connect(BtAdd, &QPushButton::clicked, this, [this] { BtAddClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { BtConfirmClick(); });
    // textEdited fires only for the operator's typing, so InitForm's setText does not search by
    // itself; InitForm calls search explicitly instead.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { Edit1Change(); });
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

// Safe to call again: the menu and modeItems are cleared and rebuilt. Item i is named N(i+1) and
// selects mode i.
void TFrmFindCode::setProfile(FinderProfile profile)
{
    m_profile = std::move(profile);
    setWindowTitle(m_profile.caption);
    m_model->setColumns(m_profile.columns);
    m_model->applyWidths(*DBGrid1);
    BtAdd->setVisible(m_profile.addVisible);
    LbNote->setText(m_profile.note);
    LbNote->setVisible(!m_profile.note.isEmpty());
    // A profile without modes hides the whole search panel, and search then does nothing.
    Panel2->setVisible(!m_profile.modes.empty());
    PopupMenu1->clear();
    modeItems.clear();
    for (int i = 0; i < int(m_profile.modes.size()); ++i) {
        QAction *item = PopupMenu1->addAction(m_profile.modes[size_t(i)].caption);
        item->setObjectName(QStringLiteral("N%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, i] { selectMode(i); });
        modeItems << item;
    }
    if (!m_profile.modes.empty())
        TbCaption->setText(m_profile.modes.front().caption);
}

void TFrmFindCode::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
    setBackground(Panel2, dialogColor());
    QPalette p = DBGrid1->horizontalHeader()->palette();
    p.setColor(QPalette::Button, queryToolbarColor());
    DBGrid1->horizontalHeader()->setPalette(p);
    // Each show starts again in the first mode, with its caption on TbCaption.
    SearchMode = 0;
    if (!m_profile.modes.empty())
        TbCaption->setText(m_profile.modes.front().caption);
    // A negative addRight enables the button without checking the operator's rights.
    BtAdd->setEnabled(m_profile.addRight < 0 ||
                      OperatorHasRight(connection(), ProgramSession(), m_profile.addRight));
    // Everything below runs only on the first call; later shows reuse the query and rows as they
    // stand.
    if (m_initialised)
        return;
    m_initialised = true;
    m_query = std::make_unique<qj::db::Query>(connection());
    ADOQuery1 = m_query.get();
    m_model->setDataset(ADOQuery1);
    runInitial();
    if (m_profile.presetSearch && !m_profile.modes.empty()) {
        Edit1->setText(SelectedCode);
        // A preset text searches at once; otherwise the initial rows stay until the operator types.
        if (!SelectedCode.isEmpty())
            search(SelectedCode);
        Edit1->setFocus();
    } else {
        DBGrid1->setFocus();
    }
    // A grid with rows always opens with the first one current, so Enter or confirm has a row to
    // take.
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFrmFindCode::runInitial() { ADOQuery1->open(m_profile.initialSql, m_profile.initialParams); }

void TFrmFindCode::search(const QString &text)
{
    // Nothing happens with no modes, or before InitForm has created the query.
    if (m_profile.modes.empty() || !ADOQuery1)
        return;
    const FinderMode &mode =
        m_profile.modes[size_t(std::clamp(SearchMode, 0, int(m_profile.modes.size()) - 1))];
    QVariantList params;
    // Binds one value per match kind, in the order of the condition's "?". Mode 0 of
    // itemFinderModes with "12" binds likeStart("12") and then "12". The profile's extraParams
    // follow, because extraCondition comes after the mode's condition in the SQL.
    for (MatchKind m : mode.condition.matches) {
        switch (m) {
        case MatchKind::Prefix:
            params << qj::db::likeStart(text);
            break;
        case MatchKind::Contains:
            params << qj::db::likeAnywhere(text);
            break;
        case MatchKind::Exact:
            params << text;
            break;
        }
    }
    params += m_profile.extraParams;
    ADOQuery1->open(m_profile.selectSql + QStringLiteral(" where ") + mode.condition.sql +
                        m_profile.extraCondition + m_profile.orderSql + m_profile.limitSql,
                    params);
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFrmFindCode::Edit1Change() { search(Edit1->text()); }

// Re-runs the SQL and parameters last opened, so the initial list or the current search repeats as
// is. A closed query falls back to initialSql.
void TFrmFindCode::requery()
{
    if (!ADOQuery1)
        return;
    if (ADOQuery1->isActive())
        ADOQuery1->open(ADOQuery1->sql(), ADOQuery1->params());
    else
        runInitial();
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

// Out-of-range modes are ignored. The rows already shown are re-sorted by the mode's sortField
// without re-running the search; the mode's condition takes effect at the next keystroke.
void TFrmFindCode::selectMode(int mode)
{
    if (mode < 0 || mode >= int(m_profile.modes.size()))
        return;
    SearchMode = mode;
    TbCaption->setText(m_profile.modes[size_t(mode)].caption);
    if (ADOQuery1 && ADOQuery1->isActive())
        ADOQuery1->sortBy({m_profile.modes[size_t(mode)].sortField});
}

// When no row is current, the first row is taken. An empty or closed result leaves SelectedCode
// and SelectedName unchanged.
void TFrmFindCode::chooseCurrent()
{
    if (!ADOQuery1 || !ADOQuery1->isActive() || ADOQuery1->isEmpty())
        return;
    int row = DBGrid1->currentIndex().row();
    if (row < 0)
        row = 0;
    SelectedCode = ADOQuery1->value(row, QStringLiteral("code")).toString();
    // Name is read only when the grid shows more than one column and the result has a Name field.
    if (m_model->columnCount() > 1 && ADOQuery1->findField(QStringLiteral("Name")))
        SelectedName = ADOQuery1->value(row, QStringLiteral("Name")).toString();
}

void TFrmFindCode::BtConfirmClick()
{
    chooseCurrent();
    accept();
}

void TFrmFindCode::BtCancelClick()
{
    SelectedCode.clear();
    SelectedName.clear();
    // Closing the query after a cancel makes a later requery fall back to initialSql.
    reject();
    if (ADOQuery1)
        ADOQuery1->close();
}

void TFrmFindCode::BtAddClick() {}

void TFrmFindCode::FormKeyDown(QKeyEvent *event)
{
    // Esc leaves without a choice: handing the typed text back would look like a chosen code.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        BtCancelClick();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

bool TFrmFindCode::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = qj::ui::isEnterKey(key);
        // Esc on either widget goes through FormKeyDown, so it cancels and clears the choice
        // instead of closing with the typed text.
        if (key->key() == Qt::Key_Escape) {
            FormKeyDown(key);
            return true;
        }
        if (key->key() == Qt::Key_F6 && !m_profile.modes.empty()) {
            selectMode(SearchMode);
            return true;
        }
        // Enter or Down in the search edit only moves focus to the grid, making the first row
        // current if none is; it does not confirm.
        if (watched == Edit1 && (enter || key->key() == Qt::Key_Down)) {
            DBGrid1->setFocus();
            if (!DBGrid1->currentIndex().isValid() && m_model->rowCount() > 0)
                DBGrid1->selectRow(0);
            return true;
        }
        // Enter in the grid confirms the current row, just as a double-click does.
        if (watched == DBGrid1 && enter) {
            BtConfirmClick();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

// The grid gets no model here; each caller sets its own.
QTableView *newRecordGrid(QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}

#include "uWordList.h"

#include "uColumnLayout.h"

#include "app/shell/uPublic.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

/// A word list's rows, written by their Code. A row without a Code is a line not stored yet:
/// posting it writes nothing, and it is inserted once it gets a Code; a stored row whose Code
/// was emptied keeps the one it has.
///
/// The tables have no key, so a statement by Code reaches every equal entry. Where the list
/// holds other rows equal to the one changed or deleted, the equal rows are written anew beside
/// it in one transaction, so that only the operator's row changes.
class WordQuery : public qj::db::Query {
public:
    using Query::Query;
    /// Says that an entry is on the list already and stops the post; empty: entries may repeat.
    std::function<void(const QString &code)> refuseDuplicate;

protected:
    void applyInsert(Row &row) override
    {
        if (isBlank(row))
            return;
        checkDuplicate(row, nullptr);
        Query::applyInsert(row);
    }
    void applyUpdate(const Row &before, Row &after) override
    {
        const int code = codeIndex();
        if (code < 0)
            return Query::applyUpdate(before, after);
        if (isBlank(after)) {
            after.values[size_t(code)] = before.values[size_t(code)];
            return;
        }
        if (isBlank(before)) {
            checkDuplicate(after, nullptr);
            return Query::applyInsert(after);
        }
        checkDuplicate(after, &before);
        if (!rewriteBeside(before, &after))
            Query::applyUpdate(before, after);
    }
    void applyDelete(const Row &row) override
    {
        if (isBlank(row))
            return;
        if (!rewriteBeside(row, nullptr))
            Query::applyDelete(row);
    }

private:
    int codeIndex() const
    {
        const qj::db::Field *f = findField(QStringLiteral("Code"));
        return f ? f->index() : -1;
    }
    QString codeOf(const Row &row) const
    {
        const int code = codeIndex();
        return code >= 0 && size_t(code) < row.values.size() ? row.values[size_t(code)].toString()
                                                             : QString();
    }
    bool isBlank(const Row &row) const { return codeIndex() >= 0 && codeOf(row).trimmed().isEmpty(); }
    /// The rows other than `row` that a statement by its Code also reaches (the column compares
    /// without letter case).
    std::vector<Row> equalRows(const Row &row) const
    {
        std::vector<Row> equal;
        for (const Row &other : rows())
            if (other.id != row.id && !other.values.empty() &&
                codeOf(other).compare(codeOf(row), Qt::CaseInsensitive) == 0)
                equal.push_back(other);
        return equal;
    }
    /// Deletes the entries equal to `before` and writes back all of them but the operator's,
    /// followed by `after` when the row was changed; false when no other row equals it.
    bool rewriteBeside(const Row &before, Row *after)
    {
        const std::vector<Row> others = equalRows(before);
        if (others.empty())
            return false;
        qj::db::TransactionGuard guard(connection());
        Query::applyDelete(before);
        for (Row other : others)
            Query::applyInsert(other);
        if (after)
            Query::applyInsert(*after);
        guard.commit();
        return true;
    }
    /// A profile refusing duplicates stops a post whose Code the list holds in another row.
    void checkDuplicate(const Row &row, const Row *before)
    {
        if (!refuseDuplicate)
            return;
        const QString code = codeOf(row);
        if (before && codeOf(*before).compare(code, Qt::CaseInsensitive) == 0)
            return; // the entry itself, its Code unchanged
        const QString table = updateTable();
        if (connection()
                .scalar(QStringLiteral("select Code from ") + table + QStringLiteral(" where Code=? limit 1"),
                        {code})
                .isValid())
            refuseDuplicate(code);
    }
};

/// The data grid of a word list: the window sees its keys first (Enter, F2-F4, Delete), also
/// those the cell editor passes on.
class TWordGrid : public TXJDBGrid {
public:
    using TXJDBGrid::TXJDBGrid;
    std::function<bool(QKeyEvent *)> keyHook;

    bool KeyDown(QKeyEvent *event) override
    {
        if (keyHook && keyHook(event))
            return true;
        return TXJDBGrid::KeyDown(event);
    }
    /// Writes what the cell editor holds into the record.
    void flushEditor()
    {
        if (InplaceEditor() && InplaceEditor()->isVisible())
            SetEditText(Col(), Row(), InplaceEditor()->text());
        DataLink().updateRecord();
    }
    bool editorShown() const { return InplaceEditor() && InplaceEditor()->isVisible(); }
};

bool editing(const qj::db::Dataset &ds)
{
    return ds.state() == qj::db::Dataset::State::Edit || ds.state() == qj::db::Dataset::State::Insert;
}

QString codeOf(const qj::db::Dataset &ds)
{
    const qj::db::Field *f = ds.findField(QStringLiteral("Code"));
    return f && !ds.isEmpty() ? f->asString().trimmed() : QString();
}

} // namespace

TFrmWordList::TFrmWordList(qj::db::Connection &connection, WordListProfile profile, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
    , m_profile(std::move(profile))
{
    setObjectName(m_profile.componentName);
    setWindowTitle(m_profile.caption);
    auto data = std::make_unique<WordQuery>(m_connection);
    if (m_profile.refuseDuplicates)
        data->refuseDuplicate = [this](const QString &code) { refuseDuplicate(code); };
    m_data = std::move(data);
    AdoqData = m_data.get();
    m_source = std::make_unique<qj::db::DataSource>(AdoqData);
    buildWindow();
}

TFrmWordList::~TFrmWordList() { DBGrid1->setDataSource(nullptr); }

void TFrmWordList::buildWindow()
{
    resize(560, 460);
    auto *outer =
        new QBoxLayout(m_profile.buttonsOnLeft ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *bar =
        new QBoxLayout(m_profile.buttonsOnLeft ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, Panel1);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->setSpacing(2);
    for (int i = 0; i < int(m_profile.lists.size()); ++i) {
        const WordListEntry &list = m_profile.lists[size_t(i)];
        auto *b = new QToolButton(Panel1);
        b->setObjectName(list.buttonName);
        b->setText(list.buttonCaption);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setAutoRaise(true);
        b->setMinimumWidth(64);
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        listButtons.push_back(b);
        connect(b, &QToolButton::clicked, this, [this, i] { qj::guarded([&] { ShowWordList(i); }, this); });
    }
    bar->addStretch(1);
    SBtExit = new QToolButton(Panel1);
    SBtExit->setObjectName(QStringLiteral("SBtExit"));
    SBtExit->setText(m_profile.exitCaption);
    SBtExit->setAutoRaise(true);
    SBtExit->setMinimumWidth(64);
    SBtExit->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(SBtExit);
    outer->addWidget(Panel1);

    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    Panel3 = new QLabel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignCenter);
    QFont title(QStringLiteral("宋体"), 12);
    title.setBold(true);
    Panel3->setFont(title);
    Panel3->setMinimumHeight(28);
    right->addWidget(Panel3);

    auto *grid = new TWordGrid(this);
    DBGrid1 = grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setOptions((DBGrid1->Options() | dgEditing) & ~TXJDBGridOptions(dgConfirmDelete));
    DBGrid1->setDefaultRowHeight(20);
    DBGrid1->setDataSource(m_source.get());
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    right->addWidget(DBGrid1, 1);

    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *bottom = new QHBoxLayout(Panel4);
    bottom->setContentsMargins(6, 4, 6, 4);
    BtAdd = new QPushButton(QStringLiteral("新增(F2)"), Panel4);
    BtAdd->setObjectName(QStringLiteral("BtAdd"));
    BtSave = new QPushButton(QStringLiteral("保存(F3)"), Panel4);
    BtSave->setObjectName(QStringLiteral("BtSave"));
    BtDelete = new QPushButton(QStringLiteral("删除(F4)"), Panel4);
    BtDelete->setObjectName(QStringLiteral("BtDelete"));
    bottom->addStretch(1);
    for (QPushButton *b : {BtAdd, BtSave, BtDelete}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(b);
    }
    right->addWidget(Panel4);
    outer->addLayout(right, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("增加记录"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("删除记录"));
    N2->setObjectName(QStringLiteral("N2"));

    auto slot = [this](void (TFrmWordList::*f)()) {
        return [this, f] { qj::guarded([&] { (this->*f)(); }, this); };
    };
    connect(BtAdd, &QPushButton::clicked, this, slot(&TFrmWordList::BtAddClick));
    connect(BtSave, &QPushButton::clicked, this, slot(&TFrmWordList::BtSaveClick));
    connect(BtDelete, &QPushButton::clicked, this, slot(&TFrmWordList::BtDeleteClick));
    connect(N1, &QAction::triggered, this, slot(&TFrmWordList::BtAddClick));
    connect(N2, &QAction::triggered, this, slot(&TFrmWordList::N2Click));
    connect(SBtExit, &QToolButton::clicked, this, [this] { closeWindow(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->mapToGlobal(pos)); });
    grid->keyHook = [this](QKeyEvent *event) {
        // A key whose work failed (a refused post) is done with: the grid must not go on to
        // post the row again.
        bool handled = true;
        qj::guarded([&] { handled = gridKey(event); }, this);
        return handled;
    };
}

void TFrmWordList::InitForm()
{
    TFrmBaseD::InitForm();
    for (QWidget *panel : {Panel1, static_cast<QWidget *>(Panel3), Panel4})
        setBackground(panel, listPanelColor());
    DBGrid1->setFixedColor(listToolbarColor());
    if (m_shownOnce || m_profile.lists.empty())
        return;
    m_shownOnce = true;
    listButtons.front()->setChecked(true);
    ShowWordList(0);
}

void TFrmWordList::ShowWordList(int index)
{
    if (index < 0 || index >= int(m_profile.lists.size()))
        return;
    postPending();
    const WordListEntry &list = m_profile.lists[size_t(index)];
    listButtons[size_t(index)]->setChecked(true);
    CurrentWordTable = list.table;
    Panel3->setText(list.title);

    // Every layout row of the list is a column, shown or not, in the layout's order.
    AdoqData->close();
    applyLayout(*DBGrid1, ColumnLayout::load(connection(), list.table, ColumnLayout::Rows::All));
    // The table names come from the profile, never from typing.
    AdoqData->open(QStringLiteral("select * from ") + list.table +
                   QStringLiteral(" order by Code COLLATE GBK"));
    AdoqData->setUpdateTable(list.table, {QStringLiteral("Code")});
}

void TFrmWordList::refuseDuplicate(const QString &code)
{
    ShowInfo(QStringLiteral("“") + code + QStringLiteral("”已在") + Panel3->text() +
                 QStringLiteral("词库中，不能重复录入！"),
             this);
    DBGrid1->setFocus();
    qj::abortSilently();
}

void TFrmWordList::postPending()
{
    if (!AdoqData->isActive())
        return;
    static_cast<TWordGrid *>(DBGrid1)->flushEditor();
    if (editing(*AdoqData))
        AdoqData->post(); // a line without a Code is not stored
}

void TFrmWordList::BtAddClick()
{
    if (!AdoqData->isActive())
        return;
    static_cast<TWordGrid *>(DBGrid1)->flushEditor();
    AdoqData->append();
    DBGrid1->setFocus();
    DBGrid1->setSelectedIndex(0);
}

void TFrmWordList::BtSaveClick()
{
    if (!AdoqData->isActive() || AdoqData->isEmpty())
        return;
    static_cast<TWordGrid *>(DBGrid1)->flushEditor();
    if (!codeOf(*AdoqData).isEmpty() && editing(*AdoqData))
        AdoqData->post();
}

void TFrmWordList::deleteCurrent()
{
    if (!AdoqData->isActive() || AdoqData->isEmpty())
        return;
    AdoqData->remove();
}

void TFrmWordList::BtDeleteClick() { deleteCurrent(); }

void TFrmWordList::N2Click()
{
    if (!AdoqData->isActive() || AdoqData->isEmpty())
        return;
    if (qj::ui::message(this, QStringLiteral("询问"), QStringLiteral("是否删除此记录？"),
                        qj::ui::PromptIcon::Question,
                        QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
        deleteCurrent();
}

void TFrmWordList::DBGrid1Enter()
{
    if (!AdoqData->isActive())
        return;
    auto *grid = static_cast<TWordGrid *>(DBGrid1);
    grid->flushEditor();
    const int column = DBGrid1->SelectedIndex();
    const int last = DBGrid1->Columns().Count() - 1;
    if (column < last) {
        DBGrid1->setSelectedIndex(column + 1);
        return;
    }
    if (codeOf(*AdoqData).isEmpty()) {
        if (TXJColumn *code = DBGrid1->FindColumnByFieldName(QStringLiteral("Code")))
            DBGrid1->setSelectedIndex(code->Index());
        return;
    }
    if (editing(*AdoqData))
        AdoqData->post();
    if (AdoqData->recNo() >= AdoqData->recordCount() - 1)
        AdoqData->append();
    else
        AdoqData->next();
    DBGrid1->setSelectedIndex(0);
}

bool TFrmWordList::gridKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        DBGrid1Enter();
        return true;
    case Qt::Key_F2:
        BtAdd->click();
        return true;
    case Qt::Key_F3:
        BtSave->click();
        return true;
    case Qt::Key_F4:
        BtDelete->click();
        return true;
    case Qt::Key_Delete:
        if (static_cast<TWordGrid *>(DBGrid1)->editorShown())
            return false; // deletes text in the cell
        N2Click();
        return true;
    default:
        return false;
    }
}

void TFrmWordList::FormKeyDown(QKeyEvent *event)
{
    // Only the bare keys: Ctrl+F4 belongs to the main window ("读者管理") and must never delete.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return TFrmBaseD::FormKeyDown(event);
    switch (event->key()) {
    case Qt::Key_F2:
        event->accept();
        BtAdd->click();
        return;
    case Qt::Key_F3:
        event->accept();
        BtSave->click();
        return;
    case Qt::Key_F4:
        event->accept();
        BtDelete->click();
        return;
    default:
        TFrmBaseD::FormKeyDown(event);
    }
}

void TFrmWordList::closeEvent(QCloseEvent *event)
{
    // A changed row with a Code is kept, as leaving it would have kept it.
    qj::guarded([this] { postPending(); }, this);
    AdoqData->close();
    TFrmBaseD::closeEvent(event);
}

/*
 * Keeps the classification table Type as a tree on the left and, in the grid on the right, the
 * sub-classes of whichever node is current. The tree is read one level ahead. Each node carries
 * its key and a loaded mark, and the m_nodes hash maps key to node, so a row is never added twice.
 * Choosing fills SelectedSortCode and SelectedClassKey and accepts the dialog. Add and edit write
 * Type inside a transaction and delete runs one statement; each then patches the tree and rereads
 * the grid when it shows the changed parent. NewClassKey derives each new key from the largest
 * sibling key.
 */
#include "app/catalogue/uSortSet.h"

#include "app/bases/uBaseCond.h"
#include "app/bases/uFindCode.h"
#include "app/shell/ModuleRights.h"
#include "app/shell/uCodes.h"
#include "app/shell/uPublic.h"
#include "lib/controls/CharacterLimit.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kRootText = QStringLiteral("中图分类简表");
const QString kHelpTopic = QStringLiteral("lbxz.htm");
// Role holding the class key of a node, which keyOf reads back.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kLoadedRole = Qt::UserRole + 1; // the node's sub-classes have been read

// Tree label: the code, one space, then the name. Edit writes it again through the same function,
// so a node and the row it shows stay in one format.
QString nodeText(const QString &code, const QString &name) { return code + QLatin1Char(' ') + name; }

// The buttons take no focus, so clicking one leaves the keyboard with the tree or the grid and
// their Enter and Esc handling.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

/// The hourglass while the tree reads from the database.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Restoring in the destructor undoes the override even when a database read throws out of the
    // scope.
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

std::optional<QString> NewClassKey(qj::db::Connection &connection, const QString &parentKey)
{
    if (parentKey == ClassKey::Root) {
        // Top classes are keyed by four digits alone; keys of another length under the root
        // (an older database's) take no part in the counting.
        const QVariant largest = connection.scalar(
            QStringLiteral("select max(sKey) from Type where ParentKey=? and length(sKey)=?"),
            {ClassKey::Root, ClassKey::LevelWidth});
        // An empty prefix makes the key four digits alone; for example, largest top key 0012 gives
        // 0013.
        return ClassKey::nextChildKey(QString(), largest.toString());
    }
    const QVariant largest =
        connection.scalar(QStringLiteral("select max(sKey) from Type where ParentKey=?"), {parentKey});
    // Under any other parent the key is the parent's key plus four digits; for example, parent
    // 0003 whose largest child is 00030007 gives 00030008.
    return ClassKey::nextChildKey(parentKey, largest.toString());
}

// ---- TFrmSortSet ------------------------------------------------------------------------------

TFrmSortSet::TFrmSortSet(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmSortSet"));
    setWindowTitle(QStringLiteral("中图分类简表"));
    setSizeGripEnabled(true);
    // The window owns the three queries. The raw pointers below alias them for the handlers and
    // are valid as long as the dialog is.
    m_one = std::make_unique<qj::db::Query>(m_connection);
    m_sort = std::make_unique<qj::db::Query>(m_connection);
    m_list = std::make_unique<qj::db::Query>(m_connection);
    ADOQuery1 = m_one.get();
    AdoQuerySort = m_sort.get();
    ADOqSortList = m_list.get();
    // Runs after the queries exist, because the grid's model is bound to ADOqSortList inside
    // buildWindow.
    buildWindow();
}

TFrmSortSet::~TFrmSortSet() = default;

void TFrmSortSet::buildWindow()
{
    resize(720, 500);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(2);

    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto *tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(4, 2, 4, 2);
    tools->setSpacing(2);
    TbtAdd = toolButton(ToolBar1, "TbtAdd", QStringLiteral("新增(&A)"));
    TbtEdit = toolButton(ToolBar1, "TbtEdit", QStringLiteral("修改(&E)"));
    TbtDelete = toolButton(ToolBar1, "TbtDelete", QStringLiteral("删除(&D)"));
    TbtOk = toolButton(ToolBar1, "TbtOk", QStringLiteral("确定(&O)"));
    TbtExit = toolButton(ToolBar1, "TbtExit", QStringLiteral("取消(&C)"));
    TbtHelp = toolButton(ToolBar1, "TbtHelp", QStringLiteral("帮助(&H)"));
    for (QToolButton *b : {TbtAdd, TbtEdit, TbtDelete, TbtOk, TbtExit, TbtHelp})
        tools->addWidget(b);
    // The maintenance buttons wait for the operator's right, which InitForm reads.
    for (QToolButton *b : {TbtAdd, TbtEdit, TbtDelete})
        b->setEnabled(false);
    tools->addStretch(1);
    layout->addWidget(ToolBar1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Tvtemp = new QTreeWidget(Splitter1);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click chooses the class; it does not open it.
    Tvtemp->setExpandsOnDoubleClick(false);
    DBGrid1 = newRecordGrid(Splitter1);
    DBGrid1->verticalHeader()->setVisible(false);
    // Shows ADOqSortList. After reopening that query, showChildren reads the model's row count to
    // pick the first row.
    m_model = new DatasetTableModel(DatasetTableModel::Display::RecordList, this);
    m_model->setColumns({{QStringLiteral("SortCode"), QStringLiteral("类目分类号"), 92},
                         {QStringLiteral("SortName"), QStringLiteral("类目名称"), 228}});
    m_model->setDataset(ADOqSortList);
    DBGrid1->setModel(m_model);
    m_model->applyWidths(*DBGrid1);
    Splitter1->addWidget(Tvtemp);
    Splitter1->addWidget(DBGrid1);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({330, 370});
    layout->addWidget(Splitter1, 1);

    Label1 = new QLabel(QStringLiteral("说明：双击所选类别或按确定选定退出！"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(blue);
    Label1->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(Label1);

    // Wraps each handler so it runs inside qj::guarded with this window, instead of being called
    // bare from a Qt signal.
    auto slot = [this](void (TFrmSortSet::*f)()) {
        return [this, f] { qj::guarded([&] { (this->*f)(); }, this); };
    };
    connect(TbtAdd, &QToolButton::clicked, this, slot(&TFrmSortSet::TbtAddClick));
    connect(TbtEdit, &QToolButton::clicked, this, slot(&TFrmSortSet::TbtEditClick));
    connect(TbtDelete, &QToolButton::clicked, this, slot(&TFrmSortSet::TbtDeleteClick));
    connect(TbtOk, &QToolButton::clicked, this, slot(&TFrmSortSet::TbtOkClick));
    connect(TbtExit, &QToolButton::clicked, this, slot(&TFrmSortSet::TbtExitClick));
    connect(TbtHelp, &QToolButton::clicked, this, slot(&TFrmSortSet::TbtHelpClick));
    // Double-click reuses TbtOkClick, so choosing from the tree also hands back the class key.
    connect(Tvtemp, &QTreeWidget::itemDoubleClicked, this, slot(&TFrmSortSet::TbtOkClick));
    // currentItemChanged rather than a click signal, so moving with the arrow keys also refreshes
    // the grid.
    connect(Tvtemp, &QTreeWidget::currentItemChanged, this, slot(&TFrmSortSet::TvtempClick));
    // Fires when a node opens; the node's grandchildren are read then, so its children show their
    // own expand buttons.
    connect(Tvtemp, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { qj::guarded([&] { TvtempExpanding(node); }, this); });
    connect(DBGrid1, &QTableView::doubleClicked, this, slot(&TFrmSortSet::DBGrid1DblClick));
    // The filters send F1, Esc and Enter in the tree or grid to eventFilter below.
    Tvtemp->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

void TFrmSortSet::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, editDialogColor());
    setBackground(ToolBar1, editDialogColor());
    QPalette fixed = DBGrid1->horizontalHeader()->palette();
    fixed.setColor(QPalette::Button, listToolbarColor());
    DBGrid1->horizontalHeader()->setPalette(fixed);
    // A reused picker must not hand back the previous choice.
    SelectedSortCode.clear();
    // Picking a class needs no right; changing the classification is the work of "图书分类",
    // whether the picker was opened from there or from a list, a dialog or a statistic.
    const bool maySetClasses = OperatorHasRight(connection(), ProgramSession(), ModuleRight::BookClasses);
    for (QToolButton *b : {TbtAdd, TbtEdit, TbtDelete})
        b->setEnabled(maySetClasses);
    // loadTree creates m_root anew, so it must run before the root is expanded or made current.
    loadTree();
    // Opening the root fires TvtempExpanding. That reads nothing when loadTree marked every top
    // class as loaded. A top class whose key is not LevelWidth long stays unmarked, so its
    // sub-classes are read now.
    m_root->setExpanded(true);
    Tvtemp->setCurrentItem(m_root);
    // The grid starts with the top classes, the root's children.
    showChildren(ClassKey::Root);
    Tvtemp->setFocus();
}

QString TFrmSortSet::keyOf(const QTreeWidgetItem *node)
{
    // A null node, such as currentItem of an empty tree, yields an empty key.
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QTreeWidgetItem *TFrmSortSet::addNode(QTreeWidgetItem *parent, const QString &key, const QString &code,
                                      const QString &name)
{
    auto *node = new QTreeWidgetItem(parent, {nodeText(code, name)});
    node->setData(0, kKeyRole, key);
    // A node stays unmarked until its sub-classes are read. While it is marked, addRows refuses
    // rows under it.
    node->setData(0, kLoadedRole, false);
    // A repeated key would overwrite the entry, so loadTree and addRows check contains first.
    // addClass uses a freshly generated key.
    m_nodes.insert(key, node);
    return node;
}

void TFrmSortSet::addRows(qj::db::Query &rows)
{
    for (rows.first(); !rows.eof(); rows.next()) {
        QTreeWidgetItem *parent = m_nodes.value(rows.fieldByName(QStringLiteral("ParentKey")).asString());
        const QString key = rows.fieldByName(QStringLiteral("sKey")).asString();
        // A loaded parent already shows all its children, so rows under it would repeat them. A
        // row whose parent has not been read has nowhere to go.
        if (!parent || parent->data(0, kLoadedRole).toBool() || m_nodes.contains(key))
            continue;
        addNode(parent, key, rows.fieldByName(QStringLiteral("SortCode")).asString(),
                rows.fieldByName(QStringLiteral("SortName")).asString());
    }
}

void TFrmSortSet::loadTree()
{
    WaitCursor wait;
    Tvtemp->clear();
    m_nodes.clear();
    // The root has no row in Type, which chooseNode relies on to choose nothing.
    m_root = new QTreeWidgetItem(Tvtemp, {kRootText});
    m_root->setData(0, kKeyRole, ClassKey::Root);
    m_root->setData(0, kLoadedRole, false);
    m_nodes.insert(ClassKey::Root, m_root);
    // The top classes and their sub-classes (parents come first in key order).
    AdoQuerySort->open(
        QStringLiteral("select * from Type where ParentKey=? or length(ParentKey)=? order by sKey"),
        {ClassKey::Root, ClassKey::LevelWidth});
    // Rows are added under parents still being filled, so the loaded marks come afterwards.
    for (AdoQuerySort->first(); !AdoQuerySort->eof(); AdoQuerySort->next()) {
        QTreeWidgetItem *parent =
            m_nodes.value(AdoQuerySort->fieldByName(QStringLiteral("ParentKey")).asString());
        const QString key = AdoQuerySort->fieldByName(QStringLiteral("sKey")).asString();
        // A row whose parent was not read in this query, or whose key is already shown, is
        // skipped.
        if (!parent || m_nodes.contains(key))
            continue;
        addNode(parent, key, AdoQuerySort->fieldByName(QStringLiteral("SortCode")).asString(),
                AdoQuerySort->fieldByName(QStringLiteral("SortName")).asString());
    }
    AdoQuerySort->close();
    m_root->setData(0, kLoadedRole, true);
    for (int i = 0; i < m_root->childCount(); ++i) {
        QTreeWidgetItem *top = m_root->child(i);
        // Only children of LevelWidth-long parents were in the query. A top class with a key of
        // another length stays unmarked, and its sub-classes are read when the root opens.
        if (keyOf(top).size() == ClassKey::LevelWidth)
            top->setData(0, kLoadedRole, true);
    }
}

void TFrmSortSet::TvtempExpanding(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The sub-classes of those of node's sub-classes whose own have not been read yet.
    bool pending = false;
    // The scan stops at the first child not yet marked.
    for (int i = 0; i < node->childCount() && !pending; ++i)
        pending = !node->child(i)->data(0, kLoadedRole).toBool();
    // All children are marked, so their sub-classes are in the tree already; opening the node a
    // second time reads nothing.
    if (!pending)
        return;
    WaitCursor wait;
    // One query reads the sub-classes of every child of the node at once.
    AdoQuerySort->open(QStringLiteral("select * from Type where ParentKey in "
                                      "(select sKey from Type where ParentKey=?) order by sKey"),
                       {keyOf(node)});
    // Rows under children that were already marked are skipped by addRows, so a partly read node
    // gets only what it lacks.
    addRows(*AdoQuerySort);
    AdoQuerySort->close();
    // The marks come after the rows, because addRows refuses rows under a marked parent.
    for (int i = 0; i < node->childCount(); ++i)
        node->child(i)->setData(0, kLoadedRole, true);
}

void TFrmSortSet::showChildren(const QString &parentKey)
{
    // Remembers which parent the grid lists, so add and edit reread it only when it shows the
    // parent that changed.
    m_gridParent = parentKey;
    ADOqSortList->open(QStringLiteral("select * from Type where ParentKey=? order by sKey"), {parentKey});
    // Selecting the first row gives the grid a current row for a later double-click.
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFrmSortSet::TvtempClick()
{
    if (QTreeWidgetItem *node = Tvtemp->currentItem())
        showChildren(keyOf(node));
}

// ---- choosing ---------------------------------------------------------------------------------

void TFrmSortSet::chooseNode(bool withKey)
{
    // Clears the old code so that choosing the root, or a class removed from Type, hands back
    // nothing. Both callers here pass true.
    SelectedSortCode.clear();
    if (withKey)
        SelectedClassKey.clear();
    if (QTreeWidgetItem *node = Tvtemp->currentItem()) {
        // The root's key matches no row, so choosing the root leaves both results empty.
        ADOQuery1->open(QStringLiteral("select * from Type where sKey=?"), {keyOf(node)});
        if (!ADOQuery1->isEmpty()) { // the root has no row: nothing chosen
            SelectedSortCode = ADOQuery1->fieldByName(QStringLiteral("SortCode")).asString();
            if (withKey)
                SelectedClassKey = ADOQuery1->fieldByName(QStringLiteral("sKey")).asString();
        }
        ADOQuery1->close();
    }
    // Accepts even when nothing was chosen; the caller tells the difference by the empty
    // SelectedSortCode.
    accept();
}

void TFrmSortSet::TbtOkClick() { chooseNode(true); }

// Enter chooses as "确定" does, key included: a statistics window drilling down by key would
// otherwise find nothing.
void TFrmSortSet::TvtempEnter() { chooseNode(true); }

// Chooses the grid's row rather than the tree's node, with its key as well.
void TFrmSortSet::DBGrid1DblClick()
{
    SelectedSortCode.clear();
    SelectedClassKey.clear();
    // With no current cell, the first row is taken.
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    // An empty grid fails the record-count test, so row 0 of 0 records chooses nothing, and the
    // dialog still closes as accepted.
    if (ADOqSortList->isActive() && row < ADOqSortList->recordCount()) {
        SelectedSortCode = ADOqSortList->value(row, QStringLiteral("SortCode")).toString();
        SelectedClassKey = ADOqSortList->value(row, QStringLiteral("sKey")).toString();
    }
    accept();
}

void TFrmSortSet::TbtExitClick() { reject(); }

void TFrmSortSet::TbtHelpClick()
{
    // The desktop's viewer takes no topic; the help file opens at its start.
    (void)kHelpTopic;
    qj::ui::openExternal(qj::programPath(QStringLiteral("Vozeduzuz.chm")));
}

// ---- maintenance ------------------------------------------------------------------------------

void TFrmSortSet::TbtAddClick()
{
    // The current node becomes the new class's parent. The root is allowed, which adds a top
    // class.
    QTreeWidgetItem *parent = Tvtemp->currentItem();
    if (!parent) {
        ShowInfo(QStringLiteral("请选择左边父类别名称!"), this);
        return;
    }
    // A save that fails shows the dialog again with what was typed: try again, or cancel.
    TFrmSortSetEdit edit(this);
    do {
        // Cancel, or a code left empty, ends the add without saving.
        if (qj::ui::execDialog(edit) != QDialog::Accepted || edit.EditedSortCode.isEmpty())
            return;
    } while (!addClass(parent, edit.EditedSortCode, edit.EditedSortName));
}

bool TFrmSortSet::addClass(QTreeWidgetItem *parent, const QString &code, const QString &name)
{
    const QString parentKey = keyOf(parent);
    QString key;
    try {
        // The key is read inside the same transaction as the insert, as NewClassKey's contract
        // asks.
        qj::db::TransactionGuard guard(connection());
        const std::optional<QString> next = NewClassKey(connection(), parentKey);
        // The parent's four-digit counter is used up.
        if (!next) {
            ShowInfo(QStringLiteral("该分类已用完,请重建分类!"), this);
            qj::abortSilently(); // the guard rolls back
        }
        key = *next;
        connection().exec(
            QStringLiteral("insert into Type(sKey,SortCode,SortName,ParentKey) values(?,?,?,?)"),
            {key, code, name, parentKey});
        guard.commit();
    } catch (const qj::SilentAbort &) {
        // A silent abort passes on to the handler's qj::guarded instead of being reported as a
        // failed save, because the operator has been told already.
        throw;
    } catch (const std::exception &) {
        // Any other failure rolls back through the guard and returns false, so TbtAddClick shows
        // the dialog again.
        ShowInfo(QStringLiteral("保存失败！"), this);
        return false;
    }
    // The tree changes only after the commit, so a failed save leaves no node behind.
    QTreeWidgetItem *node = addNode(parent, key, code, name);
    // Marking it loaded lets addRows skip rows under it, because the tree already holds everything
    // about the new class.
    node->setData(0, kLoadedRole, true); // a new class has no sub-classes to read
    // The grid is reread only when it lists this parent's children.
    if (m_gridParent == parentKey)
        showChildrenAfterSave(parentKey);
    return true;
}

void TFrmSortSet::showChildrenAfterSave(const QString &parentKey)
{
    // The class is stored: a grid that cannot be read again just now (a passing lock or disk
    // fault) must not tell the operator that the save failed. The fault goes to the log; the
    // grid is read again when a class is chosen.
    try {
        showChildren(parentKey);
    } catch (const qj::db::DbError &e) {
        qj::ui::logDbError(e);
    }
}

void TFrmSortSet::TbtEditClick()
{
    QTreeWidgetItem *node = Tvtemp->currentItem();
    // The root has no row to edit.
    if (!node || node == m_root)
        return;
    const QString key = keyOf(node);
    ADOQuery1->open(QStringLiteral("select * from Type where sKey=?"), {key});
    // A class removed from Type since the tree was read is left as it is, without a message.
    if (ADOQuery1->isEmpty())
        return;
    TFrmSortSetEdit edit(this);
    edit.EditedSortCode = ADOQuery1->fieldByName(QStringLiteral("SortCode")).asString();
    edit.EditedSortName = ADOQuery1->fieldByName(QStringLiteral("SortName")).asString();
    // The query closes before the modal dialog, because its fields have been copied.
    ADOQuery1->close();
    // An emptied code saves nothing, as adding does: a class without a code cannot be chosen.
    // A save that fails shows the dialog again with what was typed: try again, or cancel.
    for (;;) {
        if (qj::ui::execDialog(edit) != QDialog::Accepted || edit.EditedSortCode.isEmpty())
            return;
        try {
            qj::db::TransactionGuard guard(connection());
            connection().exec(QStringLiteral("update Type set SortCode=?,SortName=? where sKey=?"),
                              {edit.EditedSortCode, edit.EditedSortName, key});
            guard.commit();
            // Leaves the loop only after the commit. A failure is reported and the dialog shows
            // again with what was typed.
            break;
        } catch (const std::exception &) {
            ShowInfo(QStringLiteral("保存失败！"), this);
        }
    }
    // The key does not change, so m_nodes needs no update.
    node->setText(0, nodeText(edit.EditedSortCode, edit.EditedSortName));
    // The grid lists the edited class only when it shows the class's parent. For a top class that
    // parent is the root, whose key is ClassKey::Root.
    if (node->parent() && m_gridParent == keyOf(node->parent()))
        showChildrenAfterSave(m_gridParent);
}

void TFrmSortSet::removeNode(QTreeWidgetItem *node)
{
    // Children go first, from last to first, so the remaining indices stay valid. The recursion
    // drops every descendant's key from m_nodes, so nodeOf never returns a deleted item.
    for (int i = node->childCount() - 1; i >= 0; --i)
        removeNode(node->child(i));
    m_nodes.remove(keyOf(node));
    // Deleting the item also removes it from its parent in the tree.
    delete node;
}

void TFrmSortSet::TbtDeleteClick()
{
    // Runs before any check, even when no node is current.
    BeforeDeleteClass();
    QTreeWidgetItem *node = Tvtemp->currentItem();
    if (!node || node == m_root)
        return;
    // Cancel is the default button, so pressing Enter at once keeps the class.
    if (qj::ui::message(this, QStringLiteral("提示！"),
                        QStringLiteral("请不要随意删除,否则会影响正常运行,是否确定删除此类及其所有子类？"),
                        qj::ui::PromptIcon::Question, QMessageBox::Ok | QMessageBox::Cancel,
                        QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The class and its whole subtree: every key that begins with the class's key. The
    // catalogue's records keep their class codes.
    connection().exec(QStringLiteral("delete from Type where ") + likeCriterion(QStringLiteral("sKey")),
                      {likeStart(keyOf(node))});
    // The parent is taken before the node is deleted. Every node except the root has one, so it is
    // never null here.
    QTreeWidgetItem *parent = node->parent();
    removeNode(node);
    if (parent)
        Tvtemp->setCurrentItem(parent);
    // The grid now lists the parent's remaining children.
    showChildren(keyOf(Tvtemp->currentItem()));
}

// ---- keys -------------------------------------------------------------------------------------

void TFrmSortSet::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        event->accept();
        // Clicking the button runs TbtHelpClick through the same guarded slot as a mouse click.
        TbtHelp->click();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

bool TFrmSortSet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // F1 and Esc pressed in the tree or grid go to FormKeyDown and are consumed, so the view
        // does not act on them itself.
        if (key->key() == Qt::Key_F1 || key->key() == Qt::Key_Escape) {
            FormKeyDown(key);
            return true;
        }
        // Enter chooses only in the tree; in the grid it goes on to the base filter.
        if (watched == Tvtemp && qj::ui::isEnterKey(key)) {
            qj::guarded([this] { TvtempEnter(); }, this);
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

// ---- TFrmSortSetEdit --------------------------------------------------------------------------

TFrmSortSetEdit::TFrmSortSetEdit(QWidget *parent)
    : TFrmBaseD(parent)
{
    setObjectName(QStringLiteral("FrmSortSetEdit"));
    setWindowTitle(QStringLiteral("图书类目"));
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(panel);
    EditCode = new QLineEdit(panel);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    qj::controls::setCharacterLimit(EditCode, 20); // Type.SortCode
    EditName = new QLineEdit(panel);
    EditName->setObjectName(QStringLiteral("EditName"));
    qj::controls::setCharacterLimit(EditName, 100); // Type.SortName
    EditName->setMinimumWidth(240);
    grid->addWidget(new QLabel(QStringLiteral("类目分类号："), panel), 0, 0, Qt::AlignRight);
    grid->addWidget(EditCode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("类目名称："), panel), 1, 0, Qt::AlignRight);
    grid->addWidget(EditName, 1, 1);
    layout->addWidget(panel);
    auto *buttons = new QHBoxLayout;
    BtOk = new QPushButton(QStringLiteral("确定"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    buttons->addStretch(1);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    layout->addLayout(buttons);
    connect(BtOk, &QPushButton::clicked, this, [this] { BtOkClick(); });
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in either edit moves focus on, so Enter alone never presses 确定; the dialog closes only
    // through its buttons.
    EditCode->installEventFilter(this);
    EditName->installEventFilter(this);
}

void TFrmSortSetEdit::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, editDialogColor());
    setBackground(findChild<QWidget *>(QStringLiteral("Panel1")), editDialogColor());
    EditCode->setText(EditedSortCode);
    EditName->setText(EditedSortName);
    EditCode->setFocus();
}

void TFrmSortSetEdit::BtOkClick()
{
    // Trimming turns a code of spaces into an empty one, which the add and edit loops treat as
    // saving nothing.
    EditedSortCode = EditCode->text().trimmed();
    EditedSortName = EditName->text().trimmed();
    accept();
}

bool TFrmSortSetEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qj::ui::isEnterKey(static_cast<QKeyEvent *>(event))) {
        focusNextChild();
        // Consumed so the dialog does not treat Enter as accepting.
        return true;
    }
    return TFrmBaseD::eventFilter(watched, event);
}

// ---- the picker -------------------------------------------------------------------------------

ClassChoice PickClass(qj::db::Connection &connection, QWidget *parent)
{
    // A new picker starts with both results empty and cancelling sets neither, so a cancel hands
    // back a ClassChoice whose chosen() is false.
    TFrmSortSet picker(connection, parent);
    qj::ui::execDialog(picker);
    return {picker.SelectedSortCode, picker.SelectedClassKey};
}

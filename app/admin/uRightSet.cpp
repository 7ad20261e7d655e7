/*
 * Manages operators and their module rights: the grid lists SystemUser rows through AdoQueryUser,
 * and the check boxes, grouped in tabs, mirror the UserModule rows of the operator the grid is on.
 * LoadRights fills RightsBuffer from the database and the boxes from RightsBuffer, and "授权" goes
 * the other way: boxes to buffer, then a full rewrite of that operator's rows. Adding, editing and
 * deleting an operator all end in reopenOn, which reopens the list with the grid's selection
 * handler muted by m_moving and then loads the rights once itself. InitForm must run before any
 * handler, since it creates the query.
 */
#include "uRightSet.h"

#include "uUseradd.h"

#include "app/bases/uFindCode.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One check box: its object name, its caption and the module id it sets; the id indexes m_boxes
// and RightsBuffer, so it must stay below ModuleCount.
struct RightBox {
    const char *name;
    const char *caption;
    int moduleId;
};

// One tab of the rights pane; its boxes are laid out three to a row in the order listed.
struct RightPage {
    const char *caption;
    std::vector<RightBox> boxes;
};

/// The pages of check boxes and the module id each box stands for (ids 8 and 11 have none).
const std::vector<RightPage> &rightPages()
{
    // Built once on the first call; the order here is the tab order in PageControl1, so the last
    // entry is the page that showSystemPage opens.
    static const std::vector<RightPage> pages = {
        {"基础资料",
         {{"ChkBook", "图书编目", 0},
          {"ChkBookSort", "图书类别", 1},
          {"ChkBookword", "图书词库", 2},
          {"ChkReader", "读者管理", 3},
          {"ChkReaderSort", "读者类别", 4},
          {"ChkReaderword", "读者词库", 5},
          {"ChkBookReject", "图书报废", 6},
          {"ChkBookShort", "图书征订", 7},
          {"ChkMagz", "期刊编目", 23},
          {"ChkMagzOrder", "期刊征订", 24},
          {"ChkMagzReject", "期刊报废", 25},
          {"ChkBookPre", "图书预编", 34}}},
        {"借还管理",
         {{"ChkBorrow", "借还图书", 9},
          {"ChkFine", "图书罚款", 10},
          {"ChkBorrowM", "借还期刊", 26},
          {"ChkFineM", "期刊罚款", 27}}},
        {"图书报表",
         {{"ChkQryBorrow", "借书查询", 12},
          {"ChkQryLent", "还书查询", 13},
          {"ChkQryBorrowlist", "逾期列表", 14},
          {"ChkQryBorrowOrder", "借阅排名", 15},
          {"ChkQryDay", "每日盘点", 16},
          {"ChkQryOper", "操作员查询", 22}}},
        {"期刊报表",
         {{"ChkQryBorrowq", "借书查询", 28},
          {"ChkQryLentq", "还书查询", 29},
          {"ChkQryBorrowListq", "逾期列表", 30},
          {"ChkQryBorrowOrderq", "借阅排名", 31},
          {"ChkQryDayq", "每日盘点", 32},
          {"ChkQryOperq", "操作员查询", 33}}},
        {"系统管理",
         {{"ChkOperator", "操作员权限", 17},
          {"ChkParameter", "系统设置", 18},
          {"ChkBackup", "数据备份", 19},
          {"ChkRestore", "数据恢复", 20},
          {"ChkClear", "数据清理", 21}}},
    };
    return pages;
}

// Compared case-insensitively in ToolButton3Click, so "admin" or "ADMIN" is refused as well.
const QString ProtectedCode = QStringLiteral("Admin");

} // namespace

TFrmRightSet::TFrmRightSet(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmRightSet"));
    setWindowTitle(QStringLiteral("权限设置"));
    buildWindow();
}

TFrmRightSet::~TFrmRightSet() = default;

void TFrmRightSet::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Each toolbar button made here runs its handler inside qj::guarded; the exit button below is
    // wired straight to closeWindow instead.
    auto tool = [this](const char *name, const char *caption, void (TFrmRightSet::*handler)()) {
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromUtf8(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        ToolBar1->addWidget(button);
        connect(button, &QToolButton::clicked, this,
                [this, handler] { qj::guarded([this, handler] { (this->*handler)(); }, this); });
        return button;
    };
    ToolButton1 = tool("ToolButton1", "新增(&A)", &TFrmRightSet::ToolButton1Click);
    ToolButton2 = tool("ToolButton2", " 修改(&M)", &TFrmRightSet::ToolButton2Click);
    ToolButton3 = tool("ToolButton3", "删除(&D)", &TFrmRightSet::ToolButton3Click);
    ToolBar1->addSeparator();
    ToolButton4 = tool("ToolButton4", "授权(&R)", &TFrmRightSet::ToolButton4Click);
    ToolBar1->addSeparator();
    ToolButton5 = new QToolButton(ToolBar1);
    ToolButton5->setObjectName(QStringLiteral("ToolButton5"));
    ToolButton5->setText(QStringLiteral("退出(&E)"));
    ToolButton5->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolButton5->setAutoRaise(true);
    ToolBar1->addWidget(ToolButton5);
    connect(ToolButton5, &QToolButton::clicked, this, [this] { closeWindow(); });
    layout->addWidget(ToolBar1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(6, 0, 6, 0);
    DBGrid1 = newRecordGrid(this);
    DBGrid1->verticalHeader()->setVisible(false);
    m_model = new DatasetTableModel(DatasetTableModel::Display::RecordList, this);
    m_model->setColumns({{QStringLiteral("UseCode"), QStringLiteral("用户编码"), 80},
                         {QStringLiteral("UseName"), QStringLiteral("用户名称"), 90},
                         {QStringLiteral("Duty"), QStringLiteral("职务"), 70}});
    DBGrid1->setModel(m_model);
    m_model->applyWidths(*DBGrid1);
    DBGrid1->setMinimumWidth(260);
    bindKeyDown(DBGrid1);
    body->addWidget(DBGrid1, 2);

    auto *right = new QVBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (const RightPage &page : rightPages()) {
        auto *sheet = new QWidget(PageControl1);
        auto *grid = new QGridLayout(sheet);
        grid->setContentsMargins(16, 14, 16, 14);
        grid->setHorizontalSpacing(24);
        grid->setVerticalSpacing(10);
        int i = 0;
        for (const RightBox &box : page.boxes) {
            auto *check = new QCheckBox(QString::fromUtf8(box.caption), sheet);
            check->setObjectName(QString::fromLatin1(box.name));
            // Filled by module id; ids 8 and 11 get no box and stay nullptr from the
            // value-initialised array, which checkBox, BtallClick and BtclearClick rely on.
            m_boxes[size_t(box.moduleId)] = check;
            // Three columns: the ninth box (i = 8) goes to row 2, column 2, and the first page's
            // 12 boxes fill four rows.
            grid->addWidget(check, i / 3, i % 3);
            ++i;
        }
        // A stretching empty row under the boxes and an empty fourth column keep the boxes packed
        // at the top left of the page.
        grid->setRowStretch(grid->rowCount(), 1);
        grid->setColumnStretch(3, 1);
        PageControl1->addTab(sheet, QString::fromUtf8(page.caption));
    }
    right->addWidget(PageControl1, 1);
    auto *marks = new QHBoxLayout;
    Btall = new QPushButton(QStringLiteral("全选"), this);
    Btall->setObjectName(QStringLiteral("Btall"));
    Btclear = new QPushButton(QStringLiteral("全清"), this);
    Btclear->setObjectName(QStringLiteral("Btclear"));
    for (QPushButton *b : {Btall, Btclear})
        b->setAutoDefault(false);
    marks->addStretch();
    marks->addWidget(Btall);
    marks->addWidget(Btclear);
    right->addLayout(marks);
    body->addLayout(right, 3);
    layout->addLayout(body, 1);
    resize(680, 400);

    connect(Btall, &QPushButton::clicked, this, [this] { BtallClick(); });
    connect(Btclear, &QPushButton::clicked, this, [this] { BtclearClick(); });
    // The check boxes always show the operator the grid is on, however the row was reached
    // (a click, the arrow keys): "授权" must never save them for another operator.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // m_moving is set while reopenOn repositions the list, and reopenOn loads the
                // rights itself afterwards; before InitForm there is no query to move.
                if (m_moving || !current.isValid() || !AdoQueryUser)
                    return;
                qj::guarded(
                    [&] {
                        // The dataset follows the grid row, so currentUserCode then reads the
                        // operator now shown.
                        AdoQueryUser->setRecNo(current.row());
                        LoadRights();
                    },
                    this);
            });
    // clicked fires even on the row already current, where currentRowChanged does not, so such a
    // click reloads the saved rights and drops unsaved ticks.
    connect(DBGrid1, &QTableView::clicked, this, [this] { qj::guarded([this] { LoadRights(); }, this); });
}

void TFrmRightSet::InitForm()
{
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("权限设置"));
    // The query and its binding to the model are made only once, however often InitForm runs.
    if (!AdoQueryUser) {
        AdoQueryUser = std::make_unique<qj::db::Query>(m_connection);
        m_model->setDataset(AdoQueryUser.get());
    }
    // An empty code leaves the list on its first row.
    reopenOn(QString());
}

QCheckBox *TFrmRightSet::checkBox(int moduleId) const
{
    // Null for ids outside 0 to 34 as well as for 8 and 11.
    return moduleId >= 0 && moduleId < ModuleCount ? m_boxes[size_t(moduleId)] : nullptr;
}

QString TFrmRightSet::currentUserCode() const
{
    if (!AdoQueryUser || !AdoQueryUser->isActive() || AdoQueryUser->isEmpty())
        return {};
    return AdoQueryUser->fieldByName(QStringLiteral("UseCode")).asString();
}

void TFrmRightSet::showSystemPage() { PageControl1->setCurrentIndex(PageControl1->count() - 1); }

void TFrmRightSet::reopenOn(const QString &code)
{
    // Opening and selecting move the grid's current row; the flag keeps the selection handler from
    // loading rights at each of these steps.
    m_moving = true;
    AdoQueryUser->open(QStringLiteral("select * from SystemUser order by UseCode"));
    AdoQueryUser->first();
    if (!code.isEmpty())
        AdoQueryUser->locate(QStringLiteral("UseCode"), code, true);
    // On an empty list nothing is selected, and LoadRights then leaves every box off.
    if (!AdoQueryUser->isEmpty())
        DBGrid1->selectRow(AdoQueryUser->recNo());
    m_moving = false;
    showSystemPage();
    LoadRights();
}

void TFrmRightSet::LoadRights()
{
    // By module id: an id without a row is off, whatever the operator shown before had.
    RightsBuffer.fill(false);
    const QString code = currentUserCode();
    if (!code.isEmpty()) {
        // The same rows, in the same order, as the main window applies at login, so a module
        // with several rows shows what the menu will do.
        qj::db::Query q(m_connection);
        q.open(QStringLiteral("Select * from UserModule where UseCode=? Order by ModuleId"), {code});
        for (q.first(); !q.eof(); q.next()) {
            const int id = q.fieldByName(QStringLiteral("ModuleId")).asInteger();
            // Ids outside 0 to 34 are skipped rather than indexing past the buffer; a later row
            // for the same id overwrites an earlier one, so the last row read for an id wins.
            if (id >= 0 && id < ModuleCount)
                RightsBuffer[size_t(id)] = q.fieldByName(QStringLiteral("IfCheck")).asBoolean();
        }
    }
    // Ids 8 and 11 have no box and keep only their buffer value, which ToolButton4Click writes
    // back unchanged.
    for (int id = 0; id < ModuleCount; ++id)
        if (QCheckBox *box = checkBox(id))
            box->setChecked(RightsBuffer[size_t(id)]);
}

void TFrmRightSet::BtallClick()
{
    // Only the boxes change; RightsBuffer and the database keep the old rights until "授权" is
    // clicked.
    for (QCheckBox *box : m_boxes)
        if (box)
            box->setChecked(true);
}

void TFrmRightSet::BtclearClick()
{
    // The null entries for ids 8 and 11 are skipped; their rights stay as loaded.
    for (QCheckBox *box : m_boxes)
        if (box)
            box->setChecked(false);
}

void TFrmRightSet::ToolButton4Click()
{
    const QString code = currentUserCode();
    // With no operator shown there is nothing to save, and no message is given.
    if (code.isEmpty())
        return;
    // The buffer takes the boxes' state; ids 8 and 11, having no box, keep the values LoadRights
    // read.
    for (int id = 0; id < ModuleCount; ++id)
        if (QCheckBox *box = checkBox(id))
            RightsBuffer[size_t(id)] = box->isChecked();
    // All 35 rows or none: an operator is never left with part of its rights.
    qj::db::Connection &c = m_connection;
    qj::db::TransactionGuard transaction(c);
    // Deleting first means an operator that had duplicate or missing UserModule rows ends with
    // exactly one row for each id from 0 to 34.
    c.exec(QStringLiteral("Delete from UserModule where Usecode=?"), {code});
    for (int id = 0; id < ModuleCount; ++id)
        c.exec(QStringLiteral("insert into UserModule(Usecode,ModuleId,Ifcheck) values(?,?,?)"),
               {code, id, RightsBuffer[size_t(id)]});
    transaction.commit();
}

void TFrmRightSet::ToolButton1Click()
{
    // Set to 0 here and to 1 in ToolButton2Click, in each case before the dialog is built.
    UserDialogMode = 0;
    TFrmUseradd dialog(m_connection, this);
    dialog.setWindowTitle(QStringLiteral("用户新增"));
    qj::ui::execDialog(dialog);
    // When the dialog leaves SavedUserCode empty, the list is not reopened and the selection stays
    // where it was.
    if (!dialog.SavedUserCode.isEmpty())
        reopenOn(dialog.SavedUserCode);
}

void TFrmRightSet::ToolButton2Click()
{
    const QString code = currentUserCode();
    if (code.isEmpty())
        return;
    UserDialogMode = 1;
    TFrmUseradd dialog(m_connection, this);
    dialog.setWindowTitle(QStringLiteral("用户修改"));
    dialog.EditedUserCode = code;
    qj::ui::execDialog(dialog);
    // Back on the operator edited (under its new code), with its rights shown.
    reopenOn(dialog.SavedUserCode.isEmpty() ? code : dialog.SavedUserCode);
}

void TFrmRightSet::ToolButton3Click()
{
    const QString code = currentUserCode();
    if (code.isEmpty())
        return;
    // The question comes before the protected-code check, so deleting Admin is asked about and
    // then refused.
    if (qj::ui::message(this, QStringLiteral("确认"), QStringLiteral("是否确定删除!"),
                        qj::ui::PromptIcon::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The first operator is never deleted, whatever its duty says.
    if (code.compare(ProtectedCode, Qt::CaseInsensitive) == 0) {
        ShowInfo(QStringLiteral("此用户不能删除！"), this);
        return;
    }
    qj::db::Connection &c = m_connection;
    qj::db::TransactionGuard transaction(c);
    // Rights rows go first, then the operator, both in one transaction.
    c.exec(QStringLiteral("delete  from  UserModule  where UseCode=?"), {code});
    c.exec(QStringLiteral("delete  from  SystemUser  where UseCode=?"), {code});
    transaction.commit();
    // The list reopens on its first row, since the deleted operator can no longer be found.
    reopenOn(QString());
}

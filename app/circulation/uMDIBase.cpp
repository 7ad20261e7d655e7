/*
 * Builds the lending desk window and hands its work to a DeskEngine, which holds the mode, the
 * reader, the list of rows and the save. This window shows the engine's state and routes input to
 * it. Subclasses supply the item finder, the loan finder and the reservation list through three
 * virtual factories. The engine's pickers, F6 and the view after a save call these factories. One
 * event filter on the edits and the grid maps function keys, Enter and Delete onto the buttons.
 * After each engine call, showReader copies the reader panel, the batch count and the photo back
 * into the widgets.
 */
#include "app/circulation/uMDIBase.h"

#include "app/bases/uColumnLayout.h"
#include "app/bases/uFindCode.h"
#include "app/bases/uFindHuanDate.h"
#include "app/bases/uFindReader.h"
#include "app/bases/uSetInterface.h"
#include "app/bases/uWindowParts.h"
#include "app/circulation/uBookDest.h"
#include "app/circulation/uReaderDetail.h"
#include "app/shell/uCodes.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using qj::circ::DeskMode;

namespace {
// kPanel colours the four panels. kFixed colours the grid header and the focused code field.
// kPrompt colours the batch count and its labels.
const QColor kPanel(208, 243, 255);
const QColor kFixed(255, 227, 170);
const QColor kPrompt(204, 102, 51);

// Makes a named line edit. The read-only ones only show values that showReader copies from the
// engine.
QLineEdit *edit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// Both WindowText and Text are set, so the colour shows on labels and on line edits alike.
void setTextColor(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}
} // namespace

// The engine gets this window as its DeskQuestions. It is built in the initializer list, before
// the body, because buildWindow hands m_engine->list() to the grid model.
TMDIBase::TMDIBase(qj::db::Connection &connection, const qj::circ::DeskProfile &profile, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
    , m_engine(std::make_unique<qj::circ::DeskEngine>(connection, profile, ProgramSession(),
                                                      static_cast<qj::circ::DeskQuestions &>(*this)))
{
    buildWindow();
    BtSave->setToolTip(QStringLiteral("确定借出图书,快捷键F2"));
    DBGrid1->setToolTip(QStringLiteral("借书时,双击修改还书日期!"));
    // The finders are the desk's own; they are asked for when an entry needs one.
    auto pick = [this](std::unique_ptr<TFrmFindCode> finder, const QString &text) {
        finder->SelectedCode = text;
        qj::ui::execDialog(*finder);
        return finder->SelectedCode;
    };
    // The pickers call newItemFinder and newLoanFinder only when invoked, not here. Because of
    // that, a subclass's overrides are the ones used, even though this code runs inside the base
    // constructor.
    m_engine->setPickers({[this, pick](const QString &text) { return pick(newItemFinder(), text); },
                          [this, pick](const QString &text) { return pick(newLoanFinder(), text); }});
    // Each radio or action slot runs inside qj::guarded with this window, so an exception from the
    // slot goes to that guard.
    auto guardedSlot = [this](void (TMDIBase::*f)()) {
        return [this, f] { qj::guarded([&] { (this->*f)(); }, this); };
    };
    connect(Rb1, &QRadioButton::clicked, this, guardedSlot(&TMDIBase::Rb1Click));
    connect(Rb2, &QRadioButton::clicked, this, guardedSlot(&TMDIBase::Rb2Click));
    connect(Rb3, &QRadioButton::clicked, this, guardedSlot(&TMDIBase::Rb3Click));
    // F9, F10 and F11 run the same slots as clicking the three radios.
    connect(AtBorrow, &QAction::triggered, this, guardedSlot(&TMDIBase::Rb1Click));
    connect(AtRenew, &QAction::triggered, this, guardedSlot(&TMDIBase::Rb2Click));
    connect(AtReturn, &QAction::triggered, this, guardedSlot(&TMDIBase::Rb3Click));
    // A desk without renewals shows borrow and return only; the return radio moves up.
    Rb2->setVisible(profile.canRenew);
}

TMDIBase::~TMDIBase() = default;

void TMDIBase::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel5 = new QWidget(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *tools = new QHBoxLayout(Panel5);
    tools->setContentsMargins(4, 2, 4, 2);
    // The save button's label is replaced for each mode by setModeTexts, and its tooltip is set by
    // the constructor.
    BtSave = newToolButton(Panel5, "BtSave", QStringLiteral(" 保存(F2/ENTER)"), QString());
    BtClear = newToolButton(Panel5, "BtClear", QStringLiteral(" 清空数据(F3)"),
                            QStringLiteral("清空数据,快捷键F3"));
    BtExit = newToolButton(Panel5, "BtExit", QStringLiteral(" 取消退出(F4)"),
                           QStringLiteral("取消操作并退出,快捷键F4"));
    SbtDest = newToolButton(Panel5, "SbtDest", QStringLiteral(" 查看预约(F6)"),
                            QStringLiteral("查看预约,快捷键F6"));
    SbtReaderinfo = newToolButton(Panel5, "SbtReaderinfo", QStringLiteral(" 读者资料(F7)"),
                                  QStringLiteral("当前读者资料,快捷键F7"));
    BtInterface = newToolButton(Panel5, "BtInterface", QStringLiteral("界面(F8)"),
                                QStringLiteral("表格显示控制,快捷键F8"));
    BtHelp =
        newToolButton(Panel5, "BtHelp", QStringLiteral("帮助(F1)"), QStringLiteral("显示当前帮助,快捷键F1"));
    // The help button is hidden, but F1 still reaches it, because handleKey calls click() on it.
    BtHelp->setVisible(false);
    for (QToolButton *b : {BtSave, BtClear, BtExit, SbtDest, SbtReaderinfo, BtInterface, BtHelp})
        tools->addWidget(b);
    tools->addStretch(1);
    layout->addWidget(Panel5);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *modes = new QHBoxLayout(Panel2);
    modes->setContentsMargins(8, 2, 8, 2);
    Rb1 = new QRadioButton(QStringLiteral("借书(F9)"), Panel2);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb2 = new QRadioButton(QStringLiteral("续借(F10)"), Panel2);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    Rb3 = new QRadioButton(QStringLiteral("还书(F11)"), Panel2);
    Rb3->setObjectName(QStringLiteral("Rb3"));
    Rb1->setChecked(true);
    for (QRadioButton *r : {Rb1, Rb2, Rb3}) {
        // The radios take no focus, so choosing a mode leaves the caret in the code fields.
        r->setFocusPolicy(Qt::NoFocus);
        modes->addWidget(r);
    }
    modes->addStretch(1);
    layout->addWidget(Panel2);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    EditRCode = edit(Panel1, "EditRCode", false);
    EditBCode = edit(Panel1, "EditBCode", false);
    SbtReader =
        newToolButton(Panel1, "SbtReader", QStringLiteral("…"), QStringLiteral("点击按钮或按F5键选择读者"));
    SbtBook =
        newToolButton(Panel1, "SbtBook", QStringLiteral("…"), QStringLiteral("点击按钮或按F5键选择图书"));
    Label4 = new QLabel(QStringLiteral("(输入编码后按回车)"), Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    EditRName = edit(Panel1, "EditRName", true);
    EditRsort = edit(Panel1, "EditRsort", true);
    EditDept = edit(Panel1, "EditDept", true);
    EditCeQty = edit(Panel1, "EditCeQty", true);
    EditBeQty = edit(Panel1, "EditBeQty", true);
    EditDepo = edit(Panel1, "EditDepo", true);
    // LabelBCode is a member so that a desk for another kind of item can relabel it.
    LabelBCode = new QLabel(QStringLiteral("图书编号 (条形码):"), Panel1);
    grid->addWidget(new QLabel(QStringLiteral("读者编号:"), Panel1), 0, 0, Qt::AlignRight);
    grid->addWidget(EditRCode, 0, 1);
    grid->addWidget(SbtReader, 0, 2);
    grid->addWidget(LabelBCode, 0, 3, Qt::AlignRight);
    grid->addWidget(EditBCode, 0, 4);
    grid->addWidget(SbtBook, 0, 5);
    grid->addWidget(Label4, 0, 6, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("读者姓名:"), Panel1), 1, 0, Qt::AlignRight);
    grid->addWidget(EditRName, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("读者类别:"), Panel1), 1, 3, Qt::AlignRight);
    grid->addWidget(EditRsort, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("读者部门:"), Panel1), 1, 6, Qt::AlignRight);
    grid->addWidget(EditDept, 1, 7);
    grid->addWidget(new QLabel(QStringLiteral("允许借出:"), Panel1), 2, 0, Qt::AlignRight);
    grid->addWidget(EditCeQty, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("现已借出:"), Panel1), 2, 3, Qt::AlignRight);
    grid->addWidget(EditBeQty, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("押  金:"), Panel1), 2, 6, Qt::AlignRight);
    grid->addWidget(EditDepo, 2, 7);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::Box);
    Image1->setFixedSize(72, 84);
    Image1->setScaledContents(true);
    // The photo spans all three rows of the reader panel, in the last column.
    grid->addWidget(Image1, 0, 8, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnStretch(7, 1);
    layout->addWidget(Panel1);

    DBGrid1 = newRecordGrid(this);
    DBGrid1->verticalHeader()->setFixedWidth(14);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_model = new DatasetTableModel(DatasetTableModel::Display::RecordList, this);
    // The model reads the engine's list dataset directly. Whatever the engine changes in it shows
    // in the grid.
    m_model->setDataset(&m_engine->list());
    DBGrid1->setModel(m_model);
    layout->addWidget(DBGrid1, 1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("删除明细"));
    N1->setObjectName(QStringLiteral("N1"));

    Panel6 = new QWidget(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto *bottom = new QHBoxLayout(Panel6);
    bottom->setContentsMargins(8, 2, 8, 2);
    Label6 = new QLabel(QStringLiteral("共计:"), Panel6);
    Label6->setObjectName(QStringLiteral("Label6"));
    EditQty = edit(Panel6, "EditQty", true);
    EditQty->setFrame(false);
    EditQty->setFixedWidth(60);
    EditQty->setAlignment(Qt::AlignRight);
    EditQty->setText(QStringLiteral("0"));
    EditQty->setFocusPolicy(Qt::NoFocus);
    Label7 = new QLabel(QStringLiteral("本"), Panel6);
    Label7->setObjectName(QStringLiteral("Label7"));
    bottom->addStretch(1);
    bottom->addWidget(Label6);
    bottom->addWidget(EditQty);
    bottom->addWidget(Label7);
    layout->addWidget(Panel6);

    AtBorrow = new QAction(this);
    AtBorrow->setObjectName(QStringLiteral("AtBorrow"));
    AtBorrow->setShortcut(Qt::Key_F9);
    AtRenew = new QAction(this);
    AtRenew->setObjectName(QStringLiteral("AtRenew"));
    AtRenew->setShortcut(Qt::Key_F10);
    AtReturn = new QAction(this);
    AtReturn->setObjectName(QStringLiteral("AtReturn"));
    AtReturn->setShortcut(Qt::Key_F11);
    for (QAction *a : {AtBorrow, AtRenew, AtReturn}) {
        // With WidgetWithChildrenShortcut, F9 to F11 fire only while the focus is inside this
        // desk.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }

    // This generic form of guardedSlot serves the tool buttons, the menu entry and the double
    // click.
    auto guardedSlot = [this](auto f) { return [this, f] { qj::guarded([&] { (this->*f)(); }, this); }; };
    connect(BtSave, &QToolButton::clicked, this, guardedSlot(&TMDIBase::BtSaveClick));
    connect(BtClear, &QToolButton::clicked, this, guardedSlot(&TMDIBase::BtClearClick));
    connect(BtExit, &QToolButton::clicked, this, guardedSlot(&TMDIBase::BtExitClick));
    connect(BtHelp, &QToolButton::clicked, this, guardedSlot(&TMDIBase::BtHelpClick));
    connect(BtInterface, &QToolButton::clicked, this, guardedSlot(&TMDIBase::BtInterfaceClick));
    connect(SbtReader, &QToolButton::clicked, this, guardedSlot(&TMDIBase::SbtReaderClick));
    connect(SbtBook, &QToolButton::clicked, this, guardedSlot(&TMDIBase::SbtBookClick));
    connect(SbtDest, &QToolButton::clicked, this, guardedSlot(&TMDIBase::SbtDestClick));
    connect(SbtReaderinfo, &QToolButton::clicked, this, guardedSlot(&TMDIBase::SbtReaderinfoClick));
    connect(N1, &QAction::triggered, this, guardedSlot(&TMDIBase::N1Click));
    connect(DBGrid1, &QTableView::doubleClicked, this, guardedSlot(&TMDIBase::DBGrid1DblClick));
    // The position arrives in viewport coordinates, so it is mapped from the viewport to place the
    // menu under the mouse.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });

    // The desk reads EditRCode whenever it needs the reader code: a field the
    // operator has emptied is no reader, even though nothing is reloaded until it is left.
    connect(EditRCode, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.isEmpty())
            m_engine->clearReaderCode();
    });
    // The filter watches every edit and the grid. Because of that, handleKey's Enter-to-save also
    // works from the read-only fields and the grid.
    for (QWidget *w : std::initializer_list<QWidget *>{EditRCode, EditBCode, EditRName, EditRsort, EditDept,
                                                       EditCeQty, EditBeQty, EditDepo, DBGrid1})
        w->installEventFilter(this);
    resize(760, 500);
}

void TMDIBase::InitForm()
{
    TFrmBaseD::InitForm();
    for (QWidget *p : {Panel1, Panel2, Panel5, Panel6})
        setBackground(p, kPanel);
    QPalette header = DBGrid1->horizontalHeader()->palette();
    header.setColor(QPalette::Button, kFixed);
    DBGrid1->horizontalHeader()->setPalette(header);
    for (QWidget *w : std::initializer_list<QWidget *>{Label4, Label6, Label7, EditQty})
        setTextColor(w, kPrompt);
    // The desk starts on the reader code in Borrow texts and columns. The engine's mode is not set
    // here.
    EditRCode->setFocus();
    setModeTexts(DeskMode::Borrow);
    BtSave->setText(QStringLiteral("确定借书(F2/Enter)"));
    SetupGridColumns(ModeTable);
}

void TMDIBase::setModeTexts(DeskMode mode)
{
    // ModeTable is the layout code that SetupGridColumns and the F8 editor read afterwards, so it
    // must change together with the mode.
    switch (mode) {
    case DeskMode::Borrow:
        ModeTable = m_engine->profile().borrowLayout;
        Label6->setText(QStringLiteral("本次借书:"));
        BtSave->setText(QStringLiteral("确定借书(F2/ENTER)"));
        DBGrid1->setToolTip(QStringLiteral("双击记录,修改还书日!"));
        break;
    case DeskMode::Renew:
        ModeTable = m_engine->profile().renewLayout;
        Label6->setText(QStringLiteral("本次续借:"));
        BtSave->setText(QStringLiteral("确定续借(F2/ENTER)"));
        DBGrid1->setToolTip(QStringLiteral("双击记录,续借此书!"));
        break;
    case DeskMode::Return:
        ModeTable = m_engine->profile().returnLayout;
        Label6->setText(QStringLiteral("本次还书:"));
        BtSave->setText(QStringLiteral("确定还书(F2/ENTER)"));
        DBGrid1->setToolTip(QStringLiteral("双击记录,归还此书!"));
        break;
    }
}

void TMDIBase::switchMode(DeskMode mode)
{
    // A renewal on a desk that cannot renew is ignored. This is why F10 changes nothing on the
    // periodical desk.
    if (mode == DeskMode::Renew && !m_engine->profile().canRenew)
        return;
    (mode == DeskMode::Borrow ? Rb1 : mode == DeskMode::Renew ? Rb2 : Rb3)->setChecked(true);
    setModeTexts(mode);
    m_engine->setMode(mode);
    // The clear runs after the radio and the engine's mode are set. BtClearClick then places the
    // focus for the new mode: the reader code for borrowing, the item code otherwise.
    BtClear->click();
    SetupGridColumns(ModeTable);
}

void TMDIBase::Rb1Click() { switchMode(DeskMode::Borrow); }
void TMDIBase::Rb2Click() { switchMode(DeskMode::Renew); }
void TMDIBase::Rb3Click() { switchMode(DeskMode::Return); }

void TMDIBase::AddItem()
{
    // changed reports whether the engine's list changed. When it did, the first row is selected.
    bool changed = false;
    try {
        changed = m_engine->enterCode(EditBCode->text());
    } catch (...) {
        // A renewal or return reads its borrower: a read that failed left the desk without a
        // reader, which the panel shows before the error box says why.
        showReader();
        // After a throw the code field is not cleared, so the operator can correct the code that
        // failed.
        throw;
    }
    // A success empties the field for the next scan and refreshes the reader panel, because the
    // engine may have loaded the item's borrower.
    EditBCode->clear();
    showReader();
    if (changed && m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
    EditBCode->setFocus();
}

bool TMDIBase::CanSave() { return m_engine->canSave(); }

void TMDIBase::LoadReader()
{
    try {
        m_engine->loadReader(EditRCode->text());
    } catch (...) {
        // The reader could not be read: the desk has none, and its empty panel (the code field
        // cleared) says so before the error box tells why; the operator enters the code again.
        showReader();
        // The focus is set through a queued call, so it happens after the current event, including
        // a focus-out that started this load, has finished.
        QMetaObject::invokeMethod(
            this, [this] { EditRCode->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        throw;
    }
    showReader();
}

void TMDIBase::showReader()
{
    const qj::circ::ReaderPanel &r = m_engine->reader();
    EditRCode->setText(r.code);
    EditRName->setText(r.name);
    EditRsort->setText(r.sortCode);
    EditDept->setText(r.department);
    EditBeQty->setText(r.onLoan);
    EditCeQty->setText(r.allowance);
    EditDepo->setText(r.deposit);
    // The batch count shown under the grid comes from the engine, not from the grid's row count.
    EditQty->setText(QString::number(m_engine->batchCount()));
    // The photo belongs to the reader on the panel: none when this reader has none.
    if (r.photo.isEmpty())
        Image1->clear();
    else if (r.photo != m_shownPhoto)
        Image1->setPixmap(QPixmap(r.photo));
    // Remembering the shown photo path avoids reloading it on every refresh. For example, adding
    // three items for one reader loads the picture once.
    m_shownPhoto = r.photo;
    // A refill can leave the grid without a current row, and the first row is then selected.
    if (m_model->rowCount() > 0 && !DBGrid1->currentIndex().isValid())
        DBGrid1->selectRow(0);
}

// Returns -1 only for an empty list. With rows but no current index it returns 0, so row actions
// fall on the first row.
int TMDIBase::currentRow() const
{
    if (m_model->rowCount() == 0)
        return -1;
    const int row = DBGrid1->currentIndex().row();
    return row < 0 ? 0 : row;
}

void TMDIBase::SetupGridColumns(const QString &code)
{
    // The layout for the code is read from the database. Its key field is kept in KeyColumn, and
    // its fields, titles and widths become the grid's columns.
    const ColumnLayout layout = ColumnLayout::load(m_connection, code);
    KeyColumn = layout.keyField();
    std::vector<DatasetColumn> columns;
    for (const LayoutColumn &c : layout.columns())
        columns.push_back({c.field, c.title, c.width});
    m_model->setColumns(columns);
    m_model->applyWidths(*DBGrid1);
}

void TMDIBase::BtSaveClick()
{
    // When CanSave is false, qj::abortSilently is called before the engine's save.
    if (!CanSave())
        qj::abortSilently();
    // The codes that save returns are looked up for reservations. A dialog opens only when at
    // least one of them is reserved.
    const QStringList returned = m_engine->save();
    // The reservations are shown before the clear, while the desk still holds this batch.
    if (!returned.isEmpty())
        showReservationsOf(returned);
    BtClear->click();
}

void TMDIBase::showReservationsOf(const QStringList &codes)
{
    std::unique_ptr<TFrmBookDest> dest = newReservationList();
    // openForCodes returns false when none of the codes is reserved, and then no dialog is shown.
    if (!dest->openForCodes(codes))
        return;
    qj::ui::execDialog(*dest);
}

void TMDIBase::BtClearClick()
{
    m_engine->clear();
    EditBCode->clear();
    showReader();
    // Borrowing starts from a reader. Renewals and returns start from an item code.
    if (Rb1->isChecked())
        EditRCode->setFocus();
    else
        EditBCode->setFocus();
}

void TMDIBase::SbtBookClick()
{
    // Borrowing needs a reader on the panel before an item can be picked.
    if (Rb1->isChecked() && EditRCode->text().isEmpty()) {
        ShowInfo(QStringLiteral("请先输入读者编号!"));
        return;
    }
    // This finder opens with no seeded text, unlike the engine's picker.
    std::unique_ptr<TFrmFindCode> finder = newItemFinder();
    qj::ui::execDialog(*finder);
    if (finder->SelectedCode.isEmpty())
        return;
    EditBCode->setText(finder->SelectedCode);
    EditBCode->setFocus();
    // The picked code goes into the field and is added, as Enter would add it.
    AddItem();
}

void TMDIBase::SbtDestClick()
{
    std::unique_ptr<TFrmBookDest> dest = newReservationList();
    // The field's text is used as it is. An empty field lists the reservations of all readers.
    dest->openForReader(EditRCode->text());
    qj::ui::execDialog(*dest);
}

void TMDIBase::DBGrid1DblClick()
{
    const int row = currentRow();
    // A row with no state, and a reserved row, ignore the double click in every mode.
    const QString state = m_engine->rowState(row);
    if (state.isEmpty() || state == LoanState::Reserved)
        return;
    switch (m_engine->mode()) {
    case DeskMode::Borrow: {
        // In borrowing, the due date is changed only on rows the engine allows.
        if (!m_engine->canPickDueDate(row))
            return;
        TFrmFindHuanDate picker(this);
        // The picker works with SQL date text. The row's date goes in as that text and comes back
        // through fromSqlDate.
        picker.SelectedDate = toSqlDate(m_engine->list().value(row, QStringLiteral("ReturnDate")).toDate());
        // A cancelled picker or an empty date leaves the due date unchanged.
        if (qj::ui::execDialog(picker) == QDialog::Accepted && !picker.SelectedDate.isEmpty())
            m_engine->setDueDate(row, fromSqlDate(picker.SelectedDate));
        break;
    }
    case DeskMode::Renew:
        // In renewing and returning, the double click acts on that single row through the engine.
        m_engine->renewRow(row);
        break;
    case DeskMode::Return:
        m_engine->returnRow(row);
        break;
    }
    // The panel is refreshed because the engine's counts may have changed.
    showReader();
}

void TMDIBase::BtExitClick()
{
    // Inside an MDI area the subwindow is closed. A standalone desk closes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TMDIBase::BtHelpClick()
{
    // The help file opens in the desktop's viewer for it; such viewers take no topic argument,
    // so the desk's topic name stays with the window for when one does.
    qj::ui::openExternal(qj::programPath(QStringLiteral("Vozeduzuz.chm")));
}

void TMDIBase::BtInterfaceClick()
{
    // The layout is reloaded and applied only when the editor reports a change. Unlike
    // SetupGridColumns, this leaves KeyColumn as it was.
    if (!EditTableColumns(m_connection, ModeTable))
        return;
    const ColumnLayout layout = ColumnLayout::load(m_connection, ModeTable);
    std::vector<DatasetColumn> columns;
    for (const LayoutColumn &c : layout.columns())
        columns.push_back({c.field, c.title, c.width});
    m_model->setColumns(columns);
    m_model->applyWidths(*DBGrid1);
}

void TMDIBase::SbtReaderClick()
{
    TFrmFindReader finder(connection(), this);
    qj::ui::execDialog(finder);
    if (finder.SelectedCode.isEmpty())
        return;
    EditRCode->setText(finder.SelectedCode);
    // A chosen reader is loaded at once, without waiting for the field to lose focus.
    LoadReader();
}

void TMDIBase::SbtReaderinfoClick()
{
    // The card uses the code in the field, which can differ from the loaded reader while it is
    // being typed.
    if (EditRCode->text().isEmpty())
        return;
    showReaderCard(m_connection, this, EditRCode->text());
}

void TMDIBase::N1Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The context menu entry goes through the engine's deleteDetail. The Delete key goes through
    // deleteCurrentRow to deleteRow.
    m_engine->deleteDetail(row);
    showReader();
}

void TMDIBase::deleteCurrentRow()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Reached from the Delete key in the grid. The -1 check keeps an empty list from being
    // touched.
    m_engine->deleteRow(row);
    showReader();
}

bool TMDIBase::mayClose()
{
    // The list also shows the reader's loans from the database, so any row asks.
    const auto &list = m_engine->list();
    // The desk closes without asking when the list is not open or holds no rows.
    return !list.isActive() || list.isEmpty() || ConfirmExitUnsaved(this);
}

void TMDIBase::closeEvent(QCloseEvent *event)
{
    // The unsaved-work question is skipped when closeWasAnswered() is true. A refusal ignores the
    // close and leaves the desk open.
    if (!closeWasAnswered() && !mayClose()) {
        event->ignore();
        return;
    }
    // The engine's list is closed before the base close handling runs.
    m_engine->list().close();
    TFrmBaseD::closeEvent(event);
}

bool TMDIBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // F1 at the desk opens the desk's help, not the main window's: claim it before the
        // main window's shortcut sees it.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        bool handled = false;
        // When handleKey throws, handled stays false and the key goes on to the base filter.
        qj::guarded([&] { handled = handleKey(watched, static_cast<QKeyEvent *>(event)); }, this);
        if (handled)
            return true;
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (watched == EditRCode || watched == EditBCode) {
            auto *e = static_cast<QLineEdit *>(watched);
            QPalette p = e->palette();
            // The focused code field gets the kFixed background. Losing focus turns it white
            // again.
            p.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? kFixed : QColor(Qt::white));
            e->setPalette(p);
        }
        // EditRCodeExit: leaving the reader code loads the reader (not when a box or another
        // window merely takes the focus for a moment). Passing through the field without
        // changing the code keeps the reader and the unsaved batch.
        if (watched == EditRCode && event->type() == QEvent::FocusOut) {
            // Leaving the field for another window or a popup keeps the current reader. So does
            // leaving it empty or unchanged.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !EditRCode->text().isEmpty() && !m_engine->isLoadedReader(EditRCode->text()))
                qj::guarded([&] { LoadReader(); }, this);
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

bool TMDIBase::handleKey(QObject *watched, QKeyEvent *key)
{
    const bool enter = qj::ui::isEnterKey(key);
    // Each function key clicks its button, so the same guarded slot runs as for a mouse click.
    switch (key->key()) {
    case Qt::Key_F1:
        BtHelp->click();
        return true;
    case Qt::Key_F2:
        BtSave->click();
        return true;
    case Qt::Key_F3:
        BtClear->click();
        return true;
    case Qt::Key_F4:
        BtExit->click();
        return true;
    case Qt::Key_F6:
        SbtDest->click();
        return true;
    case Qt::Key_F7:
        SbtReaderinfo->click();
        return true;
    case Qt::Key_F8:
        BtInterface->click();
        return true;
    case Qt::Key_Escape:
        // Escape runs the exit directly and closes the desk like F4.
        BtExitClick();
        return true;
    case Qt::Key_F5:
        // F5 opens a finder only in the two code fields. Elsewhere it is not handled here.
        if (watched == EditRCode) {
            SbtReader->click();
            return true;
        }
        if (watched == EditBCode) {
            SbtBook->click();
            return true;
        }
        return false;
    default:
        break;
    }
    if (watched == EditRCode && enter) {
        // The Tab reason counts as truly leaving the field, so the FocusOut branch of the filter
        // loads the reader.
        EditBCode->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (watched == EditBCode) {
        // Up returns to the reader code. Leaving the item field loads nothing.
        if (key->key() == Qt::Key_Up) {
            EditRCode->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (enter) {
            // Enter on an empty item field saves the batch, and Enter on a filled one adds the
            // item. This is how a scanner's Enter adds each item in turn.
            if (EditBCode->text().isEmpty())
                BtSave->click();
            else
                AddItem();
            return true;
        }
        // Every other key in the item field is left to normal editing, so the Enter-to-save rule
        // below never applies there.
        return false;
    }
    // Delete in the grid removes the current row through the engine.
    if (watched == DBGrid1 && key->key() == Qt::Key_Delete) {
        deleteCurrentRow();
        return true;
    }
    if (enter) { // the read-only edits and the grid save
        BtSave->click();
        return true;
    }
    return false;
}

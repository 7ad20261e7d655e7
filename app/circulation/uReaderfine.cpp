/*
 * The fine desk window builds its widgets, passes operator input to a FineDesk and redraws from
 * the desk's state after each step. A reader code typed with Enter, chosen in the finder or preset
 * goes to loadReader. A double click on the list picks a fine, the days typed in EditMinDay are
 * turned into a reduction by showReduction, and BtSaveClick charges. The FineProfile handed to the
 * protected constructor sets the labels, the grid columns and whether the year and number fields
 * exist. Apart from the typed days, the fields are rewritten from m_desk by showReader and
 * showPicked.
 */
#include "app/circulation/uReaderfine.h"

#include "app/bases/uFindReader.h"
#include "app/shell/uPublic.h"
#include "lib/grid/uXJQueryGrid.h"
#include "platform/db/Connection.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using qj::circ::FineDesk;
using qj::circ::finePriceText;
using qj::circ::FineProfile;
using qj::circ::fineText;

namespace {
// Window background and the grid's fixed colour, both applied in InitForm.
const QColor kWindow(255, 242, 222);
const QColor kFixed(157, 231, 255);

} // namespace

// The profile constructor sets no object name, so each public constructor sets its own.
TFrmReaderFine::TFrmReaderFine(qj::db::Connection &connection, QWidget *parent)
    : TFrmReaderFine(connection, FineProfile::books(), parent)
{
    setObjectName(QStringLiteral("FrmReaderFine"));
}

TFrmReaderFine::TFrmReaderFine(qj::db::Connection &connection, const FineProfile &profile, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
    , m_desk(std::make_unique<FineDesk>(connection, profile, static_cast<qj::circ::DeskQuestions &>(*this)))
{
    setWindowTitle(QStringLiteral("罚款管理"));
    buildWindow();
}

TFrmReaderFine::~TFrmReaderFine() = default;

void TFrmReaderFine::buildWindow()
{
    const FineProfile &profile = m_desk->profile();
    // Fields are read-only and out of the tab order by default; only EditCode and EditMinDay are
    // made editable.
    auto edit = [this](const char *name, bool readOnly = true) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    auto *layout = new QVBoxLayout(this);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *reader = new QGridLayout(Panel3);
    reader->setContentsMargins(4, 4, 4, 4);
    EditCode = edit("EditCode", false);
    SbtReader = new QToolButton(Panel3);
    SbtReader->setObjectName(QStringLiteral("SbtReader"));
    SbtReader->setText(QStringLiteral("…"));
    SbtReader->setToolTip(QStringLiteral("点击按钮或按F5键选择读者"));
    SbtReader->setFocusPolicy(Qt::NoFocus);
    EditName = edit("EditName");
    EditSax = edit("EditSax");
    EditSortcode = edit("EditSortcode");
    EditTel = edit("EditTel");
    EditDept = edit("EditDept");
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(EditCode, 1);
    codeRow->addWidget(SbtReader);
    auto *note = new QLabel(QStringLiteral("(输入编号按回车)"), Panel3);
    note->setStyleSheet(QStringLiteral("color: red"));
    reader->addWidget(new QLabel(QStringLiteral("读者编号:"), Panel3), 0, 0, Qt::AlignRight);
    reader->addLayout(codeRow, 0, 1);
    reader->addWidget(note, 0, 2, 1, 2);
    reader->addWidget(new QLabel(QStringLiteral("读者姓名:"), Panel3), 0, 4, Qt::AlignRight);
    reader->addWidget(EditName, 0, 5);
    reader->addWidget(new QLabel(QStringLiteral("性  别:"), Panel3), 1, 0, Qt::AlignRight);
    reader->addWidget(EditSax, 1, 1);
    reader->addWidget(new QLabel(profile.readerTypeLabel, Panel3), 1, 2, Qt::AlignRight);
    reader->addWidget(EditSortcode, 1, 3);
    reader->addWidget(new QLabel(QStringLiteral("电  话:"), Panel3), 1, 4, Qt::AlignRight);
    reader->addWidget(EditTel, 1, 5);
    reader->addWidget(new QLabel(QStringLiteral("部  门:"), Panel3), 2, 0, Qt::AlignRight);
    reader->addWidget(EditDept, 2, 1, 1, 3);
    for (int c : {1, 3, 5})
        reader->setColumnStretch(c, 1);
    layout->addWidget(Panel3);

    DBGridEh1 = new TXJQueryGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    QTableView *view = DBGridEh1->view();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid shows the desk's own unpaid dataset, so a view row number is the row number that
    // pick receives.
    DBGridEh1->setDataset(&m_desk->unpaid());
    std::vector<TXJQueryColumn> columns;
    for (const auto &c : profile.columns)
        columns.push_back({c.field, c.title, c.width});
    DBGridEh1->setColumns(columns);
    DBGridEh1->footer()->hide(); // nothing is summed under the fines
    DBGridEh1->setMinimumHeight(160);
    layout->addWidget(DBGridEh1, 1);
    auto *pickNote = new QLabel(QStringLiteral("注意:请选择以上本次要罚款图书,双击!"), this);
    pickNote->setStyleSheet(QStringLiteral("color: blue"));
    layout->addWidget(pickNote);

    auto *fine = new QGridLayout;
    EditBCode = edit("EditBCode");
    EditBName = edit("EditBName");
    EditExceedDay = edit("EditExceedDay");
    Editprice = edit("Editprice");
    EditExceedFund = edit("EditExceedFund");
    EditMinDay = edit("EditMinDay", false);
    // Accepts zero to four digits, so the field never holds a sign or a letter. An empty field is
    // allowed.
    EditMinDay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EditMinDay));
    EditMinFund = edit("EditMinFund");
    EditRealFund = edit("EditRealFund");
    EditTotal = edit("EditTotal");
    for (QLineEdit *number :
         {EditExceedDay, Editprice, EditExceedFund, EditMinDay, EditMinFund, EditRealFund, EditTotal})
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Counts the grid rows as they are filled. With issueFields the year and number row pushes the
    // amounts down one row: they sit on row 1 for books and on row 2 for periodicals.
    int row = 0;
    // Pair n puts its label in column 2n and its widget in column 2n+1, so pair 2 lands in columns
    // 4 and 5. The stretch on columns 1, 3 and 5 widens only the widgets.
    auto place = [&](int r, int pair, const QString &label, QWidget *w, int span = 1) {
        fine->addWidget(new QLabel(label, this), r, pair * 2, Qt::AlignRight);
        fine->addWidget(w, r, pair * 2 + 1, 1, span);
    };
    place(row, 0, profile.codeLabel, EditBCode);
    place(row++, 1, profile.nameLabel, EditBName, 3);
    if (profile.issueFields) {
        Edityear = edit("Edityear");
        EditNo = edit("EditNo");
        place(row, 0, QStringLiteral("年  度:"), Edityear);
        place(row++, 1, QStringLiteral("期  号:"), EditNo);
    }
    place(row, 0, QStringLiteral("逾期天数:"), EditExceedDay);
    place(row, 1, QStringLiteral("罚款单价:"), Editprice);
    place(row++, 2, QStringLiteral("应罚金额:"), EditExceedFund);
    place(row, 0, QStringLiteral("扣减天数:"), EditMinDay);
    place(row, 1, QStringLiteral("扣减金额:"), EditMinFund);
    place(row++, 2, QStringLiteral("实际罚金:"), EditRealFund);
    place(row, 2, QStringLiteral("罚金合计:"), EditTotal);
    for (int c : {1, 3, 5})
        fine->setColumnStretch(c, 1);
    layout->addLayout(fine);

    auto *buttons = new QHBoxLayout;
    BtSave = new QPushButton(QStringLiteral("罚款(&O)"), this);
    BtSave->setObjectName(QStringLiteral("BtSave"));
    BtCancel = new QPushButton(QStringLiteral("退出(&C)"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    // Enter belongs to the fields (load a reader, move on); only a press or Alt+O charges.
    for (QPushButton *b : {BtSave, BtCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(BtSave);
    buttons->addWidget(BtCancel);
    layout->addLayout(buttons);

    // Wraps each handler so that an exception thrown in it goes to qj::guarded with this window,
    // instead of leaving the Qt signal.
    auto guardedSlot = [this](void (TFrmReaderFine::*f)()) {
        return [this, f] { qj::guarded([&] { (this->*f)(); }, this); };
    };
    connect(SbtReader, &QToolButton::clicked, this, guardedSlot(&TFrmReaderFine::SbtReaderClick));
    connect(view, &QTableView::doubleClicked, this, guardedSlot(&TFrmReaderFine::DBGridEh1DblClick));
    connect(BtSave, &QPushButton::clicked, this, guardedSlot(&TFrmReaderFine::BtSaveClick));
    connect(BtCancel, &QPushButton::clicked, this, guardedSlot(&TFrmReaderFine::BtCancelClick));
    // The filter takes Enter in EditCode and EditMinDay and the focus leaving EditMinDay. The
    // view's events are passed through to the base filter.
    for (QWidget *w : std::initializer_list<QWidget *>{EditCode, EditMinDay, view})
        w->installEventFilter(this);
    resize(640, 520);
}

void TFrmReaderFine::InitForm()
{
    TFrmBaseD::InitForm();
    // A preset reader is loaded as LoadedBy::Preset, which shows no message when the code is not
    // found.
    setBackground(this, kWindow);
    DBGridEh1->setFixedColor(kFixed);
    EditCode->setText(PresetReaderCode);
    EditCode->setFocus();
    if (!PresetReaderCode.isEmpty())
        loadReader(PresetReaderCode, LoadedBy::Preset);
}

void TFrmReaderFine::loadReader(const QString &code, LoadedBy by)
{
    bool found = false;
    try {
        // False means the code matched no reader. An exception goes to the catch below.
        found = m_desk->loadReader(code);
    } catch (...) {
        // The desk has no reader now: nothing of the one before, nor of a fine picked for them,
        // stays on the screen, and the code is entered again once the error box has said why.
        showReader();
        showPicked();
        EditCode->clear();
        EditCode->setFocus();
        // Rethrown after the screen is cleared, so the caller's guard reports the error.
        throw;
    }
    showReader();
    showPicked();
    // Only a code typed with Enter gets a not-found message; a finder or preset code just clears
    // the field.
    if (!found) {
        if (by == LoadedBy::Enter)
            ShowInfo(QStringLiteral("没有此读者,请重新输入!"), this);
        EditCode->clear();
        EditCode->setFocus();
        return;
    }
    // Replaces the typed text with the code as the desk holds it.
    EditCode->setText(m_desk->reader().code);
    DBGridEh1->view()->setFocus();
    // The first row is only selected, not picked; a fine is picked by double click alone.
    if (m_desk->unpaid().recordCount() > 0)
        DBGridEh1->view()->selectRow(0);
}

void TFrmReaderFine::showReader()
{
    const qj::circ::FineReader &r = m_desk->reader();
    EditName->setText(r.name);
    EditSax->setText(r.sex);
    EditTel->setText(r.tel);
    EditSortcode->setText(r.sortCode);
    EditDept->setText(r.department);
    // The total is shown only while the desk reports a charge made, and is blank otherwise.
    EditTotal->setText(m_desk->hasCharged() ? fineText(m_desk->total()) : QString());
}

void TFrmReaderFine::showPicked()
{
    const qj::circ::PickedFine &f = m_desk->picked();
    // SelectedLoanId follows the desk's pick, so it changes on every showPicked.
    SelectedLoanId = f.loanId;
    const bool picked = f.isPicked();
    EditBCode->setText(f.code);
    EditBName->setText(f.name);
    if (Edityear) {
        Edityear->setText(f.year);
        EditNo->setText(f.periodNo);
    }
    EditExceedDay->setText(picked ? QString::number(f.overdueDays) : QString());
    // The price stays blank when the picked fine has zero overdue days.
    Editprice->setText(picked && f.overdueDays > 0 ? finePriceText(f.price) : QString());
    EditExceedFund->setText(picked ? fineText(f.due) : QString());
    // While a fine is picked, the typed days and the amounts beside them are left as they are.
    if (!picked) {
        EditMinDay->clear();
        EditMinFund->clear();
        EditRealFund->clear();
    }
}

bool TFrmReaderFine::showReduction(bool refuseAloud)
{
    // With nothing picked there is nothing to check, so the days are accepted.
    if (!m_desk->picked().isPicked())
        return true;
    const QString typed = EditMinDay->text();
    // An empty optional means the days are refused. Empty text is accepted: EditMinFund stays
    // blank while the amount charged is still shown.
    if (const auto days = m_desk->reductionDays(typed)) {
        EditMinFund->setText(typed.trimmed().isEmpty() ? QString() : fineText(m_desk->reduction(*days)));
        EditRealFund->setText(fineText(m_desk->charged(*days)));
        return true;
    }
    // Refused days show no reduction, and the real fine equals the full amount due.
    EditMinFund->clear();
    EditRealFund->setText(fineText(m_desk->picked().due));
    if (refuseAloud) {
        ShowInfo(m_desk->reductionError(typed), this);
        EditMinDay->setFocus();
        EditMinDay->selectAll();
    }
    return false;
}

void TFrmReaderFine::EditCodeKeyPress() { loadReader(EditCode->text(), LoadedBy::Enter); }

void TFrmReaderFine::SbtReaderClick()
{
    TFrmFindReader finder(m_connection, this);
    qj::ui::execDialog(finder);
    // A finder closed without a choice leaves SelectedCode empty, and the desk keeps its current
    // reader.
    if (finder.SelectedCode.isEmpty())
        return;
    EditCode->setText(finder.SelectedCode);
    loadReader(finder.SelectedCode, LoadedBy::Finder);
}

void TFrmReaderFine::DBGridEh1DblClick()
{
    const QModelIndex current = DBGridEh1->view()->currentIndex();
    // With no current row, or a row the desk will not pick, the screen stays as it was.
    if (!current.isValid() || !m_desk->pick(current.row()))
        return;
    showPicked();
    // A reduction typed for the fine picked before still stands; what is shown is what a
    // charge would take.
    showReduction(false);
}

void TFrmReaderFine::EditMinDayExit(Qt::FocusReason reason)
{
    // A move to another control of the desk shows the reduction, and refuses days beyond the
    // fine's aloud, Tab to "罚款(&O)" included: the amounts beside a refused figure are the fine
    // unreduced, and the operator learns it before charging. A box taking the focus for a moment
    // checks nothing, the exit button neither; a click or Alt+O on "罚款(&O)" checks the days
    // itself as it charges.
    QWidget *next = QApplication::focusWidget();
    // A click or Alt+O on the charge button checks silently here, because BtSaveClick checks the
    // same days aloud; this avoids two messages.
    const bool chargingNow =
        next == BtSave && (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason);
    // These focus moves leave the days unchecked and the amounts unchanged.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || next == BtCancel)
        return;
    bool refused = false;
    // Counts as refused only when not charging now, so no refocus is queued while a charge runs.
    qj::guarded([&] { refused = !showReduction(!chargingNow) && !chargingNow; }, this);
    // The field's own focus-out, after the desk's filter, would drop the selection: the operator
    // is put back with the figure selected once the focus change is over.
    if (refused)
        QMetaObject::invokeMethod(
            this,
            [this] {
                EditMinDay->setFocus();
                EditMinDay->selectAll();
            },
            Qt::QueuedConnection);
}

void TFrmReaderFine::BtSaveClick()
{
    // The checks run in order: reader code, pick, a non-zero amount due, then the days. Each one
    // stops at its own message.
    if (EditCode->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("会员卡号必须填写！"), this);
        return;
    }
    const qj::circ::PickedFine &f = m_desk->picked();
    if (!f.isPicked()) {
        ShowInfo(QStringLiteral("书籍编码必须填写！"), this);
        return;
    }
    // An amount due equal to a default Currency is refused with the "empty or zero" message.
    if (f.due == qj::db::Currency()) {
        ShowInfo(QStringLiteral("应罚金额不能为空或零！"), this);
        return;
    }
    // The days as typed now: Alt+O may fire while the focus is still in the days field.
    if (!showReduction(true))
        return;
    // showReduction has just accepted this same text, so reductionDays yields a value here.
    const int days = *m_desk->reductionDays(EditMinDay->text());
    // Any result other than Charged is reported as already collected or gone.
    const FineDesk::Charge result = m_desk->charge(days);
    if (result == FineDesk::Charge::Charged)
        ShowInfo(QStringLiteral("罚款成功!"), this);
    else
        ShowInfo(QStringLiteral("此笔罚款已经收取或已不存在,本次没有罚款!"), this);
    // Redrawn from the desk after the charge, so the total appears and the pick shows what the
    // desk holds now.
    showReader();
    showPicked();
    DBGridEh1->view()->setFocus();
}

void TFrmReaderFine::BtCancelClick() { closeWindow(); }

bool TFrmReaderFine::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Returning true consumes Enter, so it reaches neither the field nor the buttons.
        if (watched == EditCode && qj::ui::isEnterKey(key)) {
            qj::guarded([this] { EditCodeKeyPress(); }, this);
            return true;
        }
        if (watched == EditMinDay && qj::ui::isEnterKey(key)) {
            bool accepted = false;
            qj::guarded([&] { accepted = showReduction(true); }, this);
            // Moves on with TabFocusReason, so the focus-out from EditMinDay is handled as a Tab
            // move; the days were just accepted, so it shows no message.
            if (accepted)
                BtSave->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == EditMinDay && isVisible()) {
        // Focus leaving the field while the window is hidden is not checked.
        EditMinDayExit(static_cast<QFocusEvent *>(event)->reason());
    }
    // Every event, the handled focus-out included, still reaches the base filter.
    return TFrmBaseD::eventFilter(watched, event);
}

#include "app/circulation/uBorrowBill.h"

#include "app/circulation/uBookDest.h"
#include "app/circulation/uMagzDest.h"
#include "app/shell/uDMData.h"
#include "app/shell/uFindBook.h"
#include "app/shell/uFindBorrBook.h"
#include "app/shell/uFindBorrMagz.h"
#include "app/shell/uFindHuanDate.h"
#include "app/shell/uFindMagz.h"
#include "app/shell/uPublic.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using qj::circ::DeskMode;
using qj::circ::DeskProfile;

TFrmBorrowBill::TFrmBorrowBill(QWidget *parent) : TFrmBorrowBill(DeskProfile::books(), parent)
{
    setObjectName(QStringLiteral("FrmBorrowBill"));
    setWindowTitle(QStringLiteral("借还图书"));
}

TFrmBorrowBill::TFrmBorrowBill(const DeskProfile &profile, QWidget *parent) : TMDIBase(profile, parent)
{
    BtSave->setToolTip(QStringLiteral("确定借出图书,快捷键F2"));
    DBGrid1->setToolTip(QStringLiteral("借书时,双击修改还书日期!"));
    const bool periodical = &profile == &DeskProfile::periodicals();
    QWidget *me = this;
    m_engine->setPickers({
        [me, periodical](const QString &text) {
            std::unique_ptr<TFrmFindCode> f;
            if (periodical)
                f = std::make_unique<TFrmFindMagz>(me);
            else
                f = std::make_unique<TFrmFindBook>(me);
            f->SelectedCode = text;
            qj::ui::execDialog(*f);
            return f->SelectedCode;
        },
        [me, periodical](const QString &text) {
            std::unique_ptr<TFrmFindCode> f;
            if (periodical)
                f = std::make_unique<TFrmFindBorrMagz>(me);
            else
                f = std::make_unique<TFrmFindBorrBook>(me);
            f->SelectedCode = text;
            qj::ui::execDialog(*f);
            return f->SelectedCode;
        }});
    auto guard = [this](void (TFrmBorrowBill::*f)()) {
        return [this, f] { qj::guarded([&] { (this->*f)(); }, this); };
    };
    connect(Rb1, &QRadioButton::clicked, this, guard(&TFrmBorrowBill::Rb1Click));
    connect(Rb2, &QRadioButton::clicked, this, guard(&TFrmBorrowBill::Rb2Click));
    connect(Rb3, &QRadioButton::clicked, this, guard(&TFrmBorrowBill::Rb3Click));
    connect(AtBorrow, &QAction::triggered, this, guard(&TFrmBorrowBill::Rb1Click));
    connect(AtRenew, &QAction::triggered, this, guard(&TFrmBorrowBill::Rb2Click));
    connect(AtReturn, &QAction::triggered, this, guard(&TFrmBorrowBill::Rb3Click));
    if (!profile.canRenew)
        Rb2->setVisible(false);
}

void TFrmBorrowBill::setModeTexts(DeskMode mode)
{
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

void TFrmBorrowBill::InitForm()
{
    TMDIBase::InitForm();
    setModeTexts(DeskMode::Borrow);
    BtSave->setText(QStringLiteral("确定借书(F2/Enter)"));
    SetupGridColumns(ModeTable);
}

void TFrmBorrowBill::switchMode(DeskMode mode)
{
    if (mode == DeskMode::Renew && !m_engine->profile().canRenew)
        return;
    (mode == DeskMode::Borrow ? Rb1 : mode == DeskMode::Renew ? Rb2 : Rb3)->setChecked(true);
    setModeTexts(mode);
    m_engine->setMode(mode);
    BtClear->click();
    SetupGridColumns(ModeTable);
}

void TFrmBorrowBill::Rb1Click() { switchMode(DeskMode::Borrow); }
void TFrmBorrowBill::Rb2Click() { switchMode(DeskMode::Renew); }
void TFrmBorrowBill::Rb3Click() { switchMode(DeskMode::Return); }

void TFrmBorrowBill::AddItem()
{
    const bool changed = m_engine->enterCode(EditBCode->text());
    EditBCode->clear();
    showReader();
    if (changed && m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
    EditBCode->setFocus();
}

bool TFrmBorrowBill::CanSave() { return m_engine->canSave(); }

void TFrmBorrowBill::BtSaveClick()
{
    TMDIBase::BtSaveClick();
    const QStringList returned = m_engine->save();
    if (!returned.isEmpty())
        showReservationsOf(returned);
    BtClear->click();
}

void TFrmBorrowBill::showReservationsOf(const QStringList &codes)
{
    const bool periodical = &m_engine->profile() == &DeskProfile::periodicals();
    const auto &lists = periodical ? qj::circ::ListProfile::periodicals() : qj::circ::ListProfile::books();
    if (!hasReservations(DMData->ADOConnection1, lists, codes))
        return;
    std::unique_ptr<TFrmBookDest> dest;
    if (periodical)
        dest = std::make_unique<TFrmMagzDest>(this);
    else
        dest = std::make_unique<TFrmBookDest>(this);
    dest->openForCodes(codes);
    qj::ui::execDialog(*dest);
}

void TFrmBorrowBill::BtClearClick()
{
    TMDIBase::BtClearClick();
    if (Rb1->isChecked())
        EditRCode->setFocus();
    else
        EditBCode->setFocus();
}

void TFrmBorrowBill::SbtBookClick()
{
    if (Rb1->isChecked() && EditRCode->text().isEmpty()) {
        ShowInfo(QStringLiteral("请先输入读者编号!"));
        return;
    }
    std::unique_ptr<TFrmFindCode> finder;
    if (&m_engine->profile() == &DeskProfile::periodicals())
        finder = std::make_unique<TFrmFindMagz>(this);
    else
        finder = std::make_unique<TFrmFindBook>(this);
    qj::ui::execDialog(*finder);
    if (finder->SelectedCode.isEmpty())
        return;
    EditBCode->setText(finder->SelectedCode);
    EditBCode->setFocus();
    AddItem();
}

void TFrmBorrowBill::SbtDestClick()
{
    std::unique_ptr<TFrmBookDest> dest;
    if (&m_engine->profile() == &DeskProfile::periodicals())
        dest = std::make_unique<TFrmMagzDest>(this);
    else
        dest = std::make_unique<TFrmBookDest>(this);
    dest->openForReader(EditRCode->text());
    qj::ui::execDialog(*dest);
}

void TFrmBorrowBill::DBGrid1DblClick()
{
    const int row = currentRow();
    const QString state = m_engine->rowState(row);
    if (state.isEmpty() || state == QStringLiteral("预约"))
        return;
    switch (m_engine->mode()) {
    case DeskMode::Borrow: {
        if (!m_engine->canPickDueDate(row))
            return;
        TFrmFindHuanDate picker(this);
        picker.SelectedDate =
            m_engine->list().value(row, QStringLiteral("ReturnDate")).toDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString before = picker.SelectedDate;
        if (qj::ui::execDialog(picker) == QDialog::Accepted && !picker.SelectedDate.isEmpty())
            m_engine->setDueDate(row, QDate::fromString(picker.SelectedDate, QStringLiteral("yyyy-MM-dd")));
        (void)before;
        break;
    }
    case DeskMode::Renew: m_engine->renewRow(row); break;
    case DeskMode::Return: m_engine->returnRow(row); break;
    }
    showReader();
}

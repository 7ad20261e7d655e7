/*
 * Supplies the shared base of the report condition dialogs: a derived dialog calls the add helpers
 * to place rows in the panel grid, and those calls record the pickers, the department box and each
 * count field. InitForm presets whatever was recorded: the period, zeros in the counts, the
 * department list. Count fields are kept non-empty at three points: InitForm, leaving the field
 * (eventFilter) and confirm. periodLine and period read both pickers unchecked, so they need
 * addPeriod to have run.
 */
#include "uReportCond.h"

#include "app/bases/CodeCombo.h"
#include "app/bases/uFindBook.h"
#include "app/bases/uFindReader.h"
#include "app/bases/uWindowParts.h"
#include "app/reports/ReportControls.h"
#include "app/reports/ReportSql.h"
#include "app/shell/uPublic.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TFrmReportCond::TFrmReportCond(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseCond(connection, parent)
{
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
}

void TFrmReportCond::InitForm()
{
    TFrmBaseCond::InitForm();
    // Only dialogs that called addPeriod have pickers, and addPeriod creates both, so checking
    // DateFrom covers DateTo.
    if (DateFrom) {
        DateTo->setDate(ProgramSession().businessDate);
        // addDays(1 - day) steps back to the first of the month; on the 17th it adds -16, and on
        // the 1st it adds 0.
        DateFrom->setDate(ProgramSession().businessDate.addDays(1 - ProgramSession().businessDate.day()));
    }
    // Every count field shows 0 again each time InitForm runs.
    for (QLineEdit *count : m_counts)
        count->setText(QStringLiteral("0"));
    if (m_department)
        FillCodeCombo(m_department, connection(), QStringLiteral("Readerdept"));
}

QString TFrmReportCond::periodLine(const QString &prefix) const
{
    // With prefix "借书日期: 从" this gives that prefix, DateFrom in ISO form, " 到 ", then DateTo in
    // ISO form.
    return prefix + DateFrom->date().toString(Qt::ISODate) + QStringLiteral(" 到 ") +
           DateTo->date().toString(Qt::ISODate);
}

qj::db::SqlCondition TFrmReportCond::period(const QString &column) const
{
    return qj::rpt::dateRange(column, DateFrom->date(), DateTo->date());
}

void TFrmReportCond::BtConfirmClick()
{
    // Empty counts become 0 before the base confirm builds the condition, so the dialog shows the
    // value that is counted.
    for (QLineEdit *count : m_counts)
        if (count->text().isEmpty())
            count->setText(QStringLiteral("0"));
    TFrmBaseCond::BtConfirmClick();
}

void TFrmReportCond::addPeriod(int row, const QString &label)
{
    addFieldLabel(panelLayout(), Panel1, row, 0, label);
    auto *line = new QHBoxLayout;
    DateFrom = newDatePicker(Panel1, QStringLiteral("DateFrom"));
    DateTo = newDatePicker(Panel1, QStringLiteral("DateTo"));
    // Both pickers stretch equally and the "到" label keeps its own width between them.
    line->addWidget(DateFrom, 1);
    line->addWidget(new QLabel(QStringLiteral("到"), Panel1));
    line->addWidget(DateTo, 1);
    panelLayout()->addLayout(line, row, 1);
}

QLineEdit *TFrmReportCond::addCodeEdit(int row, const QString &label, const QString &editName,
                                       const QString &buttonName, bool readerFinder)
{
    addFieldLabel(panelLayout(), Panel1, row, 0, label);
    auto *line = new QHBoxLayout;
    auto *edit = new QLineEdit(Panel1);
    edit->setObjectName(editName);
    auto *button = new QToolButton(Panel1);
    button->setObjectName(buttonName);
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    line->addWidget(edit, 1);
    line->addWidget(button);
    panelLayout()->addLayout(line, row, 1);
    // The edit and the finder kind are captured by value when the row is built, so each button
    // opens the finder of its own row.
    connect(button, &QToolButton::clicked, this,
            [this, edit, readerFinder] { qj::guarded([&] { openFinder(edit, readerFinder); }, this); });
    return edit;
}

QComboBox *TFrmReportCond::addDepartment(int row)
{
    addFieldLabel(panelLayout(), Panel1, row, 0, QStringLiteral("部  门："));
    m_department = new QComboBox(Panel1);
    m_department->setObjectName(QStringLiteral("CmbDepartment"));
    m_department->setEditable(true);
    m_department->setInsertPolicy(QComboBox::NoInsert);
    panelLayout()->addWidget(m_department, row, 1);
    return m_department;
}

QLineEdit *TFrmReportCond::addCount(int row, const QString &label, const QString &name)
{
    addFieldLabel(panelLayout(), Panel1, row, 0, label);
    auto *edit = new QLineEdit(Panel1);
    edit->setObjectName(name);
    // The validator still allows an empty field, which is why focus-out and confirm put 0 back;
    // the filter routes this field's focus events to eventFilter.
    edit->setValidator(new QIntValidator(0, 999999, edit));
    edit->installEventFilter(this);
    panelLayout()->addWidget(edit, row, 1);
    m_counts << edit;
    return edit;
}

// QString::toInt gives 0 for empty text, so an empty field reads as 0.
int TFrmReportCond::countOf(const QLineEdit *edit) { return edit->text().toInt(); }

void TFrmReportCond::openFinder(QLineEdit *edit, bool readerFinder)
{
    std::unique_ptr<TFrmFindCode> finder;
    if (readerFinder)
        finder = std::make_unique<TFrmFindReader>(connection(), this);
    else
        finder = std::make_unique<TFrmFindBook>(connection(), this);
    // The dialog's result is not read; only a non-empty SelectedCode replaces the edit's text.
    finder->SelectedCode = edit->text();
    qj::ui::execDialog(*finder);
    if (!finder->SelectedCode.isEmpty())
        edit->setText(finder->SelectedCode);
    edit->setFocus();
}

bool TFrmReportCond::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus-out of an empty recorded count field is acted on; the event is still passed to
    // the base filter, not consumed.
    if (event->type() == QEvent::FocusOut)
        if (auto *count = qobject_cast<QLineEdit *>(watched);
            count && m_counts.contains(count) && count->text().isEmpty())
            count->setText(QStringLiteral("0"));
    return TFrmBaseCond::eventFilter(watched, event);
}

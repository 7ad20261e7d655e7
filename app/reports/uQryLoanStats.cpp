/*
 * Shows loan statistics per class over a borrowing period. The constructor adds the date range and
 * class picker to the panel, and a chart button before BtExit. FormActivate resets the period to
 * run from the first of the business month to the business date, then sets the caption and title
 * and shows the top level. It runs from InitForm and again whenever the window is unblocked after
 * another window of the program closes. find shows the chosen scope with the dates as they stand.
 * m_initialising keeps FormActivate from starting again while it runs.
 */
#include "uQryLoanStats.h"

#include "app/bases/uWindowParts.h"
#include "app/reports/ReportControls.h"
#include "app/reports/ReportFields.h"
#include "app/reports/uBorrowStatChart.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using qj::rpt::ReportTwin;

namespace {
QLabel *newLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
} // namespace

TFrmQryLoanStats::TFrmQryLoanStats(qj::db::Connection &connection, const ReportTwin &twin,
                                   const QString &componentName, const QString &caption, QWidget *parent)
    : TFrmQryPerClass(
          connection,
          [&] {
              QueryProfile p = reportProfile(componentName, caption);
              p.sumFields = {QStringLiteral("BookQty")};
              p.find = [](TMDIBaseQuery &w) { return static_cast<TFrmQryLoanStats &>(w).find(); };
              return p;
          }(),
          twin, qj::rpt::fields::loanStats(), parent)
{
    // The caption label is hidden, but it still gets its text in FormActivate and find.
    LbCaption->setVisible(false);
    Label2 = newLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("借书日期：从"));
    DateFrom = newDatePicker(Panel1, QStringLiteral("DateFrom"));
    Label1 = newLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("到"));
    DateTo = newDatePicker(Panel1, QStringLiteral("DateTo"));
    Label3 = newLabel(Panel1, QStringLiteral("Label3"), QStringLiteral("类别："));
    // The list type is spelled out because a braced list of different pointer types cannot be
    // deduced for the loop.
    for (QWidget *w :
         std::initializer_list<QWidget *>{Label2, DateFrom, Label1, DateTo, Label3, EditSort, SpeedButton1})
        addToPanel(w);

    BtChart = newToolButton(ToolBar1, "BtChart", QStringLiteral("统计图"), QStringLiteral("统计图"));
    auto *tools = static_cast<QHBoxLayout *>(ToolBar1->layout());
    // BtChart is inserted just before BtExit, so it sits to its left in the toolbar.
    tools->insertWidget(tools->indexOf(BtExit), BtChart);
    connect(BtChart, &QToolButton::clicked, this, [this] { qj::guarded([this] { BtChartClick(); }, this); });
}

void TFrmQryLoanStats::InitForm()
{
    TFrmQryPerClass::InitForm();
    // The flag covers the error box FormActivate may show. That box blocks and then unblocks the
    // window, and without the flag event() would call FormActivate once more.
    m_initialising = true;
    qj::guarded([this] { FormActivate(); }, this);
    m_initialising = false;
}

QString TFrmQryLoanStats::periodLine() const
{
    return QStringLiteral("借书日期: 从") + DateFrom->date().toString(Qt::ISODate) + QStringLiteral(" 到 ") +
           DateTo->date().toString(Qt::ISODate);
}

void TFrmQryLoanStats::FormActivate()
{
    // This gives the first day of the business month. For example, a business date on the 17th
    // gives addDays(-16), which is the 1st.
    DateFrom->setDate(ProgramSession().businessDate.addDays(1 - ProgramSession().businessDate.day()));
    DateTo->setDate(ProgramSession().businessDate);
    CaptionText = periodLine();
    LbCaption->setText(CaptionText);
    ReportTitle = twin().statsTitle;
    // Each activation goes back to the top level and drops any class chosen before.
    showScope(qj::rpt::ClassScope::top());
}

qj::db::SqlCondition TFrmQryLoanStats::statement() const
{
    return qj::rpt::loanStats(twin(), shownScope(), DateFrom->date(), DateTo->date());
}

bool TFrmQryLoanStats::find()
{
    // The dates stay as the user set them. The caption changes only after showScope succeeds, so a
    // failed search keeps the old one.
    showScope(chosenScope());
    CaptionText = periodLine();
    LbCaption->setText(CaptionText);
    return true;
}

void TFrmQryLoanStats::BtChartClick()
{
    // The chart is a modal dialog on the stack that reads ADOQueryBill's current rows directly:
    // labels from Sortcode, values from BookQty. It is destroyed when execDialog returns; closing
    // it unblocks this window, which resets the period and shows the top level again.
    TFrmBorrowStatChart chart(this);
    chart.DsChart = ADOQueryBill;
    chart.LabelsField = QStringLiteral("Sortcode");
    chart.ValuesField = QStringLiteral("BookQty");
    qj::ui::execDialog(chart);
}

bool TFrmQryLoanStats::event(QEvent *event)
{
    // Another window of the program over this one (the class picker, the chart, a preview, the
    // column setup) blocks it while it is open; when it closes, the statistics start again.
    // Coming back from another application unblocks nothing. An error box of the initialisation
    // itself does not start it once more.
    const bool handled = TFrmQryPerClass::event(event);
    // The base handles the event first, and its result is returned unchanged. A hidden window is
    // not reloaded.
    if (event->type() == QEvent::WindowUnblocked && isVisible() && !m_initialising) {
        m_initialising = true;
        qj::guarded([this] { FormActivate(); }, this);
        m_initialising = false;
    }
    return handled;
}

// The two windows differ only in twin, component name and caption.
TFrmQryBorrowS::TFrmQryBorrowS(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryLoanStats(connection, ReportTwin::books(), QStringLiteral("FrmQryBorrowS"),
                       QStringLiteral("图书借还分类统计"), parent)
{
}

TFrmQryBorrowqS::TFrmQryBorrowqS(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryLoanStats(connection, ReportTwin::periodicals(), QStringLiteral("FrmQryBorrowqS"),
                       QStringLiteral("期刊借还分类统计"), parent)
{
}

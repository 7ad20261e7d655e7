/*
 * A date picker dialog for the due date. InitForm opens the calendar on the day parsed from
 * SelectedDate, or on today from the app clock when that text does not parse. Activating a day
 * writes it back to SelectedDate in the same "yyyy-MM-dd" form and accepts the dialog. The caller
 * sets SelectedDate, runs the dialog, then reads SelectedDate again.
 */
#include "uFindHuanDate.h"

#include "platform/ui/Clock.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

TFrmFindHuanDate::TFrmFindHuanDate(QWidget *parent)
    : TFrmBaseD(parent)
{
    setObjectName(QStringLiteral("FrmFindHuanDate"));
    setWindowTitle(QStringLiteral("选择应还日期"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setGridVisible(true);
    layout->addWidget(MonthCalendar1);
    // activated: a double-click or Enter on a day.
    connect(MonthCalendar1, &QCalendarWidget::activated, this, [this] { MonthCalendar1DblClick(); });
    bindKeyDown(MonthCalendar1);
    resize(320, 220);
}

void TFrmFindHuanDate::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, Qt::white);
    // An empty or malformed string gives an invalid QDate, which switches the calendar to today.
    const QDate shown = QDate::fromString(SelectedDate, QStringLiteral("yyyy-MM-dd"));
    MonthCalendar1->setSelectedDate(shown.isValid() ? shown : qj::clockToday());
    MonthCalendar1->setFocus();
}

void TFrmFindHuanDate::MonthCalendar1DblClick()
{
    // This uses the format InitForm parses, so a later showing opens on the day chosen here.
    SelectedDate = MonthCalendar1->selectedDate().toString(QStringLiteral("yyyy-MM-dd"));
    accept();
}

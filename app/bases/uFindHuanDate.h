#pragma once
// The due-date picker: a month calendar; double-click or Enter takes the shown date.
#include "app/shell/uBaseD.h"

class QCalendarWidget;

class TFrmFindHuanDate : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmFindHuanDate(QWidget *parent = nullptr);
    void InitForm() override;

    /// In: the date to show ("yyyy-MM-dd"; empty: the computer's date). Out: the chosen date;
    /// unchanged when the picker was left with Esc.
    QString SelectedDate;
    QCalendarWidget *MonthCalendar1 = nullptr;

    void MonthCalendar1DblClick();
};

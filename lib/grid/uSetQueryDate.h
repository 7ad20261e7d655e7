#pragma once
// The date dialog of a data grid's date cells ("选择日期"): a month calendar on today's date; a
// double-click or Enter writes the chosen date into the field, Esc leaves it as it was.
#include "lib/controls/udlgBase.h"

class QCalendarWidget;
class TXJCustomDBGrid;

namespace qj::db {
class Field;
}

class TFrmSetQueryDate : public qj::controls::TFrmDlgBase {
    Q_OBJECT
public:
    explicit TFrmSetQueryDate(QWidget *parent = nullptr);

    qj::db::Field *DataField() const { return m_field; }
    void SetDataField(qj::db::Field *field) { m_field = field; }
    /// Writes the calendar's date into the field (its record put into edit first) and closes
    /// with OK.
    void TakeDate();

    QCalendarWidget *MonthCalendar = nullptr;

protected:
    void DoAfterShow() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    qj::db::Field *m_field = nullptr;
};

/// Shows the date dialog for the field modally; the dialog frees itself when it closes.
void ShowSetQueryDate(qj::db::Field *field, QWidget *control);

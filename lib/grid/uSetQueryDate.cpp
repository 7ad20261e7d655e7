/*
 * A modal date picker for a dataset field: a month calendar that starts on today's date.
 * Activating a date (double-click or Enter) writes it into the field as text, with the dataset put
 * into edit first, and closes with Accepted. ShowSetQueryDate builds the dialog over the control's
 * window, tracks it in a guarded pointer and runs it.
 */
#include "uSetQueryDate.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

/// The dialog open now.
QPointer<TFrmSetQueryDate> FrmSetQueryDate;

} // namespace

TFrmSetQueryDate::TFrmSetQueryDate(QWidget *parent)
    : TFrmDlgBase(parent)
{
    setObjectName(QStringLiteral("FrmSetQueryDate"));
    setWindowTitle(QStringLiteral("选择日期"));
    PnlTop->hide();
    MonthCalendar = new QCalendarWidget(this);
    MonthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    MonthCalendar->setFont(font);
    MonthCalendar->setGridVisible(true);
    MonthCalendar->setSelectedDate(qj::clockToday());
    FormLayout()->addWidget(MonthCalendar, 1);
    connect(MonthCalendar, &QCalendarWidget::activated, this, [this](const QDate &) { TakeDate(); });
    resize(360, 280);
}

// Set again on every show, so each showing starts on today.
void TFrmSetQueryDate::DoAfterShow() { MonthCalendar->setSelectedDate(qj::clockToday()); }

void TFrmSetQueryDate::FormKeyDown(QKeyEvent *event)
{
    // Only plain Enter takes the date; Enter with modifiers, and every other key, goes to the base
    // dialog.
    if (qj::ui::isEnterKey(event) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        TakeDate();
        return;
    }
    TFrmDlgBase::FormKeyDown(event);
}

void TFrmSetQueryDate::TakeDate()
{
    if (m_field) {
        qj::db::Dataset *ds = m_field->dataset();
        // Edit is started only outside Edit and Insert, so a record being inserted stays in
        // Insert.
        if (ds->state() != qj::db::Dataset::State::Edit && ds->state() != qj::db::Dataset::State::Insert)
            ds->edit();
        // Written as text in year-month-day form with a four-digit year and zero-padded month and
        // day.
        m_field->setValue(MonthCalendar->selectedDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
}

void ShowSetQueryDate(qj::db::Field *field, QWidget *control)
{
    auto *dialog = new TFrmSetQueryDate(control ? control->window() : nullptr);
    // The QPointer clears itself when the dialog is deleted on closing, so the delete below only
    // reaches a dialog still alive.
    FrmSetQueryDate = dialog;
    dialog->SetDataField(field);
    qj::ui::execDialog(*dialog);
    // Closing frees it; a dialog that was never shown is freed here.
    if (FrmSetQueryDate)
        delete FrmSetQueryDate.data();
}

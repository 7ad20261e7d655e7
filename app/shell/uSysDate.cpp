/*
 * Asks for the session's business date at login. The constructor lays out a date picker and a 确认
 * button. InitForm colours the dialog and starts the picker at the clock's today. An event filter
 * turns Enter in the picker into a move of focus to the button instead of a close. done, reached
 * by any way of closing, writes the picked date into the program session. AskBusinessDate runs the
 * dialog modally and, if the session's date is still invalid afterwards, takes it from the picker.
 */
#include "uSysDate.h"

#include "uPublic.h"

#include "platform/ui/Clock.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSysDate::TFrmSysDate(QWidget *parent)
    : TFrmBaseD(parent)
{
    setObjectName(QStringLiteral("FrmSysDate"));
    setWindowTitle(QStringLiteral("业务日期"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DTPDate = new QDateEdit(Panel1);
    DTPDate->setObjectName(QStringLiteral("DTPDate"));
    DTPDate->setCalendarPopup(true);
    DTPDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPDate->setMinimumWidth(130);
    BitBtn1 = new QPushButton(QStringLiteral("确认"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请确认业务日期："), Panel1));
    row->addWidget(DTPDate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(24, 20, 24, 16);
    panelLayout->setSpacing(14);
    panelLayout->addLayout(row);
    panelLayout->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);

    DTPDate->installEventFilter(this);
    // 确认 accepts, which runs done and so stores the date.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
}

void TFrmSysDate::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
    setBackground(Panel1, dialogColor());
    setWindowTitle(QStringLiteral("业务日期"));
    // Starts from the clock's date, not the session's, so each showing proposes today.
    DTPDate->setDate(qj::clockToday());
    DTPDate->setFocus();
}

void TFrmSysDate::done(int result)
{
    // Stored before the base closes the dialog, on every result, accepted or not.
    ProgramSession().businessDate = DTPDate->date();
    TFrmBaseD::done(result);
}

bool TFrmSysDate::eventFilter(QObject *watched, QEvent *event)
{
    // Only Enter in the date picker is caught; returning true consumes the key, so the dialog
    // never gets that Enter.
    if (watched == DTPDate && event->type() == QEvent::KeyPress) {
        if (qj::ui::isEnterKey(static_cast<QKeyEvent *>(event))) {
            BitBtn1->setFocus();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

void AskBusinessDate()
{
    TFrmSysDate dialog;
    qj::ui::execDialog(dialog);
    // A dialog answered without being shown (never closed) still leaves its date behind.
    if (!ProgramSession().businessDate.isValid())
        ProgramSession().businessDate = dialog.DTPDate->date();
}

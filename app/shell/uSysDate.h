#pragma once
// The business-date dialog: the working date of the session, confirmed once at login.
#include "uBaseD.h"

class QDateEdit;
class QPushButton;

class TFrmSysDate : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSysDate(QWidget *parent = nullptr);
    void InitForm() override;
    /// However the dialog closes (Esc, close box, "确认"), the picked date becomes the
    /// business date, so a session never runs without one.
    void done(int result) override;

    QWidget *Panel1;
    QDateEdit *DTPDate;
    QPushButton *BitBtn1; // 确认

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

/// Shows the business-date dialog modally; it sets the program session's businessDate.
void AskBusinessDate();

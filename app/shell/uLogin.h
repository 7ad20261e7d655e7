#pragma once
// The login dialog: the operator picks a code, types the password, and the dialog leaves the
// code of the successful login in LoginResult.
#include "uBaseD.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

/// The code of the last successful login. "取消" clears it; the close box leaves it as it is,
/// so closing the dialog during a change of operator logs the last operator in again.
extern QString LoginResult;

class TFrmLogin : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmLogin(QWidget *parent = nullptr);
    void InitForm() override;

    QWidget *Panel1;
    QComboBox *CmbId;
    QLineEdit *EditName;
    QLineEdit *EditPassword;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    void BitBtn1Click();
    void BitBtn2Click();
    /// However the dialog closes, the password edit is emptied.
    void done(int result) override;

protected:
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CmbIdChange();
};

/// Shows the login dialog modally and answers the login result (empty when cancelled).
QString RunLogin();

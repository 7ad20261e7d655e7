#pragma once
// The screen lock: a modal window over the whole application that only the logged-in
// operator's password lifts. Not a TFrmBaseD: Esc and the close box must not lift it.
#include <QDialog>

namespace qj::db {
class Connection;
}

class QLineEdit;
class QPushButton;

class TFrmKeyPassword : public QDialog {
    Q_OBJECT
public:
    explicit TFrmKeyPassword(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditPass;
    QPushButton *BtOK;   // 重新进入
    QPushButton *BtExit; // 退出系统

    void BtOKClick();
    void BtExitClick();
    /// True once the right password was typed.
    bool unlocked() const { return m_unlocked; }

    void reject() override; // Esc: the lock stays
    /// However the lock is left, the password edit is emptied.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    qj::db::Connection &m_connection;
    bool m_unlocked = false;
    bool m_leaving = false;
};

/// Locks the application until the operator's password is typed (or the program is ended).
void LockScreen(qj::db::Connection &connection);

#pragma once
// The operator's own password change: the old password is checked against the stored hash and
// the new one is stored as a new hash.
#include "uBaseD.h"

namespace qj::db {
class Connection;
}

class QLineEdit;
class QPushButton;

class TFrmChangePassword : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmChangePassword(qj::db::Connection &connection, QWidget *parent = nullptr);
    void InitForm() override;

    QWidget *Panel1;
    QLineEdit *EditOld;
    QLineEdit *EditNew;
    QLineEdit *EditNew1;
    QPushButton *BtSave;  // 确定
    QPushButton *BtClose; // 取消

    void BtSaveClick();

    /// However the dialog closes, the three edits are emptied.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearEntries();
    qj::db::Connection &m_connection;
};

#pragma once
// The window offered when the program ends with a local database: back up, then leave, or
// leave at once.
#include "app/shell/uBaseD.h"

namespace qj::db {
class Connection;
}

class QGroupBox;
class QPushButton;

class TFrmBackupExit : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmBackupExit(qj::db::Connection &connection, QWidget *parent = nullptr);
    void InitForm() override;

    QGroupBox *GroupBox1;  // 备份提示
    QPushButton *BtBackup; // 备份退出
    QPushButton *BtExit;   // 直接退出

    /// The save dialog and the backup; says only "备份不成功！" when it fails. Closes.
    void BtBackupClick();
    void BtExitClick();

private:
    qj::db::Connection &m_connection;
};

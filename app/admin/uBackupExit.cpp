/*
 * Builds the dialog shown at exit with a local database: a framed note and two buttons. "备份退出"
 * runs the backup through qj::guarded and "直接退出" just accepts. Both paths end in accept(), so the
 * caller that shows it goes on to the compaction either way.
 */
#include "uBackupExit.h"

#include "DatabaseFileMenu.h"

#include "app/shell/uPublic.h"
#include "platform/ui/SilentAbort.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmBackupExit::TFrmBackupExit(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmBackupExit"));
    setWindowTitle(QStringLiteral("备份数据"));
    setBackground(this, Qt::white);

    GroupBox1 = new QGroupBox(QStringLiteral("备份提示"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *text = new QLabel(QStringLiteral("    推荐退出此系统时备份当前数据,\n\n"
                                           "以防出现意外情况时,导致数据或账套\n\n"
                                           "被破坏或丢失,造成不可弥补的损失."),
                            GroupBox1);
    text->setObjectName(QStringLiteral("Label1"));
    auto *group = new QVBoxLayout(GroupBox1);
    group->setContentsMargins(18, 14, 18, 14);
    group->addWidget(text);

    BtBackup = new QPushButton(QStringLiteral("备份退出"), this);
    BtBackup->setObjectName(QStringLiteral("BtBackup"));
    BtExit = new QPushButton(QStringLiteral("直接退出"), this);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtBackup);
    buttons->addWidget(BtExit);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    connect(BtBackup, &QPushButton::clicked, this,
            [this] { qj::guarded([this] { BtBackupClick(); }, this); });
    connect(BtExit, &QPushButton::clicked, this, [this] { BtExitClick(); });
}

void TFrmBackupExit::InitForm()
{
    TFrmBaseD::InitForm();
    // After the base initialisation, the white background set in the constructor is replaced by
    // listPanelColor.
    setBackground(this, listPanelColor());
}

void TFrmBackupExit::BtExitClick() { accept(); }

void TFrmBackupExit::BtBackupClick()
{
    // A cancelled save dialog is treated like a finished backup, and only Failed shows a message.
    // The dialog accepts in every case, so the program still ends after a failed backup.
    if (askAndBackUp(m_connection, this) == BackupResult::Failed)
        ShowInfo(QStringLiteral("备份不成功！"), this);
    accept();
}

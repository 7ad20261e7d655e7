/*
 * Copies an older database's data into the one in use. TUpDataPanel holds the source chooser and
 * the progress bar: chooseSource opens the chosen file read-only into adosConnection, and
 * BitBtn1Click passes it to upgradeDatabase, which copies the common tables inside one transaction
 * on the target, skipping those isUpgradeSkipped names. TFrmUpData wraps the panel in a window
 * that adds an exit button and ends the program after a successful upgrade. The panel's place
 * decides whether publishers are kept and whether the bar stays visible.
 */
#include "uUpData.h"

#include "DatabaseFileMenu.h"

#include "app/shell/ProgramEnd.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Maintenance.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/ProgramLog.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

bool isUpgradeSkipped(const QString &table, bool keepPublishers)
{
    // Any case of the prefix counts: "qryBorrow" and "QRYlist" are both skipped, while "Qr" is
    // not.
    if (table.left(3).toUpper() == QLatin1String("QRY"))
        return true;
    QStringList kept{QStringLiteral("TableStructure"), QStringLiteral("ModuleTable"), QStringLiteral("Type")};
    if (keepPublishers)
        kept << QStringLiteral("Bookpub");
    // Names match in any case; with keepPublishers false, "bookpub" is copied like any other
    // table.
    return kept.contains(table, Qt::CaseInsensitive);
}

void upgradeDatabase(qj::db::Connection &source, qj::db::Connection &target, bool keepPublishers,
                     const std::function<void(int, int)> &progress)
{
    qj::db::TableCopyRules rules;
    rules.skipTable = [keepPublishers](const QString &table) {
        return isUpgradeSkipped(table, keepPublishers);
    };
    // The target numbers its own rows.
    rules.skipColumns = {QStringLiteral("Id")};
    rules.progress = progress;
    // A fresh database's tables take a whole library's rows: indexes built once the rows are in.
    rules.indexesAfterRows = true;
    // The guard is committed only once every table was copied; a DbError thrown by the copy leaves
    // before the commit.
    qj::db::TransactionGuard transaction(target);
    qj::db::copyCommonTables(source, target, rules);
    transaction.commit();
}

TUpDataPanel::TUpDataPanel(qj::db::Connection &connection, Place place, QWidget *parent)
    : QWidget(parent)
    , m_connection(connection)
    , m_place(place)
{
    setObjectName(QStringLiteral("Panel1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 8);

    Label1 = new QLabel(QStringLiteral("请输入要升级的原数据库路径:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *group = new QVBoxLayout(GroupBox1);
    auto *pathRow = new QHBoxLayout;
    EdtPath = new QLineEdit(GroupBox1);
    EdtPath->setObjectName(QStringLiteral("EdtPath"));
    // The path shown is always the source opened: it is chosen, not typed.
    EdtPath->setReadOnly(true);
    EdtPath->setMinimumWidth(300);
    // The filter turns + and F5 typed in the path field into the chooser; see eventFilter.
    EdtPath->installEventFilter(this);
    SpeedButton2 = new QToolButton(GroupBox1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    SpeedButton2->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    EdtPath->setToolTip(SpeedButton2->toolTip());
    pathRow->addWidget(EdtPath, 1);
    pathRow->addWidget(SpeedButton2);
    group->addLayout(pathRow);
    Label2 =
        new QLabel(place == Place::Window ? QStringLiteral("注意:请先选择要升级的旧数据,然后点击数据升级!")
                                          : QStringLiteral("注意:请先选择要升级的旧数据库,然后点击数据升级!"),
                   GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    group->addWidget(Label2);
    layout->addWidget(GroupBox1);

    Pb1 = new QProgressBar(this);
    Pb1->setObjectName(QStringLiteral("Pb1"));
    Pb1->setRange(0, 100);
    Pb1->setValue(0);
    Pb1->setTextVisible(false);
    // In the window the bar stays hidden until an upgrade starts; on the settings page it is
    // always shown.
    Pb1->setVisible(place == Place::SettingsPage);
    // The bar's place stays reserved, so the window does not jump when it appears.
    QSizePolicy keep = Pb1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Pb1->setSizePolicy(keep);
    layout->addWidget(Pb1);

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("数据升级"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    m_buttons->addWidget(BitBtn1);
    layout->addLayout(m_buttons);

    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { qj::guarded([this] { SpeedButton2Click(); }, this); });
}

TUpDataPanel::~TUpDataPanel() = default;

void TUpDataPanel::addButton(QPushButton *button) { m_buttons->addWidget(button); }

bool TUpDataPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtPath && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Plus || key == Qt::Key_F5) {
            qj::guarded([this] { SpeedButton2Click(); }, this);
            // Returning true consumes the key, so the field never receives it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TUpDataPanel::SpeedButton2Click()
{
    // The dialog starts in the folder of the path last chosen.
    const QString file =
        qj::ui::openFileName(this, QStringLiteral("选择原数据库"), QFileInfo(EdtPath->text()).absolutePath(),
                             QStringLiteral("数据库文件 (*.dat *.mdb *.QJB);;所有文件 (*)"));
    // Cancelling the dialog keeps the path and the source as they were.
    if (file.isEmpty())
        return;
    EdtPath->setText(file);
    chooseSource(file);
}

bool TUpDataPanel::chooseSource(const QString &file)
{
    // Closed before any check, so a refused file leaves no source open and BitBtn1Click then asks
    // for one.
    adosConnection.reset();
    // Upgrading from the database in use would empty its tables before reading them.
    if (isSameFile(file, m_connection.path())) {
        qj::ui::message(this, AppTitle, QStringLiteral("所选数据库正在使用中，不能作为升级的原数据库！"),
                        qj::ui::PromptIcon::Error);
        return false;
    }
    // Read-only: the old database is never changed by its upgrade.
    auto source = std::make_unique<qj::db::Connection>();
    QString why;
    if (!source->open(file, systemTables(), &why, nullptr, qj::db::Connection::OpenMode::ReadOnly)) {
        qj::ui::writeLog(QStringLiteral("升级的原数据库无法打开: ") + why);
        qj::ui::message(this, AppTitle,
                        QStringLiteral("所选文件不是本系统的数据库，不能用于升级！\n(") + why +
                            QLatin1Char(')'),
                        qj::ui::PromptIcon::Error);
        return false;
    }
    adosConnection = std::move(source);
    return true;
}

bool TUpDataPanel::BitBtn1Click()
{
    if (qj::ui::message(this, QStringLiteral("询问"), QStringLiteral("是否要升级。"),
                        qj::ui::PromptIcon::None, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    // The question is asked before the source is checked, so without a source the user answers Ok
    // and only then gets the reminder.
    if (!adosConnection || !adosConnection->isOpen()) {
        qj::ui::message(this, AppTitle, QStringLiteral("请设置右边的原账套数据库"), qj::ui::PromptIcon::None);
        return false;
    }
    Pb1->setValue(0);
    Pb1->show();
    try {
        // keepPublishers is true only in the window, so there the target's Bookpub table is left
        // as delivered.
        upgradeDatabase(*adosConnection, m_connection, m_place == Place::Window,
                        [this](int index, int count) {
                            // At least 1, so a report of zero tables does not set a 0 to 0 range.
                            Pb1->setMaximum(std::max(count, 1));
                            Pb1->setValue(index);
                            // repaint rather than update: the copy runs on this thread, so a
                            // queued paint would wait until it ends.
                            Pb1->repaint();
                        });
    } catch (const qj::db::DbError &e) {
        // The bar goes back to its resting visibility, the error is logged and shown, and false
        // tells the caller the upgrade did not complete.
        Pb1->setVisible(m_place == Place::SettingsPage);
        qj::ui::logDbError(e);
        ShowInfo(QStringLiteral("数据升级失败,数据未作任何改动！\n") + qj::ui::dbErrorText(e), this);
        return false;
    }
    // Filled to the end, then hidden again when in the window.
    Pb1->setValue(Pb1->maximum());
    Pb1->setVisible(m_place == Place::SettingsPage);
    return true;
}

TFrmUpData::TFrmUpData(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
{
    setObjectName(QStringLiteral("FrmUpData"));
    setWindowTitle(QStringLiteral("数据升级"));
    Panel1 = new TUpDataPanel(connection, TUpDataPanel::Place::Window, this);
    // Parented to the panel and placed in its button row beside "数据升级".
    BitBtn2 = new QPushButton(QStringLiteral("退出"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    Panel1->addButton(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    connect(Panel1->BitBtn1, &QPushButton::clicked, this,
            [this] { qj::guarded([this] { BitBtn1Click(); }, this); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { closeWindow(); });
}

void TFrmUpData::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
    setBackground(Panel1, dialogColor());
}

void TFrmUpData::BitBtn1Click()
{
    // Stops on a cancel, a missing source or a failed copy; the panel has already shown any
    // message.
    if (!Panel1->BitBtn1Click())
        return;
    qj::ui::message(this, AppTitle, QStringLiteral("升级成功,请重新进入系统！"), qj::ui::PromptIcon::None);
    // The window is accepted and closed before the program is ended.
    accept();
    EndProgram();
}

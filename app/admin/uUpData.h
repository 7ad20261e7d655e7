#pragma once
// The data upgrade: replaces the data of the database in use by the data of an older database
// of this system, table by table and column by column, in one transaction. It exists as the
// window "数据升级" and as the page "数据升级" of the settings dialog; they share the panel below
// and differ in the publishers (the window keeps the delivered ones) and in the end (the window
// ends the program, the page stays open).
#include "app/shell/uBaseD.h"

#include <QWidget>

#include <functional>
#include <memory>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace qj::db {
class Connection;
}

/// Whether a table of the source is left out of the upgrade: saved queries ("QRY..."), the
/// delivered column layouts, window-layout map and classification tree, and in the window the
/// publishers.
bool isUpgradeSkipped(const QString &table, bool keepPublishers);

/// Copies the common tables of source into target in one transaction on target: either every
/// table is replaced or, on any error (thrown as DbError), nothing is. progress gets the index of
/// each source table and their number.
void upgradeDatabase(qj::db::Connection &source, qj::db::Connection &target, bool keepPublishers,
                     const std::function<void(int, int)> &progress = {});

/// The upgrade's controls: the source chooser, the note, the progress bar and "数据升级".
class TUpDataPanel : public QWidget {
    Q_OBJECT
public:
    enum class Place { Window, SettingsPage };
    explicit TUpDataPanel(qj::db::Connection &connection, Place place, QWidget *parent = nullptr);
    ~TUpDataPanel() override;

    QLabel *Label1;
    QGroupBox *GroupBox1;
    QToolButton *SpeedButton2;
    QLineEdit *EdtPath;
    QLabel *Label2; // the note
    QProgressBar *Pb1;
    QPushButton *BitBtn1; // 数据升级
    /// The source database, open read-only once a sound one was chosen.
    std::unique_ptr<qj::db::Connection> adosConnection;

    /// "点击按钮或按+/F5键选择设定数据": the open dialog, then chooseSource.
    void SpeedButton2Click();
    /// Takes file as the source: refused with a message (and the source left closed) when it is
    /// not a database of this system or is the database in use. True when it was taken.
    bool chooseSource(const QString &file);
    /// The upgrade with its question; true when it ran to its end.
    bool BitBtn1Click();
    /// Puts a button of the window beside "数据升级".
    void addButton(QPushButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qj::db::Connection &m_connection;
    Place m_place;
    QHBoxLayout *m_buttons = nullptr;
};

class TFrmUpData : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmUpData(qj::db::Connection &connection, QWidget *parent = nullptr);
    void InitForm() override;

    TUpDataPanel *Panel1;
    QPushButton *BitBtn2; // 退出

    /// "数据升级": after a complete upgrade "升级成功,请重新进入系统！" and the program ends (no
    /// exit question, backup or compaction).
    void BitBtn1Click();
};

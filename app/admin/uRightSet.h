#pragma once
// Operators and their module rights: the operator list, the operator dialog behind "新增" and
// "修改", deleting an operator, and the 33 check boxes of the module rights that "授权" saves.
#include "app/shell/uBaseD.h"

#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class DatasetTableModel;

namespace qj::db {
class Connection;
class Query;
} // namespace qj::db

class TFrmRightSet : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmRightSet(qj::db::Connection &connection, QWidget *parent = nullptr);
    ~TFrmRightSet() override;
    void InitForm() override;

    static constexpr int ModuleCount = 35; // module ids 0 to 34

    QToolBar *ToolBar1;
    QToolButton *ToolButton1; // 新增(&A)
    QToolButton *ToolButton2; // 修改(&M)
    QToolButton *ToolButton3; // 删除(&D)
    QToolButton *ToolButton4; // 授权(&R)
    QToolButton *ToolButton5; // 退出(&E)
    QPushButton *Btall;       // 全选
    QPushButton *Btclear;     // 全清
    QTableView *DBGrid1;      // the operators
    QTabWidget *PageControl1;
    std::unique_ptr<qj::db::Query> AdoQueryUser;

    /// The rights of the operator shown, by module id; ids 8 and 11 have no check box and keep
    /// what was loaded.
    std::array<bool, ModuleCount> RightsBuffer{};

    /// The check box of a module id; nullptr for the ids without one.
    QCheckBox *checkBox(int moduleId) const;
    /// The code of the operator the grid is on (empty when the list is empty).
    QString currentUserCode() const;

    void ToolButton1Click(); // add
    void ToolButton2Click(); // edit
    void ToolButton3Click(); // delete
    void ToolButton4Click(); // save the rights
    void BtallClick();
    void BtclearClick();
    /// Loads the rights of the operator the grid is on into RightsBuffer and the check boxes.
    void LoadRights();

private:
    void buildWindow();
    /// Reopens the operator list on the operator of that code (the first row when it is gone),
    /// shows page "系统管理" and loads the operator's rights.
    void reopenOn(const QString &code);
    void showSystemPage();

    qj::db::Connection &m_connection;
    DatasetTableModel *m_model = nullptr;
    std::array<QCheckBox *, ModuleCount> m_boxes{};
    bool m_moving = false;
};

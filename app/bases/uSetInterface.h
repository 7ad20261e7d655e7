#pragma once
// The column-setup dialog: the operator edits the titles, shown state, widths and positions of
// one layout's columns.
#include "app/shell/uBaseD.h"

#include <QSet>

namespace qj::db {
class Connection;
}

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TFrmSetInterface : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSetInterface(qj::db::Connection &connection, QWidget *parent = nullptr);
    void InitForm() override;

    QWidget *Panel1;
    QTableView *DBGridEh1;
    QStandardItemModel *Adoqueryset; // the layout's rows: 列名, 显示否, 列宽, 列序
    QPushButton *BitBtn1;            // 确定
    QPushButton *BitBtn2;            // 取消

    enum Column { ColName, ColVisible, ColLength, ColOrder };

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void FormKeyDown(QKeyEvent *event) override; // Esc is "取消"

private:
    void openRows();
    /// Writes one edited row; the grid writes a row when the operator leaves it.
    void postRow(int row);
    void postAll();
    qj::db::Connection &m_connection;
    QSet<int> m_dirty;
    bool m_loading = false;
};

/// Shows the column-setup dialog for a layout code; answers true when "确定" stored the rows
/// (the caller then rebuilds its columns). Closed with the close box, it answers what the
/// previous use answered.
bool EditTableColumns(qj::db::Connection &connection, const QString &tableCode);

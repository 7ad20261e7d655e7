#pragma once
// The open loans whose due date has passed, opened once when the window opens (rows read as
// they come into view), with the borrower's contact card. Opened after login when the settings
// ask for it.
#include "app/circulation/CirculationLists.h"
#include "app/shell/uBaseD.h"

#include <memory>

class QPushButton;
class QTableView;
class DatasetTableModel;

namespace qj::db {
class Connection;
class LazyQuery;
} // namespace qj::db

class TFrmBookExceedList : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmBookExceedList(qj::db::Connection &connection, QWidget *parent = nullptr);
    ~TFrmBookExceedList() override;
    void InitForm() override;

    QTableView *DBGrid1;
    QPushButton *BtLook, *BtClose;
    std::unique_ptr<qj::db::LazyQuery> AdoqDest;

    void BtLookClick();
    void BtCloseClick();

protected:
    TFrmBookExceedList(qj::db::Connection &connection, const qj::circ::ListProfile &profile, QWidget *parent);
    void closeEvent(QCloseEvent *event) override; // FormClose

private:
    qj::db::Connection &m_connection;
    const qj::circ::ListProfile &m_profile;
    DatasetTableModel *m_model;
    bool m_opened = false;
};

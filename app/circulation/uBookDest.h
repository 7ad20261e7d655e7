#pragma once
// The reservation list: reservations chosen by the caller (a reader's, the returned books', or
// all), a search over all of them, deleting one, and the reader's contact card.
#include "app/circulation/CirculationLists.h"
#include "app/shell/uBaseD.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class DatasetTableModel;

namespace qj::db {
class Connection;
class Query;
} // namespace qj::db

class TFrmBookDest : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmBookDest(qj::db::Connection &connection, QWidget *parent = nullptr);
    ~TFrmBookDest() override;
    void InitForm() override;

    /// The caller's choice of reservations: the standard select + condition + order.
    void openQuery(const QString &sql, const QVariantList &params = {});
    /// All reservations of one reader (empty: of everybody), oldest first (the desks' F6).
    void openForReader(const QString &readerCode);
    /// The reservations of these item codes, oldest first (after a return). False when there
    /// are none.
    bool openForCodes(const QStringList &codes);

    QLabel *Label1;
    QLineEdit *EditCode;
    QTableView *DBGrid1;
    QPushButton *BtDelete, *BtLook, *BtClose;
    std::unique_ptr<qj::db::Query> AdoqDest;

    void EditCodeKeyPress();
    void BtDeleteClick();
    void BtLookClick();
    void BtCloseClick();

protected:
    TFrmBookDest(qj::db::Connection &connection, const qj::circ::ListProfile &profile, QWidget *parent);
    qj::db::Connection &connection() const { return m_connection; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qj::db::Connection &m_connection;
    const qj::circ::ListProfile &m_profile;
    DatasetTableModel *m_model;
};

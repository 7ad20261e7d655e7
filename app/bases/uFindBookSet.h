#pragma once
// "图书套录": the book edit dialog fills AdoqOther1 with the catalogue records of an ISBN and
// the operator picks the one whose description is copied. Confirmed tells the caller that a
// row was chosen; the chosen row is AdoqOther1's current one.
#include "uBaseCond.h"

#include <memory>

class TXJDBGrid;

namespace qj::db {
class DataSource;
class Query;
} // namespace qj::db

class TFrmFindBookSet : public TFrmBaseCond {
    Q_OBJECT
public:
    explicit TFrmFindBookSet(qj::db::Connection &connection, QWidget *parent = nullptr);
    ~TFrmFindBookSet() override;

    void InitForm() override;

    /// True once the operator confirmed a row ("确定(&C)", Enter, a double-click).
    bool Confirmed = false;

    /// The records to choose from, filled (opened) by the caller before showing the dialog.
    qj::db::Query *AdoqOther1 = nullptr;
    TXJDBGrid *DBGrid1 = nullptr;

    void BtConfirmClick() override;
    void BtCancelClick() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<qj::db::Query> m_query;
    std::unique_ptr<qj::db::DataSource> m_source;
};

#pragma once
// TFrmReaderData "读者管理": the reader list. It opens on the first 1000 readers by card number;
// the quick search ("编号/姓名:") and " 查询(&F)" search every reader. A reader goes with the
// rows of the loans already returned and the reservations, never while a book or a periodical is
// still out. The photos stay in the database: the list reads every column but the picture.
#include "app/bases/uMDIBaseData.h"

#include <functional>

class QLineEdit;
class QToolButton;
class TXJDBGrid;

/// Opens the import wizard for the reader list (the list's database, its grid, the mode "Share",
/// the table "ReaderInfo", an empty third text): readers come from a workbook or a table,
/// matched by card number. The wizard's unit sets it; until then "从Excel导入" is seen but
/// disabled.
inline std::function<void(qj::db::Connection &connection, TXJDBGrid *grid, const QString &mode,
                          const QString &table, const QString &extra)>
    ReaderImportHook;

class TFrmReaderData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmReaderData(qj::db::Connection &connection, QWidget *parent = nullptr);

    bool CanDelete() override;
    /// The reader's book and periodical loan rows (returned loans, reservations) go with them.
    void DeleteRelated() override;
    std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() override;
    bool ExecConditionDialog(qj::db::SqlCondition &condition) override;
    qj::db::SqlCondition QuickCondition(const QString &text) override;
    /// "共计: … 人".
    void AfterQuery() override;

    /// "打印借书证": the cards of the readers listed, in the list's order.
    void SBtCardClick();
    /// "从Excel导入": the import wizard on this list, then the list read again.
    void BtExcelClick();

    QLineEdit *EditQty = nullptr;
    QToolButton *SBtCard = nullptr;
    QToolButton *BtExcel = nullptr;

    /// Every column of Readerinfo but the photo: what the list, its searches and the cards read.
    static QString listColumns();
};

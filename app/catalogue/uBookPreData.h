#pragma once
// TFrmBookPreData "图书预编": book descriptions without a barcode yet (BookinfoPre), typed ahead or
// imported, the catalogue list over the pre-catalogue profile. A record goes into the book
// catalogue with "转库(&Z)" once it has a barcode; "批量删除" deletes the rows the list shows.
#include "app/catalogue/CatalogueList.h"

class QCheckBox;

class TFrmBookPreData : public TCatalogueList {
    Q_OBJECT
public:
    explicit TFrmBookPreData(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditIsbn = nullptr;   ///< "ISBN号："
    QToolButton *BtDelAll = nullptr; ///< "批量删除"
    QToolButton *BtMarc = nullptr;   ///< "Marc导入"
    QToolButton *Btzk = nullptr;     ///< "转库(&Z)"
    QCheckBox *ChkZk = nullptr;      ///< "保留副本"

    /// The condition of the rows shown; empty when the list shows rows without one.
    qj::db::SqlCondition ShownCondition;

    std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() override;
    /// TFrmBookCond without the barcode, state and barcode-range criteria; its condition
    /// becomes ShownCondition (a cancelled dialog changes nothing).
    bool ExecConditionDialog(qj::db::SqlCondition &condition) override;
    /// The quick search; its condition becomes ShownCondition.
    void SbtFindClick() override;

    /// Deletes, after a question, exactly the rows the list shows.
    void BtDelAllClick();
    /// The MARC import into the pre-catalogue, then the list again.
    void BtMarcClick();
    /// Asks for a barcode and moves the current record into the catalogue under it.
    void BtzkClick();

    /// Appends to Bookinfo, under the barcode, the pre-catalogue record's description with its
    /// call number, its spell codes and in stock; without keepCopy the record leaves the
    /// pre-catalogue. Both or neither.
    void MoveToCatalogue(int id, const QString &barcode, bool keepCopy);

protected:
    qj::db::SqlCondition ownQuickCondition() override;

private:
    bool m_showsFirstRows = true; // the first thousand rows by Id, as the list opens
};

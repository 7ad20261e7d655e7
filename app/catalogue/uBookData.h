#pragma once
// TFrmBookData "图书编目": the book copies, one row per barcode (the catalogue list with the book
// profile). Beyond the shared list it searches by ISBN in all its forms and opens the book
// edit dialog and the book condition dialog.
#include "app/catalogue/CatalogueList.h"

class TFrmBookData : public TCatalogueList {
    Q_OBJECT
public:
    explicit TFrmBookData(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditIsbn = nullptr; ///< "ISBN号："

    std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() override;
    /// TFrmBookCond; the list re-opens on its condition.
    bool ExecConditionDialog(qj::db::SqlCondition &condition) override;

protected:
    qj::db::SqlCondition ownQuickCondition() override;
};

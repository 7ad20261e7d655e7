#pragma once
// TFrmMagzData "期刊编目": the periodical issues, one row per barcode (the catalogue list with the
// periodical profile), in code order. It opens the periodical edit dialog and the periodical
// condition dialog.
#include "app/catalogue/CatalogueList.h"

class TFrmMagzData : public TCatalogueList {
    Q_OBJECT
public:
    explicit TFrmMagzData(qj::db::Connection &connection, QWidget *parent = nullptr);

    std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() override;
    /// TFrmMagzCond; the list re-opens on its condition.
    bool ExecConditionDialog(qj::db::SqlCondition &condition) override;
};

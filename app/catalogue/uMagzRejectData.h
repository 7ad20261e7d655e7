#pragma once
// TFrmMagzRejectData "期刊报废": the discarded periodical issues (MagzReject through QryReject1),
// with the edit dialog TFrmMagzRejectDataEdit.
#include "app/catalogue/Discards.h"

class TFrmMagzRejectData : public TDiscardList {
    Q_OBJECT
public:
    explicit TFrmMagzRejectData(qj::db::Connection &connection, QWidget *parent = nullptr);
    std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() override;
};

class TFrmMagzRejectDataEdit : public TDiscardEdit {
    Q_OBJECT
public:
    explicit TFrmMagzRejectDataEdit(qj::db::Connection &connection, QWidget *parent = nullptr);
};

#pragma once
// TFrmBookRejectData "图书报废": the discarded book copies (BookReject through QryReject), with the
// edit dialog TFrmBookRejectDataEdit.
#include "app/catalogue/Discards.h"

class TFrmBookRejectData : public TDiscardList {
    Q_OBJECT
public:
    explicit TFrmBookRejectData(qj::db::Connection &connection, QWidget *parent = nullptr);
    std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() override;
};

class TFrmBookRejectDataEdit : public TDiscardEdit {
    Q_OBJECT
public:
    explicit TFrmBookRejectDataEdit(qj::db::Connection &connection, QWidget *parent = nullptr);
};

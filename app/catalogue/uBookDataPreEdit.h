#pragma once
// TFrmBookPreDataEdit "图书预编": one pre-catalogue record, the book dialog over records without
// barcode (BookinfoPre). Its call numbers count over the pre-catalogue's own rows and its
// classes are not looked up; the publisher follows the ISBN's prefix when the ISBN is left;
// there is no copy cataloguing. The focus starts on the ISBN.
#include "app/catalogue/uBookDataEdit.h"

class TFrmBookPreDataEdit : public TFrmBookDataEdit {
    Q_OBJECT
public:
    explicit TFrmBookPreDataEdit(qj::db::Connection &connection, QWidget *parent = nullptr);

    void FormShow() override;
    void BtSaveAddClick() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

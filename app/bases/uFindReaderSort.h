#pragma once
// Picks a reader type: every type, no search; "增加(&A)" adds one through the reader-type edit
// dialog when the window owning that dialog has registered its opener.
#include "uFindCode.h"

#include <functional>

class TFrmFindReaderSort : public TFrmFindCode {
    Q_OBJECT
public:
    explicit TFrmFindReaderSort(qj::db::Connection &connection, QWidget *parent = nullptr);
    void BtAddClick() override;

    /// Opens the reader-type edit dialog in add mode; set by the reader-type list's register
    /// function.
    static std::function<void(qj::db::Connection &connection, QWidget *parent)> addReaderTypeDialog;
};

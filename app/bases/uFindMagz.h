#pragma once
// Picks a periodical issue copy, as the book finder does for books.
#include "uFindCode.h"

#include <functional>

class TFrmFindMagz : public TFrmFindCode {
    Q_OBJECT
public:
    explicit TFrmFindMagz(qj::db::Connection &connection, QWidget *parent = nullptr);
    void BtAddClick() override;

    /// Opens the periodical edit dialog in add mode; set by the catalogue once it exists.
    static std::function<void(qj::db::Connection &connection, QWidget *parent)> addMagzDialog;
};

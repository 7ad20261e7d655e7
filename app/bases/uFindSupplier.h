#pragma once
// Picks a supplier from the supplier word list: every entry, no search. "增加(&A)" is shown
// and does nothing (suppliers are kept in the word-list window).
#include "uFindCode.h"

class TFrmFindSupplier : public TFrmFindCode {
    Q_OBJECT
public:
    explicit TFrmFindSupplier(qj::db::Connection &connection, QWidget *parent = nullptr);
};

#pragma once
// Picks a reader by card number, by name (or its pinyin, wubi and stroke codes) or by department.
#include "uFindCode.h"

class TFrmFindReader : public TFrmFindCode {
    Q_OBJECT
public:
    explicit TFrmFindReader(qj::db::Connection &connection, QWidget *parent = nullptr);
};

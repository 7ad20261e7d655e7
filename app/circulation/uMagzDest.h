#pragma once
// The periodical reservation list: the book list's twin with year and issue columns.
#include "app/circulation/uBookDest.h"

class TFrmMagzDest : public TFrmBookDest {
    Q_OBJECT
public:
    explicit TFrmMagzDest(qj::db::Connection &connection, QWidget *parent = nullptr);
};

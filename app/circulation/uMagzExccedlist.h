#pragma once
// The periodical twin of the overdue list.
#include "app/circulation/uBookExccedlist.h"

class TFrmMagzExceedList : public TFrmBookExceedList {
    Q_OBJECT
public:
    explicit TFrmMagzExceedList(qj::db::Connection &connection, QWidget *parent = nullptr);
};

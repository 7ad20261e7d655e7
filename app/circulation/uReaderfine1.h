#pragma once
// The periodical fine desk: the fine desk over Borrowinfo1 and Magzinfo, with the year
// and number.
#include "app/circulation/uReaderfine.h"

class TFrmReaderFine1 : public TFrmReaderFine {
    Q_OBJECT
public:
    explicit TFrmReaderFine1(qj::db::Connection &connection, QWidget *parent = nullptr);
};

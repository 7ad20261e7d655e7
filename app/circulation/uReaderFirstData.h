#pragma once
// TFrmReaderFirstData "读者词库": the reader word lists (departments, addresses, remarks) whose
// entries fill the reader windows' choices, in the word-list window. An entry is on a list once.
#include "app/bases/uWordList.h"

class TFrmReaderFirstData : public TFrmWordList {
    Q_OBJECT
public:
    explicit TFrmReaderFirstData(qj::db::Connection &connection, QWidget *parent = nullptr);
};

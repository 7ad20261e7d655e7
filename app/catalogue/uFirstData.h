#pragma once
// TFrmFirstData "图书词库": the seven pick lists of the catalogue (suppliers, attachments, shelf
// positions, grades, languages, print kinds and sizes) in the word-list window.
#include "app/bases/uWordList.h"

class TFrmFirstData : public TFrmWordList {
    Q_OBJECT
public:
    explicit TFrmFirstData(qj::db::Connection &connection, QWidget *parent = nullptr);
};

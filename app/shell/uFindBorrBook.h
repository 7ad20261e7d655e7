#pragma once
// Picks one open book loan (a copy on loan), optionally of one reader only.
#include "uFindCode.h"

class TFrmFindBorrBook : public TFrmFindCode {
    Q_OBJECT
public:
    /// readerCode: only this reader's loans (the desks leave it empty).
    explicit TFrmFindBorrBook(QWidget *parent = nullptr, const QString &readerCode = {});
    QString ReaderCode;
};

#pragma once
// Picks one open periodical loan, optionally of one reader only.
#include "uFindCode.h"

class TFrmFindBorrMagz : public TFrmFindCode {
    Q_OBJECT
public:
    explicit TFrmFindBorrMagz(QWidget *parent = nullptr, const QString &readerCode = {});
    QString ReaderCode;
};

#pragma once
// Picks one open periodical loan, optionally of one reader only.
#include "uFindCode.h"

class TFrmFindBorrMagz : public TFrmFindCode {
    Q_OBJECT
public:
    explicit TFrmFindBorrMagz(qj::db::Connection &connection, QWidget *parent = nullptr,
                              const QString &readerCode = {});
    /// Optional reader filter, read when the finder is shown (the callers leave it empty).
    QString ReaderCode;
    void InitForm() override;

private:
    QString m_loanSelect;
};
